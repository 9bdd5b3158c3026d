#include "ui/FloatingTip.h"

#include <stdexcept>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resource/ResourcePath.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/Tools.h"

namespace danmu {

namespace {

// Where a tip floats above its parent's centre.
constexpr eng::Vec2 kTipPosition{0.0f, 200.0f};
// Room a tip's bubble leaves round its text, left and right together (interface units).
constexpr float kTipPadding = 64.0f;

eng::Routine tipLife(eng::Ref<Tools> self, eng::Ref<eng::Node> tip) {
    co_await eng::wait(1.0);
    if (!tip || !self) co_return;
    if (auto* group = tip->getComponent<eng::CanvasGroup>()) self->scene()->tweens().fadeAlpha(*group, 0.0f, 1.0f);
    co_await eng::wait(2.0);  // the fade, then a second unseen
    if (eng::Node* t = tip.get()) t->destroy();
}

}  // namespace

eng::Node* FloatingTip::show(Tools& tools, std::string s, eng::Node* father) {
    if (!father) throw std::invalid_argument("showTips: no parent for the tip " + eng::ResourcePath::quoted(s));
    const eng::Node* templ = tools.loadTemplate("tips");
    if (!templ) throw std::runtime_error("showTips: there is no template \"tips\"");
    eng::Node* tip = tools.setAObject(templ, father, kTipPosition);
    eng::Text* text = tip->getComponentInChildren<eng::Text>();
    if (!text) throw std::runtime_error("the template \"tips\" has no text label");
    text->setText(std::move(s));
    // A long notice widens the bubble rather than spilling out of it.
    const float wanted = text->preferredSize().x + kTipPadding;
    if (wanted > tip->sizeDelta().x) tip->setSizeDelta({wanted, tip->sizeDelta().y});
    tools.startRoutine(tipLife(eng::Ref<Tools>(&tools), eng::Ref<eng::Node>(tip)));
    return tip;
}

}  // namespace danmu
