#include "run/RunHud.h"

#include <string>

namespace danmu {

void RunHud::showDisplays() {
    if (bloodBarNode) bloodBarNode->setActive(true);
    if (likeNode) likeNode->setActive(true);
}

void RunHud::showSelfEsteem(int now, int max) {
    if (bloodText) bloodText->setText(std::to_string(now) + "/" + std::to_string(max));
    if (bloodBar) {
        const float ratio = max != 0 ? static_cast<float>(now) / static_cast<float>(max) : 0.0f;
        bloodBar->setScale({ratio > 0.0f ? ratio : 0.0f, 1.0f});
    }
}

void RunHud::showLikes(int like) {
    if (likeText) likeText->setText(std::to_string(like));
}

void RunHud::hideSticks() {
    if (rocker1) rocker1->setActive(false);
    if (rocker2) rocker2->setActive(false);
}

void RunHud::fields(eng::FieldVisitor& v) {
    v.field("bloodBar", bloodBar);
    v.field("bloodBarNode", bloodBarNode);
    v.field("likeNode", likeNode);
    v.field("bloodText", bloodText);
    v.field("likeText", likeText);
    v.field("bigTitle", bigTitle);
    v.field("bigTitleText", bigTitleText);
    v.field("smallTitleText", smallTitleText);
    v.field("endNode", endNode);
    v.field("endPlayerWinNode", endPlayerWinNode);
    v.field("endPlayerLossNode", endPlayerLossNode);
    v.field("endRewardNode", endRewardNode);
    v.field("endButtonNode", endButtonNode);
    v.field("mask", mask);
    v.field("endDes", endDes);
    v.field("endRewardNum", endRewardNum);
    v.field("pauseButtonNode", pauseButtonNode);
    v.field("escTextNode", escTextNode);
    v.field("bloodImage", bloodImage);
    v.field("likeImage", likeImage);
    v.field("rocker1", rocker1);
    v.field("rocker2", rocker2);
    v.field("rockerContent1", rockerContent1);
    v.field("rockerContent2", rockerContent2);
    v.field("kuangNode", kuangNode);
    v.field("shotNode", shotNode);
}

}  // namespace danmu
