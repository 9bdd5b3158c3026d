#include "title/TvLines.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenManager.h"
#include "title/startControl.h"

namespace danmu {

namespace {
const char* const kReproach = "改系统时间可是不对的哟~我会一直存在到那一天真的来临~";
}  // namespace

void TvLines::show(startControl& title) {
    eng::Scene& s = *title.scene();
    eng::TweenManager& tw = s.tweens();
    Tools& tools = *title.tools;
    title.sch = 0.0f;
    const int count = static_cast<int>(tools.tvPlayerConfig.size());
    const int k = s.random().rangeInt(0, count - 1);
    const tvPlayer& line = tools.tvPlayerConfig.at(k);
    if (eng::Text* tv = title.tvText.get()) {
        tv->setText(line.text);
        tw.sequence(*tv)
            .appendInterval(1.0f)
            .append(tw.fadeAlpha(*tv, 1.0f, 0.5f))
            .appendInterval(4.0f)
            .append(tw.fadeAlpha(*tv, 0.0f, 0.5f));
    }
    const float x = static_cast<float>(s.random().rangeInt(-300, 299));
    if (eng::Node* bubble = title.bubbleNode.get()) {
        bubble->setAnchoredPosition({x, -540.0f});
        if (title.bubbleText) title.bubbleText->setText(line.coText);
        tw.sequence(*bubble)
            .appendInterval(2.0f)
            .append(tw.moveLocal(*bubble, {x, -270.0f}, 0.5f))
            .appendInterval(3.0f)
            .append(tw.moveLocal(*bubble, {x, -540.0f}, 0.5f));
    }
    if (title.clockMovedBack) tools.showTips(kReproach, title.node());
}

}  // namespace danmu
