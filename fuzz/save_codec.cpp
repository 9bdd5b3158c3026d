// The save body's decoder on any bytes (the plaintext a file holds once its tag verifies): it
// answers values or a StoreError. What it accepts encodes again into a body that decodes to
// the same values.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/store/SaveCodec.h"
#include "engine/store/StoreError.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::SaveCodec::Values values;
    try {
        values = eng::SaveCodec::decode(std::span<const std::uint8_t>(data, size));
    } catch (const eng::StoreError&) {
        return 0;
    }
    const std::vector<std::uint8_t> body = eng::SaveCodec::encode(values);
    fuzz::require(eng::SaveCodec::decode(body) == values, "a decoded body encodes and decodes to itself");
    return 0;
}
