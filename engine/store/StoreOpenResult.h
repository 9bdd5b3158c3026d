#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

// What opening a save store found, for the game to tell the player.
class StoreOpenResult {
public:
    // How the store opened.
    enum class Status {
        New,                 // there was no save: the store is empty
        Loaded,              // the save loaded
        RestoredFromBackup,  // the save was missing or bad; the backup loaded and became the save again
        Damaged,             // no copy loaded: they were moved aside and the store is empty
        WrongPassword,       // the copies are intact but do not open with this password: nothing was
                             // touched, the store is empty and refuses writes
    };

    // Why a copy was moved aside.
    enum class Problem {
        Truncated,    // shorter than its header says (an interrupted copy, a full disk)
        Malformed,    // not a save file of ours, or its header is out of range
        Tampered,     // right password, but the contents fail authentication (changed bytes)
        KeyMismatch,  // its key check disagrees with a copy that opened: its header is damaged
        Undecodable,  // authenticated, but the contents do not decode
        Unusable,     // decoded, but the game could not use what it holds (SaveStore::fallBackToBackup)
    };

    // One copy that failed to load and was renamed, never deleted.
    struct MovedAside {
        std::filesystem::path file;     // where it was
        std::filesystem::path movedTo;  // where it is now
        Problem problem;
        std::string detail;  // what exactly was wrong, for the log
    };

    Status status = Status::New;
    // The copy whose contents the store holds (empty when none loaded).
    std::filesystem::path loadedFrom;
    // The generation of that copy (0 when none loaded).
    std::uint64_t generation = 0;
    // The copies that failed and were moved aside, in the order found.
    std::vector<MovedAside> movedAside;

    // True when the player must hear of it: a copy was moved aside or the password was wrong.
    bool needsAttention() const;
    // One line for the log, naming the files and what was wrong with each.
    std::string describe() const;
    // The name of a status ("loaded") and of a problem ("truncated").
    static const char* name(Status status);
    static const char* name(Problem problem);
};

}  // namespace eng
