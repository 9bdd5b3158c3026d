// The title's profile loader on any save body: decoded as the store decodes it, read into the
// title controller's fields as start-up reads them, then mended. A value of the wrong type may
// refuse the copy with a StoreError (the title then tries the backup); nothing else may escape.
// What is left afterwards is a profile the game can use: mending it again changes nothing, every
// keycap is usable, and the keycap bonuses add up without overflowing.
#include <cstddef>
#include <cstdint>
#include <map>

#include "data/key.h"
#include "engine/store/StoreError.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/SaveBody.h"
#include "title/KeycapDraw.h"
#include "title/Keycaps.h"
#include "title/ProfileCheck.h"
#include "title/ProfileSave.h"
#include "title/startControl.h"

namespace {

// A keycap table of three, one of each bonus kind, for mending bonuses against.
const std::map<int, danmu::key>& keycapTable() {
    static const std::map<int, danmu::key> table = {
        {1, {1, "Esc", -1, {1, 6, 12, 18}}},
        {2, {2, "F1", -1, {2, 10, 20, 30}}},
        {3, {3, "F5", -1, {0, 1, 2, 3}}},
    };
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto values = fuzz::saveBody(data, size);
    if (!values) return 0;
    danmu::startControl sc;
    try {
        danmu::ProfileSave::read(
            [&values](std::string_view k) -> const eng::SaveValue* {
                const auto it = values->find(k);
                return it == values->end() ? nullptr : &it->second;
            },
            sc);
    } catch (const eng::StoreError&) {
        return 0;
    }
    danmu::ProfileCheck::mend(sc, keycapTable());
    fuzz::require(danmu::ProfileCheck::mend(sc, keycapTable()).empty(), "a mended profile needs no more mending");
    fuzz::require(sc.keyList.size() <= static_cast<size_t>(danmu::ProfileCheck::kMaxKeycaps),
                  "the collection is capped");
    for (const danmu::key& k : sc.keyList) {
        fuzz::require(danmu::ProfileCheck::usable(k), "every keycap left is usable");
        for (int q = 0; q < 3; ++q) (void)danmu::KeycapDraw::effectText(k, q);
    }
    const std::vector<int> bonuses = danmu::Keycaps::keyBonuses(sc.keyList);
    for (int b : bonuses)
        fuzz::require(b >= 0 && b <= danmu::ProfileCheck::kMaxKeycaps * danmu::ProfileCheck::kMaxBonus,
                      "the bonuses add up within their bounds");
    return 0;
}
