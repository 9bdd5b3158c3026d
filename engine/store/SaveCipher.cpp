/*
 * Derives a save's keys from a password and seals or opens bodies with AES-256-GCM through
 * OpenSSL. The constructor stretches the password into a temporary master key, from which two
 * labelled HMACs produce the encryption key and the key check. Sealing and opening only read that
 * key and build a new context per call, so no cipher state carries over between calls. The caller
 * must give open the same header and nonce that seal had, and must not seal twice with one nonce
 * under the same key, because GCM's guarantees depend on that.
 */
#include "engine/store/SaveCipher.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/store/StoreError.h"

namespace eng {

namespace {

// Reports the oldest queued OpenSSL error, or the default text when the queue is empty. The rest
// of the queue is cleared so that a later failure does not report a stale reason.
[[noreturn]] void fail(const char* step) {
    char reason[256] = "no reason given";
    if (const unsigned long code = ERR_get_error(); code != 0) ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    throw StoreError(std::string("save encryption: OpenSSL ") + step + " failed: " + reason);
}

// OpenSSL takes these lengths as int. A size of 2147483647 passes; one more throws instead of
// turning negative in the cast.
int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX))
        throw StoreError("save encryption: data of " + std::to_string(size) + " bytes is too large");
    return static_cast<int>(size);
}

// HMAC-SHA256 of a label under the master key: separates the encryption key from the key check.
std::array<std::uint8_t, 32> subKey(const std::array<std::uint8_t, 32>& master, std::string_view label) {
    std::array<std::uint8_t, 32> out{};
    std::size_t outSize = 0;
    const unsigned char* done =
        EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, master.data(), master.size(),
                  reinterpret_cast<const unsigned char*>(label.data()), label.size(), out.data(), out.size(), &outSize);
    // A result of the wrong length counts as a failure too, so a partly filled key is not
    // returned.
    if (done == nullptr || outSize != out.size()) fail("HMAC-SHA256");
    return out;
}

// Lets the context be freed on every way out, including the throws between the cipher steps.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

Context newContext() {
    Context ctx(EVP_CIPHER_CTX_new());
    if (!ctx) fail("EVP_CIPHER_CTX_new");
    return ctx;
}

}  // namespace

// The arguments are checked before the slow derivation starts. The same game name, password, salt
// and iteration count give the same keys again, which is how an existing save is reopened.
SaveCipher::SaveCipher(std::string_view game, std::string_view password, const std::array<std::uint8_t, 16>& salt,
                       std::uint32_t iterations)
    : salt_(salt), iterations_(iterations) {
    if (game.empty()) throw StoreError("save encryption: the game's name is empty");
    if (password.empty()) throw StoreError("save encryption: the save password is empty");
    if (iterations > static_cast<std::uint32_t>(INT_MAX))
        throw StoreError("save encryption: iteration count out of range");
    std::array<std::uint8_t, 32> master{};
    if (PKCS5_PBKDF2_HMAC(password.data(), checkedLength(password.size()), salt_.data(), checkedLength(salt_.size()),
                          static_cast<int>(iterations), EVP_sha256(), checkedLength(master.size()), master.data()) != 1)
        fail("PBKDF2-SHA256");
    // The destructor does not run when a constructor throws, so key_ has to be wiped here along
    // with the master key.
    try {
        // For a game named "Demo" the labels are "Demo save: aes-256-gcm key" and "Demo save: key
        // check". Changing a character of the first changes the encryption key, and existing saves
        // no longer open.
        const std::string prefix = std::string(game) + " save: ";
        key_ = subKey(master, prefix + "aes-256-gcm key");
        const std::array<std::uint8_t, 32> check = subKey(master, prefix + "key check");
        // Only the first 16 of the 32 HMAC bytes are kept as the check.
        std::copy_n(check.begin(), keyCheck_.size(), keyCheck_.begin());
    } catch (...) {
        OPENSSL_cleanse(master.data(), master.size());
        OPENSSL_cleanse(key_.data(), key_.size());
        throw;
    }
    // OPENSSL_cleanse is used because an ordinary memset on an array about to go out of scope may
    // be optimised away.
    OPENSSL_cleanse(master.data(), master.size());
}

SaveCipher::~SaveCipher() { OPENSSL_cleanse(key_.data(), key_.size()); }

const std::array<std::uint8_t, 16>& SaveCipher::salt() const { return salt_; }

std::uint32_t SaveCipher::iterations() const { return iterations_; }

const std::array<std::uint8_t, SaveCipher::kKeyCheckSize>& SaveCipher::keyCheck() const { return keyCheck_; }

// The result is always kTagSize bytes longer than the body: 100 bytes give 116, and an empty body
// gives the 16-byte tag alone.
std::vector<std::uint8_t> SaveCipher::seal(std::span<const std::uint8_t> header,
                                           const std::array<std::uint8_t, kNonceSize>& nonce,
                                           std::span<const std::uint8_t> body) const {
    const Context ctx = newContext();
    // Set-up takes two init calls: the first picks the cipher, so that the nonce length can be set
    // before the second supplies the key and nonce.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1)
        fail("AES-256-GCM encrypt init");
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1)
        fail("AES-256-GCM nonce length");
    if (EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), nonce.data()) != 1) fail("AES-256-GCM key set-up");
    int length = 0;
    // A null output buffer marks the input as data to authenticate but not encrypt. It must come
    // before the body, and the length reported here is not added to written.
    if (EVP_EncryptUpdate(ctx.get(), nullptr, &length, header.data(), checkedLength(header.size())) != 1)
        fail("AES-256-GCM header authentication");

    std::vector<std::uint8_t> out(body.size() + kTagSize);
    int written = 0;
    if (!body.empty()) {
        if (EVP_EncryptUpdate(ctx.get(), out.data(), &length, body.data(), checkedLength(body.size())) != 1)
            fail("AES-256-GCM encrypt");
        written = length;
    }
    if (EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &length) != 1) fail("AES-256-GCM encrypt final");
    written += length;
    // GCM adds no padding, so ciphertext and body have equal length. This also ensures that the
    // tag written next fits exactly into the last 16 bytes of out.
    if (static_cast<std::size_t>(written) != body.size())
        throw StoreError("save encryption: AES-256-GCM wrote " + std::to_string(written) + " bytes for a body of " +
                         std::to_string(body.size()));
    // The tag exists only after the final step has run.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), out.data() + written) != 1)
        fail("AES-256-GCM tag");
    return out;
}

std::optional<std::vector<std::uint8_t>> SaveCipher::open(std::span<const std::uint8_t> header,
                                                          const std::array<std::uint8_t, kNonceSize>& nonce,
                                                          std::span<const std::uint8_t> sealed) const {
    // Input too short to hold a tag gets the same answer as a tag that does not verify. Exactly 16
    // bytes is valid input: an empty body.
    if (sealed.size() < kTagSize) return std::nullopt;
    const std::span<const std::uint8_t> ciphertext = sealed.first(sealed.size() - kTagSize);
    // The tag is copied because EVP_CIPHER_CTX_ctrl takes a non-const pointer, while the sealed
    // bytes are read-only.
    std::array<std::uint8_t, kTagSize> tag{};
    std::copy(sealed.end() - static_cast<std::ptrdiff_t>(kTagSize), sealed.end(), tag.begin());

    const Context ctx = newContext();
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1)
        fail("AES-256-GCM decrypt init");
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1)
        fail("AES-256-GCM nonce length");
    if (EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), nonce.data()) != 1) fail("AES-256-GCM key set-up");
    int length = 0;
    // The header goes in exactly as it did when sealing; one changed byte makes the tag check
    // fail, even though the header is not encrypted.
    if (EVP_DecryptUpdate(ctx.get(), nullptr, &length, header.data(), checkedLength(header.size())) != 1)
        fail("AES-256-GCM header authentication");

    // Decrypted bytes stay in this buffer until the tag has verified.
    std::vector<std::uint8_t> plain(ciphertext.size());
    int written = 0;
    if (!ciphertext.empty()) {
        if (EVP_DecryptUpdate(ctx.get(), plain.data(), &length, ciphertext.data(), checkedLength(ciphertext.size())) !=
            1) {
            OPENSSL_cleanse(plain.data(), plain.size());
            fail("AES-256-GCM decrypt");
        }
        written = length;
    }
    // The expected tag must be set before the final step, which is where it is compared.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1) {
        OPENSSL_cleanse(plain.data(), plain.size());
        fail("AES-256-GCM set tag");
    }
    if (EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &length) != 1) {
        // The tag did not verify: that is a verdict on the file, not a failure of OpenSSL.
        OPENSSL_cleanse(plain.data(), plain.size());
        // The failed check may leave entries in OpenSSL's error queue; clearing them keeps them
        // out of the message of a later, unrelated failure.
        ERR_clear_error();
        return std::nullopt;
    }
    written += length;
    if (static_cast<std::size_t>(written) != ciphertext.size()) {
        OPENSSL_cleanse(plain.data(), plain.size());
        throw StoreError("save encryption: AES-256-GCM returned " + std::to_string(written) + " bytes for " +
                         std::to_string(ciphertext.size()));
    }
    return plain;
}

void SaveCipher::randomBytes(std::span<std::uint8_t> out) {
    // If this throws, the buffer's content must not be used as random data.
    if (RAND_bytes(out.data(), checkedLength(out.size())) != 1) fail("RAND_bytes");
}

}  // namespace eng
