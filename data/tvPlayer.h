#pragma once
#include <string>

namespace danmu {

// One line of the title screen's TV ("config/tvPlayer", keys 0 to N - 1).
struct tvPlayer {
    int id = 0;          // line id
    std::string text;    // the line shown on the TV
    std::string coText;  // the viewer's reply in the bubble

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("id", id);
        visitor("text", text);
        visitor("coText", coText);
    }
};

}  // namespace danmu
