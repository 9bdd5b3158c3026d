#include "ui/TipPicture.h"

#include <array>
#include <string_view>

namespace danmu {

namespace {

constexpr int kFaceTips = 9;
// The building kinds in the order their tips follow the face tips.
constexpr std::array<std::string_view, 6> kBuildingSprites = {"fire", "snow", "darkHole", "water", "door", "silenced"};

}  // namespace

TipPicture TipPicture::forTip(int index) {
    if (index >= 0 && index < kFaceTips) return {Kind::Face, "playerface" + std::to_string(index + 1)};
    const int building = index - kFaceTips;
    if (building >= 0 && building < static_cast<int>(kBuildingSprites.size()))
        return {Kind::Building, std::string(kBuildingSprites[static_cast<size_t>(building)])};
    return {};
}

}  // namespace danmu
