#include "bot/Replay.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "bot/ReplayReader.h"
#include "engine/core/BitCast.h"

namespace danmu {

namespace {

uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }

}  // namespace

bool Replay::carriesPosition(eng::InputEventType t) {
    using T = eng::InputEventType;
    return t == T::PointerMove || t == T::TouchBegin || t == T::TouchMove || t == T::TouchEnd;
}

bool Replay::carriesCode(eng::InputEventType t) {
    using T = eng::InputEventType;
    return t != T::PointerMove && t != T::PadPlug && t != T::PadUnplug && t != T::ReleaseAll;
}

bool Replay::carriesPad(eng::InputEventType t) {
    using T = eng::InputEventType;
    return t == T::PadPlug || t == T::PadUnplug || t == T::PadAxis || t == T::PadButtonDown || t == T::PadButtonUp;
}

std::array<uint32_t, StateHash::PartCount> Replay::cut(const StateHash& h) {
    std::array<uint32_t, StateHash::PartCount> out{};
    // Folds the high half into the low one, so a difference confined to either half still shows in
    // the 32 bits kept.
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
    ReplayReader reader;
    if (!reader.open(file, error)) return std::nullopt;
    Replay r;
    r.header = reader.header();
    while (auto record = reader.next()) r.records.push_back(*record);
    if (!reader.error().empty()) {
        error = reader.error();
        return std::nullopt;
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

// The inverse of Bytes::varint: 300 goes out as AC 02.
void ReplayWriter::varint(uint64_t v) {
    while (v >= 0x80) {
        put(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    put(static_cast<uint8_t>(v));
}

void ReplayWriter::coord(float v) {
    const float q = v * 4.0f;
    if (std::fabs(q) < Replay::kQuarterReach && q == std::round(q)) {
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
        put(rec.kind == Kind::Check       ? Replay::kCheckTag
            : rec.kind == Kind::RoomStart ? Replay::kRoomStartTag
                                          : Replay::kEndTag);
        for (uint32_t p : rec.parts)
            for (int i = 0; i < 4; ++i) put(static_cast<uint8_t>(p >> (8 * i)));
    } else {
        const auto& e = rec.event;
        put(static_cast<uint8_t>(e.type));
        if (Replay::carriesPad(e.type)) varint(static_cast<uint64_t>(e.pad));
        if (Replay::carriesCode(e.type)) varint(static_cast<uint64_t>(e.code));
        if (Replay::carriesPosition(e.type)) {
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
    // Read after the flush, so a failure of this last write or of an earlier block shows.
    const bool ok = static_cast<bool>(out_);
    out_.close();
    return ok;
}

}  // namespace danmu
