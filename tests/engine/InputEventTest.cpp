// Recorded input events fed again: an event whose numbers name nothing the input keeps (a key,
// a mouse button, a pad's axis or button past the last) is refused and changes nothing, however
// it got into a file; the last of each is fed as any other.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/Input.h"

namespace eng::test {

TEST(InputEvent, NumbersPastTheInputsSlotsAreRefusedAndNeverFed) {
    using T = InputEventType;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int lastKey = static_cast<int>(Key::Count) - 1;
    const int lastPadButton = static_cast<int>(PadButton::Count) - 1;
    struct Case {
        InputEvent event;
        bool fit;
    };
    const Case cases[] = {
        {{T::KeyDown, lastKey, 0, {}, 0.0f}, true},
        {{T::KeyDown, lastKey + 1, 0, {}, 0.0f}, false},
        {{T::KeyDown, -1, 0, {}, 0.0f}, false},
        {{T::KeyUp, 100000000, 0, {}, 0.0f}, false},
        {{T::ButtonDown, static_cast<int>(Input::kMouseButtons) - 1, 0, {}, 0.0f}, true},
        {{T::ButtonDown, static_cast<int>(Input::kMouseButtons), 0, {}, 0.0f}, false},
        {{T::ButtonUp, -5, 0, {}, 0.0f}, false},
        {{T::PadAxis, static_cast<int>(PadAxis::RightY), 1, {}, 0.5f}, true},
        {{T::PadAxis, static_cast<int>(PadAxis::Count), 1, {}, 0.5f}, false},
        {{T::PadAxis, 0, 1, {}, nan}, false},
        {{T::PadButtonDown, lastPadButton, 1, {}, 0.0f}, true},
        {{T::PadButtonDown, lastPadButton + 1, 1, {}, 0.0f}, false},
        {{T::PadButtonUp, -1, 1, {}, 0.0f}, false},
        {{T::PointerMove, 0, 0, {nan, 3.0f}, 0.0f}, false},
        {{T::TouchBegin, -7, 0, {1e9f, -1e9f}, 0.0f}, true},
        {{T::TouchMove, 2, 0, {0.0f, std::numeric_limits<float>::infinity()}, 0.0f}, false},
        {{static_cast<T>(200), 0, 0, {}, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.event.type) << " code " << c.event.code);
        EXPECT_EQ(c.event.fault() == nullptr, c.fit) << (c.event.fault() ? c.event.fault() : "fit");
        Input in;
        in.padPlug(1);
        int told = 0;
        in.setTap([&told](const InputEvent&) { ++told; });
        c.event.feed(in);
        EXPECT_EQ(told, c.fit ? 1 : 0);
    }
    Input in;
    InputEvent{T::KeyDown, lastKey, 0, {}, 0.0f}.feed(in);
    EXPECT_TRUE(in.held(static_cast<Key>(lastKey)));
}

}  // namespace eng::test
