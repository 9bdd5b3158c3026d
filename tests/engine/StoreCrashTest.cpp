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
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/SaveStore.h"

namespace fs = std::filesystem;
using eng::SaveStore;
using Status = eng::StoreOpenResult::Status;

namespace {

constexpr const char* kGame = "storetest";
constexpr const char* kPassword = "mqzrtv";
// The store is created here with a cheap key derivation; the writer opens it with the same.
constexpr std::uint32_t kFastIterations = 1000;

fs::path writerTool() { return fs::read_symlink("/proc/self/exe").parent_path() / "store_writer"; }

// A child process whose standard output we read line by line.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line, waiting at most `timeout`; empty when none came.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0 || !fill()) return std::nullopt;
        }
    }

    // Kill the child and return every complete line it printed that was not read yet.
    std::vector<std::string> killAndDrain() {
        ::kill(pid_, SIGKILL);
        wait();
        while (fill()) {}
        std::vector<std::string> lines;
        while (auto line = readLine(std::chrono::milliseconds(0))) lines.push_back(*line);
        return lines;
    }

    // Wait for the child's end; its wait status. A child that does not end in time fails the test
    // and is killed.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!reaped_) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                reaped_ = true;
            } else if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the writer did not end in time";
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status_, 0);
                reaped_ = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return status_;
    }

private:
    // Read what is available into the buffer; false at the end of the output.
    bool fill() {
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::string buffer_;
};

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
            Child writer({writerTool().string(), dir.string(), kGame, kPassword, "--die-at",
                          std::to_string(static_cast<int>(Step::NewSaveInPlace))});
            ASSERT_TRUE(killedBySigkill(writer.wait())) << describeStatus(writer.wait());
        }
        ASSERT_EQ(openAndCheck(dir), 2);

        Child writer({writerTool().string(), dir.string(), kGame, kPassword, "--die-at",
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
        Child writer({writerTool().string(), dir.string(), kGame, kPassword});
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
