#pragma once
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "bot/Replay.h"

namespace danmu {

// Reads a replay (docs/replays.md) a record at a time and checks every field where it is read,
// against what the game can take: the header keeps the bounds the command line keeps
// (RunLimits) and names a known profile, mode and the clock bot runs hold; an input event names
// a key, mouse button, pad axis or pad button the input has (eng::InputEvent::fault) and its
// positions and values are numbers; numbers fit their fields; frames stay within the longest run,
// checkpoints on their beat, a step's events below kMaxEventsPerStep; nothing follows the end.
//
// The first fault stops the reading and says where it is and what is wrong, the header by its
// line and the list by the byte offset of the record:
//
//     run.rpl:1: /stage: expected a stage from 0 to 1000, got 1000000000
//     run.rpl: damaged at byte 180: key down 100000000: no such key
//
// It holds one record at a time and reads its header line only so far, so a replay of any
// length (or a file that is none, such as a folder or an endless device) takes the same little
// memory. Usage:
//
//     ReplayReader reader;
//     if (!reader.open(file, error)) return fail(error);
//     while (auto record = reader.next()) use(*record);
//     if (!reader.error().empty()) return fail(reader.error());
class ReplayReader {
public:
    // The longest header line read before it counts as none (a real one is about 200 bytes).
    static constexpr size_t kMaxHeaderBytes = 4096;
    // The longest build id taken (a version and a 16-digit hash).
    static constexpr size_t kMaxBuildChars = 100;
    // The most input events fed before one step (a window's devices feed a few dozen).
    static constexpr uint64_t kMaxEventsPerStep = 1 << 16;

    // Open a replay file and read its header; false (and why) when it cannot be read, is not
    // a regular file or its header is wrong.
    bool open(const std::filesystem::path& file, std::string& error);
    // The same from a stream already open (a fuzzer's bytes); name stands for the file in
    // messages.
    bool open(std::unique_ptr<std::istream> in, std::string name, std::string& error);
    const Replay::Header& header() const { return header_; }
    // The next record; nothing at the end of the list, or at a fault, which error() then says.
    std::optional<Replay::Record> next();
    // The fault that stopped the reading, with its place; empty while the file reads well.
    const std::string& error() const { return error_; }

    // Read a whole replay through, keeping none of its records: its header, or nothing (and
    // the first fault) where the file cannot be played.
    static std::optional<Replay::Header> check(const std::filesystem::path& file, std::string& error);

private:
    bool readHeader();
    bool readRecord(Replay::Record& record);
    bool readEvent(Replay::Record& record, uint64_t recordAt);
    // The next byte, or -1 at the end of the file.
    int byte();
    bool u8(uint8_t& v, const char* field);
    bool u32(uint32_t& v, const char* field);
    bool varint(uint64_t& v, const char* field);
    bool integer(int& v, const char* field);
    bool coord(float& v);
    // Note the fault at this byte offset; always false.
    bool damaged(uint64_t at, const std::string& what);

    std::unique_ptr<std::istream> in_;
    std::string name_;
    Replay::Header header_;
    std::string error_;
    // The offset of the next byte in the file.
    uint64_t at_ = 0;
    uint64_t frame_ = 0;
    uint64_t eventsThisStep_ = 0;
    bool ended_ = false;
};

}  // namespace danmu
