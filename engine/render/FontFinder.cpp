/*
 * Asks fontconfig for installed fonts by family, language or character. Each query builds a
 * pattern, lets fontconfig choose the nearest font, and copies file, face index and family into a
 * FontFace that outlives fontconfig's objects. As the nearest font may not be what was asked for,
 * the family and character queries check the answer and may return nothing, while the language
 * query takes it as it comes.
 */
#include "engine/render/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <string>

namespace eng {

namespace {

// Match a prepared pattern and read the file and face of the result; optionally require
// that the result covers a character.
std::optional<FontFace> match(FcConfig* config, FcPattern* pattern, const char32_t* mustHave) {
    // FcFontMatch expects both substitutions first: the configuration's rules, then defaults for
    // properties still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    std::optional<FontFace> face;
    if (found) {
        FcChar8* file = nullptr;
        int index = 0;
        FcChar8* family = nullptr;
        FcCharSet* charset = nullptr;
        bool covers = true;
        if (mustHave) {
            covers = FcPatternGetCharSet(found, FC_CHARSET, 0, &charset) == FcResultMatch &&
                     FcCharSetHasChar(charset, static_cast<FcChar32>(*mustHave));
        }
        if (covers && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
            // A missing index or family is no failure: the face is then 0 and the name empty.
            FcPatternGetInteger(found, FC_INDEX, 0, &index);
            FcPatternGetString(found, FC_FAMILY, 0, &family);
            face = FontFace{reinterpret_cast<const char*>(file), index,
                            family ? reinterpret_cast<const char*>(family) : ""};
        }
        // The strings read above belong to this result, so the FontFace had to copy them before
        // this point.
        FcPatternDestroy(found);
    }
    // The pattern is used up here, found or not; callers must not destroy it again.
    FcPatternDestroy(pattern);
    return face;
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
    FcPattern* pattern = FcPatternCreate();
    std::string lang(language);
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern holds its own copy of the set, so this one can go.
    FcLangSetDestroy(langs);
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

}  // namespace eng
