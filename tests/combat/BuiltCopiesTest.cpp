#include <gtest/gtest.h>

#include <vector>

#include "combat/BuiltCopies.h"
#include "engine/core/Scene.h"

using danmu::combat::BuiltCopies;

// The recyclers size their spare lists and shelves by this tally: copies destroyed instead of
// given back must drop out of it, or an endless run's lists grow with every station.
TEST(BuiltCopies, CountsTheCopiesAliveNotEveryCopyEverBuilt) {
    eng::Scene scene({1280, 720}, 1);
    BuiltCopies copies;
    std::vector<eng::Node*> kept;
    for (int i = 0; i < 8; ++i) {
        kept.push_back(scene.createNode("kept", nullptr));
        copies.add(*kept.back());
    }
    // Thousands built and destroyed, as danmu whose words were hit are, a few a step.
    size_t most = 0;
    for (int i = 0; i < 5000; ++i) {
        eng::Node* gone = scene.createNode("gone", nullptr);
        most = std::max(most, copies.add(*gone));
        gone->destroy();
        if (i % 3 == 0) scene.step();
    }
    EXPECT_LE(most, 2 * (kept.size() + 4)) << "the tally kept copies that were destroyed";
    // Those alive are never dropped: the room stays enough for every one of them to wait.
    for (int i = 0; i < 100; ++i) {
        kept.push_back(scene.createNode("kept", nullptr));
        EXPECT_GE(copies.add(*kept.back()), kept.size());
    }
    // Between stations the tally comes down to exactly those alive.
    for (size_t i = 0; i < 50; ++i) kept[i]->destroy();
    copies.trim();
    EXPECT_EQ(copies.count(), kept.size() - 50);
}
