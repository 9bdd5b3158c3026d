// The run controller's end: the lost run, the reward, the end screen and the way back to the title.
#include <cmath>
#include <exception>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "run/fightControl.h"

namespace danmu {

namespace {

// A part of the end screen appears: shown at alpha 0 and faded in over a second.
void fadeIn(eng::Scene& scene, eng::Node* part) {
    if (!part) return;
    part->setActive(true);
    if (auto* group = part->getComponent<eng::CanvasGroup>()) {
        group->setAlpha(0.0f);
        scene.tweens().fadeAlpha(group, 1.0f, 1.0f);
    }
}

const std::string& drawLine(eng::Random& random, const std::vector<std::string>& pool) {
    static const std::string none;
    return pool.empty() ? none : random.pick(std::span<const std::string>(pool));
}

}  // namespace

void fightControl::toEndFalse() {
    if (ending_) return;
    ending_ = true;
    // A revive offer may have frozen the game.
    if (tools) tools->releaseAllFreezes();
    destroyAll();
    startRoutine(lostEnd(eng::Ref<fightControl>(this)));
}

eng::Routine fightControl::lostEnd(eng::Ref<fightControl> self) {
    co_await eng::wait(0.5);
    if (self) self->toEnd(false);
}

int fightControl::giveReward() const {
    const int base = 30 * station + 5 * room - 35;
    if (isEndless()) return base;
    const float bonus = static_cast<float>(stepNum) / 3.0f * static_cast<float>(base);
    return base + static_cast<int>(std::trunc(bonus));
}

void fightControl::toEnd(bool playerWin) {
    if (endShown_) return;
    endShown_ = true;
    ending_ = true;
    try {
        // The reward, doubled for a won stage run; paid with the records in one write.
        int reward = giveReward();
        if (!isEndless() && playerWin) reward *= 2;
        if (hud_.endRewardNum) hud_.endRewardNum->setText("+" + std::to_string(reward));
        if (sc) sc->recordRunEnd(RunResult{reward, playerWin, isEndless(), station});
        // The pointer is free on the end screen.
        changeCursorState(true);
        // Its sound and its line.
        const float volume = effectVolume();
        tools->playAudio(node(), 1, playerWin ? "win" : "loss", false, volume);
        const auto& row = tools->constRow();
        if (hud_.endDes)
            hud_.endDes->setText(drawLine(scene()->random(), playerWin ? row.winDesPool : row.lossDesPool));
        // The screen, every part hidden until its turn.
        for (eng::Node* part : {hud_.endDes ? hud_.endDes->node() : nullptr, hud_.endPlayerWinNode.get(),
                                hud_.endPlayerLossNode.get(), hud_.endRewardNode.get(), hud_.endButtonNode.get()})
            if (part) part->setActive(false);
        if (hud_.endButtonNode)
            if (auto* button = hud_.endButtonNode->getComponent<eng::Button>()) {
                button->onClick().removeAllListeners();
                button->onClick().addListener([self = eng::Ref<fightControl>(this)] {
                    if (self) self->endBack();
                });
            }
        if (!hud_.endNode) return;
        hud_.endNode->setActive(true);
        if (auto* group = hud_.endNode->getComponent<eng::CanvasGroup>()) {
            group->setAlpha(0.0f);
            scene()->tweens().fadeAlpha(group, 1.0f, 1.0f);
        }
        // Then its parts, one after another.
        startRoutine(endReveal(eng::Ref<fightControl>(this), playerWin));
    } catch (const std::exception& e) {
        // The end screen stays as far as it got.
        eng::Log::error(std::string("run end: the end screen: ") + e.what());
    }
}

eng::Routine fightControl::endReveal(eng::Ref<fightControl> self, bool playerWin) {
    co_await eng::wait(0.5);
    if (!self) co_return;
    // The text has no alpha group of its own: it fades as a graphic.
    if (self->hud_.endDes) {
        self->hud_.endDes->node()->setActive(true);
        self->hud_.endDes->setTweenAlpha(0.0f);
        self->scene()->tweens().fadeAlpha(self->hud_.endDes.get(), 1.0f, 1.0f);
    }
    co_await eng::wait(0.5);
    if (!self) co_return;
    fadeIn(*self->scene(), playerWin ? self->hud_.endPlayerWinNode.get() : self->hud_.endPlayerLossNode.get());
    co_await eng::wait(0.5);
    if (!self) co_return;
    fadeIn(*self->scene(), self->hud_.endRewardNode.get());
    co_await eng::wait(0.5);
    if (!self) co_return;
    fadeIn(*self->scene(), self->hud_.endButtonNode.get());
}

void fightControl::endBack() {
    if (!tools) return;
    tools->loadBlack(
        [self = eng::Ref<fightControl>(this)] {
            if (!self) return;
            if (self->tools) self->tools->releaseAllFreezes();
            if (self->sc) {
                self->sc->changeFightState(false);
                self->sc->restoreTitleMusic();
            }
            self->node()->destroy();
        },
        false);
}

}  // namespace danmu
