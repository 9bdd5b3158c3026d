#include "engine/store/SaveStore.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <optional>
#include <system_error>

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include "engine/store/DurableFile.h"
#include "engine/store/SaveCipher.h"
#include "engine/store/SaveHeader.h"

namespace eng {

namespace fs = std::filesystem;
using Problem = StoreOpenResult::Problem;
using Status = StoreOpenResult::Status;

namespace {

// 72 + 67,108,864 + 16 = 67,108,952 bytes; a larger file is judged malformed without being read
// into memory.
constexpr std::size_t kMaxFileSize = SaveHeader::kSize + SaveHeader::kMaxBodySize + SaveHeader::kTagSize;

// One copy of the save (the save or its backup) as opening found it.
struct Copy {
    fs::path path;
    bool present = false;
    // The whole file as read, kept so that a backup can be put back byte for byte without being
    // sealed again.
    std::vector<std::uint8_t> bytes;
    // Its fields mean something only once parse() has succeeded.
    SaveHeader header;
    std::optional<Problem> problem;  // set when the copy failed
    bool keyMismatch = false;        // intact, but its key check disagrees with this password
    std::string detail;
    std::optional<SaveCodec::Values> values;  // set when the copy loaded
    // Borrowed from whoever answered the cipher lookup, and set only when the copy loaded.
    const SaveCipher* cipher = nullptr;
};

// The cipher for a copy's header: its salt and iteration count; null when there is none for it.
using CipherFor = std::function<const SaveCipher*(const SaveHeader&)>;

// Read and judge one copy: missing, failed (with the problem), a key mismatch, or loaded.
void readCopy(Copy& copy, const CipherFor& cipherFor) {
    // A missing copy returns with no problem set, so callers must look at `present` before they
    // treat a copy without values as a bad one.
    copy.present = DurableFile::exists(copy.path);
    if (!copy.present) return;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(copy.path, error);
    // A file whose size cannot be read says nothing about its contents, so this stops the opening
    // instead of marking the copy damaged and having it moved aside.
    if (error) throw StoreError(copy.path.string() + ": cannot read its size: " + error.message());
    if (size > kMaxFileSize) {
        copy.problem = Problem::Malformed;
        copy.detail = "file of " + std::to_string(size) + " bytes is larger than a save can be";
        return;
    }
    copy.bytes = DurableFile::read(copy.path, kMaxFileSize);
    const SaveHeader::Parsed parsed = copy.header.parse(copy.bytes);
    if (parsed.problem != SaveHeader::Problem::None) {
        copy.problem = parsed.problem == SaveHeader::Problem::Truncated ? Problem::Truncated : Problem::Malformed;
        copy.detail = parsed.detail;
        return;
    }
    const SaveCipher* cipher = cipherFor(copy.header);
    // The key check is compared before decrypting, so that a wrong password is told apart from
    // damage. Past this point the password is known to fit, and a failure is the file's own.
    if (cipher == nullptr || cipher->keyCheck() != copy.header.keyCheck) {
        copy.keyMismatch = true;
        copy.detail = cipher == nullptr ? "written under another salt than the save"
                                        : "the key check does not match this password";
        return;
    }
    const std::span<const std::uint8_t> all(copy.bytes);
    // The header goes in as the authenticated data and the rest is the encrypted body with its
    // tag; parse() has already made sure that the file ends exactly there.
    const auto plain = cipher->open(all.first(SaveHeader::kSize), copy.header.nonce, all.subspan(SaveHeader::kSize));
    if (!plain) {
        copy.problem = Problem::Tampered;
        copy.detail = "the contents fail authentication";
        return;
    }
    try {
        // A body can authenticate and still not decode. The error is caught here so that it
        // condemns this copy alone and the other one still gets its chance.
        copy.values = SaveCodec::decode(*plain);
        copy.cipher = cipher;
    } catch (const StoreError& decodeError) {
        copy.problem = Problem::Undecodable;
        copy.detail = decodeError.what();
    }
}

}  // namespace

SaveStore::SaveStore(fs::path folder, std::string_view game, std::string_view password, std::string_view fileName,
                     std::uint32_t iterations)
    : folder_(std::move(folder)),
      file_(folder_ / fileName),
      backup_(folder_ / (std::string(fileName) + ".bak")),
      temp_(folder_ / (std::string(fileName) + ".tmp")) {
    // The three paths are built by appending this name to the folder, so a name with a folder
    // part, such as "a/b.sav", would put them elsewhere. It is refused before any folder is
    // created.
    if (fileName.empty() || fs::path(fileName).has_parent_path())
        throw StoreError("save store: \"" + std::string(fileName) + "\" is not a plain file name");
    if (iterations < SaveHeader::kMinIterations || iterations > SaveHeader::kMaxIterations)
        throw StoreError("save store: key derivation iteration count " + std::to_string(iterations) + " out of range");
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) throw StoreError(folder_.string() + ": cannot create the save folder: " + error.message());
    open(game, password, iterations);
    writer_ = std::make_unique<SaveWriter>(SaveWriter::Paths{folder_, file_, backup_, temp_});
}

// The writer's destructor writes what it holds before its thread ends.
SaveStore::~SaveStore() = default;

fs::path SaveStore::platformFolder(std::string_view game) {
    if (game.empty() || fs::path(game).has_parent_path())
        throw StoreError("save store: \"" + std::string(game) + "\" is not a plain folder name");
    const std::string name(game);
    // No organisation: one folder named after the game (~/.local/share/danmu/ on Linux).
    if (char* pref = SDL_GetPrefPath("", name.c_str())) {
        fs::path folder(pref);
        SDL_free(pref);
        return folder;
    }
    const std::string sdlError = SDL_GetError();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute())
        return fs::path(xdg) / name;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return fs::path(home) / ".local" / "share" / name;
    throw StoreError("save store: no save folder: SDL_GetPrefPath failed (" + sdlError + ") and HOME is not set");
}

void SaveStore::open(std::string_view game, std::string_view password, std::uint32_t iterations) {
    Copy copies[2];
    copies[0].path = file_;
    copies[1].path = backup_;
    // Keys derived so far, one per salt and iteration count met: the two copies normally share one.
    std::vector<std::unique_ptr<SaveCipher>> ciphers;
    const auto cipherFor = [&](const SaveHeader& header) -> const SaveCipher* {
        for (const auto& cipher : ciphers)
            if (cipher->salt() == header.salt && cipher->iterations() == header.iterations) return cipher.get();
        ciphers.push_back(std::make_unique<SaveCipher>(game, password, header.salt, header.iterations));
        return ciphers.back().get();
    };

    for (Copy& copy : copies) readCopy(copy, cipherFor);

    Copy* winner = nullptr;
    for (Copy& copy : copies)
        if (copy.values && (winner == nullptr || copy.header.generation > winner->header.generation)) winner = &copy;

    if (winner == nullptr) {
        const bool anyPresent = copies[0].present || copies[1].present;
        const bool passwordProvedRight = std::any_of(std::begin(copies), std::end(copies), [](const Copy& c) {
            return c.problem == Problem::Tampered || c.problem == Problem::Undecodable;
        });
        const bool anyMismatch = copies[0].keyMismatch || copies[1].keyMismatch;
        if (anyMismatch && !passwordProvedRight) {
            // Intact files that this password does not open: leave them exactly as they are.
            result_.status = Status::WrongPassword;
            writable_ = false;
            // The key of a new profile under a new salt, should the player set these copies aside.
            std::array<std::uint8_t, 16> salt{};
            SaveCipher::randomBytes(salt);
            cipher_ = std::make_unique<SaveCipher>(game, password, salt, iterations);
            return;
        }
        for (const Copy& copy : copies)
            if (copy.present) moveAside(copy.path, copy.problem.value_or(Problem::KeyMismatch), copy.detail);
        result_.status = anyPresent ? Status::Damaged : Status::New;
        std::array<std::uint8_t, 16> salt{};
        SaveCipher::randomBytes(salt);
        cipher_ = std::make_unique<SaveCipher>(game, password, salt, iterations);
    } else {
        for (const Copy& copy : copies)
            if (copy.present && !copy.values)
                moveAside(copy.path, copy.problem.value_or(Problem::KeyMismatch), copy.detail);
        if (winner->path == backup_) {
            reinstate(winner->bytes);
            result_.status = Status::RestoredFromBackup;
        } else {
            result_.status = Status::Loaded;
        }
        result_.loadedFrom = winner->path;
        result_.generation = winner->header.generation;
        generation_ = winner->header.generation;
        values_ = std::move(*winner->values);
        for (auto& cipher : ciphers)
            if (cipher.get() == winner->cipher) cipher_ = std::move(cipher);
    }

    // A temporary file left by an interrupted write holds a save that was never acknowledged.
    std::error_code error;
    fs::remove(temp_, error);
    if (error) throw StoreError(temp_.string() + ": cannot remove a leftover temporary file: " + error.message());
    if (result_.status != Status::Loaded || !result_.movedAside.empty()) DurableFile::syncFolder(folder_);
}

void SaveStore::moveAside(const fs::path& path, Problem problem, const std::string& detail) {
    const fs::path target = DurableFile::asideName(folder_, path.filename().string(), "damaged");
    DurableFile::rename(path, target);
    result_.movedAside.push_back({path, target, problem, detail});
}

const StoreOpenResult& SaveStore::openResult() const { return result_; }

bool SaveStore::writable() const { return writable_; }

const fs::path& SaveStore::file() const { return file_; }

const fs::path& SaveStore::backupFile() const { return backup_; }

std::uint64_t SaveStore::generation() const { return generation_; }

bool SaveStore::exists(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<std::string> SaveStore::keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
}

const SaveValue* SaveStore::find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

const SaveValue& SaveStore::get(std::string_view key) const {
    const SaveValue* value = find(key);
    if (value == nullptr) throw StoreError(file_.string() + ": no key \"" + std::string(key) + "\"");
    return *value;
}

// The check behind the typed reads. Nothing is converted: a key that holds an Int throws when read
// as a Float.
const SaveValue& SaveStore::typed(std::string_view key, SaveValue::Type type) const {
    const SaveValue& value = get(key);
    if (value.type() != type)
        throw StoreError(file_.string() + ": key \"" + std::string(key) + "\" holds a value of type " +
                         value.typeName() + ", read as " + SaveValue::typeName(type));
    return value;
}

int SaveStore::getInt(std::string_view key) const { return typed(key, SaveValue::Type::Int).asInt(); }
float SaveStore::getFloat(std::string_view key) const { return typed(key, SaveValue::Type::Float).asFloat(); }
bool SaveStore::getBool(std::string_view key) const { return typed(key, SaveValue::Type::Bool).asBool(); }

const std::string& SaveStore::getString(std::string_view key) const {
    return typed(key, SaveValue::Type::String).asString();
}

DateTime SaveStore::getDateTime(std::string_view key) const {
    return typed(key, SaveValue::Type::DateTime).asDateTime();
}

const SaveValue::IntArray& SaveStore::getIntArray(std::string_view key) const {
    return typed(key, SaveValue::Type::IntArray).asIntArray();
}

const SaveValue::StringArray& SaveStore::getStringArray(std::string_view key) const {
    return typed(key, SaveValue::Type::StringArray).asStringArray();
}

const SaveValue::IntArrayList& SaveStore::getIntArrayList(std::string_view key) const {
    return typed(key, SaveValue::Type::IntArrayList).asIntArrayList();
}

const Record& SaveStore::getRecord(std::string_view key) const {
    return typed(key, SaveValue::Type::Record).asRecord();
}

const SaveValue::RecordList& SaveStore::getRecordList(std::string_view key) const {
    return typed(key, SaveValue::Type::RecordList).asRecordList();
}

std::uint64_t SaveStore::set(std::string_view key, SaveValue value, WriteDone done) {
    std::vector<std::pair<std::string, SaveValue>> entries;
    entries.emplace_back(key, std::move(value));
    return setMany(std::move(entries), std::move(done));
}

std::uint64_t SaveStore::setMany(std::vector<std::pair<std::string, SaveValue>> entries, WriteDone done) {
    // Changes go into a copy, so an empty key found halfway through the entries, or a refusal
    // while sealing, leaves the stored values as they were.
    SaveCodec::Values next = values_;
    for (auto& [key, value] : entries) {
        if (key.empty()) refuse(file_.string() + ": cannot save under an empty key");
        next.insert_or_assign(std::move(key), std::move(value));
    }
    return commit(std::move(next), std::move(done));
}

bool SaveStore::remove(std::string_view key, WriteDone done) {
    const auto it = values_.find(key);
    if (it == values_.end()) return false;
    SaveCodec::Values next = values_;
    // Erased by key because `it` points into values_, not into this copy.
    next.erase(std::string(key));
    commit(std::move(next), std::move(done));
    return true;
}

std::vector<SaveStore::WriteReport> SaveStore::poll() {
    std::vector<WriteReport> reports;
    // With nothing handed over there is no outcome to fetch, so the usual frame ends here without
    // asking the writer.
    if (pending_.empty()) return reports;
    std::vector<Pending> told;
    // Tickets in pending_ ascend, so one outcome settles a run at the front. If write 2 was
    // replaced by 3 while 1 was being written, outcome 1 reports the first write and outcome 3
    // reports the other two.
    for (SaveWriter::Outcome& outcome : writer_->take()) {
        // The outcome stands for every write up to its generation: those it replaced as they
        // waited were written (or failed) inside it.
        const auto end = std::find_if(pending_.begin(), pending_.end(),
                                      [&outcome](const Pending& p) { return p.ticket > outcome.ticket; });
        for (auto it = pending_.begin(); it != end; ++it) {
            reports.push_back({it->generation, outcome.failure});
            // Kept in step with `reports`, so the same index finds a callback and its report. The
            // callbacks run from this local list because one that writes again adds to pending_.
            told.push_back(std::move(*it));
        }
        pending_.erase(pending_.begin(), end);
        // The latest outcome decides: a success clears the flag, since each write carries the
        // whole store, and a failure that left the new save standing has nothing to retry.
        unwritten_ = outcome.failure && !outcome.failure->newValuesKept;
        failure_ = std::move(outcome.failure);
    }
    // Last, so that a `done` that writes again finds the store in order. One that throws does not
    // keep the others from hearing of theirs.
    std::exception_ptr first;
    for (std::size_t i = 0; i < told.size(); ++i) {
        if (!told[i].done) continue;
        try {
            told[i].done(reports[i]);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    // The caller then gets the exception in place of the list, though pending_ and failure_ are
    // already up to date.
    if (first) std::rethrow_exception(first);
    return reports;
}

bool SaveStore::retryFailedWrite() {
    // A write still pending carries all the current values itself, so its outcome is awaited
    // before anything is sent again.
    if (!unwritten_ || !writable_ || !pending_.empty()) return false;
    unwritten_ = false;
    commit(values_, {});
    return true;
}

// The wait comes before the callbacks, so a write started by a `done` during this call is still
// pending when it returns.
std::vector<SaveStore::WriteReport> SaveStore::flush() {
    writer_->wait();
    return poll();
}

bool SaveStore::writing() const { return !pending_.empty(); }

void SaveStore::setWriteHook(std::function<void(WriteStep)> hook) {
    hook_ = std::move(hook);
    // The writer takes both hooks together; the store remembers each so that setting one does not
    // drop the other.
    writer_->setHooks(hook_, fault_);
}

void SaveStore::setFaultHook(std::function<void(WriteStep)> fault) {
    fault_ = std::move(fault);
    writer_->setHooks(hook_, fault_);
}

const std::optional<SaveStore::WriteFailure>& SaveStore::lastWriteFailure() const { return failure_; }

void SaveStore::refuse(std::string message) {
    // No step was reached and no new save stands. unwritten_ is left alone, because a refused
    // change never entered the values in memory.
    failure_ = WriteFailure{std::nullopt, message, false};
    throw StoreError(message);
}

std::vector<std::uint8_t> SaveStore::seal(const SaveCodec::Values& values) {
    if (!writable_)
        refuse(file_.string() +
               ": write refused: the save files do not open with this password, "
               "so they are kept untouched");
    std::vector<std::uint8_t> body;
    try {
        body = SaveCodec::encode(values);
    } catch (const StoreError& error) {
        refuse(file_.string() + ": " + error.what());
    }
    // The same limit that parse() applies, checked here so that no save is written that a later
    // open would reject; it also makes the narrowing to 32 bits below exact.
    if (body.size() > SaveHeader::kMaxBodySize)
        refuse(file_.string() + ": the store has grown to " + std::to_string(body.size()) +
               " bytes, more than a save can hold");

    SaveHeader header;
    header.iterations = cipher_->iterations();
    header.salt = cipher_->salt();
    header.keyCheck = cipher_->keyCheck();
    header.generation = generation_ + 1;
    // Writes share one key, and AES-GCM loses its protection when a nonce repeats under the same
    // key.
    SaveCipher::randomBytes(header.nonce);
    header.bodySize = static_cast<std::uint32_t>(body.size());
    // Every field must be set by now: these exact bytes are authenticated with the body, and a
    // later change to them would make the file fail to open.
    const auto headerBytes = header.encode();
    const std::vector<std::uint8_t> sealed = cipher_->seal(headerBytes, header.nonce, body);

    std::vector<std::uint8_t> bytes(headerBytes.size() + sealed.size());
    std::copy(headerBytes.begin(), headerBytes.end(), bytes.begin());
    std::copy(sealed.begin(), sealed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(headerBytes.size()));
    // Generations only ever rise, even past a write that failed halfway.
    generation_ = header.generation;
    return bytes;
}

std::uint64_t SaveStore::commit(SaveCodec::Values next, WriteDone done) {
    // Sealing comes first because it can throw; until it returns, neither the values nor the list
    // of pending writes has changed.
    std::vector<std::uint8_t> bytes = seal(next);
    values_ = std::move(next);
    // The ticket stored here is the one submitted below, which is how poll() finds this write
    // again.
    pending_.push_back({++handedOver_, generation_, std::move(done)});
    writer_->submit(handedOver_, std::move(bytes));
    return generation_;
}

// The bytes go back unchanged, generation included, so save and backup are then the same copy.
// Flushing the folder is left to the callers, which do it once after all their renames.
void SaveStore::reinstate(const std::vector<std::uint8_t>& bytes) {
    // The backup becomes the save again, by the same temp-and-rename as a write.
    DurableFile::writeSynced(temp_, bytes);
    DurableFile::rename(temp_, file_);
}

const StoreOpenResult& SaveStore::fallBackToBackup(std::string_view reason) {
    // The files are the writer's until it has written what it holds.
    writer_->wait();
    if (!writable_)
        throw StoreError(file_.string() +
                         ": cannot fall back to the backup: the save files do not open with this "
                         "password, so they are kept untouched");
    // Every copy this store wrote or loaded shares its salt; a copy under another cannot be read
    // without the password, which is not kept.
    const CipherFor cipherFor = [this](const SaveHeader& header) -> const SaveCipher* {
        return header.salt == cipher_->salt() && header.iterations == cipher_->iterations() ? cipher_.get() : nullptr;
    };
    Copy save;
    save.path = file_;
    readCopy(save, cipherFor);
    if (!save.present) throw StoreError(file_.string() + ": no save to fall back from");
    Copy backup;
    backup.path = backup_;
    readCopy(backup, cipherFor);
    // A backup no older than the save is the same copy (the save was restored from it).
    const bool saveHeaderRead = save.problem != Problem::Truncated && save.problem != Problem::Malformed;
    // With the save at 9, a backup at 8 qualifies. With both at 8 it does not, as the caller has
    // just rejected that same content.
    const bool backupUsable = backup.values && (!saveHeaderRead || backup.header.generation < save.header.generation);
    // A copy that fails by itself goes aside for its own fault, one that loads as unusable.
    const auto setAside = [this](const Copy& copy, const std::string& unusable) {
        if (copy.problem || copy.keyMismatch)
            moveAside(copy.path, copy.problem.value_or(Problem::KeyMismatch), copy.detail);
        else moveAside(copy.path, Problem::Unusable, unusable);
    };

    setAside(save, std::string(reason));
    // From here on the store holds what an open would now read, before the files are tidied.
    if (backupUsable) {
        values_ = std::move(*backup.values);
        // This can lower the number: after falling back from 9 to 8, the next write is 9 again.
        // Matching outcomes by ticket keeps that from confusing poll().
        generation_ = backup.header.generation;
        result_.status = Status::RestoredFromBackup;
        result_.loadedFrom = backup_;
        result_.generation = backup.header.generation;
        reinstate(backup.bytes);
    } else {
        // The cipher and generation_ stay, so the next write to the emptied store uses the same
        // salt and a higher generation than before.
        values_.clear();
        result_.status = Status::Damaged;
        result_.loadedFrom.clear();
        result_.generation = 0;
        if (backup.present) setAside(backup, "the same copy as the save: " + std::string(reason));
    }
    DurableFile::syncFolder(folder_);
    return result_;
}

const StoreOpenResult& SaveStore::setAsideAndStartNew() {
    if (result_.status != Status::WrongPassword)
        throw StoreError(file_.string() +
                         ": only copies that do not open with this password are set aside to start anew");
    const char* const detail = "does not open with this password; set aside to start a new save";
    for (const fs::path& path : {file_, backup_})
        if (DurableFile::exists(path)) moveAside(path, Problem::KeyMismatch, detail);
    DurableFile::syncFolder(folder_);
    values_.clear();
    generation_ = 0;
    result_.status = Status::Damaged;
    writable_ = true;
    return result_;
}

}  // namespace eng
