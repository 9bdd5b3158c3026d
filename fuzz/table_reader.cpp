// Reads the bytes as each of the eight configuration tables (the shipped tables are the seeds).
// Anything may be refused with a ContentError; nothing else may escape, crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/ContentError.h"
#include "data/GameData.h"
#include "data/TableReader.h"
#include "fuzz/FuzzCheck.h"

namespace {

// Read the text as one table of this record type; a refusal is a fine answer.
template <typename Record>
void readAs(std::string_view text) {
    try {
        auto table = danmu::TableReader::read<Record>(text, "fuzz.json");
        (void)table;
    } catch (const danmu::ContentError&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    readAs<danmu::bullet>(text);
    readAs<danmu::enemy>(text);
    readAs<danmu::constData>(text);
    readAs<danmu::buff>(text);
    readAs<danmu::events>(text);
    readAs<danmu::key>(text);
    readAs<danmu::tvPlayer>(text);
    readAs<danmu::guide>(text);
    return 0;
}
