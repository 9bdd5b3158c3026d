#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/SaveValue.h"

namespace danmu {

class startControl;

// The profile's way to and from the save store. The profile is the title's fields; every write
// stores the whole of it (ProfileSave's table), with any entries of the run save that must change
// in the same write. A write the store refuses at the call, or fails on the disk, is logged and
// told to the player once until a write succeeds again; its run-save entries wait and go with
// the next write, and the fields keep their values, so the next write carries them too.
// Loading gives a copy that opens but holds no profile up for its backup, keeps the first
// start's values for keys a profile lacks, and mends values the game cannot use (ProfileCheck).
// The title makes one for each call, handed what it keeps between writes: the Pending.
class ProfileStore {
public:
    using Entries = std::vector<std::pair<std::string, eng::SaveValue>>;

    // What waits for the next write: run-save entries of a write that failed, and whether the
    // player has heard of the failure.
    struct Pending {
        Entries runEntries;
        bool failureTold = false;
    };

    ProfileStore(startControl& title, Pending& pending) : title_(title), pending_(pending) {}

    // Load the profile, or write the first start's profile when the store holds none of its keys.
    void load();
    // Store the profile after a change of one of its keys; std::invalid_argument for a name
    // that is not a profile key.
    void save(std::string_view storeKey);
    // Store the profile after a change of these keys, with these run-save entries in one write.
    void saveTogether(std::initializer_list<std::string_view> keys, Entries others);
    // A write failed: log it and tell the player once until a write succeeds again.
    void failed(const std::string& why);
    // A write succeeded: the next failure is told again.
    void written() { pending_.failureTold = false; }
    // The run was saved afresh: a closed run's "haveSave" waiting to be written no longer holds.
    void runSaveWritten();

private:
    // The first start's values in every profile field (the keycaps of keyPool, today's date).
    void firstStartValues();
    // Write the whole profile, with these run-save entries, in one write.
    void write(Entries runEntries = {});

    startControl& title_;
    Pending& pending_;
};

}  // namespace danmu
