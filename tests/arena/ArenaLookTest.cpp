#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "arena/bomb.h"
#include "arena/build.h"
#include "arena/BuildGroups.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/SceneDrawer.h"
#include "tests/arena/ArenaFixture.h"

using namespace danmu;
using arena::BuildGroups;

namespace {

// The arena drawn at 1280 x 720 with the software renderer; DANMU_SHOT_DIR keeps each picture
// under the name given.
class ArenaLook : public test::InEmptyArena {
protected:
    eng::SoftwareRenderer screen{1280, 720};

    // Draw the scene, kept under name when one is given.
    void draw(const std::string& name = {}) {
        eng::SceneDrawer drawer(screen);
        drawer.render(run->scene());
        if (const char* dir = std::getenv("DANMU_SHOT_DIR"); dir && !name.empty())
            screen.savePng(std::string(dir) + "/" + name + ".png");
    }
    // The drawn pixel at a point of world space (screen pixels, y up).
    SDL_Color at(eng::Vec2 world) const {
        return screen.pixel(static_cast<int>(world.x), 719 - static_cast<int>(world.y));
    }
};

int difference(SDL_Color a, SDL_Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

}  // namespace

// Every layout in every kind (the door group once), with the creator at its start: each building
// shows its picture over the floor, in the arena, clear of the HUD above it.
TEST_F(ArenaLook, EveryLayoutInEveryKind) {
    const float arenaTop = fc->buildMother->worldPosition().y + 300.0f;
    for (int g = 0; g < static_cast<int>(BuildGroups::kGroups.size()); ++g) {
        const auto& spec = BuildGroups::kGroups[static_cast<size_t>(g)];
        const std::string layout(spec.templateName.substr(spec.templateName.find('/') + 1));
        for (int kind = 0; kind <= 4; ++kind) {
            if (spec.doors && kind > 0) break;
            SCOPED_TRACE(layout + " kind " + std::to_string(kind));
            eng::Node* group = fc->setBuildGroup(g, kind);
            ASSERT_NE(group, nullptr);
            step(2);
            draw(layout + "-" + (spec.doors ? std::string("door") : std::to_string(kind)));
            // A little right of each picture's middle, where some pictures are dark.
            std::vector<eng::Vec2> probes;
            std::vector<SDL_Color> drawn;
            for (size_t i = 0; i < group->childCount(); ++i) {
                const auto* b = group->child(i)->getComponent<arena::build>();
                const eng::Vec2 c = b->useImage->node()->worldCenter();
                const eng::Vec2 picture = b->useImage->node()->size() * b->node()->scale().x;
                EXPECT_LT(c.y + picture.y / 2, arenaTop) << group->child(i)->name();
                probes.push_back({c.x + picture.x / 5, c.y});
                drawn.push_back(at(probes.back()));
            }
            group->destroy();
            step();
            draw();
            for (size_t i = 0; i < probes.size(); ++i)
                EXPECT_GT(difference(drawn[i], at(probes[i])), 60) << "building " << i;
        }
    }
}

// A bomb shows its countdown on its body and a red health bar that empties from the right; a
// boss's fire zone is a large round fire.
TEST_F(ArenaLook, BombAndFireZone) {
    fc->setFireZone({-300, 0});
    fc->dropBomb({300, 0}, 100, 9.0f);
    step(eng::Scene::stepsFor(1.0));
    arena::bomb* b = nullptr;
    for (size_t i = 0; i < fc->bulletNode->childCount() && !b; ++i)
        b = fc->bulletNode->child(i)->getComponent<arena::bomb>();
    ASSERT_NE(b, nullptr);
    b->getDamage(50);
    draw("bomb-fire");
    EXPECT_EQ(b->timeText->text(), "8");
    const eng::Node& bar = *b->bloodBar->node();
    const eng::Vec2 c = bar.worldCenter();
    const float quarter = bar.size().x / 4;
    const SDL_Color full = at({c.x - quarter, c.y}), spent = at({c.x + quarter, c.y});
    EXPECT_GT(full.r, 200);
    EXPECT_LT(full.g, 140);
    EXPECT_LT(spent.r, 150);
    // The fire zone's picture at its middle.
    EXPECT_GT(at(fc->buildMother->child(0)->worldPosition()).r, 150);
}
