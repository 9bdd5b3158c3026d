/*
 * Steps a headless scene frame by frame and checks the black loading screen that Tools::loadBlack
 * plays: fade in, callback at full black, optional tips, fade out, hide. The call starts the
 * sequence, and scene.step() and advance() then move it on, so the expected frames count from the
 * call. Each test builds its own UiScene and shares no state with the others. Further tests cover
 * the picture chosen by tip index, the random draw of tips, a time scale of zero and a missing
 * curtain.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/resource/JsonFieldWriter.h"
#include "engine/resource/Sprite.h"
#include "engine/resource/SpriteAtlas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiSceneFixture.h"

using danmu::test::UiScene;

namespace {

// Needs black to be set and to carry a CanvasGroup, since neither pointer is checked; the first
// test asserts black before calling this.
float curtainAlpha(const UiScene& ui) { return ui.tools->black->getComponent<eng::CanvasGroup>()->alpha(); }

}  // namespace

TEST(Curtain, TemplateIsWiredThroughTheToolsFields) {
    UiScene ui;
    ASSERT_TRUE(ui.tools->black);
    EXPECT_EQ(ui.tools->black->parent(), ui.canvas);
    EXPECT_FALSE(ui.tools->black->activeSelf());
    EXPECT_EQ(curtainAlpha(ui), 0.0f);
    // Stretched over its parent, which is the screen here.
    EXPECT_EQ(ui.tools->black->size(), ui.canvas->size());
    EXPECT_TRUE(ui.tools->blackTipsNode && ui.tools->blackTipsText && ui.tools->blackPlayerImage &&
                ui.tools->blackPlayerFace && ui.tools->blackBuildImage);
    EXPECT_TRUE(ui.tools->blackTipsText->richText());
    // Inspection shows where each handle points.
    ui.tools->blackTipsPool = {"一条提示"};
    // Paths are written relative to the second argument, so the screen's own name is absent from
    // canvas/curtain.
    const nlohmann::json seen = eng::JsonFieldWriter::write(*ui.tools, ui.screen);
    EXPECT_EQ(seen["black"]["ref"], "canvas/curtain");
    EXPECT_EQ(seen["blackPlayerFace"]["ref"], "canvas/curtain/tips/player/face");
    EXPECT_EQ(seen["blackTipsPool"], nlohmann::json::array({"一条提示"}));
}

TEST(Curtain, FollowsItsTimelineWithAndWithoutTips) {
    struct Case {
        bool randomTips;
        int fadeOutFrame;  // the first frame whose alpha is below 1 after the callback
        int goneFrame;     // the frame the curtain is hidden in
    };
    // Alpha first drops below 1 at frame 120 with tips and at frame 60 without; either way the
    // curtain is hidden 30 frames later.
    const Case cases[] = {{true, 120, 150}, {false, 60, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.randomTips ? "with tips" : "without tips");
        UiScene ui;
        ui.tools->blackTipsPool = {"<color=#ff4fa3>弹幕</color>会自动发射"};
        // A picture only the store holds is let go once the screen is black.
        std::weak_ptr<const eng::Sprite> cached = ui.store->sprite("image/ui/back");
        const uint64_t start = ui.scene.clock().frame();
        std::optional<uint64_t> calledAt;
        int calls = 0;
        // Covers what was open before it and what its callback opens.
        ui.tools->showTips("打开于幕布之前", ui.canvas);
        // The last child counts as topmost. The tip opened above and the node made in the callback
        // would otherwise end up over the curtain, so it has to be last both after the call and
        // after the callback.
        auto curtainOnTop = [&] { return ui.canvas->child(ui.canvas->childCount() - 1) == ui.tools->black.get(); };
        ui.tools->loadBlack(
            [&] {
                ++calls;
                calledAt = ui.scene.clock().frame() - start;
                ui.scene.createNode("opened behind the curtain", ui.canvas);
            },
            c.randomTips);
        EXPECT_TRUE(curtainOnTop());
        EXPECT_TRUE(ui.tools->black->activeSelf());
        EXPECT_EQ(ui.tools->blackTipsNode->activeSelf(), c.randomTips);
        if (c.randomTips) {
            EXPECT_EQ(ui.tools->blackTipsText->text(), ui.tools->blackTipsPool[0]);
        }

        std::optional<int> fadeOut, gone;
        for (int frame = 1; frame <= 200; ++frame) {
            ui.scene.step();
            if (frame == 29) {
                EXPECT_FALSE(calledAt);
                EXPECT_LT(curtainAlpha(ui), 1.0f);
            }
            // The frame drawn after the callback is all black.
            if (frame == 30) {
                EXPECT_EQ(curtainAlpha(ui), 1.0f);
                EXPECT_TRUE(curtainOnTop());
            }
            if (frame == 59) {
                EXPECT_FALSE(cached.expired());
            }
            if (frame == 60) {
                EXPECT_TRUE(cached.expired());
            }
            // The curtain is also below 1 while fading in, for instance at frame 29, so frames
            // before the callback must not count as the fade-out.
            if (!fadeOut && calledAt && curtainAlpha(ui) < 1.0f) fadeOut = frame;
            if (!gone && !ui.tools->black->activeSelf()) gone = frame;
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(calledAt, 30u);
        // An optional left empty compares unequal to a number, so a curtain that never fades or
        // hides within the 200 frames fails here.
        EXPECT_EQ(fadeOut, c.fadeOutFrame);
        EXPECT_EQ(gone, c.goneFrame);
        EXPECT_EQ(curtainAlpha(ui), 0.0f);
    }
}

TEST(Curtain, PicturesFollowTheTipIndex) {
    UiScene ui;
    ui.tools->loadAllSprite();
    danmu::Tools& t = *ui.tools;
    eng::Node* player = t.blackPlayerImage.get();
    eng::Node* build = t.blackBuildImage->node();

    // Index 4 gives playerface5: the face number is the index plus one, as index 8 with
    // playerface9 confirms below.
    t.setTipPicture(4);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(build->activeSelf());
    EXPECT_EQ(t.blackPlayerFace->spriteName(), "image/face/face:playerface5");
    EXPECT_EQ(t.blackPlayerFace->sprite(), t.faceImage->sprite("playerface5"));

    t.setTipPicture(11);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_TRUE(build->activeSelf());
    EXPECT_EQ(t.blackBuildImage->spriteName(), "image/qita/qita:darkHole");
    EXPECT_EQ(t.blackBuildImage->sprite(), t.qitaImage->sprite("darkHole"));

    // Past the picture range the index changes no sprite: build is shown with the darkHole left
    // from index 11, and the face keeps playerface5.
    t.setTipPicture(20);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_TRUE(build->activeSelf());
    EXPECT_EQ(t.blackBuildImage->spriteName(), "image/qita/qita:darkHole");
    EXPECT_EQ(t.blackPlayerFace->spriteName(), "image/face/face:playerface5");

    // The ends of both ranges.
    t.setTipPicture(8);
    EXPECT_EQ(t.blackPlayerFace->spriteName(), "image/face/face:playerface9");
    EXPECT_FALSE(build->activeSelf());
    t.setTipPicture(14);
    EXPECT_EQ(t.blackBuildImage->spriteName(), "image/qita/qita:silenced");
    // Setting fire first lets index 15 show that it keeps the previous picture; straight after 14
    // it would still be silenced.
    t.setTipPicture(9);
    EXPECT_EQ(t.blackBuildImage->spriteName(), "image/qita/qita:fire");
    t.setTipPicture(15);
    EXPECT_EQ(t.blackBuildImage->spriteName(), "image/qita/qita:fire");
    EXPECT_FALSE(player->activeSelf());
}

TEST(Curtain, DrawsEveryTipOfTheShippedPool) {
    UiScene ui;
    ui.tools->loadAllJson();
    ASSERT_GE(ui.tools->blackTipsPool.size(), 15u);
    const std::vector<std::string> pool = ui.tools->blackTipsPool;
    std::vector<bool> seen(pool.size(), false);
    // With 15 equally likely tips, 400 draws miss a given one with a chance of (14/15)^400, about
    // one in a trillion.
    for (int call = 0; call < 400; ++call) {
        // No step runs between calls, so the tip text must be set during the call itself, and a
        // new call must be accepted while the last sequence is unfinished.
        ui.tools->loadBlack(nullptr, true);
        const std::string& shown = ui.tools->blackTipsText->text();
        for (size_t i = 0; i < pool.size(); ++i)
            if (pool[i] == shown) seen[i] = true;
    }
    for (size_t i = 0; i < pool.size(); ++i) EXPECT_TRUE(seen[i]) << "tip " << i << " never drawn";
}

TEST(Curtain, AStoppedClockHoldsIt) {
    UiScene ui;
    int calls = 0;
    ui.tools->loadBlack([&] { ++calls; }, false);
    ui.scene.advance(15);
    const float held = curtainAlpha(ui);
    EXPECT_GT(held, 0.0f);
    EXPECT_LT(held, 1.0f);
    ui.scene.clock().setTimeScale(0.0f);
    ui.scene.advance(600);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(curtainAlpha(ui), held);
    EXPECT_TRUE(ui.tools->black->activeSelf());

    ui.scene.clock().setTimeScale(1.0f);
    // The 15 frames before the pause still count: 15 + 15 reaches the callback at 30, and 60 more
    // reach the hide at 90.
    ui.scene.advance(15);
    EXPECT_EQ(calls, 1);
    ui.scene.advance(60);
    EXPECT_FALSE(ui.tools->black->activeSelf());
}

TEST(Curtain, WithoutACurtainItRefuses) {
    UiScene ui;
    ui.tools->black.reset();
    EXPECT_THROW(ui.tools->loadBlack([] {}, false), std::runtime_error);
}
