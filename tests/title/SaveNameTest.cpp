// The game's name keys its saves: a profile written by an earlier version opens under the name the
// game passes today.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "engine/store/SaveStore.h"

namespace fs = std::filesystem;

TEST(SaveName, AnOlderProfileOpensUnderTheNameTheGamePasses) {
    // Written by the store before the game passed its name in, under the engine tests' password.
    const fs::path fixture = fs::path(DANMU_SOURCE_DIR) / "tests/engine/fixtures/store/profile.sav";
    std::string pattern = (fs::temp_directory_path() / "danmu-name-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::copy_file(fixture, dir / "profile.sav");
    {
        eng::SaveStore store(dir, danmu::GameSession::kGameName, "mqzrtv", eng::SaveStore::kDefaultFileName, 1000);
        EXPECT_EQ(store.openResult().status, eng::StoreOpenResult::Status::Loaded) << store.openResult().describe();
        EXPECT_EQ(store.getInt("diamond"), 120);
    }
    fs::remove_all(dir);
}
