#pragma once
#include <string>
#include <string_view>

#include "combat/AttackTypes.h"
#include "combat/ProjectileMover.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace danmu {
class CombatRun;
}

namespace danmu::combat {

class enemy;

// A projectile an enemy fired: it flies straight, rebounds off the arena's border as a word does,
// and acts on what it touches: the creator loses self-esteem (and likes, when the shooter steals
// them) and, by kind, is slowed, muted or pushed back; the healing kind heals another enemy.
class enemyBullet final : public eng::ComponentOf<enemyBullet> {
public:
    static constexpr std::string_view kTypeName = "enemyBullet";

    // The enemy that fired it; empty once that enemy is gone. A hit needs nothing of it but
    // the healing kind's test that it is not healing its own shooter: what a hit takes from the
    // shooter is copied in below when it is fired, so it flies on unchanged after its death.
    eng::Ref<enemy> caster;
    // The run it flies in.
    eng::Ref<CombatRun> fc;
    // Flying; false until initBullet.
    bool moveState = false;
    // Interface units per second at a 720-pixel screen.
    float moveSpeed = 200.0f;
    // Direction in degrees, counter-clockwise from +x.
    float angle = 0.0f;
    // Damage to the creator per hit, or the heal of the healing kind.
    int damage = 0;
    // Likes a hit takes from the creator: the shooter's shotMinLike when it fired.
    int shotMinLike = 0;
    // Direction signs; a rebound flips one.
    int sideX = 1;
    int sideY = 1;
    // Rebounds left.
    int fantanNum = 0;
    // The projectile name, "bullet0" …
    std::string bulletType;
    // The kind the run's projectile recycler made this copy as; -1 for one it did not make.
    int spareKind = -1;

    // Start a projectile fired by c, at size scale, in direction a degrees, of kind bt; what its
    // hits take from c (damage, stolen likes, rebounds) is read now.
    void initBullet(enemy* c, float scale, CombatRun* f, float a, const std::string& bt);
    // Seconds a projectile with this many rebounds lives.
    static float lifetime(int rebounds) { return static_cast<float>(rebounds) * 5.0f + 5.0f; }

    // Take the fields of a model that has not flown (spareKind stays), for a copy used again.
    void resetFrom(const enemyBullet& model);
    // Leave play: back to the run's recycler to be fired again, or destroyed when it cannot be.
    void spend();
    // Out of play for now: hidden, its lifetime stopped, its contacts and fades ended.
    void retire();

    // Fly one frame.
    void update(float dt) override;
    // Rebound off the border, hit the creator, or heal another enemy.
    void onTriggerEnter(const eng::Contact& contact) override;
    void fields(eng::FieldVisitor& v) override;

private:
    void hitCreator(eng::Node& other);
    static eng::Routine destroySelf(eng::Ref<enemyBullet> self, float seconds);

    ProjectileKind kind_ = ProjectileKind::Plain;
    ProjectileMover mover_;
};

}  // namespace danmu::combat
