#include "bot/ReplayReader.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "bot/RunLimits.h"
#include "engine/core/BitCast.h"
#include "engine/input/InputEvent.h"

namespace danmu {

namespace {

using json = nlohmann::json;

int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// An event's type as a message names it.
constexpr std::array<const char*, static_cast<size_t>(eng::InputEventType::Count)> kEventNames = {
    "key down",    "key up",     "pointer move",    "button down",   "button up",
    "touch begin", "touch move", "touch end",       "touch cancel",  "pad plug",
    "pad unplug",  "pad axis",   "pad button down", "pad button up", "release all"};

// The header's keys; playFor alone may be left out.
const std::set<std::string> kHeaderKeys = {"format", "build", "seed",  "profile",  "screen",
                                           "mode",   "stage", "clock", "autoplay", "playFor"};

// A value as a message quotes it, cut short where it is long.
std::string shown(const json& v) {
    std::string s = v.dump(-1, ' ', true, json::error_handler_t::replace);
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// A whole number from low to high (a JSON number too large for an int64 is an unsigned one).
bool within(const json& v, int low, int high) {
    if (v.is_number_unsigned())
        return high >= 0 && v.get<uint64_t>() <= static_cast<uint64_t>(high) &&
               (low <= 0 || v.get<uint64_t>() >= static_cast<uint64_t>(low));
    return v.is_number_integer() && v.get<int64_t>() >= low && v.get<int64_t>() <= high;
}

// Reads the header's fields, each checked where it is read; the first fault is kept.
struct HeaderFields {
    const json& h;
    std::string fault;

    bool refuse(const std::string& key, const std::string& expected) {
        if (fault.empty())
            fault = "/" + key + ": expected " + expected + ", got " + (h.contains(key) ? shown(h[key]) : "nothing");
        return false;
    }
    bool whole(const std::string& key, int low, int high, const std::string& expected, int& out) {
        if (!h.contains(key) || !within(h[key], low, high)) return refuse(key, expected);
        out = h[key].get<int>();
        return true;
    }
    bool oneOf(const std::string& key, std::initializer_list<const char*> names, std::string& out) {
        std::string expected;
        for (const char* n : names) {
            if (h.contains(key) && h[key].is_string() && h[key].get<std::string>() == n) {
                out = n;
                return true;
            }
            expected += (expected.empty() ? "\"" : " or \"") + std::string(n) + "\"";
        }
        return refuse(key, expected);
    }
};

// Printable ASCII only: a build id is quoted in messages on stderr.
bool printable(const std::string& s) {
    for (char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

}  // namespace

bool ReplayReader::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "cannot read the replay " + file.string() + (ec ? ": " + ec.message() : ": no such file");
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = file.string() + ": not a replay but a " +
                (std::filesystem::is_directory(status) ? "folder" : "device or pipe");
        return false;
    }
    auto in = std::make_unique<std::ifstream>(file, std::ios::binary);
    if (!*in) {
        error = "cannot read the replay " + file.string();
        return false;
    }
    return open(std::move(in), file.string(), error);
}

bool ReplayReader::open(std::unique_ptr<std::istream> in, std::string name, std::string& error) {
    in_ = std::move(in);
    name_ = std::move(name);
    header_ = {};
    error_.clear();
    at_ = frame_ = eventsThisStep_ = 0;
    ended_ = false;
    bool ok = false;
    try {
        ok = readHeader();
    } catch (const std::exception& e) {
        ok = false;
        error_ = name_ + ":1: cannot be read (" + e.what() + ")";
    }
    if (!ok) {
        error = error_;
        in_.reset();
    }
    return ok;
}

bool ReplayReader::readHeader() {
    std::string line;
    for (int c = byte(); c != '\n'; c = byte()) {
        if (c < 0) {
            error_ = name_ + ":1: " + (line.empty() ? "empty, not a replay" : "the header line has no end");
            return false;
        }
        if (line.size() >= kMaxHeaderBytes) {
            error_ = name_ + ":1: no header line in the first " + std::to_string(kMaxHeaderBytes) + " bytes";
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    const json h = json::parse(line, nullptr, false);
    if (h.is_discarded() || !h.is_object()) {
        error_ = name_ + ":1: the header is not a JSON object";
        return false;
    }
    HeaderFields f{h, {}};
    Replay::Header& r = header_;
    if (!f.whole("format", INT_MIN, INT_MAX, "a format number", r.format)) {
        error_ = name_ + ":1: " + f.fault;
        return false;
    }
    if (r.format != Replay::kFormat) {
        error_ = name_ + ": a replay of format " + std::to_string(r.format) + ", and this build reads format " +
                 std::to_string(Replay::kFormat);
        return false;
    }
    for (const auto& [key, value] : h.items())
        if (!kHeaderKeys.count(key)) {
            error_ = name_ + ":1: an unknown header field " + shown(json(key));
            return false;
        }
    const std::string maxStage = std::to_string(RunLimits::kMaxStage);
    const std::string screen = "[width, height] of " + std::to_string(RunLimits::kMinScreen) + " to " +
                               std::to_string(RunLimits::kMaxScreen) + " pixels";
    const json& build = h.contains("build") ? h["build"] : json();
    if (!build.is_string() || build.get<std::string>().empty() || build.get<std::string>().size() > kMaxBuildChars ||
        !printable(build.get<std::string>()))
        f.refuse("build", "the id of a build, up to " + std::to_string(kMaxBuildChars) + " printable characters");
    else r.build = build.get<std::string>();
    // A seed of 2^64 or more, or below 0, is parsed as another kind of number.
    if (!h.contains("seed") || !h["seed"].is_number_unsigned())
        f.refuse("seed", "a seed from 0 to " + std::to_string(UINT64_MAX));
    else r.seed = h["seed"].get<uint64_t>();
    f.oneOf("profile", {"desktop", "phone"}, r.profile);
    const json& size = h.contains("screen") ? h["screen"] : json();
    auto side = [&](size_t i, int& out) {
        if (!within(size[i], RunLimits::kMinScreen, RunLimits::kMaxScreen)) return false;
        out = size[i].get<int>();
        return true;
    };
    if (!size.is_array() || size.size() != 2 || !side(0, r.width) || !side(1, r.height)) f.refuse("screen", screen);
    f.oneOf("mode", {"stage", "endless"}, r.mode);
    f.whole("stage", 0, RunLimits::kMaxStage, "a stage from 0 to " + maxStage, r.stage);
    std::string clock;
    if (f.oneOf("clock", {Replay::kClock}, clock)) r.clock = clock;
    if (!h.contains("autoplay") || !h["autoplay"].is_boolean()) f.refuse("autoplay", "true or false");
    else r.autoplay = h["autoplay"].get<bool>();
    if (h.contains("playFor")) {
        const json& v = h["playFor"];
        const double t = v.is_number() ? v.get<double>() : -1;
        if (!(t > 0 && t <= RunLimits::kMaxSeconds))
            f.refuse("playFor",
                     "game seconds above 0, up to " + std::to_string(static_cast<long long>(RunLimits::kMaxSeconds)));
        else r.playFor = t;
    }
    if (!f.fault.empty()) {
        error_ = name_ + ":1: " + f.fault;
        return false;
    }
    return true;
}

std::optional<Replay::Record> ReplayReader::next() {
    if (!in_ || !error_.empty()) return std::nullopt;
    Replay::Record rec;
    try {
        if (in_->rdbuf()->sgetc() == std::char_traits<char>::eof()) return std::nullopt;
        if (!readRecord(rec)) return std::nullopt;
    } catch (const std::exception& e) {
        damaged(at_, std::string("cannot be read (") + e.what() + ")");
        return std::nullopt;
    }
    return rec;
}

bool ReplayReader::readRecord(Replay::Record& rec) {
    const uint64_t recordAt = at_;
    if (ended_) return damaged(recordAt, "a record after the end");
    uint64_t delta = 0;
    if (!varint(delta, "frame step")) return false;
    if (delta > RunLimits::kMaxFrames - frame_)
        return damaged(recordAt, "a frame past the longest run (" + std::to_string(RunLimits::kMaxFrames) + " steps)");
    if (delta > 0) eventsThisStep_ = 0;
    frame_ += delta;
    rec.frame = frame_;
    uint8_t tag = 0;
    if (!u8(tag, "tag")) return false;
    using Kind = Replay::Record::Kind;
    if (tag == Replay::kCheckTag || tag == Replay::kRoomStartTag || tag == Replay::kEndTag) {
        rec.kind = tag == Replay::kCheckTag ? Kind::Check : tag == Replay::kRoomStartTag ? Kind::RoomStart : Kind::End;
        if (rec.kind == Kind::Check && frame_ % Replay::kCheckEvery != 0)
            return damaged(recordAt, "a checkpoint at frame " + std::to_string(frame_) + ", off its beat of every " +
                                         std::to_string(Replay::kCheckEvery) + " steps");
        for (auto& p : rec.parts)
            if (!u32(p, "state hash")) return false;
        ended_ = rec.kind == Kind::End;
        return true;
    }
    if (tag < static_cast<uint8_t>(eng::InputEventType::Count)) {
        rec.event.type = static_cast<eng::InputEventType>(tag);
        return readEvent(rec, recordAt);
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", tag);
    return damaged(recordAt, std::string("an unknown record tag ") + hex);
}

bool ReplayReader::readEvent(Replay::Record& rec, uint64_t recordAt) {
    eng::InputEvent& e = rec.event;
    const char* name = kEventNames[static_cast<size_t>(e.type)];
    if (++eventsThisStep_ > kMaxEventsPerStep)
        return damaged(recordAt, "more than " + std::to_string(kMaxEventsPerStep) + " input events before step " +
                                     std::to_string(frame_ + 1));
    if (Replay::carriesPad(e.type) && !integer(e.pad, "pad id")) return false;
    if (Replay::carriesCode(e.type) && !integer(e.code, "code")) return false;
    if (Replay::carriesPosition(e.type) && !(coord(e.position.x) && coord(e.position.y))) return false;
    if (e.type == eng::InputEventType::PadAxis) {
        uint32_t bits = 0;
        if (!u32(bits, "pad axis value")) return false;
        e.value = std::bit_cast<float>(bits);
    }
    if (const char* fault = e.fault())
        return damaged(recordAt, std::string(name) +
                                     (Replay::carriesCode(e.type) ? " " + std::to_string(e.code) : std::string()) +
                                     ": " + fault);
    return true;
}

int ReplayReader::byte() {
    const int c = in_->rdbuf()->sbumpc();
    if (c == std::char_traits<char>::eof()) return -1;
    ++at_;
    return static_cast<unsigned char>(c);
}

bool ReplayReader::u8(uint8_t& v, const char* field) {
    const int c = byte();
    if (c < 0) return damaged(at_, std::string("the file ends inside a record, at its ") + field);
    v = static_cast<uint8_t>(c);
    return true;
}

bool ReplayReader::u32(uint32_t& v, const char* field) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b = 0;
        if (!u8(b, field)) return false;
        v |= static_cast<uint32_t>(b) << (8 * i);
    }
    return true;
}

bool ReplayReader::varint(uint64_t& v, const char* field) {
    const uint64_t start = at_;
    v = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = 0;
        if (!u8(b, field)) return false;
        // The tenth byte holds the 64th bit only.
        if (shift == 63 && b > 1) return damaged(start, std::string("a ") + field + " of more than 64 bits");
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
}

bool ReplayReader::integer(int& v, const char* field) {
    const uint64_t start = at_;
    uint64_t u = 0;
    if (!varint(u, field)) return false;
    // The writer keeps an int's 64-bit two's complement: a negative one is sign-extended.
    const auto s = static_cast<int64_t>(u);
    if (s < INT_MIN || s > INT_MAX) return damaged(start, std::string("a ") + field + " too large for its field");
    v = static_cast<int>(s);
    return true;
}

bool ReplayReader::coord(float& v) {
    const uint64_t start = at_;
    uint64_t u = 0;
    if (!varint(u, "position")) return false;
    if (u == 1) {
        uint32_t bits = 0;
        if (!u32(bits, "position")) return false;
        v = std::bit_cast<float>(bits);
        return true;
    }
    const int64_t q = unzigzag(u >> 1);
    if ((u & 1) || std::abs(static_cast<double>(q)) >= static_cast<double>(Replay::kQuarterReach))
        return damaged(start, "a position in no form the writer writes");
    v = static_cast<float>(q) / 4.0f;
    return true;
}

bool ReplayReader::damaged(uint64_t at, const std::string& what) {
    if (error_.empty()) error_ = name_ + ": damaged at byte " + std::to_string(at) + ": " + what;
    return false;
}

std::optional<Replay::Header> ReplayReader::check(const std::filesystem::path& file, std::string& error) {
    ReplayReader reader;
    if (!reader.open(file, error)) return std::nullopt;
    while (reader.next()) {}
    if (!reader.error().empty()) {
        error = reader.error();
        return std::nullopt;
    }
    return reader.header();
}

}  // namespace danmu
