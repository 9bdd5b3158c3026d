/*
 * Passes dialog, tip, curtain and guide calls on to static functions that take this object as
 * their first argument, so the curtain's handles and tip pool live here. Freezes go to the
 * object's own freeze_ with the scene's clock.
 */
#include "ui/Tools.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "ui/DialogBox.h"
#include "ui/FloatingTip.h"
#include "ui/GuideLayer.h"
#include "ui/LoadingCurtain.h"

namespace danmu {

// The guide host and the freezes are not visited here.
void Tools::fields(eng::FieldVisitor& visitor) {
    visitor.field("black", black);
    visitor.field("blackTipsNode", blackTipsNode);
    visitor.field("blackTipsText", blackTipsText);
    visitor.field("blackPlayerImage", blackPlayerImage);
    visitor.field("blackPlayerFace", blackPlayerFace);
    visitor.field("blackBuildImage", blackBuildImage);
    visitor.field("blackTipsPool", blackTipsPool);
    visitor.field("guideNode", guideNode);
    visitor.field("guideLight", guideLight);
    visitor.field("guideButton", guideButton);
    visitor.field("guideTalkNode", guideTalkNode);
    visitor.field("guideTalkText", guideTalkText);
    visitor.field("guideTalkButton", guideTalkButton);
    visitor.field("guideTalkButtonText", guideTalkButtonText);
    visitor.field("guideNow", guideNow);
}

// Throws before a freeze call reaches freeze_, so a failed call leaves the held reasons unchanged.
eng::Scene& Tools::ownScene() const {
    eng::Scene* s = scene();
    if (!s) throw std::logic_error("Tools is not in a scene");
    return *s;
}

eng::Node* Tools::setADialog(eng::Node* t, std::string des, std::vector<std::string> answer,
                             std::vector<dialogCallback> callback) {
    return DialogBox::open(*this, t, std::move(des), std::move(answer), std::move(callback));
}

eng::Node* Tools::showTips(std::string s, eng::Node* father) { return FloatingTip::show(*this, std::move(s), father); }

// An exception from callback is logged and the curtain still lifts; an empty callback is skipped.
void Tools::loadBlack(DelegateDone callback, bool randomTips) {
    LoadingCurtain::fadeThrough(*this, std::move(callback), randomTips);
}

// Throws std::out_of_range for an index outside blackTipsPool.
void Tools::setBlackTip(int a) { LoadingCurtain::showTip(*this, a); }

// Does not check the pool: 9 gives building 9 - 9 = 0, "fire", even when the pool is empty.
void Tools::setTipPicture(int a) { LoadingCurtain::showPicture(*this, a); }

bool Tools::goGuide(int guideNum) { return GuideLayer::show(*this, guideNum); }

void Tools::takeFreeze(FreezeReason reason) { freeze_.take(ownScene().clock(), reason); }

void Tools::releaseFreeze(FreezeReason reason) { freeze_.release(ownScene().clock(), reason); }

void Tools::releaseAllFreezes() { freeze_.releaseAll(ownScene().clock()); }

}  // namespace danmu
