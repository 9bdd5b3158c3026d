#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/FontFace.h"

struct _FcConfig;

namespace eng {

// Finds installed fonts through fontconfig, with its own configuration (loaded once here and
// released with this object).
class FontFinder {
public:
    FontFinder();
    ~FontFinder();
    FontFinder(const FontFinder&) = delete;
    FontFinder& operator=(const FontFinder&) = delete;

    // Whether fontconfig could be set up at all (never on the web, which has only its own font).
    bool ready() const { return config_ != nullptr; }
    // The font of exactly this family, or nothing when fontconfig only has a stand-in.
    std::optional<FontFace> byFamily(std::string_view family) const;
    // The best font for a language such as "zh-cn".
    std::optional<FontFace> forLanguage(std::string_view language) const;
    // The best font that has a glyph for this character.
    std::optional<FontFace> forCharacter(char32_t codepoint) const;
    // Every installed font that has a glyph for each of these characters, the best for the
    // language first (fontconfig's order); empty when none has them all.
    std::vector<FontFace> covering(std::u32string_view characters, std::string_view language) const;

private:
    _FcConfig* config_ = nullptr;
};

}  // namespace eng
