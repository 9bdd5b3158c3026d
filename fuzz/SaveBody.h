#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/store/SaveCodec.h"
#include "engine/store/StoreError.h"

// What the targets fed a save body share.
namespace fuzz {

// The fuzzer's bytes decoded as the store decodes a body once its tag verifies; nothing when
// the decoder refuses them (a StoreError, the answer it may give).
inline std::optional<eng::SaveCodec::Values> saveBody(const std::uint8_t* data, std::size_t size) {
    try {
        return eng::SaveCodec::decode(std::span<const std::uint8_t>(data, size));
    } catch (const eng::StoreError&) {
        return std::nullopt;
    }
}

}  // namespace fuzz
