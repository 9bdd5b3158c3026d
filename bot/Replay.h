#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bot/StateHash.h"
#include "engine/input/InputEvent.h"

namespace danmu {

// A recorded run: a header (format, build, seed, profile, screen, start options) on one line of
// JSON, then a compact binary list of what was fed to the input at each step and the state hash
// at checkpoints (every room start, every kCheckEvery steps and the end). docs/replays.md
// describes the bytes.
struct Replay {
    static constexpr int kFormat = 1;
    static constexpr uint64_t kCheckEvery = 30;
    // The local clock every bot run holds: a run does not depend on the day it is played.
    static constexpr const char* kClock = "2024-01-01 12:00:00";
    // Record tags after the input events' own types.
    static constexpr uint8_t kCheckTag = 0x40;
    static constexpr uint8_t kRoomStartTag = 0x41;
    static constexpr uint8_t kEndTag = 0x7f;
    // A coordinate in quarter pixels is written as a varint when it lies within this reach.
    static constexpr float kQuarterReach = 1 << 22;

    // What a run starts from, besides its input.
    struct Header {
        int format = kFormat;
        std::string build;
        uint64_t seed = 0;
        std::string profile = "desktop";
        int width = 1280, height = 720;
        std::string mode = "stage";
        int stage = 1;
        // The local clock the run holds.
        std::string clock = kClock;
        // Whether the bot played it (a replay then plays without one).
        bool autoplay = true;
        // The game seconds the bot played well before it resigned, where it was told to.
        std::optional<double> playFor;
    };

    // One record of the list: an input event, a checkpoint, or the end.
    struct Record {
        enum class Kind : uint8_t { Event, Check, RoomStart, End };
        Kind kind = Kind::Event;
        // Steps run before it: events are fed then, hashes taken then.
        uint64_t frame = 0;
        eng::InputEvent event;
        // Each part of the state hash cut to 32 bits.
        std::array<uint32_t, StateHash::PartCount> parts{};
    };

    Header header;
    std::vector<Record> records;

    // The parts of a state hash as a checkpoint keeps them.
    static std::array<uint32_t, StateHash::PartCount> cut(const StateHash& h);
    // An id of this very program: its version and a hash of its executable; a replay plays only
    // on the build that recorded it.
    static const std::string& buildId();
    // Read a whole replay into memory (ReplayReader checks it as it reads); nothing (and why,
    // with the place) when it cannot be read or is damaged. A run streams its replay instead.
    static std::optional<Replay> load(const std::filesystem::path& file, std::string& error);

    // What an input event's record carries after its tag: its pad's id, its code (key, button,
    // touch id, axis or pad button), a position.
    static bool carriesPad(eng::InputEventType type);
    static bool carriesCode(eng::InputEventType type);
    static bool carriesPosition(eng::InputEventType type);
};

// Writes a replay as the run goes: the header first, then each record as it comes.
class ReplayWriter {
public:
    // Open the file and write the header; false (and why) when it cannot be written.
    bool open(const std::filesystem::path& file, const Replay::Header& header, std::string& error);
    void add(const Replay::Record& record);
    // Flush and close; false when a write failed on the way.
    bool close();
    bool isOpen() const { return out_.is_open(); }
    uint64_t bytes() const { return bytes_; }

private:
    void put(uint8_t b);
    void varint(uint64_t v);
    void coord(float v);

    std::ofstream out_;
    std::string buffer_;
    uint64_t lastFrame_ = 0;
    uint64_t bytes_ = 0;
};

}  // namespace danmu
