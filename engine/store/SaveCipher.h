#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace eng {

// The keys of one save file and the AES-256-GCM sealing of its body. The keys are derived from
// the password with PBKDF2-SHA256 under the file's salt and iteration count, and told apart by
// labels that carry the game's name (so one game's keys never open another's saves, and a game
// must keep its name to keep its saves); the password itself is not kept, and the keys are wiped when the cipher goes
// away. Every OpenSSL failure throws StoreError; a tag that does not verify is a result, not an error.
class SaveCipher {
public:
    static constexpr std::size_t kKeyCheckSize = 16;
    static constexpr std::size_t kNonceSize = 12;
    static constexpr std::size_t kTagSize = 16;

    // Derive the keys of `game`'s saves; this is the slow step of opening a store.
    SaveCipher(std::string_view game, std::string_view password, const std::array<std::uint8_t, 16>& salt,
               std::uint32_t iterations);
    ~SaveCipher();
    SaveCipher(const SaveCipher&) = delete;
    SaveCipher& operator=(const SaveCipher&) = delete;

    // The salt and iteration count the keys were derived with.
    const std::array<std::uint8_t, 16>& salt() const;
    std::uint32_t iterations() const;
    // A value derived from the password that the header carries, so that a wrong password can be
    // told from a damaged file. It reveals nothing of the encryption key.
    const std::array<std::uint8_t, kKeyCheckSize>& keyCheck() const;

    // Encrypt a body under a nonce, authenticating `header` with it; returns ciphertext then tag.
    std::vector<std::uint8_t> seal(std::span<const std::uint8_t> header,
                                   const std::array<std::uint8_t, kNonceSize>& nonce,
                                   std::span<const std::uint8_t> body) const;
    // Decrypt ciphertext followed by its tag; empty when the tag does not verify (wrong key or
    // changed bytes), in which case no decrypted byte is returned or kept.
    std::optional<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> header,
                                                  const std::array<std::uint8_t, kNonceSize>& nonce,
                                                  std::span<const std::uint8_t> sealed) const;

    // Fill a buffer from the system's secure random source.
    static void randomBytes(std::span<std::uint8_t> out);

private:
    std::array<std::uint8_t, 16> salt_;
    std::uint32_t iterations_;
    std::array<std::uint8_t, 32> key_{};
    std::array<std::uint8_t, kKeyCheckSize> keyCheck_{};
};

}  // namespace eng
