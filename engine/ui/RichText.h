#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/TextRun.h"

namespace eng {

// Rich-text markup: <color=#rrggbb>, <color=#rrggbbaa>, <color=red> (named colours),
// <size=N> (interface units), <b> and <i>, each closed by </color>, </size>, </b>, </i>.
// Tags that are not understood, and closing tags without an open one, stay as text.
class RichText {
public:
    // Split text into styled runs. Without markup (richText false) the whole text is one run.
    static std::vector<TextRun> parse(std::string_view text, float size, bool bold, bool richText);
    // The text with its markup taken out.
    static std::string strip(std::string_view text);
    // A colour by name ("red", "white", ...) or "#rrggbb[aa]".
    static std::optional<Color> color(std::string_view value);
    // UTF-8 to code points; bad bytes become U+FFFD.
    static std::u32string decode(std::string_view utf8);
    // The code point that starts at byte i of utf8 (U+FFFD for a bad byte); i moves past it.
    static char32_t next(std::string_view utf8, size_t& i);
    // Whether parse would find markup in text (it has a '<' and markup is on).
    static bool hasMarkup(std::string_view text, bool richText) {
        return richText && text.find('<') != std::string_view::npos;
    }
    // Code points to UTF-8.
    static std::string encode(std::u32string_view text);
};

}  // namespace eng
