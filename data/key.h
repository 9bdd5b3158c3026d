#pragma once
#include <string>
#include <vector>

namespace danmu {

// One keycap of the keycap table ("config/key"), also an element of the stored collection.
struct key {
    int id = 0;                // keycap id
    std::string k;             // the label printed on the keycap
    int quality = -1;          // -1 not owned; 0, 1, 2 owned at that quality
    std::vector<int> sEffect;  // {bonus kind, bonus at quality 0, 1, 2}

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("id", id);
        visitor("k", k);
        visitor("quality", quality);
        visitor("sEffect", sEffect);
    }
};

}  // namespace danmu
