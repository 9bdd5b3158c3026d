#pragma once
#include <array>
#include <cstddef>

namespace danmu {

// Buff ids and counts the run's rules name, kept in one place for the run that follows them and
// the start-up check that makes sure the content has them.
struct RunRules {
    // The haters' station buffs: damage and self-esteem. Stage mode's start grants them by the
    // stage, and the draws of bad buffs skip them.
    static constexpr int kStationDamage = 102;
    static constexpr int kStationEsteem = 103;
    static constexpr std::array<int, 2> kStationBuffs{kStationDamage, kStationEsteem};
    // The three buffs of the choice after a boss room, in the order the cards show them.
    static constexpr std::array<int, 3> kBossRoomBuffs{2, 4, 0};
    // Danmu lengths a room keeps a pool for: 1 to 7 pieces.
    static constexpr size_t kDanmuLengths = 7;
};

}  // namespace danmu
