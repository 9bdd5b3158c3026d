#include "run/ArenaObjects.h"

#include "arena/bomb.h"
#include "arena/build.h"
#include "arena/BuildGroups.h"
#include "arena/BuildKind.h"
#include "run/fightControl.h"

namespace danmu {

namespace {
// A boss's fire zone: circular, twice the size, for 15 s.
constexpr int kCircle = 0;
constexpr float kFireScale = 2.0f;
constexpr float kFireFor = 15.0f;
}  // namespace

eng::Node* ArenaObjects::buildGroup(int group, int type) {
    return arena::BuildGroups::place(run_.services(), run_.buildMother.get(), &run_, group, type);
}

void ArenaObjects::fireZone(eng::Vec2 pos) {
    Tools& tools = run_.services();
    const eng::Node* templ = tools.loadTemplate(arena::BuildGroups::kBuildingTemplate);
    if (!templ || !run_.buildMother) return;
    eng::Node* made = tools.setAObject(templ, run_.buildMother.get(), pos);
    if (auto* b = made->getComponent<arena::build>())
        b->initBuild(static_cast<int>(arena::BuildKind::Fire), kCircle, kFireScale, &run_, false, kFireFor);
}

void ArenaObjects::bomb(eng::Vec2 pos, int health, float fuse) {
    Tools& tools = run_.services();
    const eng::Node* templ = tools.loadTemplate("bomb");
    if (!templ || !run_.bulletNode) return;
    eng::Node* made = tools.setAObject(templ, run_.bulletNode.get(), pos);
    if (auto* b = made->getComponent<arena::bomb>()) b->initBomb(health, fuse, &run_);
}

}  // namespace danmu
