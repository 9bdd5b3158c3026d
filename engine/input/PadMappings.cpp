/*
 * Hands the player's own mappings file to SDL, if there is one.
 */
#include "engine/input/PadMappings.h"

#include <SDL.h>

namespace eng {

int PadMappings::addUserFile(const std::filesystem::path& dataFolder, std::string& error) {
    const std::filesystem::path file = dataFolder / kFileName;
    std::error_code ec;
    // With an error code this does not throw: a path that cannot be examined counts as no file.
    if (!std::filesystem::is_regular_file(file, ec)) return 0;
    const int added = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
    if (added < 0) error = file.string() + ": " + SDL_GetError();
    return added;
}

}  // namespace eng
