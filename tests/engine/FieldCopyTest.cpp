#include <gtest/gtest.h>

#include "engine/core/FieldCopy.h"
#include "engine/core/Scene.h"
#include "tests/engine/TestComponents.h"

using namespace eng;
using enginetest::Holder;
using enginetest::Recorder;

// A reused object takes another's fields from the one list of fields: values, handles pointing
// where the source's point, handle lists and named fields left alone.
TEST(FieldCopy, CopiesTheExposedFields) {
    Scene scene;
    Node* a = scene.createNode("a", &scene.root());
    Node* b = scene.createNode("b", &scene.root());
    Node* target = scene.createNode("target", &scene.root());
    auto* from = a->addComponent<Holder>();
    auto* to = b->addComponent<Holder>();
    from->count = 7;
    from->text = "seven";
    from->target = target;
    from->peer = from;
    from->many = {target};
    copyFields(*from, *to);
    EXPECT_EQ(to->count, 7);
    EXPECT_EQ(to->text, "seven");
    EXPECT_EQ(to->target.get(), target);
    EXPECT_EQ(to->peer.get(), from);
    EXPECT_TRUE(to->many.empty());

    to->count = 1;
    to->text = "one";
    copyFields(*from, *to, {"text"});
    EXPECT_EQ(to->count, 7);
    EXPECT_EQ(to->text, "one");

    EXPECT_THROW(copyFields(*from, *a->addComponent<Recorder>()), std::invalid_argument);
}
