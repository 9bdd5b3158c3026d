/*
 * Turns the clear header into bytes and back at fixed offsets, building each integer byte by byte
 * so that the host's byte order does not matter. Reading checks the magic first, then the fields,
 * then the size of the whole file, and stores fields as it goes, so a failed parse can leave some
 * of them overwritten. Writing checks no ranges: the caller must set values that reading accepts.
 */
#include "engine/store/SaveHeader.h"

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'D', 'A', 'N', 'M', 'U', 'S', 'A', 'V'};

// Lowest byte first: 100,000 in four bytes is 0x000186A0 and comes out as A0 86 01 00.
void put(std::uint8_t* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t get(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

}  // namespace

std::array<std::uint8_t, SaveHeader::kSize> SaveHeader::encode() const {
    std::array<std::uint8_t, kSize> out{};
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    put(&out[8], kVersion, 2);
    put(&out[10], 0, 2);
    put(&out[12], iterations, 4);
    std::copy(salt.begin(), salt.end(), out.begin() + 16);
    std::copy(keyCheck.begin(), keyCheck.end(), out.begin() + 32);
    put(&out[48], generation, 8);
    std::copy(nonce.begin(), nonce.end(), out.begin() + 56);
    put(&out[68], bodySize, 4);
    return out;
}

SaveHeader::Parsed SaveHeader::parse(std::span<const std::uint8_t> file) {
    // Only the bytes present are compared, so an empty file or the first 4 bytes of a real save
    // count as truncated, while a wrong first byte is malformed at any length.
    const std::size_t magicSeen = std::min(file.size(), kMagic.size());
    if (!std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(magicSeen), kMagic.begin()))
        return {Problem::Malformed, "not a save file (wrong magic)"};
    if (file.size() < kSize)
        return {Problem::Truncated, "truncated: " + std::to_string(file.size()) + " bytes, shorter than the header"};
    const std::uint8_t* in = file.data();
    const auto version = static_cast<std::uint16_t>(get(in + 8, 2));
    if (version != kVersion) return {Problem::Malformed, "unknown format version " + std::to_string(version)};
    if (get(in + 10, 2) != 0) return {Problem::Malformed, "reserved header bytes are not zero"};
    iterations = static_cast<std::uint32_t>(get(in + 12, 4));
    if (iterations < kMinIterations || iterations > kMaxIterations)
        return {Problem::Malformed, "key derivation iteration count " + std::to_string(iterations) + " out of range"};
    std::copy_n(in + 16, salt.size(), salt.begin());
    std::copy_n(in + 32, keyCheck.size(), keyCheck.begin());
    generation = get(in + 48, 8);
    std::copy_n(in + 56, nonce.size(), nonce.begin());
    bodySize = static_cast<std::uint32_t>(get(in + 68, 4));
    if (bodySize > kMaxBodySize) return {Problem::Malformed, "body size " + std::to_string(bodySize) + " out of range"};
    // The cap on the body size keeps this sum from overflowing; a body of 100 bytes needs a file
    // of 72 + 100 + 16 = 188.
    const std::size_t expected = kSize + bodySize + kTagSize;
    if (file.size() < expected)
        return {Problem::Truncated,
                "truncated: " + std::to_string(file.size()) + " of " + std::to_string(expected) + " bytes"};
    if (file.size() > expected)
        return {Problem::Malformed, std::to_string(file.size() - expected) + " bytes after the end of the save"};
    return {};
}

}  // namespace eng
