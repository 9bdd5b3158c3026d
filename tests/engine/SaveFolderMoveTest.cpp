// The data folder moved up from where older builds kept it: a profile there is never lost, never
// left behind unread, and never written over a newer one in the new place.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/SaveFolderMove.h"
#include "engine/store/SaveStore.h"
#include "tests/engine/ScopedEnv.h"
#include "tests/engine/TempFolder.h"

namespace fs = std::filesystem;
using eng::SaveStore;

namespace {

constexpr const char* kGame = "foldertest";
constexpr const char* kPassword = "mqzrtv";

// A temporary XDG data home, so that the platform's folders land inside it.
class SaveFolderMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        xdg.emplace("XDG_DATA_HOME", home.c_str());
        folder = home / kGame;
        old = home / kGame / kGame;
    }
    void TearDown() override { xdg.reset(); }

    // A profile holding `diamond` in `at`: a save and its backup, written `age` ago.
    static void profile(const fs::path& at, int diamond, std::chrono::hours age) {
        {
            SaveStore store(at, kGame, kPassword, SaveStore::kDefaultFileName, 1000);
            store.set("diamond", diamond - 1);
            store.flush();
            store.set("diamond", diamond);
        }
        for (const char* name : {"profile.sav", "profile.sav.bak"})
            fs::last_write_time(at / name, fs::file_time_type::clock::now() - age);
    }
    static void file(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string text(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // What a start in the new place reads.
    int diamondRead() const {
        SaveStore store(folder, kGame, kPassword, SaveStore::kDefaultFileName, 1000);
        EXPECT_EQ(store.openResult().status, eng::StoreOpenResult::Status::Loaded) << store.openResult().describe();
        return store.getInt("diamond");
    }
    // Names in the new place that start with this.
    std::vector<std::string> kept(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename().string());
        return names;
    }

    const enginetest::TempFolder temp{"danmu-xdg"};
    const fs::path home = temp.path();
    fs::path folder, old;
    std::optional<enginetest::ScopedEnv> xdg;
};

}  // namespace

TEST_F(SaveFolderMoveTest, TheFolderIsTheOneTheReadmeNames) {
    std::vector<std::string> log;
    EXPECT_EQ(fs::path(SaveStore::platformFolder(kGame)).lexically_normal(), (folder / "").lexically_normal());
    EXPECT_EQ(fs::path(eng::SaveFolderMove::intoPlatformFolder(kGame, log)), SaveStore::platformFolder(kGame));
    EXPECT_TRUE(log.empty());  // nothing in the old place: nothing moved
    EXPECT_FALSE(fs::exists(old));
}

TEST_F(SaveFolderMoveTest, AnOldProfileMovesUpAndTheNewerOfTwoWins) {
    using std::chrono::hours;
    struct Case {
        const char* what;
        std::optional<hours> newAge;  // a profile already in the new place, written this long ago
        int diamondRead;              // what the next start reads
        bool oldKept;                 // the old profile is kept aside in the new place
    };
    const Case cases[] = {
        {"nothing in the new place", std::nullopt, 10, false},
        {"an older profile in the new place", hours(48), 10, false},
        {"a newer profile in the new place", hours(1), 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(old);
        profile(old, 10, hours(24));
        file(old / "settings.json", "old settings");
        file(old / "danmu.log", "old log\n");
        if (c.newAge) {
            profile(folder, 20, *c.newAge);
            file(folder / "settings.json", "new settings");
        }

        std::vector<std::string> log;
        const fs::path got = eng::SaveFolderMove::intoPlatformFolder(kGame, log);
        EXPECT_EQ(got, SaveStore::platformFolder(kGame));
        EXPECT_FALSE(fs::exists(old));
        EXPECT_FALSE(log.empty());
        EXPECT_EQ(diamondRead(), c.diamondRead);
        EXPECT_EQ(text(folder / "danmu.log"), "old log\n");
        // Nothing is lost: the other profile's save and backup are kept beside, as is the other
        // settings file.
        const size_t others = c.newAge ? 1 : 0;
        EXPECT_EQ(kept("profile.sav.older-").size(), others);
        EXPECT_EQ(kept("profile.sav.bak.older-").size(), others);
        EXPECT_EQ(kept("settings.json.older-").size(), others);
        EXPECT_EQ(text(folder / "settings.json"), c.oldKept ? "new settings" : "old settings");
        if (c.oldKept) {
            // The kept copy is the old profile, whole: it opens as the save it was.
            const fs::path again = home / "again";
            fs::create_directories(again);
            fs::copy_file(folder / kept("profile.sav.older-").at(0), again / "profile.sav");
            SaveStore store(again, kGame, kPassword, SaveStore::kDefaultFileName, 1000);
            EXPECT_EQ(store.getInt("diamond"), 10);
            fs::remove_all(again);
        }

        // The next start finds nothing more to move.
        log.clear();
        eng::SaveFolderMove::intoPlatformFolder(kGame, log);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(diamondRead(), c.diamondRead);
    }
}

// A move killed half-way is taken up by the next start, and nothing it moved is touched again.
TEST_F(SaveFolderMoveTest, AnInterruptedMoveIsFinishedByTheNextStart) {
    fs::create_directories(old);
    profile(old, 10, std::chrono::hours(24));
    file(old / "settings.json", "old settings");
    fs::create_directories(folder);
    fs::rename(old / "profile.sav", folder / "profile.sav");  // killed after the first rename
    std::vector<std::string> log;
    eng::SaveFolderMove::intoPlatformFolder(kGame, log);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(diamondRead(), 10);
    EXPECT_EQ(text(folder / "settings.json"), "old settings");
}
