#pragma once
#include <string_view>

namespace danmu::arena {

// The kinds of building, by the number the layouts and callers pass.
enum class BuildKind : int {
    Door = -1,
    DarkHole = 0,
    Fire = 1,
    Snow = 2,
    Water = 3,
    Silenced = 4,
};

// What a kind of building is: its picture in the miscellaneous atlas, whether it blocks
// bodies like a wall (a solid collider) and, for the zones the creator walks into, the tip
// shown on entering.
struct BuildKindInfo {
    BuildKind kind;
    std::string_view sprite;
    bool solid;
    std::string_view tip;
};

// The one table of building kinds; nothing for a number outside it.
const BuildKindInfo* buildKindInfo(int kind);

}  // namespace danmu::arena
