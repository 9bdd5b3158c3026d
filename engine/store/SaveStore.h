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
#include "engine/store/SaveWriter.h"
#include "engine/store/StoreError.h"
#include "engine/store/StoreOpenResult.h"

namespace eng {

class SaveCipher;

// The encrypted, typed key-value save store. The values live in memory on the calling thread;
// every change (set, setMany, remove) takes effect there at once, seals the whole store (encode
// and encrypt, a few microseconds) and hands the sealed file to the store's writer thread, which
// puts it on the disk: a temporary file that is flushed and renamed over the save, the previous
// save staying behind as the backup ("profile.sav", "profile.sav.bak"). Writes reach the disk in
// order; a file waiting behind the one being written is replaced by a newer one, which holds
// everything it did. Opening loads the newest copy that authenticates; a copy that fails is
// moved aside, never deleted, and reported in openResult(). All calls come from one thread (the
// game's main thread).
//
// Acknowledged: a write is acknowledged once poll() or flush() reports it written. What the store
// acknowledged is never lost or damaged: a crash at any step of a later write leaves what an open
// reads either the acknowledged save or a newer whole one. A write's outcome comes back only
// through poll() and flush(), on the calling thread: each write's `done` callback, the list they
// return, and lastWriteFailure(). The game polls once a frame and flushes on quit and when it
// goes to the background; the destructor waits for the disk too, but reports nothing.
//
// A write that fails keeps its values in memory, and the next write tries again with everything
// the store then holds. A write refused at the call (the store is not writable, an empty key, a
// store too large to save) throws StoreError there and changes nothing.
//
// A write's rules on the disk, in the order of its steps (WriteStep):
// - Before the new save takes its name (TempWritten, OldSaveMovedToBackup), a failure leaves the
//   old save where a later open finds it; the temporary file is removed and a moved save is put
//   back where it can be.
// - When the folder cannot be flushed after the rename (NewSaveInPlace done, FolderSynced not),
//   the rename is taken back: the previous save returns to its name. Only when that too fails
//   does the new save stand, and the failure's newValuesKept says so.
// - setMany() is one write: all of its keys reach the disk together, or none does.
class SaveStore {
public:
    // The steps of one write, in order (see SaveWriter).
    using WriteStep = SaveWriter::Step;
    // How a write went wrong: the last step done, the message, whether the new save stands.
    using WriteFailure = SaveWriter::Failure;

    // What became of one write, as poll() and flush() report it.
    struct WriteReport {
        // The generation the write handed over (set and setMany return it).
        std::uint64_t generation = 0;
        // Empty when the write is on the disk (acknowledged); otherwise how it failed.
        std::optional<WriteFailure> failure;
    };
    // Told a write's report, on the thread that polls.
    using WriteDone = std::function<void(const WriteReport&)>;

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
    // Wait for every write handed over to reach the disk or fail; outcomes not yet polled are
    // dropped (flush() first to hear them).
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The platform's folder for `game`'s saves: SDL's preference path with no organisation
    // (`$XDG_DATA_HOME/<game>/`, `~/.local/share/<game>/`), else the XDG data home. Builds before
    // kept it one folder deeper (SaveFolderMove moves it up).
    static std::filesystem::path platformFolder(std::string_view game);

    // What opening found: the copy loaded and the copies moved aside (fallBackToBackup() adds to it).
    const StoreOpenResult& openResult() const;
    // Give up the save the store holds for its backup, as opening does with a damaged save: for a
    // save that authenticates and decodes but does not hold what the game expects. The save is
    // moved aside as unusable, with `reason` as its detail; a backup older than it that loads
    // becomes the save again (status RestoredFromBackup), otherwise the backup is moved aside too
    // and the store is left empty (status Damaged). Throws StoreError when writes are refused,
    // when there is no save, or when a file cannot be moved; the store then holds what a later
    // open would read. Waits first for the writes handed over (their outcomes wait for poll()).
    const StoreOpenResult& fallBackToBackup(std::string_view reason);
    // For a store that opened with WrongPassword, at the player's word: both copies are moved
    // aside (renamed, never deleted; listed in openResult() as key mismatches) and the store
    // starts empty and writable under a new salt, status Damaged, as if no copy had loaded. Throws
    // StoreError, changing nothing, when the status is another; when a copy cannot be moved, the
    // copies moved so far stay moved and writes stay refused.
    const StoreOpenResult& setAsideAndStartNew();
    // How the last write reported (or refused) failed, or nothing when the last one reported
    // succeeded (or none was tried yet).
    const std::optional<WriteFailure>& lastWriteFailure() const;
    // False when writes are refused (the save files do not open with this password).
    bool writable() const;
    // The save file and its backup.
    const std::filesystem::path& file() const;
    const std::filesystem::path& backupFile() const;
    // The generation of the last copy loaded or handed over to be written; every write raises it
    // by one (a write replaced while it waited leaves a gap on the disk).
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

    // Save one key and hand the store over to be written; its generation. `done` hears the
    // outcome from poll() or flush(). Throws StoreError, changing nothing, when the write is refused.
    std::uint64_t set(std::string_view key, SaveValue value, WriteDone done = {});
    // Save several keys in one write, all or nothing on the disk. A later key of the same name
    // wins. As set().
    std::uint64_t setMany(std::vector<std::pair<std::string, SaveValue>> entries, WriteDone done = {});
    // Remove a key and hand the store over to be written; false (and no write) when there was no
    // such key. As set().
    bool remove(std::string_view key, WriteDone done = {});

    // Report the writes that finished since the last poll, in order: each one's `done`, then the
    // list. Cheap when there is nothing; the game calls it once a frame. Every `done` is called
    // even when one throws; the first exception is thrown again after the last.
    std::vector<WriteReport> poll();
    // Wait until every write handed over is on the disk or has failed, then report them as poll().
    std::vector<WriteReport> flush();
    // True while a write handed over has not been reported yet.
    bool writing() const;
    // When the last write reported failed and the store holds values the disk does not, hand
    // them over once more and say true; otherwise false and nothing is written. For a game about
    // to stop, which has no next change to carry them.
    bool retryFailedWrite();

    // Call `hook` after each step of every write, on the writer thread (crash tests stop the
    // process there). A write under way keeps the hooks it started with.
    void setWriteHook(std::function<void(WriteStep)> hook);
    // Call `fault` before each step of every write, on the writer thread; a StoreError it throws
    // stands for that step failing (tests make a disk fail with it where a real one cannot be had).
    void setFaultHook(std::function<void(WriteStep)> fault);

private:
    void open(std::string_view game, std::string_view password, std::uint32_t iterations);
    void moveAside(const std::filesystem::path& path, StoreOpenResult::Problem problem, const std::string& detail);
    std::uint64_t commit(SaveCodec::Values next, WriteDone done);
    std::vector<std::uint8_t> seal(const SaveCodec::Values& values);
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
    // Writes handed over and not reported yet, oldest first, with whoever waits to hear of them.
    // True when a reported failure left the values in memory ahead of the disk.
    bool unwritten_ = false;
    struct Pending {
        std::uint64_t ticket;
        std::uint64_t generation;
        WriteDone done;
    };
    std::vector<Pending> pending_;
    // Writes handed over so far: the writer's tickets (generations may start again lower after
    // fallBackToBackup, tickets never do).
    std::uint64_t handedOver_ = 0;
    // Last, so that its thread has ended (everything handed over written) before the rest goes.
    std::unique_ptr<SaveWriter> writer_;
};

}  // namespace eng
