/*
 * Runs a bomb from arming to removal. initBomb() sets health and countdown and raises startState,
 * the flag without which update() and getDamage() return at once. From there either damage brings
 * the health to 0 and the node is destroyed, or the countdown runs out and explode() hurts the
 * creator, clears the flag and starts a timed removal.
 */
#include "arena/bomb.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "combat/BloodChange.h"
#include "combat/CombatRun.h"
#include "combat/player.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "ui/Tools.h"

namespace danmu::arena {

namespace {
// The creator loses this part of its maximum self-esteem in an explosion.
constexpr float kBlastPart = 0.3f;
constexpr float kFlashFor = 0.5f;
constexpr float kFlashScale = 10.0f;
}  // namespace

void bomb::fields(eng::FieldVisitor& v) {
    v.field("time", time);
    v.field("timeText", timeText);
    v.field("bloodBar", bloodBar);
    v.field("startState", startState);
    v.field("bloodMax", bloodMax);
    v.field("bloodNow", bloodNow);
    v.field("fc", fc);
    v.field("bombImage", bombImage);
}

void bomb::initBomb(int b, float t, CombatRun* f) {
    bloodMax = bloodNow = b;
    if (bloodBar) bloodBar->setFillAmount(1.0f);
    fc = f;
    time = t;
    startState = true;
    // Whole seconds left, as the countdown shows them from the first frame on.
    if (timeText) timeText->setText(std::to_string(static_cast<int>(std::ceil(time))));
}

void bomb::showTime() {
    // A time of 2.4 is cut to 2 and shown as 3; a last step slightly below zero is cut to 0 and
    // still shows 1.
    if (timeText) timeText->setText(std::to_string(static_cast<int>(time) + 1));
}

void bomb::update(float dt) {
    if (!startState) return;
    if (time > 0.0f) {
        time -= dt;
        showTime();
        // The step that reaches zero returns too, so the explosion comes with the next update.
        return;
    }
    explode();
}

void bomb::explode() {
    // The damage is cut to whole points: a maximum of 55 gives 16.5 and so 16.
    if (fc)
        if (player* p = fc->creator())
            p->changeBlood(BloodChange::Damage, static_cast<int>(static_cast<float>(p->attr.bloodMax) * kBlastPart));
    startState = false;
    if (timeText) timeText->node()->setActive(false);
    if (bombImage) {
        eng::TweenManager& tw = scene()->tweens();
        tw.fadeAlpha(*bombImage, 0.0f, kFlashFor);
        tw.scaleTo(*bombImage->node(), {kFlashScale, kFlashScale}, kFlashFor);
    }
    startRoutine(destroyAfter(eng::Ref<bomb>(this), kFlashFor));
}

eng::Routine bomb::destroyAfter(eng::Ref<bomb> self, float seconds) {
    co_await eng::wait(seconds);
    // The bomb may have been destroyed during the wait, so the reference is tested first.
    if (self) self->node()->destroy();
}

void bomb::getDamage(int num) {
    if (!startState) return;
    bloodNow -= num;
    if (bloodNow <= 0) node()->destroy();
    if (fc) fc->services().playAudio(fc->soundNode(), 1, "damage", false, fc->effectVolume());
    // The inner max prevents a division by zero, and the outer one shows health below 0 as an
    // empty bar.
    if (bloodBar)
        bloodBar->setFillAmount(
            std::max(0.0f, static_cast<float>(bloodNow) / static_cast<float>(std::max(bloodMax, 1))));
}

}  // namespace danmu::arena
