#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SceneDrawer.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::RunSession;

// The battle screen drawn as a room shows it: the floor inside its rim, the player, the
// self-esteem bar top left and the likes under it. DANMU_SHOT_DIR keeps the picture.
TEST(BattleLook, RoomOnTheFloor) {
    RunSession run;
    fightControl* fc = run.startRun(0, 0, {0, 20, 260});
    fc->setInBattle(true);
    fc->playerNode->setActive(true);
    fc->playerNode->setAnchoredPosition({0, -100});
    fc->playerNow->changeIgnore(ShieldChange::Add, 2);
    fc->playerNow->changeBlood(BloodChange::Damage, 36);
    fc->hud().smallTitleText->node()->setActive(true);
    fc->hud().smallTitleText->setText(fightControl::cornerTitle(1, {"评论区", "楼"}, 1));
    fc->hud().bigTitleText->setText("第1站 评论区");
    fc->hud().bigTitle->getComponent<eng::CanvasGroup>()->setAlpha(1.0f);
    fc->hud().shotNode->setActive(true);
    fc->hud().shotNode->setAnchoredPosition({300, 120});
    run.scene().advance(10);

    eng::SoftwareRenderer renderer(1280, 720);
    eng::SceneDrawer drawer(renderer);
    drawer.render(run.scene());
    if (const char* dir = std::getenv("DANMU_SHOT_DIR")) renderer.savePng(std::string(dir) + "/battle.png");

    // Screen pixels, y from the top. The floor is lighter than the backdrop around the HUD.
    const SDL_Color floor = renderer.pixel(200, 600);
    const SDL_Color backdrop = renderer.pixel(640, 5);
    EXPECT_GT(floor.r + floor.g + floor.b, backdrop.r + backdrop.g + backdrop.b);
    // The heart of the self-esteem bar is red.
    const SDL_Color heart = renderer.pixel(20 + 155 - 128, 14 + 26);
    EXPECT_GT(heart.r, 150);
    EXPECT_LT(heart.g, 120);
}
