#pragma once
#include "arena/build.h"
#include "tests/run/RunSession.h"

namespace danmu::test {

// The first room of an endless run with the creator released, the room's enemies and its
// building group taken away, so that a test lays out only what it shows.
class InEmptyArena : public InRun {
protected:
    void SetUp() override {
        startRun(1);
        enterFirstRoom();
        for (size_t i = 0; i < fc->buildMother->childCount(); ++i) fc->buildMother->child(i)->destroy();
        step();
    }
    // A single building of kind under buildMother at an anchored position of the arena.
    arena::build* zone(int kind, eng::Vec2 pos, int shape = 1, float scale = 1.0f, float life = -1.0f) {
        eng::Node* n = run->tools().setAObject(run->tools().loadTemplate("building/build"), fc->buildMother.get(), pos);
        auto* b = n->getComponent<arena::build>();
        b->initBuild(kind, shape, scale, fc, false, life);
        return b;
    }
    void putCreator(eng::Vec2 pos) { p->node()->setAnchoredPosition(pos); }
    eng::Vec2 creatorAt() const { return p->node()->anchoredPosition(); }
};

}  // namespace danmu::test
