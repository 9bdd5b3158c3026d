#pragma once
#include <string>
#include <vector>

namespace danmu {

// One random event of the event table ("config/events", keys 0 to N - 1).
struct events {
    int id = 0;                                         // present, read by nothing
    int type = 0;                                       // present, read by nothing
    std::string des;                                    // story with "{0}", "{1}", "{10}", "{11}"
    std::vector<std::string> chooseDes;                 // one caption per answer
    std::vector<std::vector<std::vector<int>>> effect;  // per answer {{price code, value}, {reward code, value}}

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("id", id);
        visitor("type", type);
        visitor("des", des);
        visitor("chooseDes", chooseDes);
        visitor("effect", effect);
    }
};

}  // namespace danmu
