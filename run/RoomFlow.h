#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace danmu {

class fightControl;

// The run's stations and rooms as they play out: a station's start (its counter and name, the
// banner, the enemy side's new buffs from the second station on, then its first room), a room's
// start (the danmu pools, the player shown, the boss room's music or an ordinary room's
// buildings, the enemies, the corner title, the player released a second later), a room's clear
// (two seconds, the arena reset, the buff choice behind the curtain) and what follows it (the
// next room, the boss warning and boss room, or the next station), and the arena's tear-down
// when the run ends. Handed the run; it holds nothing of its own.
class RoomFlow {
public:
    explicit RoomFlow(fightControl& run) : run_(run) {}

    // Start the next station.
    void startStation();
    // Hold the banner for 1.5 s, start its 1 s fade-out and call back at once.
    static eng::Routine holdBanner(eng::Ref<fightControl> self, std::function<void()> callback);
    // Start the next room of the station.
    void startRoom();
    // Build the danmu pool for one length: slot min(maxWordNum, bulletNum) - 1, once per room.
    void preparePool(int bulletNum);
    // A building group and type for an ordinary room: group 0 to 9, type 0 to 4, never a group
    // 8 or 9 of type 0.
    std::pair<int, int> drawBuildGroup();
    // The banner's text: "第s站 " and the station's name.
    static std::string stationTitle(int s, const std::vector<std::string>& name);
    // The corner title of a station and room: "第s站 name  第r/5counter".
    static std::string cornerTitle(int s, const std::vector<std::string>& name, int r);
    // Show the corner title for the current station and room (the template starts it hidden).
    void showCornerTitle();
    // The room was cleared: the won end after the fourth stage boss, or the room clear.
    void roomCleared();
    // After a cleared room's buff choice: the next room, the boss warning and boss room, or the
    // next station after a boss.
    void leaveClearedRoom();
    // Tear the arena down: every enemy, projectile, building and neutral character, the player
    // and the touch sticks.
    void destroyAll();

private:
    // A station's start as it plays out: the banner, its enemy buffs, then the first room.
    static eng::Routine stationStart(eng::Ref<fightControl> self);
    // A second after a room's start the creator may move (and the tutorial's battle chain starts).
    static eng::Routine releasePlayer(eng::Ref<fightControl> self);
    // Two seconds after a room's last death: the reset and, behind the curtain, the buff choice.
    static eng::Routine clearRoom(eng::Ref<fightControl> self);
    // Clean the arena between rooms: the creator stops, the sticks let go, and what the room
    // left (neutral characters, projectiles, buildings) goes.
    void resetArena();

    fightControl& run_;
};

}  // namespace danmu
