#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace eng {
class Node;
}

namespace danmu {

class Tools;
class player;

namespace combat {
class BloodTipRecycler;
class DanmuRecycler;
class EnemyBulletRecycler;
class enemy;
}  // namespace combat

// What a fly-in pickup pays when it lands (the numbers are those callers pass).
enum class FlyPay : int {
    SelfEsteem = 0,
    Likes = 2,
};

// How the likes balance changes (the numbers are those callers pass in the tables' terms).
enum class LikeChange : int {
    // Pay num; refused with the tip "赞数不足" when the balance is short.
    Spend = 0,
    // Gain num.
    Gain = 1,
    // Lose num, down to 0 at the least.
    Lose = 2,
};

// The battle screen's pieces a combatant steers and shows; any of them may be missing.
struct BattleControls {
    // The aiming marker, anchored in the arena.
    eng::Node* aimMarker = nullptr;
    // The arena's floor: its size bounds the aiming point.
    eng::Node* arena = nullptr;
    // The two touch sticks (left walks, right aims) and their knobs.
    eng::Node* stick[2] = {nullptr, nullptr};
    eng::Node* knob[2] = {nullptr, nullptr};
};

// What a combatant needs of the run it fights in: the run controller implements it, and the
// creator, enemies and projectiles reach their run through it and nothing else.
class CombatRun {
public:
    virtual ~CombatRun() = default;

    // The shared services: sounds, templates, tips, the content tables.
    virtual Tools& services() = 0;
    // The profile's effect volume, 0 to 1.
    virtual float effectVolume() const = 0;
    // The node the run's own sounds play on (hits, heals, volleys).
    virtual eng::Node* soundNode() = 0;
    // From a room's start until its buff choice opens.
    virtual bool inBattle() const = 0;
    // The room being fought is its station's boss room.
    virtual bool inBossRoom() const = 0;
    // The run's creator, or nothing before it is made.
    virtual player* creator() = 0;
    // Change the likes balance; false (and nothing paid) when a payment is short.
    virtual bool changeLike(LikeChange changeType, int num) = 0;

    // Bring up the creator's self-esteem and likes displays.
    virtual void showDisplays() = 0;
    // Show the creator's self-esteem: now of max.
    virtual void showSelfEsteem(int now, int max) = 0;
    // The pieces of the battle screen that steer and aim.
    virtual BattleControls controls() = 0;

    // The parent of every projectile.
    virtual eng::Node* projectileParent() = 0;
    // The room's prepared danmu: slot k holds danmu of length k + 1.
    virtual const std::vector<std::vector<eng::Ref<eng::Node>>>& danmuPools() const = 0;
    // Where fired danmu wait to be fired again.
    virtual combat::DanmuRecycler& spareDanmu() = 0;
    // Where spent enemy projectiles and drop markers wait to be fired again.
    virtual combat::EnemyBulletRecycler& spareEnemyBullets() = 0;
    // Where hidden models wait off screen (an enemy's projectile template copy).
    virtual eng::Node* parkingParent() = 0;

    // Enemies made in this room so far, dead ones included.
    virtual size_t enemiesMade() const = 0;
    // Whether an enemy of the room is still alive.
    virtual bool anyEnemyAlive() const = 0;
    // A boss splits: a new enemy of the room with the source's current values, at its place.
    virtual void splitEnemy(combat::enemy& source) = 0;
    // A neutral character joined the room.
    virtual void addNpc(eng::Node* npc) = 0;
    // Launch a fly-in pickup from a world position; it pays num when it lands 0.5 s later.
    virtual void startFly(eng::Vec2 worldPos, FlyPay pay, int num) = 0;
    // The room's last enemy died: the room is cleared.
    virtual void endAMission() = 0;
    // A boss sets a circular fire zone down at an anchored position of the arena for 15 s.
    virtual void setFireZone(eng::Vec2 pos) = 0;
    // A boss drops a bomb at an anchored position of the arena, with this health and fuse.
    virtual void dropBomb(eng::Vec2 pos, int health, float fuse) = 0;
    // The creator's self-esteem is at or below 0: the revive offer or the lost end.
    virtual void creatorDied() = 0;

    // Where floating self-esteem tips wait to float again.
    virtual combat::BloodTipRecycler& spareTips() = 0;
    // The exclamation-mark word and the floating self-esteem tip, loaded when the run starts.
    virtual const eng::Node* markTemplate() const = 0;
    virtual const eng::Node* selfEsteemTipTemplate() const = 0;
};

}  // namespace danmu
