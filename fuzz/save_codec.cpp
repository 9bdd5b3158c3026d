// The save body's decoder on any bytes (the plaintext a file holds once its tag verifies): it
// answers values or a StoreError. What it accepts encodes again into a body that decodes to
// the same values.
#include <cstddef>
#include <cstdint>

#include "engine/store/SaveCodec.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/SaveBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto values = fuzz::saveBody(data, size);
    if (!values) return 0;
    const std::vector<std::uint8_t> body = eng::SaveCodec::encode(*values);
    fuzz::require(eng::SaveCodec::decode(body) == *values, "a decoded body encodes and decodes to itself");
    return 0;
}
