#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::RunSession;

namespace {

// A run in battle with the player shown, as a room has it.
class PlayerHealth : public danmu::test::InRun {
protected:
    void SetUp() override {
        startRun(1);
        fc->playerNode->setActive(true);
        fc->setInBattle(true);
    }

    // The live floating tips over the player.
    std::vector<std::string> tips() const {
        std::vector<std::string> out;
        eng::Node& n = *p->node();
        for (size_t i = 0; i < n.childCount(); ++i)
            if (n.child(i)->name() == "bloodTip(Clone)" && !n.child(i)->isDestroying()) {
                std::vector<eng::Text*> texts;
                n.child(i)->getComponentsInChildren(texts);
                // A tip without a Text counts as an empty string, so the number of entries stays
                // the number of tips.
                out.push_back(texts.empty() ? "" : texts[0]->text());
            }
        return out;
    }
    eng::Color figureColor() const { return p->playerNode->getComponent<eng::Image>()->color(); }
};

}  // namespace

TEST(PlayerInit, KeycapBonuses) {
    struct Case {
        std::vector<int> base;
        int damage;
        int blood;
        const char* text;
    };
    const Case cases[] = {{{0, 0, 40}, 10, 100, "100/100"}, {{5, 20, 0}, 15, 120, "120/120"}};
    for (const Case& c : cases) {
        RunSession run;
        fightControl* fc = run.startRun(1, 0, c.base);
        const Attr& a = fc->playerNow->attr;
        EXPECT_EQ(a.damage, c.damage);
        EXPECT_EQ(a.damageBase, c.damage);
        EXPECT_EQ(a.bloodMax, c.blood);
        EXPECT_EQ(a.bloodMaxBase, c.blood);
        EXPECT_EQ(a.bloodNow, c.blood);
        EXPECT_EQ(fc->hud().bloodText->text(), c.text);
        player* p = fc->playerNow.get();
        EXPECT_EQ(p->pe, 0);
        EXPECT_EQ(p->trueMoveSpeed, a.moveSpeed);
        ASSERT_TRUE(p->playerNode && p->ignoreNode && p->weaponNode && p->line && p->cdBar);
        EXPECT_TRUE(p->line->activeSelf());
        EXPECT_TRUE(p->weaponNode->activeSelf());
        // Footsteps loop on the player's own object, silent while standing.
        ASSERT_TRUE(p->walkAudio);
        EXPECT_EQ(p->walkAudio->node(), p->node());
        EXPECT_TRUE(p->walkAudio->loop());
        EXPECT_EQ(p->walkAudio->volume(), 0.0f);
    }
}

TEST_F(PlayerHealth, ChangeBloodCases) {
    struct Case {
        const char* what;
        int now, max, shields;
        float hurt;
        int type, num;
        int expectNow, expectMax, expectShields;
        std::optional<std::string> tip;
        const char* sound;  // on the run controller, or on the player for "lostProtect"
        bool tinted;
        float hurtSRatio;
    };
    const Case cases[] = {
        {"damage", 100, 100, 0, 0.0f, 0, 12, 88, 100, 0, "-12", "damage", true, 0.0f},
        {"shield takes the hit", 100, 100, 2, 0.0f, 0, 30, 100, 100, 1, std::nullopt, "lostProtect", false, 0.0f},
        {"fatal damage", 100, 100, 0, 0.0f, 0, 150, -50, 100, 0, std::nullopt, "damage", true, 0.0f},
        {"heal capped", 90, 100, 0, 0.0f, 1, 40, 100, 100, 0, "+40", "heal", false, 0.0f},
        {"raise the maximum", 50, 100, 0, 0.0f, 2, 20, 70, 120, 0, std::nullopt, "heal", false, 0.0f},
        {"lower the maximum", 100, 120, 0, 0.0f, 3, 30, 90, 90, 0, std::nullopt, nullptr, false, 0.0f},
        {"lower below zero", 50, 80, 0, 0.0f, 3, 100, -20, -20, 0, std::nullopt, nullptr, false, 0.0f},
        {"other type", 60, 100, 0, 0.01f, 7, 5, 60, 100, 0, std::nullopt, nullptr, false, 0.4f},
        {"fire rate from missing esteem", 80, 100, 0, 0.01f, 0, 20, 60, 100, 0, "-20", "damage", true, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        p->attr.bloodNow = c.now;
        p->attr.bloodMax = c.max;
        p->attr.shotSpeedHurt = c.hurt;
        if (c.shields > 0) p->changeIgnore(ShieldChange::Add, c.shields);
        p->changeBlood(static_cast<BloodChange>(c.type), c.num);
        EXPECT_EQ(p->attr.bloodNow, c.expectNow);
        EXPECT_EQ(p->attr.bloodMax, c.expectMax);
        EXPECT_EQ(p->attr.ignoreNum, c.expectShields);
        EXPECT_FLOAT_EQ(p->attr.hurtSRatio, c.hurtSRatio);
        auto shown = tips();
        if (c.tip) EXPECT_EQ(shown, std::vector<std::string>{*c.tip});
        else EXPECT_TRUE(shown.empty());
        for (const char* sound : {"damage", "heal", "lostProtect"}) {
            const eng::Node& on = std::string(sound) == "lostProtect" ? *p->node() : *fc->node();
            const bool expected = c.sound && std::string(c.sound) == sound;
            EXPECT_EQ(run->playing(on, sound), expected ? 1 : 0) << sound;
        }
        const bool grey = figureColor().r < 0.99f;
        EXPECT_EQ(grey, c.tinted);
        // The bar and the text follow every change.
        const float ratio = static_cast<float>(c.expectNow) / static_cast<float>(c.expectMax);
        if (c.expectMax > 0) {
            EXPECT_FLOAT_EQ(fc->hud().bloodBar->scale().x, ratio > 0 ? ratio : 0.0f);
        }
        EXPECT_EQ(fc->hud().bloodBar->scale().y, 1.0f);
        EXPECT_EQ(fc->hud().bloodText->text(), std::to_string(c.expectNow) + "/" + std::to_string(c.expectMax));
    }
}

TEST_F(PlayerHealth, TintFadesBackOnlyWhileAlive) {
    p->changeBlood(BloodChange::Damage, 10);
    EXPECT_LT(figureColor().r, 0.99f);
    run->scene().advance(eng::Scene::stepsFor(0.1));
    EXPECT_EQ(figureColor().r, 1.0f);
    // Outside battle no routine starts: the grey stays.
    fc->setInBattle(false);
    p->changeBlood(BloodChange::Damage, 10);
    run->scene().advance(eng::Scene::stepsFor(0.2));
    EXPECT_LT(figureColor().r, 0.99f);
    EXPECT_TRUE(tips().size() <= 1u);  // no tip for the hit outside battle
}

TEST_F(PlayerHealth, TipFloatsUpAndGoes) {
    p->changeBlood(BloodChange::Heal, 5);
    eng::Node* tip = p->node()->child("bloodTip(Clone)");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->anchoredPosition().y, 90.0f);
    run->scene().advance(eng::Scene::stepsFor(0.5));
    EXPECT_GT(tip->anchoredPosition().y, 90.0f);
    // After 1.1 s in all the node may be gone, so the check goes through tips() and no longer
    // through the pointer.
    run->scene().advance(eng::Scene::stepsFor(0.6));
    EXPECT_TRUE(tips().empty());
}

TEST_F(PlayerHealth, ShieldsOnlyWhileShown) {
    p->changeIgnore(ShieldChange::Add, 2);
    EXPECT_TRUE(p->ignoreNode->activeSelf());
    std::vector<eng::Text*> texts;
    p->ignoreNode->getComponentsInChildren(texts);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0]->text(), "2");
    p->changeBlood(BloodChange::Damage, 30);
    // The same Text is read again: a used shield rewrites the number in place.
    EXPECT_EQ(texts[0]->text(), "1");
    EXPECT_EQ(p->attr.bloodNow, 100);
    // Hidden between rooms, a hit goes to self-esteem.
    fc->playerNode->setActive(false);
    p->changeBlood(BloodChange::Damage, 30);
    EXPECT_EQ(p->attr.bloodNow, 70);
    EXPECT_EQ(p->attr.ignoreNum, 1);
    p->changeIgnore(ShieldChange::Remove, 1);
    EXPECT_FALSE(p->ignoreNode->activeSelf());
}

TEST_F(PlayerHealth, EffectsAddUpAndKnockbackEnds) {
    p->getEffect(HitEffect::Slow, 3.0f);
    p->getEffect(HitEffect::Slow, 3.0f);
    EXPECT_FLOAT_EQ(p->schJiansu, 6.0f);
    EXPECT_EQ(tips(), (std::vector<std::string>{"被减速", "被减速"}));
    fc->hud().shotNode->setActive(true);
    p->getEffect(HitEffect::Mute, 2.0f);
    EXPECT_FLOAT_EQ(p->schJiaoxie, 2.0f);
    EXPECT_FALSE(fc->hud().shotNode->activeSelf());
    EXPECT_FALSE(p->line->activeSelf());
    p->getEffect(static_cast<HitEffect>(5), 1.0f);
    EXPECT_FLOAT_EQ(p->schJiansu, 6.0f);

    p->touchVx = 40.0f;
    p->touchVy = -10.0f;
    p->backTouch(0.1f);
    EXPECT_TRUE(p->backTouchRoutine);
    EXPECT_EQ(p->touchVx, 40.0f);
    run->scene().advance(eng::Scene::stepsFor(0.15));
    EXPECT_EQ(p->touchVx, 0.0f);
    EXPECT_EQ(p->touchVy, 0.0f);
}
