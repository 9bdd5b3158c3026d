#pragma once
#include <array>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace danmu {

// The pieces of an open buff choice: its heading, the three cards by position (empty once
// taken), its button and the event cards under the cards (empty where none lies or once
// opened). Everything here is destroyed when the choice is left.
struct BuffChoiceView {
    eng::Ref<eng::Node> title;
    std::array<eng::Ref<eng::Node>, 3> cards;
    eng::Ref<eng::Node> button;
    std::array<eng::Ref<eng::Node>, 3> events;

    // Whether a choice is open.
    bool open() const { return static_cast<bool>(button); }
};

}  // namespace danmu
