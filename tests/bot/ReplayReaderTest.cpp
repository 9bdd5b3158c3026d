// The replay reader on damaged and hostile files: every field is checked where it is read, and a
// file that cannot be played is refused with its place and what is wrong, never read past its
// bounds, fed to the input or allowed to ask for more than the command line would give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bot/Replay.h"
#include "bot/ReplayReader.h"
#include "engine/input/Key.h"

namespace danmu::test {

namespace {

namespace fs = std::filesystem;
using T = eng::InputEventType;

// A small recording as the writer makes it: a few events, a checkpoint, the end.
std::string recording() {
    const fs::path file = fs::temp_directory_path() / ("danmu-reader-" + std::to_string(::getpid()) + ".rpl");
    ReplayWriter w;
    std::string error;
    Replay::Header h;
    h.build = Replay::buildId();
    h.seed = 3;
    h.stage = 0;
    h.playFor = 5.0;
    EXPECT_TRUE(w.open(file, h, error)) << error;
    auto event = [&w](uint64_t frame, eng::InputEvent e) {
        Replay::Record r;
        r.frame = frame;
        r.event = e;
        w.add(r);
    };
    event(0, {T::KeyDown, static_cast<int>(eng::Key::W), 0, {}, 0.0f});
    event(4, {T::PointerMove, 0, 0, {640.25f, 360.0f}, 0.0f});
    Replay::Record check;
    check.kind = Replay::Record::Kind::Check;
    check.frame = Replay::kCheckEvery;
    w.add(check);
    event(Replay::kCheckEvery, {T::KeyUp, static_cast<int>(eng::Key::W), 0, {}, 0.0f});
    check.kind = Replay::Record::Kind::End;
    check.frame = 2 * Replay::kCheckEvery;
    w.add(check);
    EXPECT_TRUE(w.close());
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return bytes;
}

// What the reader says of these bytes: empty when they read to the end.
std::string faultOf(const std::string& bytes) {
    ReplayReader reader;
    std::string error;
    if (!reader.open(std::make_unique<std::istringstream>(bytes), "r.rpl", error)) return error;
    while (reader.next()) {}
    return reader.error();
}

std::string hex(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

TEST(ReplayReader, TheWritersRecordingReadsToItsEnd) { EXPECT_EQ(faultOf(recording()), ""); }

// A header asks for nothing the command line refuses, and names what it has wrong on line 1.
TEST(ReplayReader, AHeaderOutsideTheCommandLinesBoundsIsRefusedByItsField) {
    const std::string file = recording();
    const size_t eol = file.find('\n');
    const std::string header = file.substr(0, eol), body = file.substr(eol);
    struct Case {
        std::string from, to, says;
    };
    const Case cases[] = {
        {"\"stage\":0", "\"stage\":1000000000", "r.rpl:1: /stage: expected a stage from 0 to 1000, got 1000000000"},
        {"\"stage\":0", "\"stage\":-1", "/stage:"},
        {"\"stage\":0", "\"stage\":\"0\"", "/stage:"},
        {"\"seed\":3", "\"seed\":18446744073709551616", "r.rpl:1: /seed: expected a seed from 0"},
        {"\"seed\":3", "\"seed\":-3", "/seed:"},
        {"\"seed\":3", "\"seed\":3.5", "/seed:"},
        {"[1280,720]", "[1280,9000]", "/screen: expected [width, height] of 64 to 8192 pixels, got [1280,9000]"},
        {"[1280,720]", "[1280]", "/screen:"},
        {"[1280,720]", "[1280,20]", "/screen:"},
        {"[1280,720]", "[4294967296,720]", "/screen:"},
        {"\"mode\":\"stage\"", "\"mode\":\"arena\"", "/mode: expected \"stage\" or \"endless\", got \"arena\""},
        {"\"profile\":\"desktop\"", "\"profile\":\"tablet\"", "/profile:"},
        {"2024-01-01 12:00:00", "2025-06-01 12:00:00", "/clock: expected \"2024-01-01 12:00:00\""},
        {"\"playFor\":5.0", "\"playFor\":0", "/playFor:"},
        {"\"playFor\":5.0", "\"playFor\":1e300", "/playFor:"},
        {"\"autoplay\":true", "\"autoplay\":1", "/autoplay:"},
        {"\"autoplay\":true", "\"autoplay\":true,\"cheat\":1", "r.rpl:1: an unknown header field \"cheat\""},
        {"\"build\":\"", "\"build\":\"\\u0007", "/build:"},
        {"\"format\":1", "\"format\":99", "a replay of format 99"},
        {"\"format\":1", "\"format\":\"1\"", "/format:"},
        {"\"autoplay\":true", "\"autoplay\":true,", "r.rpl:1: the header is not a JSON object"},
    };
    for (const Case& c : cases) {
        const std::string says = faultOf(replaced(header, c.from, c.to) + body);
        EXPECT_NE(says.find(c.says), std::string::npos) << c.to << ": " << says;
    }
    // A header line without its end, or none within reach (a file of one endless line).
    EXPECT_EQ(faultOf(""), "r.rpl:1: empty, not a replay");
    EXPECT_EQ(faultOf(header), "r.rpl:1: the header line has no end");
    EXPECT_EQ(faultOf(std::string(1 << 20, '{')), "r.rpl:1: no header line in the first 4096 bytes");
}

// Damage in the list after the header, at its first byte: the record there is named with its
// byte offset and what is wrong, and nothing of it reaches the input.
TEST(ReplayReader, ADamagedRecordIsRefusedAtItsByte) {
    const std::string file = recording();
    const size_t start = file.find('\n') + 1;
    const std::string float32Nan = "0000c07f";
    struct Case {
        std::string inserted;
        // Where the fault is, after the list's start, and what it is.
        size_t offset;
        std::string says;
    };
    const Case cases[] = {
        // The key numbers of a damaged copy, far past the key states.
        {"000080c2d72f", 0, "key down 100000000: no such key"},
        {"0001ffffffffffffffffff01", 0, "key up -1: no such key"},
        {"000303", 0, "button down 3: no such mouse button"},
        {"000b0004"
         "0000803f",
         0, "pad axis 4: no such pad axis"},
        {"000b0000" + float32Nan, 0, "pad axis 0: a pad axis value that is not a number"},
        {"000c000f", 0, "pad button down 15: no such pad button"},
        {"000d0080808080808080808001", 3, "a code too large for its field"},
        {"000201" + float32Nan + "00", 0, "pointer move: a position that is not a number"},
        {"000203", 2, "a position in no form the writer writes"},
        {"0002808080808001"
         "00",
         2, "a position in no form the writer writes"},
        {"0020", 0, "an unknown record tag 0x20"},
        {"00ff", 0, "an unknown record tag 0xff"},
        {"ffffffffffffffffff7f0e", 0, "a frame step of more than 64 bits"},
        {"818ece1c0e", 0, "a frame past the longest run (60000000 steps)"},
        {"0140" + std::string(48, '0'), 0, "a checkpoint at frame 1, off its beat of every 30 steps"},
    };
    for (const Case& c : cases) {
        const std::string says = faultOf(file.substr(0, start) + hex(c.inserted) + file.substr(start));
        EXPECT_EQ(says, "r.rpl: damaged at byte " + std::to_string(start + c.offset) + ": " + c.says) << c.inserted;
    }
    // Cut short inside the last record, a record after the end, and a step fed endlessly.
    EXPECT_NE(faultOf(file.substr(0, file.size() - 3)).find("the file ends inside a record, at its state hash"),
              std::string::npos);
    EXPECT_EQ(faultOf(file + hex("000e")),
              "r.rpl: damaged at byte " + std::to_string(file.size()) + ": a record after the end");
    std::string flood;
    for (uint64_t i = 0; i <= ReplayReader::kMaxEventsPerStep; ++i) flood += hex("000e");
    EXPECT_NE(
        faultOf(file.substr(0, start) + flood + file.substr(start)).find("more than 65536 input events before step 1"),
        std::string::npos);
}

// What is no replay at all is refused before anything is read from it.
TEST(ReplayReader, AFolderADeviceAndAMissingFileAreRefused) {
    std::string error;
    ReplayReader reader;
    EXPECT_FALSE(reader.open(fs::temp_directory_path(), error));
    EXPECT_NE(error.find("not a replay but a folder"), std::string::npos) << error;
    EXPECT_FALSE(reader.open("/dev/zero", error));
    EXPECT_NE(error.find("not a replay but a device or pipe"), std::string::npos) << error;
    EXPECT_FALSE(ReplayReader::check(fs::temp_directory_path() / "danmu-no-such.rpl", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace danmu::test
