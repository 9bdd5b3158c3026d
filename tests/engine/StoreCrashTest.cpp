// The save store under SIGKILL: a child process (tests/tools/store_writer) writes in a loop and is
// killed at random moments or at each step of a write. Whatever the moment, the store must open
// without complaint and hold the last acknowledged value or the one being written.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/SaveStore.h"
#include "tests/engine/ChildProcess.h"

namespace fs = std::filesystem;
using eng::SaveStore;
using Status = eng::StoreOpenResult::Status;
using enginetest::ChildProcess;

namespace {

constexpr const char* kGame = "storetest";
constexpr const char* kPassword = "mqzrtv";
// The store is created here with a cheap key derivation; the writer opens it with the same.
constexpr std::uint32_t kFastIterations = 1000;

fs::path writerTool() { return fs::read_symlink("/proc/self/exe").parent_path() / "store_writer"; }

bool killedBySigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    return "killed by signal " + std::to_string(WTERMSIG(status));
}

// The counter after a crash, checked against its payload; fails the test when the store needed
// any repair beyond taking up its backup.
int openAndCheck(const fs::path& dir) {
    SaveStore store(dir, kGame, kPassword, SaveStore::kDefaultFileName, kFastIterations);
    const auto& result = store.openResult();
    EXPECT_TRUE(result.movedAside.empty()) << result.describe();
    EXPECT_NE(result.status, Status::Damaged) << result.describe();
    EXPECT_NE(result.status, Status::WrongPassword) << result.describe();
    if (!store.exists("counter")) return 0;
    const int counter = store.getInt("counter");
    const auto& payload = store.getRecordList("payload");
    EXPECT_EQ(payload.size(), 24u);
    for (const eng::Record& r : payload) EXPECT_EQ(r.getInt("counter"), counter);
    return counter;
}

class StoreCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(writerTool())) << writerTool() << " is not built";
        std::string pattern = (fs::temp_directory_path() / "danmu-crash-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // A fresh store holding one key that the writer leaves alone.
    void create() const {
        fs::remove_all(dir);
        SaveStore(dir, kGame, kPassword, SaveStore::kDefaultFileName, kFastIterations).set("created", true);
    }

    fs::path dir;
};

}  // namespace

// The writer's every write is one setMany of the counter and its payload: after a kill at any step
// both keys are old or both are new.
TEST_F(StoreCrashTest, DeathAtEachStepOfASetManyKeepsAllOldOrAllNewKeys) {
    using Step = SaveStore::WriteStep;
    struct Case {
        Step step;
        int counter;  // 2 before the write, 3 after
    };
    const Case cases[] = {
        {Step::TempWritten, 2},
        {Step::OldSaveMovedToBackup, 2},
        {Step::NewSaveInPlace, 3},
        {Step::FolderSynced, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("killed after step " + std::to_string(static_cast<int>(c.step)));
        create();
        // Two writes first, so that the save and its backup both exist.
        for (int round = 0; round < 2; ++round) {
            ChildProcess writer({writerTool().string(), dir.string(), kGame, kPassword, "--die-at",
                                 std::to_string(static_cast<int>(Step::NewSaveInPlace))});
            ASSERT_TRUE(killedBySigkill(writer.wait())) << describeStatus(writer.wait());
        }
        ASSERT_EQ(openAndCheck(dir), 2);

        ChildProcess writer({writerTool().string(), dir.string(), kGame, kPassword, "--die-at",
                             std::to_string(static_cast<int>(c.step))});
        ASSERT_TRUE(killedBySigkill(writer.wait())) << describeStatus(writer.wait());
        EXPECT_EQ(openAndCheck(dir), c.counter);

        // And the store goes on from there.
        SaveStore(dir, kGame, kPassword).set("counter", 10);
        EXPECT_EQ(SaveStore(dir, kGame, kPassword).getInt("counter"), 10);
    }
}

TEST_F(StoreCrashTest, RandomKillsNeverLoseOrTearAnAcknowledgedWrite) {
    create();
    std::mt19937 random(20240517);
    int known = 0;
    int acknowledged = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ChildProcess writer({writerTool().string(), dir.string(), kGame, kPassword});
        int lastAck = known;
        if (round % 5 == 0) {
            // Now and then while it is still opening (and perhaps restoring the backup).
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        } else {
            ASSERT_EQ(writer.readLine(std::chrono::seconds(10)), "ready");
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        }
        for (const std::string& line : writer.killAndDrain()) {
            if (line != "ready") {
                lastAck = std::stoi(line);
                ++acknowledged;
            }
        }
        ASSERT_TRUE(killedBySigkill(writer.wait())) << "the writer " << describeStatus(writer.wait());

        const int counter = openAndCheck(dir);
        EXPECT_TRUE(counter == lastAck || counter == lastAck + 1)
            << "store holds " << counter << ", last acknowledged " << lastAck;
        known = counter;
    }
    // The kills must have landed among writes, not only before them.
    EXPECT_GT(acknowledged, 0);
}
