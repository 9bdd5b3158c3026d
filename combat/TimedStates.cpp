#include "combat/TimedStates.h"

#include "combat/CombatRun.h"
#include "combat/player.h"
#include "engine/core/Node.h"

namespace danmu {

void TimedStates::countDown(player& p, float dt, const BattleControls& screen) {
    // Walking speed for the next frame: halved in snow, halved again while slowed.
    p.trueMoveSpeed = p.attr.moveSpeed;
    if (p.buildIceState) p.trueMoveSpeed /= 2.0f;
    if (p.schJiansu > 0.0f) {
        p.trueMoveSpeed /= 2.0f;
        p.schJiansu -= dt;
        if (p.schJiansu <= 0.0f) {
            p.schJiansu = 0.0f;
            p.trueMoveSpeed *= 2.0f;
        }
    }
    // Mute.
    if (p.schJiaoxie > 0.0f) {
        p.jiaoxieState = true;
        p.schJiaoxie -= dt;
        if (p.schJiaoxie <= 0.0f) {
            p.jiaoxieState = false;
            p.schJiaoxie = 0.0f;
            if (screen.aimMarker) screen.aimMarker->setActive(true);
            if (p.line) p.line->setActive(true);
        }
    }
    // Fire burns a tenth of the maximum every second spent in it, over any number of visits.
    if (p.buildFireState) {
        if (p.schBuildFire >= 1.0f) {
            p.schBuildFire = 0.0f;
            p.changeBlood(BloodChange::Damage, static_cast<int>(static_cast<float>(p.attr.bloodMax) * 0.1f));
        }
        p.schBuildFire += dt;
    }
}

}  // namespace danmu
