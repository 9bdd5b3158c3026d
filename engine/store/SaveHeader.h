#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace eng {

// The clear header at the start of a save file. It is authenticated with the body (it is the
// additional data of the AES-GCM tag), so none of it can change without the file failing to open.
//
//   offset size
//        0    8  magic "DANMUSAV"
//        8    2  format version (1)
//       10    2  reserved, zero
//       12    4  PBKDF2-SHA256 iteration count
//       16   16  PBKDF2 salt
//       32   16  key check: tells a wrong password from a damaged file
//       48    8  generation: raised by one on every write
//       56   12  AES-GCM nonce, fresh for every write
//       68    4  size of the encrypted body in bytes
//       72       encrypted body, then the 16-byte GCM tag
// All integers little-endian.
class SaveHeader {
public:
    static constexpr std::size_t kSize = 72;
    static constexpr std::size_t kTagSize = 16;
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::uint32_t kMinIterations = 1000;
    static constexpr std::uint32_t kMaxIterations = 1'000'000;
    static constexpr std::uint32_t kMaxBodySize = 64u << 20;

    // Why a file is not a save file of ours.
    enum class Problem {
        None,
        Truncated,  // shorter than its header says
        Malformed,  // not our magic, an unknown version, fields out of range, bytes after the tag
    };

    // The outcome of reading the header of a whole file.
    struct Parsed {
        Problem problem = Problem::None;
        std::string detail;
    };

    std::uint32_t iterations = 0;
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 16> keyCheck{};
    std::uint64_t generation = 0;
    std::array<std::uint8_t, 12> nonce{};
    std::uint32_t bodySize = 0;

    // The header's bytes.
    std::array<std::uint8_t, kSize> encode() const;
    // Read the header of a whole file into this one and check that the file has exactly the size
    // it declares; on a problem this header is left unspecified.
    Parsed parse(std::span<const std::uint8_t> file);
};

}  // namespace eng
