#pragma once
#include <string>
#include <vector>

namespace danmu {

// One buff of the buff table ("config/buff"), also the content of a buff card.
struct buff {
    int id = 0;                 // buff id
    int type = 0;               // 0: kept in the buff pack; otherwise applied once
    std::string buffName;       // card title
    std::string des;            // card description
    std::string des2;           // pause-menu text with "{0}" and "{1}"
    std::string image;          // sprite name in the buff atlas
    std::vector<float> effect;  // {effect code, amount}

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("id", id);
        visitor("type", type);
        visitor("buffName", buffName);
        visitor("des", des);
        visitor("des2", des2);
        visitor("image", image);
        visitor("effect", effect);
    }
};

}  // namespace danmu
