/*
 * Turns the outcome of opening a store into a yes or no for alerting the player and a single line
 * for the log, built from the names of the status and problems.
 */
#include "engine/store/StoreOpenResult.h"

namespace eng {

// The status RestoredFromBackup alone does not count: with no copy moved aside the answer is
// false.
bool StoreOpenResult::needsAttention() const { return !movedAside.empty() || status == Status::WrongPassword; }

std::string StoreOpenResult::describe() const {
    std::string text = name(status);
    // Gives, for example, "loaded from a.sav (generation 7)"; only file names are written, without
    // their folders.
    if (!loadedFrom.empty())
        text += " from " + loadedFrom.filename().string() + " (generation " + std::to_string(generation) + ")";
    for (const MovedAside& copy : movedAside)
        text += "; " + copy.file.filename().string() + " " + name(copy.problem) + " (" + copy.detail + "), moved to " +
                copy.movedTo.filename().string();
    return text;
}

const char* StoreOpenResult::name(Status status) {
    switch (status) {
        case Status::New: return "new";
        case Status::Loaded: return "loaded";
        case Status::RestoredFromBackup: return "restored from backup";
        case Status::Damaged: return "damaged";
        case Status::WrongPassword: return "wrong password";
    }
    return "unknown";
}

const char* StoreOpenResult::name(Problem problem) {
    switch (problem) {
        case Problem::Truncated: return "truncated";
        case Problem::Malformed: return "malformed";
        case Problem::Tampered: return "failed authentication";
        case Problem::KeyMismatch: return "key check mismatch";
        case Problem::Undecodable: return "undecodable";
        case Problem::Unusable: return "unusable";
    }
    return "unknown";
}

}  // namespace eng
