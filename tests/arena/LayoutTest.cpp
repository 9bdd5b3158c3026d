#include <gtest/gtest.h>

#include <vector>

#include "arena/BuildGroups.h"
#include "arena/BuildKind.h"
#include "tests/arena/ArenaFixture.h"

using namespace danmu;
using arena::BuildGroups;

namespace {

// The floor the fence leaves to bodies, in arena units.
constexpr float kLeft = -614, kRight = 614, kBottom = -262, kTop = 279;
// Half the creator's (and an enemy's) body, and a word's radius.
constexpr float kHalfW = 22, kHalfH = 42, kWordRadius = 13;
constexpr float kBase = 100;  // a building's size at scale 1
const eng::Vec2 kStart{0, -100};

struct Box {
    float x0, y0, x1, y1;
};

class Layouts : public test::InEmptyArena {
protected:
    // The group's buildings as boxes in the arena.
    std::vector<Box> boxes(const eng::Node& group) const {
        std::vector<Box> out;
        for (size_t i = 0; i < group.childCount(); ++i) {
            const eng::Node& c = *group.child(i);
            const float h = kBase * c.scale().x * 0.5f;
            const eng::Vec2 at = c.anchoredPosition();
            out.push_back({at.x - h, at.y - h, at.x + h, at.y + h});
        }
        return out;
    }
};

bool inside(const std::vector<Box>& boxes, float x, float y, float rx, float ry) {
    for (const Box& b : boxes)
        if (x + rx > b.x0 && x - rx < b.x1 && y + ry > b.y0 && y - ry < b.y1) return true;
    return false;
}

// Whether a body can stand at every free spot of the floor and walk between any two: the free
// cells of a 4-unit grid form one region.
bool oneRegion(const std::vector<Box>& solid) {
    const float cell = 4;
    const int nx = static_cast<int>((kRight - kLeft - 2 * kHalfW) / cell) + 1;
    const int ny = static_cast<int>((kTop - kBottom - 2 * kHalfH) / cell) + 1;
    std::vector<int> state(static_cast<size_t>(nx * ny), 0);  // 0 blocked, 1 free, 2 reached
    auto at = [&](int i, int j) -> int& { return state[static_cast<size_t>(j * nx + i)]; };
    int free = 0, first = -1;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            if (!inside(solid, kLeft + kHalfW + i * cell, kBottom + kHalfH + j * cell, kHalfW, kHalfH)) {
                at(i, j) = 1;
                ++free;
                if (first < 0) first = j * nx + i;
            }
    std::vector<int> todo{first};
    state[static_cast<size_t>(first)] = 2;
    int reached = 0;
    while (!todo.empty()) {
        const int k = todo.back();
        todo.pop_back();
        ++reached;
        const int i = k % nx, j = k / nx;
        const int next[4][2] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
        for (const auto& n : next)
            if (n[0] >= 0 && n[0] < nx && n[1] >= 0 && n[1] < ny && at(n[0], n[1]) == 1) {
                at(n[0], n[1]) = 2;
                todo.push_back(n[1] * nx + n[0]);
            }
    }
    return reached == free;
}

// Whether a word can cross the arena from side to side along some row, and from top to bottom
// along some column, past these dark holes: so it still meets every border and rebounds.
bool lanesAcross(const std::vector<Box>& holes) {
    auto rowFree = [&](float y) {
        for (float x = -640; x <= 640; x += 2)
            if (inside(holes, x, y, kWordRadius, kWordRadius)) return false;
        return true;
    };
    auto columnFree = [&](float x) {
        for (float y = -300; y <= 300; y += 2)
            if (inside(holes, x, y, kWordRadius, kWordRadius)) return false;
        return true;
    };
    bool row = false, column = false;
    for (float y = -290; y <= 290 && !row; y += 2) row = rowFree(y);
    for (float x = -630; x <= 630 && !column; x += 2) column = columnFree(x);
    return row && column;
}

}  // namespace

// Every layout in every kind: its buildings share the kind (doors for the door group), the square
// shape and the group's scale.
TEST_F(Layouts, EveryBuildingOfAGroupIsAlike) {
    for (int g = 0; g < static_cast<int>(BuildGroups::kGroups.size()); ++g)
        for (int kind = 0; kind <= 4; ++kind) {
            SCOPED_TRACE(testing::Message() << "group " << g << " kind " << kind);
            eng::Node* group = fc->setBuildGroup(g, kind);
            ASSERT_NE(group, nullptr);
            ASSERT_GT(group->childCount(), 0u);
            const auto& row = BuildGroups::kGroups[static_cast<size_t>(g)];
            for (size_t i = 0; i < group->childCount(); ++i) {
                const auto* b = group->child(i)->getComponent<arena::build>();
                EXPECT_EQ(b->type, row.doors ? static_cast<int>(arena::BuildKind::Door) : kind);
                EXPECT_EQ(b->shape, BuildGroups::kSquare);
                EXPECT_FLOAT_EQ(b->node()->scale().x, row.scale);
                EXPECT_TRUE(b->squareBack->activeSelf());
            }
            group->destroy();
            step();
        }
    for (int g : {-1, 10}) EXPECT_EQ(fc->setBuildGroup(g, 1), nullptr);
}

// Solid, no layout traps a body in a closed pocket or covers the creator's start or an enemy's
// formation spot; of dark holes, none keeps the words from any border.
TEST_F(Layouts, NoLayoutTrapsABodyOrStopsTheRebounds) {
    const auto& formation = run->tools().constRow().formation;
    for (int g = 0; g < static_cast<int>(BuildGroups::kGroups.size()); ++g) {
        SCOPED_TRACE(BuildGroups::kGroups[static_cast<size_t>(g)].templateName);
        eng::Node* group = fc->setBuildGroup(g, static_cast<int>(arena::BuildKind::Water));
        const std::vector<Box> solid = boxes(*group);
        EXPECT_FALSE(inside(solid, kStart.x, kStart.y, kHalfW, kHalfH));
        EXPECT_TRUE(oneRegion(solid));
        for (const auto& count : formation)
            for (const auto& layout : count)
                for (const auto& spot : layout)
                    EXPECT_FALSE(
                        inside(solid, static_cast<float>(spot[0]), static_cast<float>(spot[1]), kHalfW, kHalfH))
                        << "spot " << spot[0] << "," << spot[1];
        // Groups 8 and 9 are never dark holes, group 7 always doors.
        if (g < 7) {
            EXPECT_TRUE(lanesAcross(solid));
        }
        group->destroy();
        step();
    }
}

// The room set-up lays one group out in every ordinary room.
TEST_F(Layouts, AnOrdinaryRoomHasItsGroup) {
    fc->setRoom();
    ASSERT_EQ(fc->buildMother->childCount(), 1u);
    EXPECT_GT(fc->buildMother->child(0)->childCount(), 0u);
}
