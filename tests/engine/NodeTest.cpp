#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "tests/engine/LogCapture.h"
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

TEST(Node, ActiveInHierarchyFollowsEveryMoveAndTheComponentsWithIt) {
    // The flags are kept, not worked out when asked: every way a subtree can change its
    // parents' state must reach the deepest node and its components.
    Scene scene;
    Node* shelf = scene.createNode("shelf");
    shelf->setActive(false);
    Node* stage = scene.createNode("stage");
    Node* danmu = scene.createNode("danmu");
    Node* word = danmu->createChild("group")->createChild("word");
    auto* r = word->addComponent<Recorder>();
    auto expectActive = [&](bool active, const char* when) {
        EXPECT_EQ(word->activeInHierarchy(), active) << when;
        EXPECT_EQ(r->isActiveAndEnabled(), active) << when;
    };
    danmu->setParent(shelf);
    expectActive(false, "moved under a hidden node");
    danmu->setParent(stage, true);
    expectActive(true, "moved back out");
    stage->setActive(false);
    expectActive(false, "a grandparent hidden");
    std::unique_ptr<Node> detached = stage->detachChild(danmu);
    expectActive(true, "detached: its own root");
    shelf->adoptChild(std::move(detached));
    expectActive(false, "adopted by a hidden node");
    shelf->setActive(true);
    word->setActive(false);
    word->setActive(true);
    expectActive(true, "all shown again");
    r->setEnabled(false);
    EXPECT_TRUE(word->activeInHierarchy());
    EXPECT_FALSE(r->isActiveAndEnabled());
    r->setEnabled(true);
    Node* copy = scene.instantiate(*danmu, scene.find("stage"));
    EXPECT_FALSE(copy->find("group/word")->getComponent<Recorder>()->isActiveAndEnabled())
        << "a copy under a hidden node";
    danmu->destroy();
    EXPECT_FALSE(r->isActiveAndEnabled()) << "being destroyed";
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

TEST(Node, TheCurrentWorldMatrixIsTheKeptOneToTheBit) {
    // currentWorldMatrix works a plain node out on its own, without keeping it: it must give
    // what worldMatrix gives, whatever the transform, and follow every change of it.
    struct Case {
        const char* what;
        void (*set)(Node& parent, Node& node);
    };
    const Case cases[] = {
        {"plain", [](Node&, Node&) {}},
        {"turned", [](Node&, Node& n) { n.setRotation(30); }},
        {"turned back", [](Node&, Node& n) { n.setRotation(30), n.setRotation(0); }},
        {"scaled",
         [](Node&, Node& n) {
             n.setScale({2, 0.5f});
         }},
        {"mirrored", [](Node&, Node& n) { n.setFacingLeft(true); }},
        {"anchored to a corner",
         [](Node&, Node& n) {
             n.setAnchor({1, 1});
         }},
        {"stretched",
         [](Node&, Node& n) {
             n.setAnchors({0, 0}, {1, 1});
         }},
        {"parent's pivot off centre",
         [](Node& p, Node&) {
             p.setPivot({0, 1});
         }},
        {"parent turned and scaled", [](Node& p, Node&) { p.setRotation(-40), p.setScale(3); }},
        {"own pivot moved",
         [](Node&, Node& n) {
             n.setPivot({0, 0});
         }},
        {"moved keeping its place", [](Node& p, Node& n) { n.setParent(p.parent()), n.setParent(&p, true); }},
        {"under the root", [](Node& p, Node& n) { n.setParent(p.parent()); }},
    };
    for (const Case& c : cases) {
        Scene scene;
        Node* parent = scene.createNode("danmu");
        parent->setSizeDelta({200, 60});
        parent->setAnchoredPosition({-120.5f, 33.25f});
        parent->setRotation(10);
        Node* node = parent->createChild("word");
        c.set(*parent, *node);
        node->setAnchoredPosition({17.75f, -4.5f});
        const Affine current = node->currentWorldMatrix();
        const Affine& kept = node->worldMatrix();
        EXPECT_EQ(current.a, kept.a) << c.what;
        EXPECT_EQ(current.b, kept.b) << c.what;
        EXPECT_EQ(current.c, kept.c) << c.what;
        EXPECT_EQ(current.d, kept.d) << c.what;
        EXPECT_EQ(current.tx, kept.tx) << c.what;
        EXPECT_EQ(current.ty, kept.ty) << c.what;
        // Moved again after it was kept: both follow.
        node->setAnchoredPosition({-3, 8});
        const Affine again = node->currentWorldMatrix();
        EXPECT_EQ(again.tx, node->worldMatrix().tx) << c.what;
        EXPECT_EQ(again.ty, node->worldMatrix().ty) << c.what;
    }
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
    EXPECT_EQ(ch->target.get(), copyGun);                        // inside: remapped
    EXPECT_EQ(ch->peer.get(), copyGun->getComponent<Holder>());  // components too
    ASSERT_EQ(ch->many.size(), 2u);
    EXPECT_EQ(ch->many[0].get(), copyGun);
    EXPECT_EQ(ch->many[1].get(), outside);  // outside: kept
    EXPECT_EQ(h->target.get(), gun);        // source untouched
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

// Logs its label on every update and can show or hide another node while updating.
class Shower final : public ComponentOf<Shower> {
public:
    static constexpr std::string_view kTypeName = "Shower";
    std::vector<std::string>* log = nullptr;
    std::string label;
    Node* target = nullptr;
    bool show = true;
    void update(float) override {
        log->push_back(label);
        if (Node* t = std::exchange(target, nullptr)) t->setActive(show);
    }
};

TEST(Component, UpdatesKeepTheirOrderWhileComponentsLeaveAndComeBack) {
    std::vector<std::string> log;
    Scene scene;
    Node* nodes[4];
    Shower* showers[4];
    for (int i = 0; i < 4; ++i) {
        nodes[i] = scene.createNode(std::string(1, static_cast<char>('a' + i)));
        showers[i] = nodes[i]->addComponent<Shower>();
        showers[i]->log = &log;
        showers[i]->label = nodes[i]->name();
    }
    auto stepLog = [&] {
        log.clear();
        scene.step();
        std::string out;
        for (const std::string& l : log) out += l;
        return out;
    };
    EXPECT_EQ(stepLog(), "abcd");
    nodes[1]->setActive(false);
    showers[2]->setEnabled(false);
    EXPECT_EQ(stepLog(), "ad");
    EXPECT_EQ(scene.updatingCount(), 2u);  // the switched-off ones left the list
    nodes[1]->setActive(true);
    showers[2]->setEnabled(true);
    EXPECT_EQ(stepLog(), "abcd") << "back in their places, not at the end";

    // Shown during the updates: one whose place is still ahead runs in this step, one whose
    // place has passed from the next step on.
    nodes[3]->setActive(false);
    nodes[0]->setActive(false);
    EXPECT_EQ(stepLog(), "bc");
    showers[1]->target = nodes[3];
    showers[2]->target = nodes[0];
    EXPECT_EQ(stepLog(), "bcd");
    EXPECT_EQ(stepLog(), "abcd");
    // Hidden during the updates: a later one no longer runs in this step.
    showers[0]->target = nodes[2];
    showers[0]->show = false;
    EXPECT_EQ(stepLog(), "abd");
}

// An interface that is no component, found on components that implement it.
struct Named {
    virtual ~Named() = default;
    virtual std::string title() const = 0;
};
class Plate final : public ComponentOf<Plate>, public Named {
public:
    static constexpr std::string_view kTypeName = "Plate";
    std::string title() const override { return "plate"; }
};

TEST(Component, GetComponentFindsExactTypesBasesAndInterfaces) {
    Scene scene;
    Node* parent = scene.createNode("parent");
    auto* plate = parent->addComponent<Plate>();
    Node* child = parent->createChild("child");
    auto* holder = child->addComponent<Holder>();
    auto* recorder = child->addComponent<Recorder>();
    EXPECT_EQ(child->getComponent<Recorder>(), recorder);
    EXPECT_EQ(child->getComponent<Holder>(), holder);
    EXPECT_EQ(child->getComponent<Plate>(), nullptr);
    EXPECT_EQ(child->getComponentInParent<Plate>(), plate);
    EXPECT_EQ(child->getComponent<Component>(), holder);
    Named* named = child->getComponentInParent<Named>();
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->title(), "plate");
    std::vector<Component*> all;
    parent->getComponentsInChildren(all);
    EXPECT_EQ(all, (std::vector<Component*>{plate, holder, recorder}));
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

// A node's components belong to its scene (its update list, its routines, tweens and bodies):
// a move that would take them under another scene, or out of every scene, is refused and
// changes nothing; a tree of no scene joins the one it is moved into.
TEST(Node, MovesBetweenScenesAreRefusedAndChangeNothing) {
    enginetest::LogCapture errors(Log::Level::Error);
    Scene here, there;
    Node* shelf = here.createNode("shelf");
    Node* word = shelf->createChild("word");
    auto* r = word->addComponent<Recorder>();
    Node* away = there.createNode("away");
    std::unique_ptr<Node> loose = std::make_unique<Node>("template");
    Node* looseChild = loose->createChild("part");
    struct Case {
        const char* what;
        Node* target;
    };
    const Case cases[] = {{"under a node of another scene", away},
                          {"under a tree of no scene", looseChild},
                          {"under no parent", nullptr},
                          {"under itself", word}};
    for (const Case& c : cases) {
        EXPECT_FALSE(word->setParent(c.target)) << c.what;
        EXPECT_EQ(word->parent(), shelf) << c.what;
        EXPECT_EQ(word->scene(), &here) << c.what;
    }
    EXPECT_EQ(errors.lines.size(), std::size(cases));
    EXPECT_NE(errors.lines[0].find("another scene"), std::string::npos) << errors.lines[0];

    // Detached from its scene and handed to another, the tree stays with the caller.
    std::unique_ptr<Node> detached = shelf->detachChild(word);
    EXPECT_EQ(away->adoptChild(std::move(detached)), nullptr);
    ASSERT_TRUE(detached);
    EXPECT_EQ(shelf->adoptChild(std::move(detached)), word);

    // The other scene never heard of the component; its own scene goes on updating it.
    there.step();
    EXPECT_EQ(r->updates, 0);
    here.step();
    EXPECT_EQ(r->updates, 1);
    EXPECT_EQ(there.updatingCount(), 0u);

    // A template's part joins the scene it is moved into, and wakes there.
    auto* fresh = looseChild->addComponent<Recorder>();
    EXPECT_TRUE(looseChild->setParent(shelf));
    EXPECT_EQ(looseChild->scene(), &here);
    here.step();
    EXPECT_EQ(fresh->updates, 1);
}
