#include "run/PauseMenu.h"

#include <array>
#include <exception>
#include <stdexcept>
#include <string>

#include "data/GuideEffect.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/routine/Waits.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "run/buff.h"
#include "run/fightControl.h"
#include "run/SaveReport.h"

namespace danmu {

namespace {

// The menu's buttons, in the order the keys move through them.
constexpr std::array<const char*, 3> kPauseButtons = {"giveup", "continue", "save"};
// A stack card in a pack view: its spacing and scale (a 280-unit card fits the 184-unit row),
// and its row's height.
constexpr float kPackCardStep = 152.0f;
constexpr float kPackCardScale = 0.62f;
constexpr float kPackCardY = 0.0f;

eng::Button* buttonAt(eng::Node& menu, const char* path) {
    eng::Node* n = menu.find(path);
    return n ? n->getComponent<eng::Button>() : nullptr;
}

}  // namespace

void PauseMenu::onFrame() {
    eng::Input& in = run_.scene()->input();
    if (run_.pauseMenu) {
        keys();
        return;
    }
    const bool focusPause = in.focusLost() && run_.isInBattle && run_.sc && run_.sc->pausesOnFocusLoss();
    if (!in.pauseAsked() && !focusPause) return;
    if (run_.pauseState) return;
    if (run_.tools && run_.tools->black && run_.tools->black->activeInHierarchy()) return;
    if (open()) run_.pauseState = true;
}

bool PauseMenu::open() {
    // Not before the battle chain of the tutorial is done, nor twice, nor once the run ends,
    // nor over another freeze (its own dialog or the advert holds the game) or a tutorial step.
    if (!run_.sc || run_.sc->tutorialStep() < GuideProgress::kBattleDone) return false;
    Tools* tools = run_.tools.get();
    if (run_.pauseMenu || run_.ending() || !tools || tools->freeze().frozen() || tools->guideNow != -1) return false;
    try {
        // The pointer is freed for the menu, and the click plays.
        run_.changeCursorState(true);
        tools->playAudio(run_.node(), 1, "click", false, run_.effectVolume());
        // The menu's panel over the run; its focus starts on continue.
        const eng::Node* templ = tools->loadTemplate("buffPackNode");
        if (!templ) throw std::runtime_error("there is no template \"buffPackNode\"");
        eng::Node* menu = tools->setAObject(templ, run_.node(), {0.0f, 0.0f});
        run_.pauseMenu = menu;
        run_.pauseFocus = 1;
        // Its panels and buttons, one a physics step.
        run_.startRoutine(build(eng::Ref<fightControl>(&run_), eng::Ref<eng::Node>(menu)));
    } catch (const std::exception& e) {
        // The menu stays as far as it got.
        eng::Log::error(std::string("pause menu: opening it: ") + e.what());
    }
    return true;
}

eng::Routine PauseMenu::build(eng::Ref<fightControl> self, eng::Ref<eng::Node> menu) {
    // Each step after the next physics step; a menu closed (or a run gone) meanwhile ends it.
    auto gone = [&self, &menu] { return !self || !menu || self->pauseMenu.get() != menu.get(); };
    try {
        co_await eng::nextPhysicsStep();
        if (gone()) co_return;
        PauseMenu(*self).fillPackView(*menu, "playerView", "playerView/none1", self->buffPack, true);
        co_await eng::nextPhysicsStep();
        if (gone()) co_return;
        PauseMenu(*self).fillPackView(*menu, "enemyView", "enemyView/none2", self->enemyBuffPack, false);
        struct Step {
            const char* path;
            void (PauseMenu::*press)();
        };
        const Step steps[] = {
            {"giveup", &PauseMenu::giveUp}, {"continue", &PauseMenu::resume}, {"save", &PauseMenu::saveQuit}};
        for (const Step& s : steps) {
            co_await eng::nextPhysicsStep();
            if (gone()) co_return;
            eng::Button* button = buttonAt(*menu, s.path);
            if (!button) throw std::runtime_error(std::string("buffPackNode has no button ") + s.path);
            button->node()->setActive(true);
            button->onClick().removeAllListeners();
            button->onClick().addListener([self, press = s.press] {
                if (!self) return;
                PauseMenu menuOf(*self);
                (menuOf.*press)();
            });
        }
        // The game stands still.
        self->tools->takeFreeze(FreezeReason::Pause);
        if (eng::Node* focus = menu->find("focus")) focus->setActive(true);
        // The focus starts on continue, wherever the scene's focus was before.
        if (auto* events = self->node()->getComponentInParent<eng::EventSystem>())
            if (eng::Button* first = buttonAt(*menu, kPauseButtons[static_cast<size_t>(self->pauseFocus)]))
                events->focus().setFocus(first->node(), true);
        PauseMenu(*self).keys();
    } catch (const std::exception& e) {
        // The menu stays as far as it got.
        eng::Log::error(std::string("pause menu: building it: ") + e.what());
    }
}

void PauseMenu::fillPackView(eng::Node& menu, const std::string& view, const std::string& none,
                             const std::vector<std::vector<int>>& pack, bool self) {
    Tools& tools = run_.services();
    eng::Node* panel = menu.find(view);
    eng::Node* content = menu.find(view + "/viewport/content");
    if (!panel || !content) throw std::runtime_error("buffPackNode has no " + view + " with its content row");
    panel->setActive(true);
    if (eng::Node* empty = menu.find(none)) empty->setActive(pack.empty());
    const float n = static_cast<float>(pack.size());
    content->setSizeDelta({kPackCardStep * n, 0.0f});
    const eng::Node* templ = tools.loadTemplate("buff");
    if (!templ) throw std::runtime_error("there is no template \"buff\"");
    for (size_t i = 0; i < pack.size(); ++i) {
        const std::vector<int>& entry = pack[i];
        if (entry.size() < 2) continue;
        const float x = kPackCardStep * (static_cast<float>(i) + 0.5f - n / 2.0f);
        eng::Node* card = tools.setAObject(templ, content, {x, kPackCardY});
        card->setScale({kPackCardScale, kPackCardScale});
        auto* face = card->getComponent<run::buff>();
        if (!face) throw std::runtime_error("the template \"buff\" has no buff card");
        face->initBuff(tools.buffConfig.at(entry[0]), &run_, static_cast<int>(ShowType::Stack), self, entry[1]);
    }
}

void PauseMenu::keys() {
    eng::Ref<eng::Node>& pauseMenu = run_.pauseMenu;
    int& pauseFocus = run_.pauseFocus;
    if (!pauseMenu || !run_.tools || !run_.tools->freeze().holds(FreezeReason::Pause)) return;
    const eng::Input& in = run_.scene()->input();
    using eng::Key;
    // The scene's one focus is the menu's: the arrows, Enter and a pad's d-pad and A reach the
    // menu's buttons through it, so no second focus can press another button with the same key.
    auto* events = run_.node()->getComponentInParent<eng::EventSystem>();
    eng::Node* at = events ? events->focus().focused() : nullptr;
    const int count = static_cast<int>(kPauseButtons.size());
    for (int i = 0; i < count; ++i) {
        const eng::Button* b = buttonAt(*pauseMenu, kPauseButtons[static_cast<size_t>(i)]);
        if (b && b->node() == at) pauseFocus = i;
    }
    if (in.pressed(Key::A) || in.pressed(Key::W)) pauseFocus = (pauseFocus + count - 1) % count;
    if (in.pressed(Key::D) || in.pressed(Key::S) || in.pressed(Key::Tab)) pauseFocus = (pauseFocus + 1) % count;
    eng::Button* focused = buttonAt(*pauseMenu, kPauseButtons[static_cast<size_t>(pauseFocus)]);
    if (!focused) return;
    if (events && at != focused->node()) events->focus().setFocus(focused->node(), true);
    if (eng::Node* focus = pauseMenu->find("focus")) {
        focus->setAnchoredPosition(focused->node()->anchoredPosition());
        focus->setSizeDelta(focused->node()->sizeDelta() + eng::Vec2{16.0f, 16.0f});
    }
    if (in.pressed(Key::Space) || (!events && in.pressed(Key::Enter))) focused->press();
}

void PauseMenu::giveUp() {
    if (!run_.beginEnding()) return;
    Tools& tools = run_.services();
    tools.playAudio(run_.node(), 1, "click", false, run_.effectVolume());
    // The run save can no longer be continued.
    eng::Ref<RunHost>& sc = run_.sc;
    try {
        if (sc) sc->saveStore().set("haveSave", eng::SaveValue(false), SaveReport::failures(sc));
    } catch (const eng::StoreError& e) {
        if (sc) sc->saveFailed(e.what());
    }
    tools.releaseFreeze(FreezeReason::Pause);
    run_.endBack();
}

void PauseMenu::resume() {
    Tools& tools = run_.services();
    tools.playAudio(run_.node(), 1, "click", false, run_.effectVolume());
    tools.releaseFreeze(FreezeReason::Pause);
    if (run_.pauseMenu) run_.pauseMenu->destroy();
    run_.pauseMenu.reset();
    run_.pauseState = false;
    if (run_.isInBattle) run_.changeCursorState(false);
}

void PauseMenu::saveQuit() {
    if (!run_.beginEnding()) return;
    Tools& tools = run_.services();
    tools.playAudio(run_.node(), 1, "click", false, run_.effectVolume());
    // The run save of the last buff choice stays, so the title offers to continue it.
    tools.releaseFreeze(FreezeReason::Pause);
    run_.endBack();
}

}  // namespace danmu
