#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "combat/BombTarget.h"
#include "combat/bullet.h"
#include "combat/Damageable.h"
#include "combat/word.h"
#include "engine/core/Angles.h"
#include "engine/physics/Contact.h"
#include "engine/render/FontLibrary.h"
#include "engine/ui/Text.h"
#include "tests/run/RunSession.h"

using namespace danmu;

namespace {

float normalized(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d > 359.99f ? 0.0f : d;
}

// A bomb stand-in.
class FakeBomb final : public eng::ComponentOf<FakeBomb>, public combat::BombTarget {
public:
    static constexpr std::string_view kTypeName = "FakeBomb";
    std::vector<int> hits;
    void getDamage(int num) override { hits.push_back(num); }
};

// A run with its battle scene; danmu are made straight from a text or copied from the pools.
class Danmu : public danmu::test::InRun {
protected:
    void SetUp() override {
        startRun(1);
        p->playerNode->setFacingLeft(false);
    }

    combat::bullet* makeDanmu(const std::string& text) {
        eng::Node* n = run->tools().setAObject(run->tools().loadTemplate("bullet"), fc->bulletNode.get(), {0, 0});
        auto* b = n->addComponent<combat::bullet>();
        danmu::bullet record;
        record.word = text;
        b->initBullet(record, fc);
        return b;
    }

    // Aim the weapon at w degrees and fire danmu b at angle a.
    void fire(combat::bullet* b, float w, float a, int tanhaoNum = 0, float pos = 0.0f) {
        p->weaponNode->setRotation(w);
        b->useBullet(p, a, tanhaoNum, pos);
    }

    eng::Node* border(const char* name) { return fc->node()->find(std::string("arena/") + name); }

    // A spent word is out of play: hidden and still (it goes when its danmu goes).
    static bool gone(const combat::word* w) { return !w || (!w->node()->activeInHierarchy() && !w->moveState); }
};

TEST_F(Danmu, TextSplitsIntoWordsThirtyUnitsApart) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"哈,哈", {"哈", "哈"}},
        {"哈,,哈", {"哈", "", "哈"}},
        {"666", {"666"}},
        {"a,", {"a", ""}},
    };
    for (const Case& c : cases) {
        combat::bullet* b = makeDanmu(c.text);
        ASSERT_EQ(b->wordNum, static_cast<int>(c.pieces.size())) << c.text;
        ASSERT_EQ(b->wordList.size(), c.pieces.size()) << c.text;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            eng::Node* w = b->wordList[i]->node();
            EXPECT_EQ(w->getComponent<eng::Text>()->text(), c.pieces[i]) << c.text << " piece " << i;
            EXPECT_FLOAT_EQ(w->anchoredPosition().x, 30.0f * static_cast<float>(i)) << c.text;
            EXPECT_FALSE(b->wordList[i]->moveState);
            EXPECT_FALSE(w->getComponent<eng::Text>()->raycastTarget());
        }
    }
}

TEST_F(Danmu, PlacementFollowsTheAim) {
    // The shooter is 64 × 94: its nearest piece starts past the rect's edge along the flight
    // and half a spacing (15) further.
    struct Case {
        float w, a, pos;
        int pieces;
        float rotation;
        eng::Vec2 offset;  // from the shooter
    } cases[] = {
        // Straight left: upright, its last piece nearest the shooter, 32 + 15 out.
        {180, 180, 0, 3, 0, {-107, 0}},
        {0, 0, 0, 3, 0, {47, 0}},
        // Sideways offsets go at right angles to the flight, (-sin a, cos a).
        {0, 0, 15, 2, 0, {47, 15}},
        // Straight up it clears the head: 47 + 15.
        {90, 90, -30, 2, 90, {30, 62}},
        {45, 45, 30, 2, 45, {21.39360f, 63.82000f}},
        // 270 still counts as leftwards, 90 does not.
        {270, 270, 0, 2, 90, {0, -92}},
        {200, 200, 0, 1, 20, {-46.09532f, -16.77733f}},
    };
    const std::vector<std::string> texts = {"", "a", "a,b", "a,b,c"};
    for (const Case& c : cases) {
        p->node()->setAnchoredPosition({100, -50});
        combat::bullet* b = makeDanmu(texts[static_cast<size_t>(c.pieces)]);
        fire(b, c.w, c.a, 0, c.pos);
        EXPECT_NEAR(normalized(b->node()->rotation()), c.rotation, 1e-3) << "w " << c.w;
        eng::Vec2 at = b->node()->anchoredPosition() - eng::Vec2{100, -50};
        EXPECT_NEAR(at.x, c.offset.x, 1e-3) << "w " << c.w;
        EXPECT_NEAR(at.y, c.offset.y, 1e-3) << "w " << c.w;
        EXPECT_TRUE(b->node()->activeSelf());
        for (auto& w : b->wordList) EXPECT_TRUE(w->moveState);
    }
    // Straight left with three pieces: they stand 107, 77 and 47 units left of the shooter.
    combat::bullet* b = makeDanmu("a,b,c");
    fire(b, 180, 180);
    for (size_t i = 0; i < 3; ++i) {
        eng::Vec2 world = b->wordList[i]->node()->worldPosition() - p->node()->worldPosition();
        EXPECT_NEAR(world.x / run->scene().canvasScale(), -107.0f + 30.0f * static_cast<float>(i), 1e-3);
    }
}

TEST_F(Danmu, EveryPieceStartsClearOfTheShooterAtEveryAim) {
    // Every piece and exclamation mark, its near half included, lies outside the 64 × 94
    // figure, and the nearest touches the clearance: the words never start over the face.
    const float scale = run->scene().canvasScale();
    for (int deg = 0; deg < 360; deg += 15) {
        const float a = static_cast<float>(deg);
        combat::bullet* b = makeDanmu("a,b,c");
        fire(b, a, a, 2);
        const eng::Vec2 along{std::cos(a * eng::kRadiansPerDegree), std::sin(a * eng::kRadiansPerDegree)};
        float nearest = 1e9f;
        for (size_t i = 0; i < b->node()->childCount(); ++i) {
            const eng::Vec2 c = (b->node()->child(i)->worldPosition() - p->node()->worldPosition()) / scale;
            const eng::Vec2 nearEdge = c - along * 15.0f;
            EXPECT_TRUE(std::fabs(nearEdge.x) >= 32.0f - 1e-3f || std::fabs(nearEdge.y) >= 47.0f - 1e-3f)
                << deg << "° piece " << i;
            nearest = std::min(nearest, c.dot(along));
        }
        const float edge = std::min(std::fabs(along.x) > 1e-6f ? 32.0f / std::fabs(along.x) : 1e9f,
                                    std::fabs(along.y) > 1e-6f ? 47.0f / std::fabs(along.y) : 1e9f);
        EXPECT_NEAR(nearest, edge + 15.0f, 1e-2) << deg << "°";
        b->node()->destroy();
    }
}

TEST_F(Danmu, EachPieceOfALongerDanmuFitsItsSpacingAtEveryScale) {
    // Neighbouring pieces stand one spacing apart; a piece drawn wider than that (a bold font
    // a size too big) touches the next, and turned at an angle the two run together.
    static eng::FontLibrary fonts;
    if (!fonts.available()) GTEST_SKIP() << "no font installed";
    const eng::Node* templ = run->tools().loadTemplate("word");
    ASSERT_NE(templ, nullptr);
    const eng::TextStyle style = templ->getComponent<eng::Text>()->style();
    ASSERT_FALSE(run->tools().bulletConfig.empty());
    std::string tooWide;
    int offenders = 0;
    for (const auto& [id, record] : run->tools().bulletConfig) {
        const std::vector<std::string> pieces = record.pieces();
        if (pieces.size() < 2) continue;
        for (const std::string& piece : pieces)
            for (float scale : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f}) {
                const float width = eng::TextLayout::measure(&fonts, piece, style, 0.0f, scale).x;
                if (width <= combat::bullet::kWordSpacing) continue;
                if (++offenders <= 5)
                    tooWide += " danmu " + std::to_string(id) + " \"" + piece + "\" at scale " + std::to_string(scale) +
                               ": " + std::to_string(width) + ";";
            }
    }
    EXPECT_EQ(offenders, 0) << tooWide;
}

TEST_F(Danmu, ExclamationMarksFollowTheLastPieceAndFly) {
    combat::bullet* b = makeDanmu("1,2,3,4,5,6,7");
    fire(b, 0, 0, 2);
    std::vector<float> marks;
    for (size_t i = 0; i < b->node()->childCount(); ++i) {
        eng::Node* n = b->node()->child(i);
        if (n->name() != "tanhao(Clone)") continue;
        marks.push_back(n->anchoredPosition().x);
        EXPECT_TRUE(n->getComponent<combat::word>()->moveState);
        EXPECT_TRUE(n->compareTag("playerBullet"));
    }
    EXPECT_EQ(marks, (std::vector<float>{210, 240}));
    EXPECT_EQ(b->wordList.size(), 7u);
}

TEST_F(Danmu, DamageCriticalAndSpeedComeFromTheShooter) {
    struct Case {
        int damage;
        float critical, shotSpeed;
        int expected;
        float speed;
    } cases[] = {{12, 100, 1, 24, 350}, {12, 0, 1, 12, 350}, {12, 0, 2, 12, 700}};
    for (const Case& c : cases) {
        p->attr.damage = c.damage;
        p->attr.criticalRatio = c.critical;
        p->attr.shotSpeed = c.shotSpeed;
        for (int i = 0; i < 20; ++i) {
            combat::bullet* b = makeDanmu("a");
            fire(b, 0, 0);
            EXPECT_EQ(b->damage, c.expected);
            EXPECT_FLOAT_EQ(b->moveSpeed, c.speed);
        }
    }
}

TEST_F(Danmu, WordsFlyAtTheDanmuSpeedScaledByTheScreen) {
    p->attr.shotSpeed = 2;
    p->node()->setAnchoredPosition({0, 0});
    combat::bullet* b = makeDanmu("a");
    fire(b, 0, 0);
    eng::Node* w = b->wordList[0]->node();
    eng::Vec2 before = w->worldPosition();
    run->scene().advance(6);
    eng::Vec2 moved = w->worldPosition() - before;
    // 700 units a second at 720 pixels: 0.1 s is 70 units, times H / 720 in pixels.
    EXPECT_NEAR(moved.x, 70.0f * run->scene().canvasScale(), 0.05f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3);
}

TEST_F(Danmu, LifetimeGrowsWithRebounds) {
    for (int fantan : {0, 2}) {
        p->attr.fantanNum = fantan;
        combat::bullet* b = makeDanmu("a");
        fire(b, 0, 0);
        eng::Ref<eng::Node> held = b->node();
        const double life = 5.0 * fantan + 5.0;
        run->scene().advance(eng::Scene::stepsFor(life - 0.1));
        EXPECT_TRUE(held) << fantan;
        run->scene().advance(eng::Scene::stepsFor(0.2));
        EXPECT_FALSE(held) << fantan;
    }
}

TEST_F(Danmu, ReboundTurnsAndFlipsByBorder) {
    struct Case {
        const char* border;
        float rotation;  // the word's on screen before
        float after;
        int sideX, sideY;
    } cases[] = {
        {"sky", 30, 150, 1, -1}, {"sky", 0, 180, 1, -1},    {"ground", 330, 90, 1, -1}, {"ground", 180, 0, 1, -1},
        {"wall1", 0, 0, -1, 1},  {"wall1", 30, 330, -1, 1}, {"wall2", 30, 90, -1, 1},   {"wall2", 330, 30, -1, 1},
    };
    p->attr.fantanNum = 1;
    for (const Case& c : cases) {
        combat::bullet* b = makeDanmu("a");
        fire(b, 0, 0);
        b->node()->setRotation(c.rotation);
        combat::word* w = b->wordList[0].get();
        w->onTriggerEnter({border(c.border), nullptr});
        EXPECT_NEAR(normalized(w->node()->worldRotation()), c.after, 1e-2) << c.border << " " << c.rotation;
        EXPECT_EQ(w->sideX, c.sideX) << c.border;
        EXPECT_EQ(w->sideY, c.sideY) << c.border;
        EXPECT_EQ(w->fantanNum, 0);
        EXPECT_TRUE(w->node()->activeSelf());
        // Out of rebounds: the next border contact takes the word out of play.
        w->onTriggerEnter({border(c.border), nullptr});
        EXPECT_TRUE(gone(w));
    }
    // Anything else tagged "ground" costs a rebound and turns nothing.
    p->attr.fantanNum = 2;
    combat::bullet* b = makeDanmu("a");
    fire(b, 30, 30);
    eng::Node* wallPiece = run->scene().createNode("buildingWall", fc->node());
    wallPiece->setTag("ground");
    combat::word* w = b->wordList[0].get();
    w->onTriggerEnter({wallPiece, nullptr});
    EXPECT_EQ(w->fantanNum, 1);
    EXPECT_EQ(w->sideX, 1);
    EXPECT_EQ(w->sideY, 1);
    EXPECT_NEAR(normalized(w->node()->worldRotation()), 30.0f, 1e-3);
}

TEST_F(Danmu, HitsTheFirstEnemyOnlyAndBombsWithTheBossBonus) {
    p->attr.damage = 12;
    p->attr.bossDamage = 0.5f;
    player* boss = enemyCombatant(true);
    eng::Node* part = run->scene().createNode("body", boss->node());  // a collider below the enemy
    part->setTag("enemy");
    player* hater = enemyCombatant(false);
    eng::Node* bomb = run->scene().createNode("bomb", fc->node());
    bomb->setTag("bomb");
    auto* bombHit = bomb->addComponent<FakeBomb>();

    combat::bullet* b = makeDanmu("a,b,c");
    fire(b, 0, 0);
    combat::word* first = b->wordList[0].get();
    first->onTriggerEnter({part, nullptr});
    first->onTriggerEnter({hater->node(), nullptr});  // same frame: already spent
    EXPECT_TRUE(gone(first));
    b->wordList[1]->onTriggerEnter({hater->node(), nullptr});
    b->wordList[2]->onTriggerEnter({bomb, nullptr});
    EXPECT_TRUE(gone(b->wordList[2].get()));
    EXPECT_EQ(boss->attr.bloodNow, 100 - 18);
    EXPECT_EQ(hater->attr.bloodNow, 100 - 12);
    EXPECT_EQ(bombHit->hits, std::vector<int>{18});
}

TEST_F(Danmu, SetBulletFillsEachSlotOnceWithItsLength) {
    const auto& pools = run->tools().constRow().bulletPool;
    fc->bulletPool.assign(fightControl::maxWordNum, {});
    fc->setBullet(0);
    fc->setBullet(-3);
    for (const auto& slot : fc->bulletPool) EXPECT_TRUE(slot.empty());
    for (int k = 0; k < fightControl::maxWordNum; ++k) {
        fc->setBullet(k + 1);
        fc->setBullet(k + 1);  // built already: nothing more
        const auto& slot = fc->bulletPool[static_cast<size_t>(k)];
        ASSERT_EQ(slot.size(), pools[static_cast<size_t>(k)].size()) << "slot " << k;
        for (size_t i = 0; i < slot.size(); ++i) {
            auto* b = slot[i]->getComponent<combat::bullet>();
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->id, pools[static_cast<size_t>(k)][i]);
            EXPECT_EQ(b->wordNum, k + 1);
            EXPECT_EQ(b->wordList.size(), static_cast<size_t>(k + 1));
            EXPECT_FALSE(slot[i]->activeSelf());
            EXPECT_EQ(slot[i]->parent(), fc->bulletNode.get());
            EXPECT_EQ(slot[i]->anchoredPosition(), (eng::Vec2{10000, 10000}));
        }
    }
    // Longer danmu share the last slot.
    fc->bulletPool.assign(fightControl::maxWordNum, {});
    fc->setBullet(9);
    for (int k = 0; k < fightControl::maxWordNum - 1; ++k) EXPECT_TRUE(fc->bulletPool[static_cast<size_t>(k)].empty());
    EXPECT_FALSE(fc->bulletPool.back().empty());
}

TEST_F(Danmu, RoomBuildsThePoolsOfTheLengthsThePlayerFires) {
    p->attr.wordNum = 9;
    p->attr.word0 = 1;
    p->attr.word45 = 0;
    p->attr.word90 = 3;
    p->attr.word135 = 3;
    run->scene().advance(eng::Scene::stepsFor(1.6));  // the banner, then the first room
    ASSERT_EQ(fc->room, 1);
    std::vector<bool> built;
    for (const auto& slot : fc->bulletPool) built.push_back(!slot.empty());
    EXPECT_EQ(built, (std::vector<bool>{true, false, true, false, false, false, true}));
}

TEST_F(Danmu, CopiedDanmuFliesAndReboundsInTheArena) {
    run->scene().advance(eng::Scene::stepsFor(1.6));  // the first room's pools
    ASSERT_FALSE(fc->bulletPool[1].empty());
    p->attr.fantanNum = 1;
    p->attr.shotSpeed = 1;
    // Its first piece starts 62 units above the shooter, 400 units below the sky's inner edge.
    p->node()->setAnchoredPosition({0, -162});
    eng::Node* copy = run->scene().instantiate(*fc->bulletPool[1][0].get(), fc->bulletNode.get());
    auto* b = copy->getComponent<combat::bullet>();
    ASSERT_NE(b, nullptr);
    // The copy holds its own words, not the pool's.
    ASSERT_EQ(b->wordList.size(), 2u);
    EXPECT_EQ(b->wordList[0]->node()->parent(), copy);
    fire(b, 90, 90);  // straight up
    eng::Ref<combat::word> w = b->wordList[1];
    eng::Ref<eng::Node> held = copy;
    const float startY = w->node()->anchoredPosition().x;  // rotated 90: local x runs up
    run->scene().advance(eng::Scene::stepsFor(1.0));
    EXPECT_NEAR(w->node()->anchoredPosition().x - startY, 350.0f, 1.0f);
    EXPECT_EQ(w->sideY, 1);
    run->scene().advance(eng::Scene::stepsFor(0.5));  // past the sky: turned back down
    ASSERT_TRUE(w);
    EXPECT_EQ(w->sideY, -1);
    EXPECT_EQ(w->fantanNum, 0);
    EXPECT_LT(w->node()->anchoredPosition().x - startY, 400.0f);
    run->scene().advance(eng::Scene::stepsFor(2.0));  // down to the ground: no rebound left
    EXPECT_TRUE(gone(w.get()));
    EXPECT_TRUE(gone(b->wordList[0].get()));
    EXPECT_TRUE(held);  // the danmu itself lives 10 s
    run->scene().advance(eng::Scene::stepsFor(7.0));
    EXPECT_FALSE(held);
    // The pool's prepared danmu is untouched.
    EXPECT_FALSE(fc->bulletPool[1][0]->activeSelf());
}

}  // namespace

namespace {

// What shows of a fired danmu and its words in play, one line each (hidden words left out).
std::vector<std::string> describe(const eng::Node& n) {
    auto line = [](const eng::Node& x) {
        char buf[160];
        const eng::Vec2 at = x.anchoredPosition();
        std::snprintf(buf, sizeof buf, "%s at %.2f,%.2f turned %.2f", x.name().c_str(), static_cast<double>(at.x),
                      static_cast<double>(at.y), static_cast<double>(x.rotation()));
        return std::string(buf);
    };
    std::vector<std::string> out;
    const auto* b = n.getComponent<combat::bullet>();
    out.push_back(line(n) + " id " + std::to_string(b->id) + " " + b->word + " damage " + std::to_string(b->damage) +
                  " speed " + std::to_string(b->moveSpeed) + " angle " + std::to_string(b->angle) + " rebounds " +
                  std::to_string(b->fantanNum) + (n.activeSelf() ? "" : " hidden"));
    for (size_t i = 0; i < n.childCount(); ++i) {
        const eng::Node& c = *n.child(i);
        const auto* w = c.getComponent<combat::word>();
        if (!c.activeSelf() || !w) continue;
        out.push_back(line(c) + " '" + c.getComponent<eng::Text>()->text() + "' side " + std::to_string(w->sideX) +
                      "," + std::to_string(w->sideY) + " rebounds " + std::to_string(w->fantanNum) +
                      (w->moveState ? " flying" : "") + (w->haveTouch ? " spent" : "") +
                      (w->bullet.get() == b ? "" : " of another danmu"));
    }
    return out;
}

}  // namespace

TEST_F(Danmu, ADanmuWhoseTimeIsUpIsFiredAgainAsAFreshCopy) {
    run->scene().advance(eng::Scene::stepsFor(1.6));  // the first room
    emptyTheRoom();
    fc->setBullet(7);
    const auto& slot = fc->bulletPool[6];
    ASSERT_GE(slot.size(), 2u);
    const auto* first = slot[0]->getComponent<combat::bullet>();
    const auto* second = slot[1]->getComponent<combat::bullet>();
    p->attr.fantanNum = 0;  // lives 5 s; its words go at the first border they meet
    p->attr.criticalRatio = 0;
    p->jiaoxieState = true;  // muted: no volleys of its own to come back as spares
    p->node()->setAnchoredPosition({0, -100});

    p->weaponNode->setRotation(0);
    combat::bullet* a = fc->danmuRecycler.copyOf(*first, *fc->bulletNode);
    ASSERT_NE(a, nullptr);
    eng::Ref<combat::bullet> held(a);
    a->useBullet(p, 0, 2, 15);
    run->scene().advance(eng::Scene::stepsFor(4.0));  // at the wall by now
    for (const auto& w : a->wordList) EXPECT_TRUE(gone(w.get()));
    run->scene().advance(eng::Scene::stepsFor(1.1));
    // Its time is up: kept hidden, off the projectile parent, instead of destroyed.
    ASSERT_TRUE(held);
    EXPECT_FALSE(a->node()->activeSelf());
    EXPECT_FALSE(a->node()->isDestroying());
    EXPECT_NE(a->node()->parent(), fc->bulletNode.get());
    EXPECT_EQ(fc->danmuRecycler.spareCount(), 1u);

    // Fired again as a copy of another seven-piece danmu, elsewhere, with one mark: the same
    // as a copy made afresh, and it flies the same.
    p->weaponNode->setRotation(200);
    combat::bullet* again = fc->danmuRecycler.copyOf(*second, *fc->bulletNode);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->node()->parent(), fc->bulletNode.get());
    EXPECT_EQ(fc->danmuRecycler.spareCount(), 0u);
    again->useBullet(p, 200, 1, -15);
    eng::Node* fresh = run->scene().instantiate(*second->node(), fc->bulletNode.get());
    fresh->getComponent<combat::bullet>()->useBullet(p, 200, 1, -15);
    EXPECT_EQ(describe(*again->node()), describe(*fresh));
    EXPECT_EQ(describe(*again->node()).size(), 9u);  // the danmu, seven words, one mark
    run->scene().advance(eng::Scene::stepsFor(0.5));
    EXPECT_EQ(describe(*again->node()), describe(*fresh));

    // A danmu that lost a word for good (something destroyed it) is not taken back.
    again->wordList[3]->node()->destroy();
    run->scene().advance(eng::Scene::stepsFor(5.0));
    EXPECT_FALSE(held);
    EXPECT_EQ(fc->danmuRecycler.spareCount(), 0u);
}
