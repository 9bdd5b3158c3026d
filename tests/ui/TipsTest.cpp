/*
 * Checks the short notices that Tools::showTips puts under a parent node: their fade and lifetime,
 * a bubble that widens for long text, and a parent destroyed early. Scene steps drive them, 60 to
 * the second, and they go without a further call. The routine count shows that nothing keeps
 * running afterwards.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiSceneFixture.h"

using danmu::test::UiScene;

namespace {

float alphaOf(const eng::Node& tip) { return tip.getComponent<eng::CanvasGroup>()->alpha(); }

}  // namespace

TEST(Tips, ThreeTipsInOneFrameFadeTogetherAndVanishAfterThreeSeconds) {
    UiScene ui;
    const char* const texts[] = {"咖啡豆不足", "赞数不足", "当前没有广告"};
    std::vector<eng::Ref<eng::Node>> tips;
    for (const char* s : texts) tips.emplace_back(ui.tools->showTips(s, ui.canvas));
    std::set<eng::Node*> distinct;
    for (size_t i = 0; i < tips.size(); ++i) {
        distinct.insert(tips[i].get());
        EXPECT_EQ(tips[i]->parent(), ui.canvas);
        EXPECT_EQ(tips[i]->anchoredPosition(), eng::Vec2(0, 200));
        EXPECT_EQ(tips[i]->find("text")->getComponent<eng::Text>()->text(), texts[i]);
    }
    EXPECT_EQ(distinct.size(), 3u);

    struct Mark {
        int frames;  // since the call
        float alpha;
    };
    // Opaque at frame 60, half at 90 and clear at 120, as a linear fade gives; the node then stays
    // invisible until frame 180. The tolerance of 0.02 used below allows one frame of that fade,
    // 1/60.
    const Mark marks[] = {{60, 1.0f}, {90, 0.5f}, {120, 0.0f}, {179, 0.0f}};
    int done = 0;
    for (const Mark& m : marks) {
        // Marks count from the call, so the difference is advanced: 60, 30, 30 and 59 frames.
        ui.scene.advance(m.frames - done);
        done = m.frames;
        for (auto& tip : tips) {
            ASSERT_TRUE(tip) << "gone early, at frame " << m.frames;
            EXPECT_NEAR(alphaOf(*tip), m.alpha, 0.02f) << "frame " << m.frames;
        }
    }
    ui.scene.step();  // 3 s
    for (auto& tip : tips) EXPECT_FALSE(tip);
    EXPECT_EQ(ui.scene.routines().count(), 0u);
}

TEST(Tips, ALongNoticeWidensItsBubble) {
    UiScene ui;
    eng::Node* shortTip = ui.tools->showTips("赞数不足", ui.canvas);
    eng::Node* longTip = ui.tools->showTips("今天看广告领咖啡豆的次数已经用完了，明天再来吧", ui.canvas);
    const float base = ui.tools->loadTemplate("tips")->sizeDelta().x;
    EXPECT_EQ(shortTip->sizeDelta().x, base);
    EXPECT_GT(longTip->sizeDelta().x, base);
    EXPECT_GE(longTip->sizeDelta().x, longTip->find("text")->getComponent<eng::Text>()->preferredSize().x);
}

TEST(Tips, ATipWhoseParentGoesEndsQuietly) {
    UiScene ui;
    eng::Node* room = ui.scene.createNode("room", ui.canvas);
    eng::Ref<eng::Node> tip(ui.tools->showTips("房间关闭", room));
    ui.scene.advance(30);
    room->destroy();
    ui.scene.step();
    EXPECT_FALSE(tip);
    // Runs past frame 180, when the tip would have ended by itself, so a routine that failed on
    // the destroyed node would show.
    ui.scene.advance(200);
    EXPECT_EQ(ui.scene.routines().count(), 0u);
}
