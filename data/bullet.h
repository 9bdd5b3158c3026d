#pragma once
#include <string>

namespace danmu {

// One danmu of the danmu table ("config/bullet").
struct bullet {
    int id = 0;        // table value, read by nothing
    int type = 0;      // table value, read by nothing
    std::string word;  // the text, its pieces separated by ","; each piece flies as one word

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("id", id);
        visitor("type", type);
        visitor("word", word);
    }
};

}  // namespace danmu
