// The fight's templates as the shipped assets build them: the shared combatant template with
// the enemy's parts hidden, the nine enemy projectiles, the drop warning and the neutral
// character; then all of them drawn on the arena floor, where each must stand out.
// DANMU_SHOT_DIR keeps the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "combat/enemyBullet.h"
#include "combat/npc.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resource/ComponentRegistry.h"
#include "engine/resource/EngineComponents.h"
#include "engine/resource/ResourceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneDrawer.h"
#include "engine/ui/Text.h"
#include "tests/run/RunSession.h"

using namespace danmu;

namespace {

class FightTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        eng::registerEngineComponents(registry);
        registry.add<combat::enemyBullet>();
        registry.add<combat::npc>();
        store = std::make_unique<eng::ResourceStore>(std::filesystem::path(DANMU_SOURCE_DIR) / "assets", &registry);
    }
    const eng::Node& load(const std::string& name) {
        const eng::Node* t = store->templateNode(name);
        if (!t) throw std::runtime_error("no template " + name);
        return *t;
    }
    // Every picture under a node names a sprite the assets have.
    void expectSpritesResolve(const eng::Node& n, const std::string& where) {
        if (auto* image = n.getComponent<eng::Image>()) {
            EXPECT_NE(store->sprite(image->spriteName()), nullptr)
                << where << "/" << n.name() << ": " << image->spriteName();
        }
        for (size_t i = 0; i < n.childCount(); ++i) expectSpritesResolve(*n.child(i), where);
    }
    eng::ComponentRegistry registry;
    std::unique_ptr<eng::ResourceStore> store;
};

std::vector<std::string> bulletNames() {
    std::vector<std::string> names;
    for (int i = 0; i <= 8; ++i) names.push_back("bullet/bullet" + std::to_string(i));
    return names;
}

// Every child of the shared template, with whether the template shows it: the creator's
// parts as they were, the enemy's parts hidden until an enemy shows them, and the aiming line
// hidden until the creator, or an enemy whose aim follows the creator, shows it.
struct Part {
    const char* path;
    bool shown;
};
const Part kCombatantParts[] = {
    {"xuxian", false},    {"player", true},    {"player/weapon", true},     {"ignore", false},
    {"ignore/num", true}, {"cdBar", true},     {"cdBar/cdNow", true},       {"player/face", false},
    {"side", true},       {"bloodBar", false}, {"bloodBar/bloodNow", true}, {"name", false},
};

// The arrows round an enemy, by direction in degrees counter-clockwise from the right.
struct Arrow {
    const char* name;
    float degrees;
};
const Arrow kArrows[] = {{"r", 0},   {"ur", 45},   {"u", 90},  {"ul", 135},
                         {"l", 180}, {"dl", -135}, {"d", -90}, {"dr", -45}};

// The nodes a copy has begun to touch.
class TouchLog final : public eng::ComponentOf<TouchLog> {
public:
    static constexpr std::string_view kTypeName = "TouchLog";
    std::vector<std::string> touched;
    void onTriggerEnter(const eng::Contact& contact) override { touched.push_back(contact.other->name()); }
};

}  // namespace

TEST_F(FightTemplates, CombatantCarriesTheEnemyPartsHidden) {
    const eng::Node& p = load("player");
    EXPECT_EQ(p.tag(), "player");
    EXPECT_NE(p.getComponent<eng::Collider>(), nullptr);
    for (const Part& part : kCombatantParts) {
        const eng::Node* n = p.find(part.path);
        ASSERT_NE(n, nullptr) << part.path;
        EXPECT_EQ(n->activeSelf(), part.shown) << part.path;
    }
    expectSpritesResolve(p, "player");
    EXPECT_NE(p.find("name")->getComponent<eng::Text>(), nullptr);
    const auto* fill = p.find("bloodBar/bloodNow")->getComponent<eng::Image>();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->type(), eng::Image::Type::Filled);
    EXPECT_EQ(fill->fillMethod(), eng::Image::FillMethod::Horizontal);
    EXPECT_EQ(fill->fillAmount(), 1.0f);
    ASSERT_NE(p.find("player/face")->getComponent<eng::Image>(), nullptr);
}

// Each arrow is hidden, points its own way and sits on one circle round the figure, clear of it.
TEST_F(FightTemplates, SideArrowsPointTheirWay) {
    const eng::Node* side = load("player").find("side");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->childCount(), std::size(kArrows));
    const float radius = side->find("r") ? side->find("r")->anchoredPosition().length() : 0.0f;
    EXPECT_GT(radius, 47.0f);  // beyond half the figure's height
    for (const Arrow& a : kArrows) {
        const eng::Node* n = side->find(a.name);
        ASSERT_NE(n, nullptr) << a.name;
        EXPECT_FALSE(n->activeSelf()) << a.name;
        EXPECT_NE(n->getComponent<eng::Image>(), nullptr) << a.name;
        EXPECT_NEAR(n->rotation(), a.degrees, 0.01f) << a.name;
        const float rad = a.degrees * static_cast<float>(M_PI) / 180.0f;
        EXPECT_NEAR(n->anchoredPosition().x, radius * std::cos(rad), 0.2f) << a.name;
        EXPECT_NEAR(n->anchoredPosition().y, radius * std::sin(rad), 0.2f) << a.name;
    }
}

// A projectile is one light node: its picture, a trigger box inside that picture, no Box2D body.
TEST_F(FightTemplates, EnemyBulletsAreLightTriggerBoxes) {
    for (const std::string& name : bulletNames()) {
        SCOPED_TRACE(name);
        const eng::Node& b = load(name);
        EXPECT_EQ(b.tag(), "enemyBullet");
        EXPECT_EQ(b.childCount(), 0u);
        EXPECT_EQ(b.getComponent<eng::Rigidbody>(), nullptr);
        EXPECT_EQ(b.getComponent<eng::Collider>(), nullptr);
        const auto* image = b.getComponent<eng::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->spriteName(), "image/game/bullets:" + name.substr(name.find('/') + 1));
        expectSpritesResolve(b, name);
        const auto* box = b.getComponent<eng::ProjectileCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_EQ(box->shape(), eng::ProjectileCollider::Shape::Box);
        EXPECT_GT(box->size().x, 0.0f);
        EXPECT_GT(box->size().y, 0.0f);
        EXPECT_LE(box->size().x, b.sizeDelta().x);
        EXPECT_LE(box->size().y, b.sizeDelta().y);
    }
}

TEST_F(FightTemplates, NpcShowsOneLookAtATime) {
    const eng::Node& npc = load("npc");
    EXPECT_EQ(npc.tag(), "npc");
    const auto* collider = npc.getComponent<eng::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->isTrigger);
    // A trigger meets the fixed arena border only on a body that moves.
    const auto* body = npc.getComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->type, eng::Rigidbody::Type::Dynamic);
    // One picture, whose sprite the character's kind chooses.
    const auto* character = npc.getComponent<combat::npc>();
    ASSERT_NE(character, nullptr);
    ASSERT_TRUE(character->imageNode);
    EXPECT_EQ(character->imageNode->node()->parent(), &npc);
    expectSpritesResolve(npc, "npc");
    expectSpritesResolve(load("dropWarn"), "dropWarn");
}

// Every fight picture drawn over the arena floor changes what the floor showed there.
TEST(FightTemplatesLook, StandOutOnTheFloor) {
    test::RunSession run;
    fightControl* fc = run.startRun(0, 0, {0, 0, 0});
    fc->setInBattle(true);
    Tools& tools = run.tools();
    eng::Node* layer = fc->bulletNode.get();
    ASSERT_NE(layer, nullptr);
    run.scene().advance(2);

    eng::SoftwareRenderer before(1280, 720);
    eng::SceneDrawer(before).render(run.scene());

    std::vector<eng::Node*> placed;
    const std::vector<std::string> bullets = bulletNames();
    for (size_t i = 0; i < bullets.size(); ++i)
        placed.push_back(
            tools.setAObject(tools.loadTemplate(bullets[i]), layer, {-480.0f + 120.0f * static_cast<float>(i), 40.0f}));
    // A fallen drop marker: a projectile twice the size, turned to fall, in its warning ring.
    eng::Node* marker = tools.setAObject(tools.loadTemplate("bullet/bullet1"), layer, {-300, -150});
    marker->setRotation(-90);
    marker->setScale(2.0f);
    placed.push_back(marker);
    placed.push_back(tools.setAObject(tools.loadTemplate("dropWarn"), marker, {0, 0}));
    placed.push_back(tools.setAObject(tools.loadTemplate("npc"), layer, {300, -150}));
    // An enemy with its own parts shown: name, bar, face on the hater's body (at the creator's
    // width), four arrows.
    eng::Node* enemy = tools.setAObject(tools.loadTemplate("player"), layer, {0, -150});
    enemy->find("player")->getComponent<eng::Image>()->setSpriteName("image/game/enemy:idle");
    enemy->find("player")->setSizeDelta({64, 58});
    enemy->find("player/face")->setActive(true);
    enemy->find("name")->setActive(true);
    enemy->find("name")->getComponent<eng::Text>()->setText("键盘侠");
    enemy->find("bloodBar")->setActive(true);
    enemy->find("bloodBar/bloodNow")->getComponent<eng::Image>()->setFillAmount(0.6f);
    for (const char* a : {"r", "u", "l", "d"}) enemy->find(std::string("side/") + a)->setActive(true);
    for (const char* part : {"player/face", "name", "bloodBar", "side/r", "side/d"})
        placed.push_back(enemy->find(part));
    run.scene().advance(1);

    eng::SoftwareRenderer after(1280, 720);
    eng::SceneDrawer(after).render(run.scene());
    if (const char* dir = std::getenv("DANMU_SHOT_DIR")) after.savePng(std::string(dir) + "/fight-templates.png");

    for (const eng::Node* n : placed) {
        const eng::Vec2 c = n->worldCenter();
        int changed = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = static_cast<int>(c.x) + dx, y = 720 - static_cast<int>(c.y) + dy;
                const SDL_Color a = before.pixel(x, y), b = after.pixel(x, y);
                changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            }
        EXPECT_GE(changed, 20) << n->name() << " at " << c.x << ", " << c.y;
    }
}

// The colliders meet what the rules need them to: each projectile and the neutral character,
// put on the arena border or on the creator, hear it begin.
TEST(FightTemplatesLook, CollidersMeetTheBorderAndTheCreator) {
    test::RunSession run;
    fightControl* fc = run.startRun(0, 0, {0, 0, 0});
    fc->playerNode->setActive(true);
    run.scene().advance(2);
    Tools& tools = run.tools();
    std::vector<std::string> names = bulletNames();
    names.push_back("npc");
    // The arena's right border, beside the projectile layer.
    const eng::Node* border = fc->bulletNode->parent()->find("wall2");
    for (const std::string& name : names)
        for (const eng::Node* target : {border, static_cast<const eng::Node*>(fc->playerNode.get())}) {
            ASSERT_NE(target, nullptr);
            SCOPED_TRACE(name + " on " + target->name());
            eng::Node* copy = tools.setAObject(tools.loadTemplate(name), fc->bulletNode.get(), {0, 0});
            auto* log = copy->addComponent<TouchLog>();
            run.scene().advance(1);
            copy->setWorldPosition(target->worldCenter());
            run.scene().advance(2);
            EXPECT_NE(std::find(log->touched.begin(), log->touched.end(), target->name()), log->touched.end());
            copy->destroy();
            run.scene().advance(1);
        }
}
