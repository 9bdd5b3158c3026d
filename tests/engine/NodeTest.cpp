#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/engine/TestComponents.h"

using namespace eng;
using enginetest::Holder;
using enginetest::Recorder;

namespace {
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

TEST(Node, PathLookupFindsDescendantsAndNothingElse) {
    Scene scene;
    Node* ui = scene.createNode("ui");
    Node* coin = ui->createChild("coin");
    Node* num = coin->createChild("num");
    coin->createChild("num");  // a second child of the same name: the first one wins
    EXPECT_EQ(ui->find("coin/num"), num);
    EXPECT_EQ(scene.find("ui/coin/num"), num);
    EXPECT_EQ(ui->find("coin"), coin);
    EXPECT_EQ(ui->find(""), ui);
    EXPECT_EQ(ui->find("coin/missing"), nullptr);
    EXPECT_EQ(ui->find("num"), nullptr);
    EXPECT_EQ(num->path(), "root/ui/coin/num");
}

TEST(Node, ActiveInHierarchyFollowsParents) {
    Scene scene;
    Node* a = scene.createNode("a");
    Node* b = a->createChild("b");
    EXPECT_TRUE(b->activeInHierarchy());
    a->setActive(false);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
}

TEST(Node, WorldTransformComposesRotationScaleAndFacing) {
    Scene scene;
    Node* parent = scene.createNode("danmu");
    parent->setAnchoredPosition({100, 50});  // from the screen's centre, the root's anchor
    expectNear(parent->worldPosition(), {740, 410});
    parent->setRotation(90);
    parent->setScale(2);
    Node* word = parent->createChild("word");
    word->setAnchoredPosition({10, 0});
    // Rotated 90° and doubled: (10, 0) lands 20 px above the parent.
    expectNear(word->worldPosition(), {740, 430});
    EXPECT_NEAR(word->worldRotation(), 90, 1e-3);

    // Facing left mirrors the subtree in x.
    parent->setRotation(0);
    parent->setFacingLeft(true);
    expectNear(word->worldPosition(), {720, 410});

    // setWorldPosition goes through the parent's inverse.
    word->setWorldPosition({700, 410});
    expectNear(word->anchoredPosition(), {20, 0});
}

TEST(Node, AnchoredPositionIsRelativeToTheParentsAnchor) {
    Scene scene;  // root rect = 1280 x 720, pivot at its lower-left
    Node* panel = scene.createNode("panel");
    panel->setAnchors({0, 0}, {1, 1});  // stretched over the screen
    panel->setSizeDelta({0, 0});
    expectNear(panel->size(), {1280, 720});
    expectNear(panel->worldPosition(), {640, 360});

    Node* corner = panel->createChild("corner");
    corner->setAnchor({1, 1});  // top-right of the panel
    corner->setAnchoredPosition({-10, -20});
    expectNear(corner->worldPosition(), {1270, 700});

    // The screen changes size: the corner follows.
    scene.setScreenSize({1920, 1080});
    expectNear(corner->worldPosition(), {1910, 1060});
}

TEST(Node, SetParentKeepsWorldOrTakesTheNewSpace) {
    Scene scene;
    Node* a = scene.createNode("a");
    a->setAnchoredPosition({100, 100});
    Node* b = scene.createNode("b");
    b->setAnchoredPosition({300, 0});
    b->setRotation(90);
    Node* x = a->createChild("x");
    x->setAnchoredPosition({10, 0});
    Vec2 before = x->worldPosition();

    x->setParent(b, true);
    expectNear(x->worldPosition(), before);
    EXPECT_NEAR(x->worldRotation(), 0, 1e-3);
    EXPECT_EQ(x->parent(), b);

    x->setParent(a, false);  // local values stay: it now sits where they put it under a
    expectNear(x->worldPosition(), a->worldPosition() + x->anchoredPosition());
}

TEST(Node, InstantiateCopiesDeepAndRemapsInnerHandles) {
    Scene scene;
    Node* outside = scene.createNode("outside");
    Node* tmpl = scene.createNode("enemy");
    Node* gun = tmpl->createChild("gun");
    auto* h = tmpl->addComponent<Holder>();
    auto* gunHolder = gun->addComponent<Holder>();
    h->count = 7;
    h->text = "boss";
    h->target = gun;
    h->peer = gunHolder;
    h->many = {gun, outside};

    Node* copy = scene.instantiate(*tmpl, nullptr);
    EXPECT_EQ(copy->name(), "enemy(Clone)");
    Node* copyGun = copy->find("gun");
    ASSERT_NE(copyGun, nullptr);
    EXPECT_NE(copyGun, gun);
    auto* ch = copy->getComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->count, 7);
    EXPECT_EQ(ch->text, "boss");
    EXPECT_EQ(ch->target.get(), copyGun);                           // inside: remapped
    EXPECT_EQ(ch->peer.get(), copyGun->getComponent<Holder>());     // components too
    ASSERT_EQ(ch->many.size(), 2u);
    EXPECT_EQ(ch->many[0].get(), copyGun);
    EXPECT_EQ(ch->many[1].get(), outside);                          // outside: kept
    EXPECT_EQ(h->target.get(), gun);                                // source untouched
}

TEST(Node, DestroyIsDeferredAndHandlesGoEmpty) {
    std::vector<std::string> log;  // outlives the scene, which logs on its way out
    Scene scene;
    Node* a = scene.createNode("a");
    Node* child = a->createChild("child");
    auto* r = child->addComponent<Recorder>();
    r->log = &log;
    Ref<Node> ha = a;
    Ref<Node> hc = child;
    Ref<Recorder> hr = r;
    scene.step();
    a->destroy();
    EXPECT_TRUE(ha);  // still there until the end of the step
    EXPECT_TRUE(child->isDestroying());
    scene.step();
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hr);
    EXPECT_EQ(hr.get(), nullptr);
    EXPECT_EQ(scene.find("a"), nullptr);
    EXPECT_EQ(log.back(), "r:destroy");
}

TEST(Component, LifecycleOrderAndUpdatesOnlyWhileActive) {
    std::vector<std::string> log;  // outlives the scene, which logs on its way out
    Scene scene;
    Node* n = scene.createNode("n");
    auto* r = n->addComponent<Recorder>();  // awakes at once
    r->log = &log;
    r->note("added");
    scene.step();
    scene.step();
    n->setActive(false);
    scene.step();
    r->setEnabled(true);
    n->setActive(true);
    r->setEnabled(false);
    scene.step();
    EXPECT_EQ(r->updates, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"r:added", "r:start", "r:update", "r:update"}));
    EXPECT_EQ(n->getComponentInParent<Recorder>(), r);
    EXPECT_EQ(n->createChild("kid")->getComponentInParent<Recorder>(), r);
}

TEST(Component, StartWaitsUntilTheNodeIsActive) {
    std::vector<std::string> log;  // outlives the scene, which logs on its way out
    Scene scene;
    Node* n = scene.createNode("n");
    n->setActive(false);
    n->addComponent<Recorder>()->log = &log;
    scene.advance(3);
    EXPECT_TRUE(log.empty());
    n->setActive(true);
    scene.step();
    EXPECT_EQ(log, (std::vector<std::string>{"r:start", "r:update"}));
}
