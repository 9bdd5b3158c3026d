#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/store/Record.h"
#include "engine/store/SaveCodec.h"
#include "engine/store/SaveValue.h"
#include "engine/store/StoreError.h"
#include "engine/store/StoreOpenResult.h"

namespace eng {

class SaveCipher;

// The encrypted, typed key-value save store. Every change is written through at once: the whole
// store goes to a temporary file that is flushed and renamed over the save, and the previous save
// stays behind as the backup ("profile.sav", "profile.sav.bak"). A write that does not reach the
// disk throws StoreError, and what the store holds afterwards is what a later open would read:
// its old values, since a write that got part of the way is taken back (the rules below).
// Opening loads the newest copy that authenticates; a copy that fails is moved aside,
// never deleted, and reported in openResult(). All calls come from the main thread.
//
// A write's rules, in the order of its steps (WriteStep):
// - Before the new save takes its name (TempWritten, OldSaveMovedToBackup), a failure leaves the
//   old save where a later open finds it; the temporary file is removed and a moved save is put
//   back where it can be.
// - When the folder cannot be flushed after the rename (NewSaveInPlace done, FolderSynced not),
//   the rename is taken back: the previous save returns to its name and the store keeps its old
//   values. Only when that too fails do the new values stand, on the disk and in the store, and
//   lastWriteFailure() says so.
// - setMany() is one write: all of its keys change, on the disk and in memory, or none does.
// The next write after a failure simply tries again with whatever the store then holds.
class SaveStore {
public:
    // The steps of one write, in order.
    enum class WriteStep {
        TempWritten,           // the new save is complete and flushed under its temporary name
        OldSaveMovedToBackup,  // the previous save has become the backup
        NewSaveInPlace,        // the new save has its own name
        FolderSynced,          // the renames are on the disk: the write is done
    };

    // How a write that threw went wrong, kept until the next write.
    struct WriteFailure {
        // The last step that completed (none: nothing reached the disk, or the write was refused).
        std::optional<WriteStep> lastStepDone;
        // The StoreError's message: the file and the system's reason.
        std::string message;
        // True when the new save could not be taken back, so the store holds the new values (as
        // a later open would); false when it holds its old ones.
        bool newValuesKept = false;
    };

    static constexpr std::string_view kDefaultFileName = "profile.sav";
    // PBKDF2-SHA256 iterations for a new save: about 30 ms on a 2024 desktop. An existing save
    // keeps the count written in its header.
    static constexpr std::uint32_t kDefaultIterations = 100'000;

    // Open the store of `game` kept in `folder` (created when missing) under `password`. The
    // game's name goes into the key derivation, so a game must always pass the same one to open
    // its saves. Throws StoreError when a file cannot be read, a bad copy cannot be moved aside or
    // the folder cannot be made; a damaged save or a wrong password is no exception but a status
    // in openResult(). `iterations` (1,000 to 1,000,000) is the key derivation cost of a new save.
    SaveStore(std::filesystem::path folder, std::string_view game, std::string_view password,
              std::string_view fileName = kDefaultFileName, std::uint32_t iterations = kDefaultIterations);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The platform's folder for `game`'s saves (SDL's preference path, else the XDG data home).
    static std::filesystem::path platformFolder(std::string_view game);

    // What opening found: the copy loaded and the copies moved aside (fallBackToBackup() adds to it).
    const StoreOpenResult& openResult() const;
    // Give up the save the store holds for its backup, as opening does with a damaged save: for a
    // save that authenticates and decodes but does not hold what the game expects. The save is
    // moved aside as unusable, with `reason` as its detail; a backup older than it that loads
    // becomes the save again (status RestoredFromBackup), otherwise the backup is moved aside too
    // and the store is left empty (status Damaged). Throws StoreError when writes are refused,
    // when there is no save, or when a file cannot be moved; the store then holds what a later
    // open would read.
    const StoreOpenResult& fallBackToBackup(std::string_view reason);
    // How the last write failed, or nothing when it succeeded (or none was tried yet).
    const std::optional<WriteFailure>& lastWriteFailure() const;
    // False when writes are refused (the save files do not open with this password).
    bool writable() const;
    // The save file and its backup.
    const std::filesystem::path& file() const;
    const std::filesystem::path& backupFile() const;
    // The generation of the last copy loaded or written; every write raises it by one.
    std::uint64_t generation() const;

    // True when the store holds the key.
    bool exists(std::string_view key) const;
    // Every key, in ascending order.
    std::vector<std::string> keys() const;
    // The key's value, or null when there is none.
    const SaveValue* find(std::string_view key) const;
    // The key's value; throws StoreError when there is none.
    const SaveValue& get(std::string_view key) const;

    // Typed reads; each throws StoreError naming the file and key when the key is missing or holds
    // another type. References stay valid until the key is next set or removed.
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    bool getBool(std::string_view key) const;
    const std::string& getString(std::string_view key) const;
    DateTime getDateTime(std::string_view key) const;
    const SaveValue::IntArray& getIntArray(std::string_view key) const;
    const SaveValue::StringArray& getStringArray(std::string_view key) const;
    const SaveValue::IntArrayList& getIntArrayList(std::string_view key) const;
    const Record& getRecord(std::string_view key) const;
    const SaveValue::RecordList& getRecordList(std::string_view key) const;

    // Save one key and write the store through. Throws StoreError, keeping the old value, when the
    // write fails or is refused.
    void set(std::string_view key, SaveValue value);
    // Save several keys in one write, all or nothing: they all reach the disk and the store, or
    // (when it throws) none does. A later key of the same name wins.
    void setMany(std::vector<std::pair<std::string, SaveValue>> entries);
    // Remove a key and write the store through; false (and no write) when there was no such key.
    bool remove(std::string_view key);

    // Call `hook` after each step of every write (crash tests stop the process there).
    void setWriteHook(std::function<void(WriteStep)> hook);
    // Call `fault` before each step of every write; a StoreError it throws stands for that step
    // failing (tests make a disk fail with it where a real one cannot be had).
    void setFaultHook(std::function<void(WriteStep)> fault);

private:
    void open(std::string_view game, std::string_view password, std::uint32_t iterations);
    void moveAside(const std::filesystem::path& path, StoreOpenResult::Problem problem, const std::string& detail);
    void commit(SaveCodec::Values next);
    std::vector<std::uint8_t> seal(const SaveCodec::Values& values);
    bool takeBack(std::optional<WriteStep> lastStepDone, bool hadSave);
    void reinstate(const std::vector<std::uint8_t>& bytes);
    [[noreturn]] void refuse(std::string message);
    const SaveValue& typed(std::string_view key, SaveValue::Type type) const;

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::filesystem::path backup_;
    std::filesystem::path temp_;
    std::unique_ptr<SaveCipher> cipher_;
    SaveCodec::Values values_;
    StoreOpenResult result_;
    std::uint64_t generation_ = 0;
    bool writable_ = true;
    std::optional<WriteFailure> failure_;
    std::function<void(WriteStep)> hook_;
    std::function<void(WriteStep)> fault_;
};

}  // namespace eng
