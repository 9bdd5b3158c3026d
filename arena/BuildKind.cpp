/*
 * Holds the fixed table of building kinds and looks a row up by its number.
 */
#include "arena/BuildKind.h"

#include <array>

namespace danmu::arena {

namespace {
constexpr std::array<BuildKindInfo, 6> kKinds = {{
    {BuildKind::Door, "door", false, ""},
    {BuildKind::DarkHole, "darkHole", true, ""},
    {BuildKind::Fire, "fire", false, "伤害区"},
    {BuildKind::Snow, "snow", false, "减速区"},
    {BuildKind::Water, "water", true, ""},
    {BuildKind::Silenced, "silenced", false, "禁言区"},
}};
}  // namespace

const BuildKindInfo* buildKindInfo(int kind) {
    // Compares the kind stored in each row, not the position: -1 finds the door at index 0.
    for (const BuildKindInfo& info : kKinds)
        if (static_cast<int>(info.kind) == kind) return &info;
    return nullptr;
}

}  // namespace danmu::arena
