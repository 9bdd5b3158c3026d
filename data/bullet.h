#pragma once
#include <string>
#include <vector>

namespace danmu {

// One danmu of the danmu table ("config/bullet").
struct bullet {
    int id = 0;        // table value, read by nothing
    int type = 0;      // table value, read by nothing
    std::string word;  // the text, its pieces separated by ","; each piece flies as one word

    // The pieces of word, split at every ","; two commas in a row make an empty piece.
    std::vector<std::string> pieces() const {
        std::vector<std::string> out(1);
        for (char c : word) {
            if (c == ',') {
                out.emplace_back();
            } else {
                out.back() += c;
            }
        }
        return out;
    }

    // Hand every field, in declaration order, to the visitor as visitor(name, field).
    template <typename Visitor>
    void visit(Visitor& visitor) {
        visitor("id", id);
        visitor("type", type);
        visitor("word", word);
    }
};

}  // namespace danmu
