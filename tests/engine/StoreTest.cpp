// The save store: typed round trips, wrong-type reads, damaged and wrong-password files, the
// backup and the generation counter.
#include <gtest/gtest.h>

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/store/SaveCodec.h"
#include "engine/store/SaveHeader.h"
#include "engine/store/SaveStore.h"
#include "tests/engine/TempFolder.h"

namespace fs = std::filesystem;
using eng::DateTime;
using eng::Record;
using eng::SaveStore;
using eng::SaveValue;
using eng::StoreError;
using Status = eng::StoreOpenResult::Status;
using Problem = eng::StoreOpenResult::Problem;
using Bytes = std::vector<std::uint8_t>;
using namespace std::string_literals;

namespace {

constexpr const char* kGame = "storetest";
constexpr const char* kPassword = "mqzrtv";
// Cheap key derivation for new saves: the tests open stores by the dozen, under the sanitizers too.
constexpr std::uint32_t kFastIterations = 1000;

// A fresh folder under the system's temp folder, removed with everything in it afterwards.
class StoreTest : public ::testing::Test {
protected:
    SaveStore openStore(std::string_view password = kPassword) const {
        return SaveStore(dir, kGame, password, SaveStore::kDefaultFileName, kFastIterations);
    }

    fs::path main() const { return dir / "profile.sav"; }
    fs::path backup() const { return dir / "profile.sav.bak"; }

    // Every file of the folder with its contents.
    std::map<std::string, Bytes> snapshot() const {
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::directory_iterator(dir))
            files[entry.path().filename().string()] = read(entry.path());
        return files;
    }

    static Bytes read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    static void write(const fs::path& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A fresh folder, removed with everything in it afterwards.
    const enginetest::TempFolder folder{"danmu-store"};
    const fs::path dir = folder.path();
};

Record keycap(int id, int quality) {
    Record r;
    r.set("id", id).set("k", "Q" + std::to_string(id)).set("quality", quality);
    r.set("sEffect", SaveValue::IntArray{id % 3, 1, 2, 5});
    return r;
}

Record attributes() {
    Record bonus;
    bonus.set("ratio", 0.25f).set("count", 3);
    Record r;
    r.set("bloodMax", 120).set("shotSpeed", 1.0f).set("moveSpeed", 300.0f).set("isBoss", false);
    r.set("name", "player").set("word", SaveValue::IntArray{2, 0, 4}).set("bonus", bonus);
    return r;
}

SaveValue::RecordList keycaps() {
    SaveValue::RecordList list;
    for (int id = 1; id <= 24; ++id) list.push_back(keycap(id, id % 4 - 1));
    return list;
}

// One value of every type, and the edges of the ones that have edges.
std::vector<std::pair<std::string, SaveValue>> everyType() {
    return {
        {"int", 42},
        {"intMin", INT_MIN},
        {"intMax", INT_MAX},
        {"floatOne", 1.0f},
        {"floatTenth", 0.1f},
        {"floatNegativeZero", -0.0f},
        {"floatNaN", std::numeric_limits<float>::quiet_NaN()},
        {"boolTrue", true},
        {"boolFalse", false},
        {"string", "secret-label \xe5\xbc\xb9\xe5\xb9\x95 \0 end"s},
        {"emptyString", ""},
        {"date", DateTime{2024, 2, 29, 23, 59, 59}},
        {"intArray", SaveValue::IntArray{3, -1, 0, INT_MAX}},
        {"emptyIntArray", SaveValue::IntArray{}},
        {"stringArray", SaveValue::StringArray{"east", "", "station"}},
        {"intArrayList", SaveValue::IntArrayList{{1, 2}, {}, {7, 3}}},
        {"record", attributes()},
        {"emptyRecord", Record{}},
        {"recordList", keycaps()},
        {"emptyRecordList", SaveValue::RecordList{}},
    };
}

void flipBit(Bytes& bytes, std::size_t at) { bytes.at(at) ^= 0x10; }

}  // namespace

// At the production key derivation cost.
TEST_F(StoreTest, EveryTypeReadsBackExactlyAfterReopening) {
    const auto table = everyType();
    {
        SaveStore store(dir, kGame, kPassword);
        EXPECT_EQ(store.openResult().status, Status::New);
        for (const auto& [key, value] : table) store.set(key, value);
    }
    SaveStore store(dir, kGame, kPassword);
    EXPECT_EQ(store.openResult().status, Status::Loaded);
    EXPECT_FALSE(store.openResult().needsAttention());
    std::vector<std::string> keys;
    for (const auto& [key, value] : table) {
        keys.push_back(key);
        ASSERT_TRUE(store.exists(key)) << key;
        EXPECT_EQ(store.get(key).type(), value.type()) << key << " reads back as " << store.get(key).typeName();
        EXPECT_TRUE(store.get(key) == value) << key;
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(store.keys(), keys);

    // Typed reads return the saved values; record fields keep their order.
    EXPECT_EQ(store.getFloat("floatOne"), 1.0f);
    EXPECT_EQ(store.getDateTime("date"), (DateTime{2024, 2, 29, 23, 59, 59}));
    EXPECT_EQ(store.getRecordList("recordList").at(23).getString("k"), "Q24");
    EXPECT_EQ(store.getRecord("record").nameAt(6), "bonus");
    EXPECT_EQ(store.getRecord("record").getRecord("bonus").getFloat("ratio"), 0.25f);

    // Nothing of the contents is readable in the file.
    const Bytes file = read(main());
    const std::string label = "secret-label";
    EXPECT_EQ(std::search(file.begin(), file.end(), label.begin(), label.end()), file.end());
}

TEST_F(StoreTest, ReadingAsAnotherTypeIsAnErrorNamingFileKeyAndTypes) {
    SaveStore store = openStore();
    store.setMany(everyType());
    struct Case {
        const char* what;
        std::function<void()> read;
        std::vector<std::string> message;
    };
    const Case cases[] = {
        {"float as int", [&] { store.getInt("floatOne"); }, {"profile.sav", "\"floatOne\"", "float", "read as int"}},
        {"int as float", [&] { store.getFloat("int"); }, {"\"int\"", "type int", "read as float"}},
        {"bool as int", [&] { store.getInt("boolTrue"); }, {"\"boolTrue\"", "type bool"}},
        {"string array as string", [&] { store.getString("stringArray"); }, {"string array", "read as string"}},
        {"int array as list", [&] { store.getIntArrayList("intArray"); }, {"int array", "list of int arrays"}},
        {"records as record", [&] { store.getRecordList("record"); }, {"type record", "read as list of records"}},
        {"missing key", [&] { store.getInt("nothing"); }, {"profile.sav", "no key \"nothing\""}},
        {"record field", [&] { store.getRecord("record").getInt("moveSpeed"); }, {"\"moveSpeed\"", "float", "int"}},
        {"missing field", [&] { store.getRecord("record").getInt("nothing"); }, {"no field \"nothing\""}},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const StoreError& error) {
            for (const std::string& part : c.message)
                EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

TEST_F(StoreTest, RemoveAndKeysPersist) {
    {
        SaveStore store = openStore();
        store.set("haveSave", true);
        store.set("like", 30);
        store.set("like", 31);
        EXPECT_TRUE(store.remove("haveSave"));
        EXPECT_FALSE(store.remove("haveSave"));
        EXPECT_FALSE(store.exists("haveSave"));
    }
    SaveStore store = openStore();
    EXPECT_EQ(store.keys(), std::vector<std::string>{"like"});
    EXPECT_EQ(store.getInt("like"), 31);
}

// The writer thread is held inside a first write while three more are handed over: the store
// holds the newest values at once, nothing is told before poll() or flush(), the three waiting
// writes go to the disk as one (the last, which holds them all), and each write is told once, in
// order, with the generation it was handed over under.
TEST_F(StoreTest, WritesAreToldInOrderAndAWaitingOneIsReplacedByANewer) {
    using Step = SaveStore::WriteStep;
    SaveStore store = openStore();
    std::mutex mutex;
    std::condition_variable changed;
    int bodies = 0;
    bool released = false;
    store.setWriteHook([&](Step step) {
        if (step != Step::TempWritten) return;
        std::unique_lock lock(mutex);
        ++bodies;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    std::vector<std::uint64_t> told;
    const auto tell = [&told](const SaveStore::WriteReport& r) {
        EXPECT_FALSE(r.failure);
        told.push_back(r.generation);
    };
    EXPECT_EQ(store.set("diamond", 1, tell), 1u);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return bodies == 1; });
    }
    EXPECT_EQ(store.set("diamond", 2, tell), 2u);
    EXPECT_EQ(store.setMany({{"diamond", 3}, {"gold", 3}}, tell), 3u);
    EXPECT_TRUE(store.remove("gold", tell));
    EXPECT_EQ(store.getInt("diamond"), 3);
    EXPECT_FALSE(store.exists("gold"));
    EXPECT_EQ(store.generation(), 4u);
    EXPECT_TRUE(store.poll().empty());
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(store.writing());
    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();

    const auto reports = store.flush();
    EXPECT_FALSE(store.writing());
    ASSERT_EQ(reports.size(), 4u);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].generation, i + 1);
        EXPECT_FALSE(reports[i].failure);
    }
    EXPECT_EQ(told, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(bodies, 2);
    EXPECT_TRUE(store.poll().empty());

    eng::SaveHeader backupHeader;
    ASSERT_EQ(backupHeader.parse(read(backup())).problem, eng::SaveHeader::Problem::None);
    EXPECT_EQ(backupHeader.generation, 1u);
    SaveStore reopened = openStore();
    EXPECT_EQ(reopened.generation(), 4u);
    EXPECT_EQ(reopened.getInt("diamond"), 3);
    EXPECT_FALSE(reopened.exists("gold"));
}

// Real failures: a folder stands where the temporary file or the backup has to go. The failure
// comes back from flush(), the store keeps the new value, the disk the old one, and the next
// write carries the failed change.
TEST_F(StoreTest, AFailedWriteIsReportedAndTheNextWriteCarriesItsChange) {
    struct Case {
        const char* obstacle;
        std::optional<SaveStore::WriteStep> lastStepDone;
    };
    const Case cases[] = {
        {"profile.sav.tmp", std::nullopt},
        {"profile.sav.bak", SaveStore::WriteStep::TempWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacle);
        fs::remove_all(dir);
        SaveStore store = openStore();
        store.set("diamond", 1);
        store.flush();
        fs::remove(backup());
        const auto before = snapshot();
        fs::create_directories(dir / c.obstacle / "in-the-way");
        std::optional<std::string> heard;
        store.set("diamond", 2,
                  [&heard](const SaveStore::WriteReport& r) { heard = r.failure ? r.failure->message : "written"; });
        const auto reports = store.flush();
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_TRUE(reports[0].failure);
        EXPECT_EQ(heard, reports[0].failure->message);
        EXPECT_NE(reports[0].failure->message.find(c.obstacle), std::string::npos) << reports[0].failure->message;
        EXPECT_EQ(reports[0].failure->lastStepDone, c.lastStepDone);
        EXPECT_FALSE(reports[0].failure->newValuesKept);
        ASSERT_TRUE(store.lastWriteFailure());
        EXPECT_EQ(store.lastWriteFailure()->message, reports[0].failure->message);
        EXPECT_EQ(store.getInt("diamond"), 2);
        fs::remove_all(dir / c.obstacle);
        EXPECT_EQ(snapshot(), before);

        store.set("gold", 3);
        EXPECT_FALSE(store.flush().at(0).failure);
        EXPECT_FALSE(store.lastWriteFailure());
        SaveStore reopened = openStore();
        EXPECT_EQ(reopened.getInt("diamond"), 2);
        EXPECT_EQ(reopened.getInt("gold"), 3);
    }
}

// A game about to stop has no next change to carry a failed write: it tries once more, and only
// when the disk is behind. A reaction that throws keeps no later write from being told.
TEST_F(StoreTest, AFailedWriteIsTriedAgainOnRequestAndEveryWriteIsToldWhateverAReactionThrows) {
    SaveStore store = openStore();
    EXPECT_FALSE(store.retryFailedWrite());
    store.set("diamond", 1);
    store.flush();
    EXPECT_FALSE(store.retryFailedWrite());

    fs::create_directories(dir / "profile.sav.tmp" / "in-the-way");
    store.set("diamond", 2);
    ASSERT_TRUE(store.flush().at(0).failure);
    fs::remove_all(dir / "profile.sav.tmp");
    ASSERT_TRUE(store.retryFailedWrite());
    EXPECT_FALSE(store.flush().at(0).failure);
    EXPECT_FALSE(store.retryFailedWrite());
    EXPECT_EQ(openStore().getInt("diamond"), 2);

    std::vector<int> heard;
    store.set("diamond", 3, [&heard](const SaveStore::WriteReport&) {
        heard.push_back(3);
        throw std::runtime_error("no dialog to tell it in");
    });
    store.set("diamond", 4, [&heard](const SaveStore::WriteReport&) { heard.push_back(4); });
    store.set("diamond", 5, [&heard](const SaveStore::WriteReport&) { heard.push_back(5); });
    EXPECT_THROW(store.flush(), std::runtime_error);
    EXPECT_EQ(heard, (std::vector<int>{3, 4, 5}));
    EXPECT_FALSE(store.writing());
}

// Each step of a setMany failing in turn (the folder flush after the rename among them): a reopen
// finds the old values of every key, new keys included, with or without a save before the
// write, while the store holds the new ones and its next write puts them all on the disk.
TEST_F(StoreTest, AWriteFailingAtAnyStepLeavesTheOldValuesOnTheDisk) {
    using Step = SaveStore::WriteStep;
    struct Case {
        Step failing;
        bool hadSave;
        std::optional<Step> lastStepDone;
    };
    const Case cases[] = {
        {Step::TempWritten, true, std::nullopt},
        {Step::OldSaveMovedToBackup, true, Step::TempWritten},
        {Step::NewSaveInPlace, true, Step::OldSaveMovedToBackup},
        {Step::FolderSynced, true, Step::NewSaveInPlace},
        {Step::TempWritten, false, std::nullopt},
        {Step::NewSaveInPlace, false, Step::TempWritten},
        {Step::FolderSynced, false, Step::NewSaveInPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("failing at step " + std::to_string(static_cast<int>(c.failing)) +
                     (c.hadSave ? " over a save" : " of a first write"));
        fs::remove_all(dir);
        SaveStore store = openStore();
        if (c.hadSave) {
            store.set("diamond", 1);
            store.flush();
            store.set("gold", 1);
            store.flush();
        }
        store.setFaultHook([&c](Step step) {
            if (step == c.failing) throw StoreError("injected failure");
        });
        store.setMany({{"diamond", 2}, {"gold", 2}, {"fresh", 2}});
        const auto reports = store.flush();
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_TRUE(reports[0].failure);
        EXPECT_EQ(reports[0].failure->lastStepDone, c.lastStepDone);
        EXPECT_FALSE(reports[0].failure->newValuesKept);
        EXPECT_NE(reports[0].failure->message.find("injected failure"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir / "profile.sav.tmp"));
        EXPECT_EQ(store.getInt("fresh"), 2);

        const std::vector<std::string> keys =
            c.hadSave ? std::vector<std::string>{"diamond", "gold"} : std::vector<std::string>{};
        {
            SaveStore reopened = openStore();
            EXPECT_EQ(reopened.keys(), keys);
            EXPECT_TRUE(reopened.openResult().movedAside.empty()) << reopened.openResult().describe();
            if (c.hadSave) {
                EXPECT_EQ(reopened.getInt("diamond"), 1);
                EXPECT_EQ(reopened.getInt("gold"), 1);
            }
        }

        store.setFaultHook({});
        store.set("diamond", 3);
        EXPECT_FALSE(store.flush().at(0).failure);
        EXPECT_FALSE(store.lastWriteFailure());
        SaveStore reopened = openStore();
        EXPECT_EQ(reopened.getInt("diamond"), 3);
        EXPECT_EQ(reopened.getInt("gold"), 2);
        EXPECT_EQ(reopened.getInt("fresh"), 2);
    }
}

// When the folder flush fails and the previous save cannot be put back either, the new save
// stands, and the failure says so.
TEST_F(StoreTest, ANewSaveThatCannotBeTakenBackIsWhatTheStoreHolds) {
    SaveStore store = openStore();
    store.set("diamond", 1);
    store.flush();
    store.set("diamond", 2);
    store.flush();
    store.setFaultHook([this](SaveStore::WriteStep step) {
        if (step == SaveStore::WriteStep::FolderSynced) {
            fs::remove(backup());  // nothing to put back
            throw StoreError("injected failure");
        }
    });
    store.set("diamond", 3);
    store.flush();
    ASSERT_TRUE(store.lastWriteFailure());
    EXPECT_TRUE(store.lastWriteFailure()->newValuesKept);
    EXPECT_EQ(store.getInt("diamond"), 3);
    EXPECT_EQ(openStore().getInt("diamond"), 3);
}

// A refused write leaves the files untouched and is told like a failed one.
TEST_F(StoreTest, ARefusedWriteIsAFailureBeforeAnyStep) {
    openStore().set("diamond", 1);
    SaveStore store = openStore("wrongpw");
    EXPECT_THROW(store.set("diamond", 2), StoreError);
    ASSERT_TRUE(store.lastWriteFailure());
    EXPECT_EQ(store.lastWriteFailure()->lastStepDone, std::nullopt);
    EXPECT_NE(store.lastWriteFailure()->message.find("refused"), std::string::npos);
    EXPECT_EQ(openStore().getInt("diamond"), 1);
}

// A save that authenticates but that the game cannot use goes aside like a damaged one, and the
// backup is tried: an older backup loads, the same copy or none leaves the store empty.
TEST_F(StoreTest, FallingBackToTheBackupMovesTheSaveAside) {
    struct Case {
        const char* name;
        int writes;          // of "diamond", 1, 2, ... before the save is given up
        bool restoredFirst;  // the save was lost and restored from the backup before
        Status status;
        std::optional<int> diamond;  // what the store holds after falling back
        std::size_t movedAside;
    };
    const Case cases[] = {
        {"save and an older backup", 2, false, Status::RestoredFromBackup, 1, 1},
        {"a save restored from its backup", 2, true, Status::Damaged, std::nullopt, 2},
        {"a save without a backup", 1, false, Status::Damaged, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        {
            SaveStore store = openStore();
            for (int i = 1; i <= c.writes; ++i) {
                store.set("diamond", i);
                store.flush();
            }
        }
        if (c.restoredFirst) {
            fs::remove(main());
            ASSERT_EQ(openStore().openResult().status, Status::RestoredFromBackup);
        }
        SaveStore store = openStore();
        const auto& result = store.fallBackToBackup("keycaps is not a list of records");
        EXPECT_EQ(result.status, c.status) << result.describe();
        EXPECT_TRUE(result.needsAttention());
        ASSERT_EQ(result.movedAside.size(), c.movedAside) << result.describe();
        EXPECT_EQ(result.movedAside[0].file, main());
        EXPECT_EQ(result.movedAside[0].problem, Problem::Unusable);
        EXPECT_NE(result.movedAside[0].detail.find("keycaps"), std::string::npos);
        for (const auto& moved : result.movedAside) EXPECT_TRUE(fs::exists(moved.movedTo)) << moved.movedTo;
        EXPECT_EQ(store.exists("diamond"), c.diamond.has_value());
        if (c.diamond) {
            EXPECT_EQ(store.getInt("diamond"), *c.diamond);
        }

        // A later open reads the same, and the store writes on from there.
        {
            SaveStore reopened = openStore();
            EXPECT_EQ(reopened.exists("diamond"), c.diamond.has_value()) << reopened.openResult().describe();
            if (c.diamond) {
                EXPECT_EQ(reopened.getInt("diamond"), *c.diamond);
            }
            EXPECT_FALSE(reopened.openResult().needsAttention()) << reopened.openResult().describe();
        }
        store.set("gold", 5);
        store.flush();
        EXPECT_EQ(openStore().getInt("gold"), 5);
    }

    // Nothing to fall back from: a new store, and one that refuses writes.
    fs::remove_all(dir);
    EXPECT_THROW(openStore().fallBackToBackup("no save"), StoreError);
    openStore().set("diamond", 1);
    const auto before = snapshot();
    EXPECT_THROW(openStore("wrongpw").fallBackToBackup("wrong password"), StoreError);
    EXPECT_EQ(snapshot(), before);
}

// A profile written before the game passed its name in still opens under the name it passes.
TEST(StoreCompatibilityTest, AnOlderSaveOpensUnderTheGamesName) {
    const fs::path fixture = fs::path(DANMU_SOURCE_DIR) / "tests/engine/fixtures/store/profile.sav";
    const enginetest::TempFolder folder("danmu-older");
    const fs::path dir = folder.path();
    struct Case {
        const char* game;
        Status status;
    };
    const Case cases[] = {{"danmu", Status::Loaded}, {"another", Status::WrongPassword}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        fs::copy_file(fixture, dir / "profile.sav", fs::copy_options::overwrite_existing);
        SaveStore store(dir, c.game, kPassword, SaveStore::kDefaultFileName, kFastIterations);
        EXPECT_EQ(store.openResult().status, c.status) << store.openResult().describe();
        if (c.status == Status::Loaded) {
            EXPECT_EQ(store.getInt("diamond"), 120);
            EXPECT_EQ(store.getFloat("bgmVolume"), 0.5f);
            EXPECT_EQ(store.getString("name"), "player");
            EXPECT_EQ(store.getRecordList("keycaps").at(0).getInt("quality"), 3);
        }
    }
}

// A wrong password leaves the files alone and refuses writes; a damaged file is moved aside
// untouched, and the store opens empty and writable.
TEST_F(StoreTest, WrongPasswordDamageAndTruncationAreToldApart) {
    const std::size_t body = eng::SaveHeader::kSize;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::optional<Problem> problem;  // none: the file is intact and the password is wrong
    };
    const Case cases[] = {
        {"wrong password", nullptr, std::nullopt},
        {"bit flipped in the body", [&](Bytes& b) { flipBit(b, body + 2); }, Problem::Tampered},
        {"bit flipped in the generation", [](Bytes& b) { flipBit(b, 48); }, Problem::Tampered},
        {"bit flipped in the nonce", [](Bytes& b) { flipBit(b, 60); }, Problem::Tampered},
        {"bit flipped in the tag", [](Bytes& b) { flipBit(b, b.size() - 1); }, Problem::Tampered},
        {"last byte cut off", [](Bytes& b) { b.pop_back(); }, Problem::Truncated},
        {"cut inside the header", [](Bytes& b) { b.resize(40); }, Problem::Truncated},
        {"empty file", [](Bytes& b) { b.clear(); }, Problem::Truncated},
        {"a byte appended", [](Bytes& b) { b.push_back(0); }, Problem::Malformed},
        {"not a save file",
         [](Bytes& b) {
             b.assign({'{', '}'});
         },
         Problem::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        {
            SaveStore store = openStore();
            store.set("diamond", 7);
        }
        Bytes bytes = read(main());
        if (c.damage) c.damage(bytes);
        write(main(), bytes);
        const auto before = snapshot();

        SaveStore store = openStore(c.problem ? kPassword : "wrongpw");
        const auto& result = store.openResult();
        EXPECT_TRUE(result.needsAttention());
        EXPECT_TRUE(store.keys().empty());
        if (!c.problem) {
            EXPECT_EQ(result.status, Status::WrongPassword);
            EXPECT_FALSE(store.writable());
            EXPECT_THROW(store.set("diamond", 0), StoreError);
            EXPECT_EQ(snapshot(), before);
            EXPECT_EQ(openStore().getInt("diamond"), 7);
            continue;
        }
        EXPECT_EQ(result.status, Status::Damaged) << result.describe();
        ASSERT_EQ(result.movedAside.size(), 1u) << result.describe();
        const auto& moved = result.movedAside[0];
        EXPECT_EQ(moved.problem, *c.problem) << result.describe();
        EXPECT_EQ(moved.file, main());
        EXPECT_NE(moved.movedTo.filename().string().find("profile.sav.damaged-"), std::string::npos);
        EXPECT_FALSE(fs::exists(main()));
        EXPECT_EQ(read(moved.movedTo), bytes);

        // The next write makes a new save and leaves the moved copy alone.
        store.set("diamond", 1);
        store.flush();
        EXPECT_EQ(openStore().getInt("diamond"), 1);
        EXPECT_EQ(read(moved.movedTo), bytes);
    }
}

// A damaged salt in both copies looks like a wrong password: nothing is touched until the player
// asks for a new save, and then both copies are kept, moved aside unchanged.
TEST_F(StoreTest, CopiesThatDoNotOpenAreSetAsideOnlyWhenAsked) {
    {
        SaveStore store = openStore();
        store.set("diamond", 7);
        store.flush();  // on the disk, to become the backup
        store.set("diamond", 8);
    }
    EXPECT_THROW(openStore().setAsideAndStartNew(), StoreError);  // it loaded: nothing to set aside
    for (const fs::path& copy : {main(), backup()}) {
        Bytes bytes = read(copy);
        flipBit(bytes, 20);  // inside the salt
        write(copy, bytes);
    }
    const auto before = snapshot();

    SaveStore store = openStore();
    ASSERT_EQ(store.openResult().status, Status::WrongPassword);
    EXPECT_EQ(snapshot(), before);
    const auto& result = store.setAsideAndStartNew();
    EXPECT_EQ(result.status, Status::Damaged);
    ASSERT_EQ(result.movedAside.size(), 2u) << result.describe();
    for (const auto& moved : result.movedAside) {
        EXPECT_FALSE(fs::exists(moved.file));
        EXPECT_EQ(read(moved.movedTo), before.at(moved.file.filename().string())) << moved.movedTo;
    }
    EXPECT_TRUE(store.keys().empty());
    EXPECT_THROW(store.setAsideAndStartNew(), StoreError);

    store.set("diamond", 1);
    store.flush();
    SaveStore reopened = openStore();
    EXPECT_EQ(reopened.openResult().status, Status::Loaded);
    EXPECT_EQ(reopened.getInt("diamond"), 1);
    for (const auto& moved : result.movedAside)
        EXPECT_EQ(read(moved.movedTo), before.at(moved.file.filename().string()));
}

TEST_F(StoreTest, BackupStandsInForADamagedOrMissingSave) {
    struct Case {
        const char* what;
        bool damageMain, damageBackup, deleteMain;
        Status status;
        std::optional<int> diamond;
        std::vector<fs::path> moved;
    };
    const Case cases[] = {
        {"save damaged", true, false, false, Status::RestoredFromBackup, 1, {main()}},
        {"save missing", false, false, true, Status::RestoredFromBackup, 1, {}},
        {"backup damaged", false, true, false, Status::Loaded, 2, {backup()}},
        {"both damaged", true, true, false, Status::Damaged, std::nullopt, {main(), backup()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        {
            SaveStore store = openStore();
            store.set("diamond", 1);
            store.flush();
            store.set("diamond", 2);
        }
        for (const auto& [damage, path] : {std::pair{c.damageMain, main()}, std::pair{c.damageBackup, backup()}}) {
            if (!damage) continue;
            Bytes bytes = read(path);
            flipBit(bytes, eng::SaveHeader::kSize);
            write(path, bytes);
        }
        if (c.deleteMain) fs::remove(main());
        const Bytes backupBytes = read(backup());

        {
            SaveStore store = openStore();
            const auto& result = store.openResult();
            EXPECT_EQ(result.status, c.status) << result.describe();
            std::vector<fs::path> moved;
            for (const auto& m : result.movedAside) moved.push_back(m.file);
            EXPECT_EQ(moved, c.moved) << result.describe();
            if (c.diamond) EXPECT_EQ(store.getInt("diamond"), *c.diamond);
            else EXPECT_FALSE(store.exists("diamond"));
            if (c.status == Status::RestoredFromBackup) {
                EXPECT_EQ(read(main()), backupBytes);
                EXPECT_EQ(read(backup()), backupBytes);
            }
            store.set("diamond", 3);
        }
        SaveStore again = openStore();
        EXPECT_EQ(again.openResult().status, Status::Loaded) << again.openResult().describe();
        EXPECT_EQ(again.getInt("diamond"), 3);
    }
}

TEST_F(StoreTest, NewestGenerationThatAuthenticatesWins) {
    {
        SaveStore store = openStore();
        store.set("diamond", 1);
        store.flush();
        store.set("diamond", 2);
        EXPECT_EQ(store.generation(), 2u);
        store.flush();
        store.set("diamond", 2);
        EXPECT_EQ(store.generation(), 3u);
    }
    // The same values written twice: a fresh nonce each time.
    const Bytes newer = read(main());
    const Bytes older = read(backup());
    EXPECT_FALSE(std::equal(newer.begin() + 56, newer.begin() + 68, older.begin() + 56));

    // The newer copy under the backup's name still wins, and becomes the save again.
    write(main(), older);
    write(backup(), newer);
    {
        SaveStore store = openStore();
        EXPECT_EQ(store.openResult().status, Status::RestoredFromBackup);
        EXPECT_EQ(store.openResult().generation, 3u);
        EXPECT_EQ(store.getInt("diamond"), 2);
        store.set("diamond", 5);
        EXPECT_EQ(store.generation(), 4u);
    }
    SaveStore store = openStore();
    EXPECT_EQ(store.openResult().status, Status::Loaded);
    EXPECT_EQ(store.generation(), 4u);
    EXPECT_EQ(store.getInt("diamond"), 5);
}

// The decoder meets bytes only after they authenticate, but the password ships with the game:
// a forged body must fail cleanly, never read out of bounds or allocate what it claims.
TEST(StoreCodecTest, DecoderRefusesCutAndMutatedBodies) {
    eng::SaveCodec::Values values;
    for (auto& [key, value] : everyType()) values.emplace(key, value);
    const Bytes body = eng::SaveCodec::encode(values);
    EXPECT_TRUE(eng::SaveCodec::decode(body) == values);

    for (std::size_t size = 0; size < body.size(); ++size)
        EXPECT_THROW(eng::SaveCodec::decode(std::span(body).first(size)), StoreError) << "cut at " << size;

    std::mt19937 random(7);
    for (int i = 0; i < 1000; ++i) {
        Bytes mutated = body;
        mutated[random() % mutated.size()] = static_cast<std::uint8_t>(random());
        try {
            eng::SaveCodec::decode(mutated);
        } catch (const StoreError&) {}
    }
    // One key holding an int array that claims four billion elements.
    const Bytes huge = {1, 0, 0, 0, 1, 0, 0, 0, 'k', 6, 0xff, 0xff, 0xff, 0xff};
    EXPECT_THROW(eng::SaveCodec::decode(huge), StoreError);
}

TEST(StorePlatformTest, SaveFolderFollowsTheXdgDataHome) {
    std::string pattern = (fs::temp_directory_path() / "danmu-xdg-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    const fs::path folder = SaveStore::platformFolder(kGame);
    if (saved) setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder.string().rfind(pattern, 0), 0u) << folder;
    EXPECT_NE(folder.string().find(kGame), std::string::npos) << folder;
    fs::remove_all(pattern);
}
