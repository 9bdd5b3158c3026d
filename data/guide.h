#pragma once
#include <string>
#include <vector>

namespace danmu {

// One tutorial step of the guide table ("config/guide").
struct guide {
    int id = 0;                  // step id
    std::string dialog;          // the tutorial text
    std::string attachUI;        // path of the element to point at, empty for a fixed place
    std::vector<int> pos;        // offset or position of the highlight
    std::vector<int> size;       // size or size increase of the highlight
    int next = 0;                // the following step, -1 ends the chain
    std::vector<int> talkPos;    // position of the talk box
    std::string talkButtonText;  // caption of the talk box's button, empty for none
    std::string effect;          // action run when the step ends, empty for none

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("id", id);
        visitor("dialog", dialog);
        visitor("attachUI", attachUI);
        visitor("pos", pos);
        visitor("size", size);
        visitor("next", next);
        visitor("talkPos", talkPos);
        visitor("talkButtonText", talkButtonText);
        visitor("effect", effect);
    }
};

}  // namespace danmu
