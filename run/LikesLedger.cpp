#include "run/LikesLedger.h"

#include <string>
#include <utility>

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

bool LikesLedger::change(LikeChange type, int num) {
    int& like = run_.like;
    if (type == LikeChange::Spend) {
        if (like < num) {
            if (run_.tools) run_.tools->showTips("赞数不足", run_.node());
            return false;
        }
        like -= num;
    } else if (type == LikeChange::Gain) {
        like += num;
    } else {
        like = num > like ? 0 : like - num;
    }
    run_.hud().showLikes(like);
    return true;
}

void LikesLedger::fly(eng::Vec2 startPos, FlyPay pay, int num) {
    // The icon, a copy of the parked one, at the start position in the world.
    if (!run_.flyNode) return;
    Tools& tools = run_.services();
    eng::Node* icon = tools.setAObject(run_.flyNode.get(), run_.node(), startPos);
    icon->setWorldPosition(startPos);
    // Its picture and its way.
    const RunHud& hud = run_.hud();
    const eng::Ref<eng::Node>& target = pay == FlyPay::Likes ? hud.likeImage : hud.bloodImage;
    if (pay == FlyPay::Likes || pay == FlyPay::SelfEsteem) {
        const char* sprite = pay == FlyPay::Likes ? "like" : "blood";
        if (auto* picture = icon->getComponentInChildren<eng::Image>()) {
            picture->setSpriteName(std::string("image/qita/qita:") + sprite);
            if (tools.qitaImage)
                if (auto s = tools.qitaImage->sprite(sprite)) picture->setSprite(std::move(s));
        }
        if (target) run_.scene()->tweens().moveWorld(*icon, target->worldPosition(), kFlyTime);
    }
    // The payment when it lands.
    run_.startRoutine(landing(eng::Ref<fightControl>(&run_), eng::Ref<eng::Node>(icon), pay, num));
}

eng::Routine LikesLedger::landing(eng::Ref<fightControl> run, eng::Ref<eng::Node> icon, FlyPay pay, int num) {
    co_await eng::wait(kFlyTime);
    if (!run) co_return;
    if (pay == FlyPay::Likes) run->changeLike(LikeChange::Gain, num);
    else if (pay == FlyPay::SelfEsteem && run->playerNow) run->playerNow->changeBlood(BloodChange::Heal, num);
    if (icon) icon->destroy();
}

}  // namespace danmu
