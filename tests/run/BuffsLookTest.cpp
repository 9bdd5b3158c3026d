#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneDrawer.h"
#include "run/buff.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::RunSession;

namespace {

// Draw the scene; DANMU_SHOT_DIR keeps the picture under the name.
eng::SoftwareRenderer& draw(RunSession& run, eng::SoftwareRenderer& renderer, const std::string& name) {
    run.scene().advance(2);
    eng::SceneDrawer drawer(renderer);
    drawer.render(run.scene());
    if (const char* dir = std::getenv("DANMU_SHOT_DIR")) renderer.savePng(std::string(dir) + "/" + name + ".png");
    return renderer;
}

int brightness(SDL_Color c) { return c.r + c.g + c.b; }

}  // namespace

// The buff choice, long announcements and an event as they are drawn at 1280 × 720 and on a
// phone: cards stand where the row puts them, over the dimmed arena. DANMU_SHOT_DIR keeps them.
TEST(BuffsLook, ChoiceAnnouncementsAndEvent) {
    for (const auto profile : {eng::PlatformProfile::Desktop, eng::PlatformProfile::Phone}) {
        const std::string suffix = profile == eng::PlatformProfile::Desktop ? "" : "-phone";
        RunSession run(profile);
        fightControl* fc = run.startRun(1);
        run.scene().advance(eng::Scene::stepsFor(3.0));
        for (auto& foe : fc->enemyGroupNow) foe->node()->destroy();
        fc->enemyGroupNow.clear();
        fc->placeAt(fc->station, 1);
        fc->setChoice({1, 4, 16}, {0, -1, 2});
        fc->chooseAbuff(1);
        eng::SoftwareRenderer renderer(1280, 720);
        const SDL_Color empty = draw(run, renderer, "choice" + suffix).pixel(640, 690);
        // The middle card's background (screen pixels, y from the top: 360 - 70 - 60).
        EXPECT_NE(brightness(renderer.pixel(640, 230)), brightness(empty));
        fc->choiceView.button->destroy();
        for (auto& card : fc->choiceView.cards) card->destroy();
        for (auto& card : fc->choiceView.events)
            if (card) card->destroy();
        fc->choiceView.title->destroy();

        fc->showEvent(1);
        draw(run, renderer, "event" + suffix);
        fc->node()->find("dialog(Clone)")->destroy();

        for (const size_t n : {size_t{4}, size_t{10}}) {
            std::vector<int> ids;
            for (size_t i = 0; i < n; ++i) ids.push_back(100 + static_cast<int>(i));
            fc->showEnemyNewBuff(ids, {}, false);
            draw(run, renderer, "announce" + std::to_string(n) + suffix);
            // The first card stands at -420 (screen x 220).
            EXPECT_NE(brightness(renderer.pixel(220, 230)), brightness(empty));
            fc->enemyBuffView.cards[n / 2]->getComponent<run::buff>()->PointerEnter();
            if (n == 10) draw(run, renderer, "announce10-hover" + suffix);
            fc->enemyBuffView.cards[n / 2]->getComponent<run::buff>()->PointerExit();
            fc->enemyBuffView.button->getComponent<eng::Button>()->press();
        }
    }
}
