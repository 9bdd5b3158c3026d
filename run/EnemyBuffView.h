#pragma once
#include <functional>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace danmu {

// The pieces of an open enemy-buff announcement: its heading, one card per buff in list order,
// its button and what to call once the buffs are granted.
struct EnemyBuffView {
    eng::Ref<eng::Node> title;
    std::vector<eng::Ref<eng::Node>> cards;
    eng::Ref<eng::Node> button;
    std::function<void()> callback;
};

}  // namespace danmu
