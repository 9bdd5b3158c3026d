#pragma once
#include <filesystem>
#include <string>

namespace eng {

// The pad layouts SDL's game-controller layer knows: its own mappings, those named by the
// SDL_GAMECONTROLLERCONFIG environment variable (SDL reads that itself when the layer starts),
// and the player's own file of mappings in SDL's format in the data folder, added here. For a
// pad both name, SDL keeps the environment's.
class PadMappings {
public:
    // The player's own mappings file in the data folder.
    static constexpr const char* kFileName = "gamecontrollerdb.txt";

    // Add the mappings of kFileName in the data folder, once SDL_INIT_GAMECONTROLLER has
    // started. Answers how many pads gained a mapping (0 when there is no such file); -1 with
    // the reason in error when the file cannot be read or SDL refuses it.
    static int addUserFile(const std::filesystem::path& dataFolder, std::string& error);
};

}  // namespace eng
