// The run controller's fly-in pickups: an icon flies from where a room was cleared or a pickup
// was touched to the likes counter or the self-esteem bar, and pays exactly when it lands.
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resource/SpriteAtlas.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "run/fightControl.h"

namespace danmu {

namespace {
// Seconds of game time from launch to payment.
constexpr float kFlyTime = 0.5f;
}  // namespace

void fightControl::startFly(eng::Vec2 startPos, FlyPay pay, int num) {
    // The icon, a copy of the parked one, at the start position in the world.
    if (!flyNode) return;
    eng::Node* icon = tools->setAObject(flyNode.get(), node(), startPos);
    icon->setWorldPosition(startPos);
    // Its picture and its way.
    const eng::Ref<eng::Node>& target = pay == FlyPay::Likes ? hud_.likeImage : hud_.bloodImage;
    if (pay == FlyPay::Likes || pay == FlyPay::SelfEsteem) {
        const char* sprite = pay == FlyPay::Likes ? "like" : "blood";
        if (auto* picture = icon->getComponentInChildren<eng::Image>()) {
            picture->setSpriteName(std::string("image/qita/qita:") + sprite);
            if (tools->qitaImage)
                if (auto s = tools->qitaImage->sprite(sprite)) picture->setSprite(std::move(s));
        }
        if (target) scene()->tweens().moveWorld(*icon, target->worldPosition(), kFlyTime);
    }
    // The payment when it lands.
    startRoutine(flyLanding(eng::Ref<fightControl>(this), eng::Ref<eng::Node>(icon), pay, num));
}

eng::Routine fightControl::flyLanding(eng::Ref<fightControl> self, eng::Ref<eng::Node> icon, FlyPay pay, int num) {
    co_await eng::wait(kFlyTime);
    if (!self) co_return;
    if (pay == FlyPay::Likes) self->changeLike(LikeChange::Gain, num);
    else if (pay == FlyPay::SelfEsteem && self->playerNow) self->playerNow->changeBlood(BloodChange::Heal, num);
    if (icon) icon->destroy();
}

}  // namespace danmu
