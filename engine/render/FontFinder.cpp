#include "engine/render/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace eng {

namespace {

// The file, face and first family of a font fontconfig answered with.
std::optional<FontFace> faceOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    int index = 0;
    FcChar8* family = nullptr;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetString(font, FC_FAMILY, 0, &family);
    return FontFace{reinterpret_cast<const char*>(file), index, family ? reinterpret_cast<const char*>(family) : ""};
}

// Match a prepared pattern and read the file and face of the result; optionally require
// that the result covers a character.
std::optional<FontFace> match(FcConfig* config, FcPattern* pattern, const char32_t* mustHave) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    std::optional<FontFace> face;
    if (found) {
        FcCharSet* charset = nullptr;
        bool covers = true;
        if (mustHave) {
            covers = FcPatternGetCharSet(found, FC_CHARSET, 0, &charset) == FcResultMatch &&
                     FcCharSetHasChar(charset, static_cast<FcChar32>(*mustHave));
        }
        if (covers) face = faceOf(found);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return face;
}

// A pattern asking for a language such as "zh-cn".
FcPattern* languagePattern(std::string_view language) {
    FcPattern* pattern = FcPatternCreate();
    std::string lang(language);
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    return pattern;
}

// Compares byte by byte, ignoring case as tolower does. The casts matter for UTF-8 names, as
// tolower is undefined for negative chars.
bool sameFamily(const FcChar8* a, std::string_view b) {
    std::string s(reinterpret_cast<const char*>(a));
    if (s.size() != b.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

FontFinder::FontFinder() : config_(FcInitLoadConfigAndFonts()) {}

FontFinder::~FontFinder() {
    if (config_) FcConfigDestroy(config_);
}

std::optional<FontFace> FontFinder::byFamily(std::string_view family) const {
    if (!config_) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    // A string_view need not end in a null character, which fontconfig requires, hence the copy.
    std::string name(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;
    std::optional<FontFace> face;
    // fontconfig always answers with something; accept it only when one of its family
    // names (fonts list several, in several languages) is the one asked for.
    FcChar8* fam = nullptr;
    bool matches = false;
    for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        if (sameFamily(fam, family)) matches = true;
    FcChar8* file = nullptr;
    if (matches && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        int index = 0;
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        // Carries the family as the caller spelled it, not fontconfig's own name for the font.
        face = FontFace{reinterpret_cast<const char*>(file), index, name};
    }
    FcPatternDestroy(found);
    return face;
}

std::optional<FontFace> FontFinder::forLanguage(std::string_view language) const {
    if (!config_) return std::nullopt;
    FcPattern* pattern = languagePattern(language);
    return match(config_, pattern, nullptr);
}

std::optional<FontFace> FontFinder::forCharacter(char32_t codepoint) const {
    if (!config_) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, static_cast<FcChar32>(codepoint));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    // Passing the character makes match() refuse a nearest font that lacks it.
    return match(config_, pattern, &codepoint);
}

std::vector<FontFace> FontFinder::covering(std::u32string_view characters, std::string_view language) const {
    std::vector<FontFace> faces;
    if (!config_) return faces;
    FcPattern* pattern = languagePattern(language);
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Every font, nearest first; untrimmed, so that a font is listed whatever the ones before it cover.
    FcFontSet* sorted = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted) return faces;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        bool all = true;
        for (char32_t c : characters) all = all && FcCharSetHasChar(charset, static_cast<FcChar32>(c));
        if (!all) continue;
        std::optional<FontFace> face = faceOf(sorted->fonts[i]);
        if (face && std::find(faces.begin(), faces.end(), *face) == faces.end()) faces.push_back(*face);
    }
    FcFontSetDestroy(sorted);
    return faces;
}

}  // namespace eng
