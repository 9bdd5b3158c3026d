#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/store/DateTime.h"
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
// disk throws, and the store keeps the values it had. Opening loads the newest copy that
// authenticates; a copy that fails is moved aside, never deleted, and reported in openResult().
// All calls come from the main thread.
class SaveStore {
public:
    // The steps of one write, in order.
    enum class WriteStep {
        TempWritten,           // the new save is complete and flushed under its temporary name
        OldSaveMovedToBackup,  // the previous save has become the backup
        NewSaveInPlace,        // the new save has its own name
        FolderSynced,          // the renames are on the disk: the write is done
    };

    static constexpr std::string_view kDefaultFileName = "profile.sav";
    // PBKDF2-SHA256 iterations for a new save: about 30 ms on a 2024 desktop. An existing save
    // keeps the count written in its header.
    static constexpr std::uint32_t kDefaultIterations = 100'000;

    // Open the store kept in `folder` (created when missing) under `password`. Throws StoreError
    // when a file cannot be read, a bad copy cannot be moved aside or the folder cannot be made;
    // a damaged save or a wrong password is no exception but a status in openResult().
    // `iterations` (1,000 to 1,000,000) is the key derivation cost of a new save.
    SaveStore(std::filesystem::path folder, std::string_view password, std::string_view fileName = kDefaultFileName,
              std::uint32_t iterations = kDefaultIterations);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The platform's folder for the game's saves (SDL's preference path, else the XDG data home).
    static std::filesystem::path platformFolder();

    // What opening found: the copy loaded and the copies moved aside.
    const StoreOpenResult& openResult() const;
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
    // Save several keys in one write: all of them reach the disk, or none does.
    void setMany(std::vector<std::pair<std::string, SaveValue>> entries);
    // Remove a key and write the store through; false (and no write) when there was no such key.
    bool remove(std::string_view key);

    // Call `hook` after each step of every write (crash tests stop the process there).
    void setWriteHook(std::function<void(WriteStep)> hook);

private:
    void open(std::string_view password, std::uint32_t iterations);
    void moveAside(const std::filesystem::path& path, StoreOpenResult::Problem problem, const std::string& detail);
    void writeThrough(const SaveCodec::Values& values);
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
    std::function<void(WriteStep)> hook_;
};

} // namespace eng
