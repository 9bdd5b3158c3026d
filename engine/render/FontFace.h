#pragma once
#include <string>

namespace eng {

// A font file and the face inside it (collections such as .ttc hold several).
struct FontFace {
    std::string file;
    int index = 0;
    std::string family;

    bool operator==(const FontFace& o) const { return file == o.file && index == o.index; }
};

}  // namespace eng
