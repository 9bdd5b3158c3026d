#include "ui/LoadingCurtain.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/resource/ResourceStore.h"
#include "engine/resource/SpriteAtlas.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/TipPicture.h"
#include "ui/Tools.h"

namespace danmu {

namespace {

constexpr std::string_view kFaceAtlas = "image/face/face";
constexpr std::string_view kQitaAtlas = "image/qita/qita";
constexpr double kCurtainFade = 0.5;
constexpr double kCurtainTipHold = 1.0;

// Show a sprite of an atlas on an image: by name, and at once from the atlas when it is loaded.
void showSprite(eng::Image& image, const std::shared_ptr<const eng::SpriteAtlas>& atlas, std::string_view atlasPath,
                const std::string& name) {
    image.setSpriteName(std::string(atlasPath) + ":" + name);
    if (atlas) {
        if (auto sprite = atlas->sprite(name)) image.setSprite(std::move(sprite));
    }
}

// The curtain node, or an error naming what is missing.
eng::Node& curtain(const Tools& tools) {
    eng::Node* n = tools.black.get();
    if (!n) throw std::runtime_error("loadBlack: Tools has no curtain (black)");
    return *n;
}

void fadeCurtain(Tools& tools, float alpha) {
    if (!tools.black) return;
    if (auto* group = tools.black->getComponent<eng::CanvasGroup>())
        tools.scene()->tweens().fadeAlpha(*group, alpha, static_cast<float>(kCurtainFade));
}

// In, the work, the release of unused resources, the tip's hold and out again.
eng::Routine curtainLife(eng::Ref<Tools> self, std::function<void()> callback, bool randomTips) {
    co_await eng::wait(kCurtainFade);
    if (!self) co_return;
    // Whatever the work behind the curtain does, the curtain lifts again: a black screen for good
    // is the worst a failure could leave.
    try {
        if (callback) callback();
    } catch (const std::exception& e) {
        eng::Log::error(std::string("behind the loading curtain: ") + e.what());
    }
    // What the callback opened under the curtain's parent stays covered until the fade-out.
    if (self && self->black) self->black->setAsLastSibling();
    co_await eng::wait(kCurtainFade);
    if (!self) co_return;
    if (auto* resources = self->scene()->service<eng::ResourceStore>()) resources->releaseUnused();
    if (randomTips) co_await eng::wait(kCurtainTipHold);
    if (!self || !self->black) co_return;
    fadeCurtain(*self, 0.0f);
    co_await eng::wait(kCurtainFade);
    if (self && self->black) self->black->setActive(false);
}

}  // namespace

void LoadingCurtain::fadeThrough(Tools& tools, std::function<void()> callback, bool randomTips) {
    eng::Node& cover = curtain(tools);
    auto* group = cover.getComponent<eng::CanvasGroup>();
    if (!group) throw std::runtime_error("loadBlack: the curtain " + cover.path() + " has no CanvasGroup");
    // On top of everything its parent holds, dialogs and tips opened since included.
    cover.setAsLastSibling();
    cover.setActive(true);
    fadeCurtain(tools, 1.0f);

    eng::Scene& scene = *tools.scene();
    if (randomTips && !tools.blackTipsPool.empty()) {
        if (tools.blackTipsNode) tools.blackTipsNode->setActive(true);
        showTip(tools, scene.random().rangeInt(0, static_cast<int>(tools.blackTipsPool.size()) - 1));
    } else {
        if (randomTips) eng::Log::warn("loadBlack: no loading-screen tips to show");
        if (tools.blackTipsNode) tools.blackTipsNode->setActive(false);
        randomTips = false;
    }
    tools.startRoutine(curtainLife(eng::Ref<Tools>(&tools), std::move(callback), randomTips));
}

void LoadingCurtain::showTip(Tools& tools, int a) {
    if (a < 0 || static_cast<size_t>(a) >= tools.blackTipsPool.size())
        throw std::out_of_range("setBlackTip: no tip " + std::to_string(a) + " among " +
                                std::to_string(tools.blackTipsPool.size()));
    if (tools.blackTipsText) tools.blackTipsText->setText(tools.blackTipsPool[static_cast<size_t>(a)]);
    showPicture(tools, a);
}

void LoadingCurtain::showPicture(Tools& tools, int a) {
    const TipPicture picture = TipPicture::forTip(a);
    switch (picture.kind) {
        case TipPicture::Kind::Face:
            if (tools.blackPlayerImage) tools.blackPlayerImage->setActive(true);
            if (tools.blackPlayerFace) showSprite(*tools.blackPlayerFace, tools.faceImage, kFaceAtlas, picture.sprite);
            if (tools.blackBuildImage) tools.blackBuildImage->node()->setActive(false);
            break;
        case TipPicture::Kind::Building:
            if (tools.blackBuildImage) {
                tools.blackBuildImage->node()->setActive(true);
                showSprite(*tools.blackBuildImage, tools.qitaImage, kQitaAtlas, picture.sprite);
            }
            if (tools.blackPlayerImage) tools.blackPlayerImage->setActive(false);
            break;
        case TipPicture::Kind::Keep: break;
    }
}

}  // namespace danmu
