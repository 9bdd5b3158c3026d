#pragma once
#include <string>
#include <string_view>

#include "combat/AttackTypes.h"
#include "combat/player.h"
#include "data/enemy.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"

namespace danmu::combat {

// A hater of a room: a combatant of the shared template "player" with its own handling. It
// wanders in short walks that keep away from the arena's edges, shows the arrows of the
// directions it shoots, fires volleys on its own timer, pushes the creator back on contact and,
// as a boss, uses the ability its projectile names. When its self-esteem runs out it dies: it may
// leave a neutral character, and the room's last death pays the room's likes and clears it.
class enemy final : public eng::ComponentOf<enemy, player> {
public:
    static constexpr std::string_view kTypeName = "enemy";
    // What a boss's split leaves in the room at the most before it splits no more.
    static constexpr size_t kMostInRoom = 9;

    // Copied from the record; no rule reads it.
    int like = 0;
    // The projectile name: "bullet/" + bullet is the template, and the name selects rules.
    std::string bullet;
    // Size factor of its projectiles.
    float bulletScale = 1.0f;
    // The sound of each volley.
    std::string bulletVoice;
    // The face sprite in the face atlas.
    std::string face;
    // The name label, the own self-esteem bar, the face picture and the arrows' holder.
    eng::Ref<eng::Node> nameNode;
    eng::Ref<eng::Node> bloodNode;
    eng::Ref<eng::Node> faceNode;
    eng::Ref<eng::Node> sideNode;
    // The projectile template copy, parked off screen; every shot is a copy of it.
    eng::Ref<eng::Node> bulletNode;
    // "common" while alive, "die" from the start of its death.
    std::string state = "common";
    // The arrows and the aiming line turn towards the creator every frame.
    bool sideMoveState = false;
    // Likes taken from the creator per projectile hit.
    int shotMinLike = 0;
    // The attack pattern, −9 to 7.
    int attackType = 0;
    // Seconds left of the walk cycle and of walking within it.
    float aiCircleSch = 0.0f;
    float aiMoveSch = 0.0f;
    // Boss ability timers: seconds since the last fire, split and bomb.
    float aiBuildSch = 0.0f;
    float aiSummonSch = 0.0f;
    float aiBombSch = 0.0f;
    // Walking direction in radians; −1 draws a new one.
    float walkA = -1.0f;

    // Set this new enemy up from the record e (a table record, or a live enemy's own values when
    // a boss splits) with attack type at, in the run f.
    void initEnemy(const danmu::enemy& e, int at, CombatRun* f);
    // This enemy's current values as a record, for a split copy of it.
    danmu::enemy record() const;
    // The enemy dies: sounds, the kill heal, a neutral character or the room's likes, the room's
    // clear, then its object goes. Later calls do nothing.
    void enemyGoDie();
    // Fire one volley of its attack type after time seconds of game time.
    void enemyShotOnce(float time);
    // The projectile kind its name selects.
    ProjectileKind kind() const { return kind_; }

    // Aim, the volley timer, boss abilities, the reload bar and the walk cycle, once a frame.
    void update(float dt) override;
    // Touching the creator hurts it and pushes both apart.
    void onCollisionEnter(const eng::Contact& contact) override;
    void fields(eng::FieldVisitor& v) override;
    // The projectile model parked for this enemy goes with it: the parking place outlives
    // every room, and an endless run would keep one model for every enemy it ever met.
    void onDestroy() override;

protected:
    void died() override { enemyGoDie(); }
    // The enemy's own bar: its fill is bloodNow / bloodMax.
    void showOwnBlood() override;

private:
    // The walking direction drawn away from the edges, in degrees, for the anchored position p.
    void drawWalk();
    void walkCycle(float dt);
    void volleyTimer(float dt);
    void bossAbilities(float dt);
    // A random spot of the arena for a fire zone or a bomb.
    eng::Vec2 abilitySpot();
    // Turn the arrows and the aiming line towards the creator.
    void aimAtCreator();
    static eng::Routine wakeUp(eng::Ref<enemy> self);
    static eng::Routine volley(eng::Ref<enemy> self, float time);

    ProjectileKind kind_ = ProjectileKind::Plain;
    // The fill of its own self-esteem bar ("bloodBar/bloodNow").
    eng::Ref<eng::Image> bloodFill_;
};

}  // namespace danmu::combat
