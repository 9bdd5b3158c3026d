#include "engine/render/FontFinder.h"

// The web build's font finder: a page has no installed fonts to look through, only the font it
// carries in its own files (DANMU_WEB_FONT, put there by the web build). Every question is
// answered with that font; the font library still asks it for each character it draws, so a
// character the font lacks is drawn as it would be by a desktop font without it.

namespace eng {

namespace {

FontFace shipped() { return FontFace{DANMU_WEB_FONT, 0, ""}; }

}  // namespace

FontFinder::FontFinder() = default;
FontFinder::~FontFinder() = default;

std::optional<FontFace> FontFinder::byFamily(std::string_view) const { return shipped(); }

std::optional<FontFace> FontFinder::forLanguage(std::string_view) const { return shipped(); }

std::optional<FontFace> FontFinder::forCharacter(char32_t) const { return shipped(); }

std::vector<FontFace> FontFinder::covering(std::u32string_view, std::string_view) const { return {shipped()}; }

}  // namespace eng
