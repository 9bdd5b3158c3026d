#include "run/PanelPiece.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/ui/Button.h"
#include "ui/Tools.h"

namespace danmu {

eng::Node* PanelPiece::place(Tools& tools, eng::Node& parent, std::string_view name, eng::Vec2 at,
                             std::function<void()> onClick) {
    const eng::Node* templ = tools.loadTemplate(name);
    if (!templ) throw std::runtime_error("there is no template \"" + std::string(name) + "\"");
    eng::Node* made = tools.setAObject(templ, &parent, at);
    if (onClick) {
        auto* press = made->getComponent<eng::Button>();
        if (!press) throw std::runtime_error("the template \"" + std::string(name) + "\" has no button");
        press->onClick().removeAllListeners();
        press->onClick().addListener(std::move(onClick));
    }
    return made;
}

}  // namespace danmu
