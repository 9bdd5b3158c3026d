#include "run/RunEnd.h"

#include <cmath>
#include <exception>
#include <span>
#include <string>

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

void RunEnd::lost() {
    if (!run_.beginEnding()) return;
    // A revive offer may have frozen the game.
    if (run_.tools) run_.tools->releaseAllFreezes();
    run_.destroyAll();
    run_.startRoutine(lostScreen(eng::Ref<fightControl>(&run_)));
}

void RunEnd::won() {
    if (!run_.beginEnding()) return;
    run_.destroyAll();
    run_.startRoutine(wonScreen(eng::Ref<fightControl>(&run_)));
}

eng::Routine RunEnd::lostScreen(eng::Ref<fightControl> run) {
    co_await eng::wait(0.5);
    if (run) run->toEnd(false);
}

eng::Routine RunEnd::wonScreen(eng::Ref<fightControl> run) {
    co_await eng::wait(2.0);
    if (run) run->toEnd(true);
}

int RunEnd::reward(const fightControl& run) {
    const int base = 30 * run.station + 5 * run.room - 35;
    if (run.isEndless()) return base;
    const float bonus = static_cast<float>(run.stepNum) / 3.0f * static_cast<float>(base);
    return base + static_cast<int>(std::trunc(bonus));
}

void RunEnd::show(bool playerWin) {
    if (!run_.claimEndScreen()) return;
    const RunHud& hud = run_.hud();
    try {
        // The reward, doubled for a won stage run; paid with the records in one write.
        int paid = reward(run_);
        if (!run_.isEndless() && playerWin) paid *= 2;
        if (hud.endRewardNum) hud.endRewardNum->setText("+" + std::to_string(paid));
        if (run_.sc) run_.sc->recordRunEnd(RunResult{paid, playerWin, run_.isEndless(), run_.station});
        // The pointer is free on the end screen.
        run_.changeCursorState(true);
        // Its sound and its line.
        Tools& tools = run_.services();
        const float volume = run_.effectVolume();
        tools.playAudio(run_.node(), 1, playerWin ? "win" : "loss", false, volume);
        const auto& row = tools.constRow();
        if (hud.endDes)
            hud.endDes->setText(drawLine(run_.scene()->random(), playerWin ? row.winDesPool : row.lossDesPool));
        // The screen, every part hidden until its turn.
        for (eng::Node* part : {hud.endDes ? hud.endDes->node() : nullptr, hud.endPlayerWinNode.get(),
                                hud.endPlayerLossNode.get(), hud.endRewardNode.get(), hud.endButtonNode.get()})
            if (part) part->setActive(false);
        if (hud.endButtonNode)
            if (auto* button = hud.endButtonNode->getComponent<eng::Button>()) {
                button->onClick().removeAllListeners();
                button->onClick().addListener([self = eng::Ref<fightControl>(&run_)] {
                    if (self) self->endBack();
                });
            }
        if (!hud.endNode) return;
        hud.endNode->setActive(true);
        if (auto* group = hud.endNode->getComponent<eng::CanvasGroup>()) {
            group->setAlpha(0.0f);
            run_.scene()->tweens().fadeAlpha(group, 1.0f, 1.0f);
        }
        // Then its parts, one after another.
        run_.startRoutine(reveal(eng::Ref<fightControl>(&run_), playerWin));
    } catch (const std::exception& e) {
        // The end screen stays as far as it got.
        eng::Log::error(std::string("run end: the end screen: ") + e.what());
    }
}

eng::Routine RunEnd::reveal(eng::Ref<fightControl> run, bool playerWin) {
    co_await eng::wait(0.5);
    if (!run) co_return;
    const RunHud& hud = run->hud();
    // The text has no alpha group of its own: it fades as a graphic.
    if (hud.endDes) {
        hud.endDes->node()->setActive(true);
        hud.endDes->setTweenAlpha(0.0f);
        run->scene()->tweens().fadeAlpha(hud.endDes.get(), 1.0f, 1.0f);
    }
    co_await eng::wait(0.5);
    if (!run) co_return;
    fadeIn(*run->scene(), playerWin ? hud.endPlayerWinNode.get() : hud.endPlayerLossNode.get());
    co_await eng::wait(0.5);
    if (!run) co_return;
    fadeIn(*run->scene(), hud.endRewardNode.get());
    co_await eng::wait(0.5);
    if (!run) co_return;
    fadeIn(*run->scene(), hud.endButtonNode.get());
}

void RunEnd::back() {
    if (!run_.tools) return;
    run_.tools->loadBlack(
        [self = eng::Ref<fightControl>(&run_)] {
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
