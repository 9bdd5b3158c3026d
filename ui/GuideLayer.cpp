#include "ui/GuideLayer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "ui/GuideHost.h"
#include "ui/Tools.h"

namespace danmu {

namespace {

// The screen in interface units, which the talk box keeps inside.
constexpr eng::Vec2 kScreen{1280.0f, 720.0f};

eng::Vec2 pairOf(const std::vector<int>& v) {
    return v.size() >= 2 ? eng::Vec2{static_cast<float>(v[0]), static_cast<float>(v[1])} : eng::Vec2{};
}

// The layer's parts, made the first time a step is shown.
void makeLayer(Tools& tools) {
    if (tools.guideNode) return;
    const eng::Node* templ = tools.loadTemplate("guideLayer");
    if (!templ) throw std::runtime_error("there is no template \"guideLayer\"");
    eng::Node* layer = tools.setAObject(templ, tools.node(), {0.0f, 0.0f});
    auto part = [layer](const char* path) {
        eng::Node* n = layer->find(path);
        if (!n) throw std::runtime_error(std::string("the template \"guideLayer\" has no ") + path);
        return n;
    };
    tools.guideNode = layer;
    tools.guideLight = part("guideLight");
    tools.guideButton = part("guideButton")->getComponent<eng::Button>();
    tools.guideTalkNode = part("guideTalkNode");
    tools.guideTalkText = part("guideTalkNode/guideTalkText")->getComponent<eng::Text>();
    tools.guideTalkButton = part("guideTalkNode/guideTalkButton");
    tools.guideTalkButtonText = part("guideTalkNode/guideTalkButton/guideTalkButtonText")->getComponent<eng::Text>();
    if (!tools.guideButton || !tools.guideTalkText || !tools.guideTalkButtonText ||
        !tools.guideTalkButton->getComponent<eng::Button>())
        throw std::runtime_error("the template \"guideLayer\" lacks a button or a text");
}

// Confirm step id: the click at full volume, its effect, then the next step or the layer hidden.
void confirm(eng::Ref<Tools> tools, int id) {
    if (!tools) return;
    const auto found = tools->guideConfig.find(id);
    if (found == tools->guideConfig.end()) return;
    const guide step = found->second;
    tools->playAudio(tools->node(), 1, "click", false, 1.0f);
    const GuideEffect effect = guideEffectFromWord(step.effect).value_or(GuideEffect::None);
    if (effect != GuideEffect::None && tools->guideHost()) {
        try {
            tools->guideHost()->guideEffect(effect);
        } catch (const std::exception& e) {
            eng::Log::warn(std::string("tutorial: the effect of step ") + std::to_string(id) + " failed: " + e.what());
        }
    }
    if (!tools) return;
    if (step.next == -1) {
        if (tools->guideNode) tools->guideNode->setActive(false);
        tools->guideNow = -1;
    } else {
        tools->goGuide(step.next);
    }
}

}  // namespace

bool GuideLayer::show(Tools& tools, int id) {
    try {
        // The phone's sticks and pause button have a step of their own for the desktop's keys.
        if (id == GuideChain::kPhoneControls && eng::Platform::isDesktopIn(tools.scene()))
            id = GuideChain::kDesktopControls;
        // The layer above every screen, its presses let go.
        makeLayer(tools);
        eng::Node& layer = *tools.guideNode;
        layer.setActive(true);
        layer.setAsLastSibling();
        eng::Button& highlight = *tools.guideButton;
        eng::Button& talk = *tools.guideTalkButton->getComponent<eng::Button>();
        highlight.onClick().removeAllListeners();
        talk.onClick().removeAllListeners();
        // The step's record; the highlight and its light start where the step places them.
        const auto found = tools.guideConfig.find(id);
        if (found == tools.guideConfig.end()) throw std::runtime_error("there is no step " + std::to_string(id));
        const guide& step = found->second;
        tools.guideNow = id;
        eng::Node& light = *tools.guideLight;
        eng::Node& spot = *highlight.node();
        eng::Node& box = *tools.guideTalkNode;
        eng::Vec2 at = pairOf(step.pos);
        eng::Vec2 size = pairOf(step.size);
        float rotation = 0.0f;
        if (!step.attachUI.empty()) {
            // On the element as it is drawn, in the layer's units.
            eng::Node* element = tools.node()->find(step.attachUI);
            if (!element) throw std::runtime_error("step " + std::to_string(id) + " finds no " + step.attachUI);
            const eng::Vec2 drawn = element->worldScale(), own = layer.worldScale();
            at = layer.worldToLocal(element->worldCenter()) + at;
            size = element->size().scaled({drawn.x / own.x, drawn.y / own.y}) + size;
            rotation = element->worldRotation() - layer.worldRotation();
        }
        for (eng::Node* n : {&light, &spot}) {
            n->setAnchor({0.5f, 0.5f});
            n->setPivot({0.5f, 0.5f});
            n->setAnchoredPosition(at);
            n->setSizeDelta(size);
            n->setRotation(rotation);
        }
        // The talk box beside the highlight (or at its own place), whole on the screen.
        const eng::Vec2 talkAt = (step.attachUI.empty() ? eng::Vec2{} : at) + pairOf(step.talkPos);
        const eng::Vec2 half = (kScreen - box.sizeDelta()) * 0.5f;
        box.setAnchoredPosition({std::clamp(talkAt.x, -half.x, half.x), std::clamp(talkAt.y, -half.y, half.y)});
        // The step's words, and what confirms it: its talk button when it has one, else a press on
        // the highlighted element; a step with neither waits for the game to show the next.
        tools.guideTalkText->setText(step.dialog);
        const bool talkButton = !step.talkButtonText.empty();
        tools.guideTalkButton->setActive(talkButton);
        eng::Ref<Tools> self(&tools);
        if (talkButton) {
            tools.guideTalkButtonText->setText(step.talkButtonText);
            talk.onClick().addListener([self, id] { confirm(self, id); });
        } else if (!step.attachUI.empty()) {
            highlight.onClick().addListener([self, id] { confirm(self, id); });
        }
        // The keys and pads confirm the step as a click does: the focus goes to the way on (the
        // talk button, else the highlight), never staying on the inert highlight over a control.
        if (auto* events = layer.getComponentInParent<eng::EventSystem>()) {
            eng::Node* wayOn = talkButton ? tools.guideTalkButton.get() : (step.attachUI.empty() ? nullptr : &spot);
            if (wayOn) events->focus().setFocus(wayOn, events->focus().shown());
        }
        return true;
    } catch (const std::exception& e) {
        // A step that cannot be shown leaves the screen to the player rather than blocking it.
        eng::Log::warn(std::string("tutorial: ") + e.what());
        if (tools.guideNode) tools.guideNode->setActive(false);
        tools.guideNow = -1;
        return false;
    }
}

}  // namespace danmu
