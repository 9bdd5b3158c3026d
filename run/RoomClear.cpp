// The run controller's room clear: what follows a room's last death, the arena's reset between
// rooms and its tear-down when a run ends.
#include "combat/enemy.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resource/ResourceStore.h"
#include "engine/routine/Waits.h"
#include "engine/ui/CanvasGroup.h"
#include "run/fightControl.h"
#include "run/RunEnd.h"

namespace danmu {

namespace {

// Destroy every child of a parent, if there is one.
void destroyChildren(const eng::Ref<eng::Node>& parent) {
    if (!parent) return;
    for (size_t i = 0; i < parent->childCount(); ++i) parent->child(i)->destroy();
}

void destroyIfAlive(const eng::Ref<eng::Node>& n) {
    if (n) n->destroy();
}

}  // namespace

void fightControl::endAMission() {
    // A run that is ending clears no more rooms.
    if (ending_) return;
    // The fourth stage boss: the run is won.
    if (!isEndless() && station == 4 && room == kBossRoom) {
        RunEnd(*this).won();
        return;
    }
    // The room clear.
    startRoutine(roomClear(eng::Ref<fightControl>(this)));
}

eng::Routine fightControl::roomClear(eng::Ref<fightControl> self) {
    co_await eng::wait(2.0);
    // The run ended meanwhile (the creator was torn down): nothing more.
    if (!self || !self->playerNow || self->ending()) co_return;
    self->resetArena();
    self->tools->loadBlack(
        [self] {
            if (self) self->chooseAbuff(0);
        },
        false);
}

void fightControl::leaveClearedRoom() {
    if (room >= kBossRoom) {
        setMission();
    } else if (nextRoomIsBoss()) {
        // The boss warning on the banner, then the boss room.
        if (auto* banner = hud_.bigTitle ? hud_.bigTitle->getComponent<eng::CanvasGroup>() : nullptr)
            banner->setAlpha(1.0f);
        if (hud_.bigTitleText) hud_.bigTitleText->setText("！！强敌来袭！！");
        eng::Ref<fightControl> self(this);
        startRoutine(fadeBigTitle([self] {
            if (self) self->setRoom();
        }));
    } else {
        setRoom();
    }
}

void fightControl::resetArena() {
    // The creator stands still.
    if (playerNow) {
        player& p = *playerNow;
        p.walk = false;
        p.moveSpeedTrueX = p.moveSpeedTrueY = 0.0f;
        p.touchVx = p.touchVy = 0.0f;
        p.moveState = false;
        if (p.walkAudio) p.walkAudio->setVolume(0.0f);
        if (auto* body = p.node()->getComponent<eng::Rigidbody>()) body->setVelocity({0.0f, 0.0f});
        // No finger holds a stick any more.
        p.pointLeftState = p.pointRightState = false;
        p.touchleft = {false, false};
    }
    // The sticks are hidden.
    hud_.hideSticks();
    // What the room left goes: neutral characters, projectiles and buildings.
    for (const auto& n : npcGroupNow) destroyIfAlive(n);
    destroyChildren(bulletNode);
    destroyChildren(buildMother);
}

void fightControl::destroyAll() {
    for (const auto& foe : enemyGroupNow)
        if (foe) foe->node()->destroy();
    destroyChildren(bulletNode);
    destroyChildren(buildMother);
    for (const auto& n : npcGroupNow) destroyIfAlive(n);
    destroyIfAlive(playerNode);
    destroyIfAlive(hud_.rocker1);
    destroyIfAlive(hud_.rocker2);
    if (auto* resources = scene()->service<eng::ResourceStore>()) resources->releaseUnused();
}

}  // namespace danmu
