#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Moving a game's data folder (its save store and whatever lies beside it: settings, the log)
// from where an older build kept it into where this one does, so that a profile is never left
// behind unread after the folder changed.
//
// Builds before this one asked SDL for the preference path under the game's name as both the
// organisation and the application, `~/.local/share/danmu/danmu/` on Linux; this one uses
// `SaveStore::platformFolder`, one folder up (`~/.local/share/danmu/`). Every desktop platform
// nests the two that way; on phones both name the same private folder, and nothing moves.
//
// The move never deletes and never overwrites: every entry of the old folder is renamed into the
// new one. Where both hold a save (`profile.sav` or its backup), the newer by modification time
// wins: its copies take the names, the other's are kept beside them as
// `profile.sav.older-YYYYMMDD-hhmmss` (and `.bak.older-…`). Any other file both folders hold is
// settled the same way, by the winning side. The old folder is removed once empty. An interrupted
// move is taken up again by the next start: copies of one profile (one salt) found on both sides
// join up again, and the entries still in the old folder move.
class SaveFolderMove {
public:
    // The folder older builds kept `game`'s data in, for the folder this build uses.
    static std::filesystem::path oldFolder(const std::filesystem::path& folder, std::string_view game);
    // Move everything from `from` into `to` (created when missing) as above, the save being
    // `saveFile` and its backup; nothing when `from` is no folder. Returns one line for the log
    // per thing done. Throws StoreError naming both paths when an entry cannot be moved; what was
    // moved stays moved, and the rest is tried again by the next call.
    static std::vector<std::string> run(const std::filesystem::path& from, const std::filesystem::path& to,
                                        std::string_view saveFile = "profile.sav");
    // The platform's folder for `game` (SaveStore::platformFolder), with an older build's folder
    // moved into it first; `log` receives the lines of the move.
    static std::filesystem::path intoPlatformFolder(std::string_view game, std::vector<std::string>& log);
};

}  // namespace eng
