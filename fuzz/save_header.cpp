// A whole save file's bytes: the header is parsed, and a file whose header holds is opened
// with a fixed key (derived once), as the store would before decoding. The shipped fixture
// saves are the seeds. Nothing may read outside the file or crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/store/SaveCipher.h"
#include "engine/store/SaveCodec.h"
#include "engine/store/SaveHeader.h"
#include "engine/store/StoreError.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const eng::SaveCipher cipher("danmu", "fuzz", {}, eng::SaveHeader::kMinIterations);
    const std::span<const std::uint8_t> file(data, size);
    eng::SaveHeader header;
    const eng::SaveHeader::Parsed parsed = header.parse(file);
    if (parsed.problem != eng::SaveHeader::Problem::None) {
        fuzz::require(!parsed.detail.empty(), "a refused header says why");
        return 0;
    }
    fuzz::require(file.size() == eng::SaveHeader::kSize + header.bodySize + eng::SaveHeader::kTagSize,
                  "an accepted file has exactly the size its header declares");
    const auto body =
        cipher.open(file.first(eng::SaveHeader::kSize), header.nonce, file.subspan(eng::SaveHeader::kSize));
    if (!body) return 0;
    try {
        (void)eng::SaveCodec::decode(*body);
    } catch (const eng::StoreError&) {}
    return 0;
}
