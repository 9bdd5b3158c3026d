#include "bot/Replay.h"

#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

namespace danmu {

namespace {

// Record tags after the input events' own types.
constexpr uint8_t kCheckTag = 0x40;
constexpr uint8_t kRoomStartTag = 0x41;
constexpr uint8_t kEndTag = 0x7f;
// A coordinate in quarter pixels fits a varint when it lies within this.
constexpr float kQuarterReach = 1 << 22;

bool hasPosition(eng::InputEventType t) {
    using T = eng::InputEventType;
    return t == T::PointerMove || t == T::TouchBegin || t == T::TouchMove || t == T::TouchEnd;
}
bool hasCode(eng::InputEventType t) {
    using T = eng::InputEventType;
    return t != T::PointerMove && t != T::PadPlug && t != T::PadUnplug && t != T::ReleaseAll;
}
bool hasPad(eng::InputEventType t) {
    using T = eng::InputEventType;
    return t == T::PadPlug || t == T::PadUnplug || t == T::PadAxis || t == T::PadButtonDown || t == T::PadButtonUp;
}

uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// Reads the binary list, failing on anything short or unknown.
struct Bytes {
    const std::string& s;
    size_t at;
    bool ok = true;
    uint8_t get() {
        if (at >= s.size()) {
            ok = false;
            return 0;
        }
        return static_cast<uint8_t>(s[at++]);
    }
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64 && ok; shift += 7) {
            const uint8_t b = get();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(get()) << (8 * i);
        return v;
    }
    float coord() {
        const uint64_t v = varint();
        if (v & 1) return std::bit_cast<float>(u32());
        return static_cast<float>(unzigzag(v >> 1)) / 4.0f;
    }
};

}  // namespace

std::array<uint32_t, StateHash::PartCount> Replay::cut(const StateHash& h) {
    std::array<uint32_t, StateHash::PartCount> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint32_t>(h.parts[i] ^ (h.parts[i] >> 32));
    return out;
}

const std::string& Replay::buildId() {
    static const std::string id = [] {
        uint64_t h = 0xcbf29ce484222325ull;
        std::ifstream exe("/proc/self/exe", std::ios::binary);
        std::string chunk(1 << 20, '\0');
        bool any = false;
        while (exe) {
            exe.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            const auto n = static_cast<size_t>(exe.gcount());
            for (size_t i = 0; i < n; ++i) {
                h ^= static_cast<unsigned char>(chunk[i]);
                h *= 0x100000001b3ull;
            }
            any = any || n > 0;
        }
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        // Where the program cannot read itself, it cannot tell one build of its version from another
        // (the moment it was built would make every build of the same sources differ).
        return std::string(DANMU_VERSION) + "+" + (any ? std::string(buf) : std::string("unknown"));
    }();
    return id;
}

std::optional<Replay> Replay::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the replay " + file.string();
        return std::nullopt;
    }
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t eol = all.find('\n');
    Replay r;
    try {
        if (eol == std::string::npos) throw std::runtime_error("no header line");
        const nlohmann::json h = nlohmann::json::parse(all.substr(0, eol));
        r.header.format = h.at("format").get<int>();
        if (r.header.format != kFormat) {
            error = file.string() + ": a replay of format " + std::to_string(r.header.format) +
                    ", and this build reads format " + std::to_string(kFormat);
            return std::nullopt;
        }
        r.header.build = h.at("build").get<std::string>();
        r.header.seed = h.at("seed").get<uint64_t>();
        r.header.profile = h.at("profile").get<std::string>();
        r.header.width = h.at("screen").at(0).get<int>();
        r.header.height = h.at("screen").at(1).get<int>();
        r.header.mode = h.at("mode").get<std::string>();
        r.header.stage = h.at("stage").get<int>();
        r.header.clock = h.at("clock").get<std::string>();
        r.header.autoplay = h.at("autoplay").get<bool>();
        if (h.contains("playFor")) r.header.playFor = h.at("playFor").get<double>();
    } catch (const std::exception& e) {
        error = file.string() + ": not a replay (" + e.what() + ")";
        return std::nullopt;
    }
    Bytes b{all, eol + 1};
    uint64_t frame = 0;
    while (b.at < all.size()) {
        Record rec;
        frame += b.varint();
        rec.frame = frame;
        const uint8_t tag = b.get();
        if (tag == kCheckTag || tag == kRoomStartTag || tag == kEndTag) {
            rec.kind = tag == kCheckTag       ? Record::Kind::Check
                       : tag == kRoomStartTag ? Record::Kind::RoomStart
                                              : Record::Kind::End;
            for (auto& p : rec.parts) p = b.u32();
        } else if (tag < static_cast<uint8_t>(eng::InputEventType::Count)) {
            auto& e = rec.event;
            e.type = static_cast<eng::InputEventType>(tag);
            if (hasPad(e.type)) e.pad = static_cast<int>(b.varint());
            if (hasCode(e.type)) e.code = static_cast<int>(b.varint());
            if (hasPosition(e.type)) {
                e.position.x = b.coord();
                e.position.y = b.coord();
            }
            if (e.type == eng::InputEventType::PadAxis) e.value = std::bit_cast<float>(b.u32());
        } else {
            b.ok = false;
        }
        if (!b.ok) {
            error = file.string() + ": damaged at byte " + std::to_string(b.at);
            return std::nullopt;
        }
        r.records.push_back(rec);
    }
    return r;
}

bool ReplayWriter::open(const std::filesystem::path& file, const Replay::Header& h, std::string& error) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the replay " + file.string();
        return false;
    }
    nlohmann::json j = {{"format", h.format},
                              {"build", h.build},
                              {"seed", h.seed},
                              {"profile", h.profile},
                              {"screen", {h.width, h.height}},
                              {"mode", h.mode},
                              {"stage", h.stage},
                              {"clock", h.clock},
                              {"autoplay", h.autoplay}};
    if (h.playFor) j["playFor"] = *h.playFor;
    buffer_ = j.dump() + "\n";
    return true;
}

void ReplayWriter::put(uint8_t b) { buffer_.push_back(static_cast<char>(b)); }

void ReplayWriter::varint(uint64_t v) {
    while (v >= 0x80) {
        put(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    put(static_cast<uint8_t>(v));
}

void ReplayWriter::coord(float v) {
    const float q = v * 4.0f;
    if (std::fabs(q) < kQuarterReach && q == std::round(q)) {
        varint(zigzag(static_cast<int64_t>(q)) << 1);
        return;
    }
    varint(1);
    const auto bits = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) put(static_cast<uint8_t>(bits >> (8 * i)));
}

void ReplayWriter::add(const Replay::Record& rec) {
    varint(rec.frame - lastFrame_);
    lastFrame_ = rec.frame;
    using Kind = Replay::Record::Kind;
    if (rec.kind != Kind::Event) {
        put(rec.kind == Kind::Check ? kCheckTag : rec.kind == Kind::RoomStart ? kRoomStartTag : kEndTag);
        for (uint32_t p : rec.parts)
            for (int i = 0; i < 4; ++i) put(static_cast<uint8_t>(p >> (8 * i)));
    } else {
        const auto& e = rec.event;
        put(static_cast<uint8_t>(e.type));
        if (hasPad(e.type)) varint(static_cast<uint64_t>(e.pad));
        if (hasCode(e.type)) varint(static_cast<uint64_t>(e.code));
        if (hasPosition(e.type)) {
            coord(e.position.x);
            coord(e.position.y);
        }
        if (e.type == eng::InputEventType::PadAxis) {
            const auto bits = std::bit_cast<uint32_t>(e.value);
            for (int i = 0; i < 4; ++i) put(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }
    if (buffer_.size() >= (1 << 16)) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        bytes_ += buffer_.size();
        buffer_.clear();
    }
}

bool ReplayWriter::close() {
    if (!out_.is_open()) return false;
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    bytes_ += buffer_.size();
    buffer_.clear();
    out_.flush();
    const bool ok = static_cast<bool>(out_);
    out_.close();
    return ok;
}

}  // namespace danmu
