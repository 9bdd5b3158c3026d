#pragma once
#include <functional>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Vec2.h"

namespace danmu {

class Tools;

// A piece of a panel the run lays over the battle (a buff choice, an enemy-buff announcement):
// a copy of its template under the run's node, its button wired to one handler.
class PanelPiece {
public:
    // The piece made from template name under parent at the anchored position at, its button
    // calling onClick when one is given. Throws when the template is missing, or has no button
    // and onClick is given.
    static eng::Node* place(Tools& tools, eng::Node& parent, std::string_view name, eng::Vec2 at,
                            std::function<void()> onClick);
};

}  // namespace danmu
