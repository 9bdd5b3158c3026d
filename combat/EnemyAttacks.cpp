/*
 * Looks up the shooter's attack type and sends out its volley: shots in listed directions, a wall
 * with one open lane, or a drop announced by a marker. Each path gets its node from copyModel,
 * which asks the run's recycler for it, and then hands a real shot to initBullet with its scale
 * and angle. The marker skips initBullet; a routine replaces it with a falling shot once the
 * warning is over.
 */
#include "combat/EnemyAttacks.h"

#include <stdexcept>

#include "combat/AttackTypes.h"
#include "combat/CombatRun.h"
#include "combat/enemy.h"
#include "combat/enemyBullet.h"
#include "combat/EnemyBulletRecycler.h"
#include "engine/core/Angles.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "ui/Tools.h"

namespace danmu::combat {

namespace {

// The warned drop: columns 70 units apart from −550, at the arena's top, falling after 2 s.
constexpr int kColumns = 17;
constexpr float kColumnStep = 70.0f;
constexpr float kFirstColumn = -550.0f;
constexpr float kDropTop = 265.0f;
// The wall's projectiles are given this scale too, so changing it resizes both volleys.
constexpr float kDropScale = 2.0f;
constexpr double kDropWarning = 2.0;
// The wall: three lanes entering at the left.
constexpr float kLanes[] = {-160.0f, 0.0f, 160.0f};
constexpr float kWallStart = -590.0f;

}  // namespace

eng::Routine EnemyAttacks::dropAfterWarning(eng::Ref<enemy> self, eng::Ref<eng::Node> marker) {
    co_await eng::wait(kDropWarning);
    // Two seconds have passed, so the shooter or the marker may be gone by now; then nothing
    // falls.
    if (!self || !marker) co_return;
    // Read before the marker is handed back, because takeBack moves it under the shelf.
    const eng::Vec2 at = marker->anchoredPosition();
    // The marker goes back for the next warning.
    auto* warning = marker->getComponent<enemyBullet>();
    if (!warning || !self->fc || !self->fc->spareEnemyBullets().takeBack(*warning)) marker->destroy();
    enemy& shooter = *self;
    eng::Node* shot = copyModel(shooter, at);
    if (!shot) co_return;
    shot->setRotation(-90.0f);
    if (auto* b = shot->getComponent<enemyBullet>())
        b->initBullet(&shooter, kDropScale, shooter.fc.get(), -90.0f, shooter.bullet);
}

eng::Node* EnemyAttacks::copyModel(enemy& shooter, eng::Vec2 at, const eng::Node* ring) {
    // A null result covers a missing model, run or parent. A node in return means fc is set, which
    // is why callers pass fc.get() on without a test.
    if (!shooter.bulletNode || !shooter.fc) return nullptr;
    eng::Node* parent = shooter.fc->projectileParent();
    if (!parent) return nullptr;
    return shooter.fc->spareEnemyBullets().copyOf(*shooter.bulletNode, *parent, at, ring);
}

void EnemyAttacks::shotBullet(enemy& shooter, float angle) {
    eng::Node* shot = copyModel(shooter, shooter.node()->anchoredPosition());
    if (!shot) return;
    shot->setRotation(angle);
    // These shots use the shooter's own bulletScale, which effects can raise; the drop and the
    // wall use the fixed kDropScale.
    if (auto* b = shot->getComponent<enemyBullet>())
        b->initBullet(&shooter, shooter.bulletScale, shooter.fc.get(), angle, shooter.bullet);
}

void EnemyAttacks::fire(enemy& shooter) {
    const AttackType* pattern = AttackTypes::find(shooter.attackType);
    if (!pattern) return;
    switch (pattern->shape) {
        case VolleyShape::Directions: {
            // With aimFollows the listed angles are offsets from the side node's rotation: a side
            // at 30 and an entry of 15 fire at 45. Without a side node the offsets count from 0.
            const float s = shooter.sideNode ? eng::normalizedDegrees(shooter.sideNode->rotation()) : 0.0f;
            for (float d : pattern->volley) shotBullet(shooter, pattern->aimFollows ? s + d : d);
            break;
        }
        case VolleyShape::WarnedDrop: warnedDrop(shooter); break;
        case VolleyShape::Wall: wall(shooter); break;
    }
}

void EnemyAttacks::warnedDrop(enemy& shooter) {
    const int c = shooter.scene()->random().rangeInt(0, kColumns - 1);
    // A warning ring round it says where it will fall.
    const eng::Node* ring = shooter.fc ? shooter.fc->services().loadTemplate("dropWarn") : nullptr;
    // Column 0 stands at x = −550 and column 16 at 70 × 16 − 550 = 570.
    eng::Node* marker = copyModel(shooter, {kColumnStep * static_cast<float>(c) + kFirstColumn, kDropTop}, ring);
    if (!marker) return;
    marker->setRotation(-90.0f);
    marker->setScale({kDropScale, kDropScale});
    // A warning only: it neither flies nor hurts, and fades in over a second.
    if (auto* b = marker->getComponent<enemyBullet>()) b->setEnabled(false);
    // Switched off again for each marker, since a reused spare gets the model's enabled flags
    // back.
    if (auto* collider = marker->getComponent<eng::ProjectileCollider>()) collider->setEnabled(false);
    if (auto* picture = marker->getComponentInChildren<eng::Image>()) {
        picture->setColor({1.0f, 1.0f, 1.0f, 0.0f});
        shooter.scene()->tweens().fadeAlpha(*picture, 1.0f, 1.0f);
    }
    shooter.startRoutine(dropAfterWarning(eng::Ref<enemy>(&shooter), eng::Ref<eng::Node>(marker)));
}

void EnemyAttacks::wall(enemy& shooter) {
    // The lane left open: a gap of 1 sends shots at y = −160 and 160 and leaves the middle free.
    const int gap = shooter.scene()->random().rangeInt(0, 2);
    for (int lane = 0; lane < 3; ++lane) {
        if (lane == gap) continue;
        eng::Node* shot = copyModel(shooter, {kWallStart, kLanes[lane]});
        if (!shot) return;
        if (auto* b = shot->getComponent<enemyBullet>())
            b->initBullet(&shooter, kDropScale, shooter.fc.get(), 0.0f, shooter.bullet);
    }
}

}  // namespace danmu::combat
