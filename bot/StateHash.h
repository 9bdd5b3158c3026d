#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {
class Scene;
}  // namespace eng

namespace danmu {

class fightControl;
class startControl;

// A fingerprint of the simulation at one step, in parts, so that two runs that part ways say
// where: the random draws, the creator, the enemies, the projectiles, the pickups in flight and
// the run's own numbers (frame, station, room, likes, both buff packs). Positions and numbers are
// hashed by their bits: two runs agree only when they agree exactly.
struct StateHash {
    enum Part : int { Random, Player, Enemies, Projectiles, Pickups, Run, PartCount };
    std::array<uint64_t, PartCount> parts{};

    // The hash of the scene now; the parts of a run stay empty (but Random and Run's frame) while
    // no run is under way.
    static StateHash of(eng::Scene& scene, const startControl* title);
    // The run under the title, if one is under way.
    static fightControl* runOf(const startControl* title);
    // The parts folded into one number.
    uint64_t combined() const;
    // The part's name as a divergence report says it: "random draws", "player", ...
    static std::string_view partName(int part);
    // The first part that differs from other's, or PartCount when none does.
    int firstDifference(const StateHash& other) const;
    // The part's short name, as the automation's hash verb and the room-start log line say it:
    // random, player, enemies, projectiles, pickups, run.
    static std::string_view partKey(int part);
    // combined() in 16 hexadecimal digits.
    std::string hex() const;
    // One part in 16 hexadecimal digits.
    std::string partHex(int part) const;
    // The combined hash and every part: "5c7a155ff6125c9e (random 0123…, player …, …, run …)".
    std::string text() const;
    bool operator==(const StateHash&) const = default;
};

}  // namespace danmu
