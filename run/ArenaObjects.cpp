// The run controller's arena objects: the room's building group, the bosses' fire zones and
// bombs.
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

eng::Node* fightControl::setBuildGroup(int group, int type) {
    return arena::BuildGroups::place(*tools, buildMother.get(), this, group, type);
}

void fightControl::setFireZone(eng::Vec2 pos) {
    const eng::Node* templ = tools->loadTemplate(arena::BuildGroups::kBuildingTemplate);
    if (!templ || !buildMother) return;
    eng::Node* made = tools->setAObject(templ, buildMother.get(), pos);
    if (auto* b = made->getComponent<arena::build>())
        b->initBuild(static_cast<int>(arena::BuildKind::Fire), kCircle, kFireScale, this, false, kFireFor);
}

void fightControl::dropBomb(eng::Vec2 pos, int health, float fuse) {
    const eng::Node* templ = tools->loadTemplate("bomb");
    if (!templ || !bulletNode) return;
    eng::Node* made = tools->setAObject(templ, bulletNode.get(), pos);
    if (auto* b = made->getComponent<arena::bomb>()) b->initBomb(health, fuse, this);
}

}  // namespace danmu
