#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontFace.h"
#include "engine/render/Glyph.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextureRef.h"

struct _TTF_Font;

namespace eng {

class FontFinder;

// The game's fonts: a CJK font found through fontconfig (or a file named in the settings),
// per-character fallback to other installed fonts where it lacks a glyph, and a cache of
// glyphs rasterised once per pixel size into the glyph atlas. A scene service: texts
// measure and draw through it.
//
// The main font must have every character of a sample of the content (Settings::mustCover):
// the file named, the family asked for and fontconfig's best font for the language are each
// passed over when they lack one, and then every other installed font of the language is
// tried in fontconfig's order. Where none has them all, problem() says so, and which
// characters are missing; the program stops on it rather than draw boxes.
class FontLibrary {
public:
    struct Settings {
        // A font file to use instead of asking fontconfig (empty: ask).
        std::string fontFile;
        int fontIndex = 0;
        // The family fontconfig is asked for first.
        std::string family = "WenQuanYi Micro Hei";
        // The language whose fonts are looked through, as fontconfig names it.
        std::string language = "zh-cn";
        // Characters the main font must have: a few of the content's. Empty: any font will do.
        std::u32string mustCover;
        // Look for other fonts for characters the main one lacks.
        bool fallbacks = true;
        // Side of an atlas page in pixels.
        int pageSize = 1024;
    };

    // Open the fonts now (with the default settings when none are given).
    explicit FontLibrary(Settings settings);
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A font could be opened; without one, texts measure by estimate and draw nothing.
    bool available() const { return !faces_.empty(); }
    // Why the content cannot be shown: no font at all, or none with every character of
    // mustCover (the first font found is then kept for what it can draw). Empty when all is well.
    const std::string& problem() const { return problem_; }
    // The main font in use.
    const FontFace& primaryFace() const { return primary_; }
    // The font a character is drawn with: the main one, or a fallback that has the glyph.
    const FontFace& faceFor(char32_t codepoint);

    // The pixel size glyphs are rasterised at for a wanted size: exact up to 32 px, then
    // rounded to a few steps so that smoothly scaled texts reuse their glyphs.
    static int pixelBucket(float pixels);
    // A character at a pixel size (use pixelBucket first), rasterised on first use.
    const Glyph& glyph(char32_t codepoint, int pixelSize, bool bold);
    // How far the pen moves on after a character at a pixel size, in pixels, without
    // rasterising it (what glyph(...).advance would say).
    float advance(char32_t codepoint, int pixelSize, bool bold);
    // Vertical measures at a pixel size.
    const FontMetrics& metrics(int pixelSize);

    // Without a font, texts are measured by estimate: wide (CJK) characters take a full em,
    // the others half of one.
    static bool isWide(char32_t codepoint) { return codepoint >= 0x2E80; }
    static float estimatedAdvance(char32_t codepoint, float pixels) {
        return isWide(codepoint) ? pixels : pixels * 0.5f;
    }
    static FontMetrics estimatedMetrics(int pixelSize) {
        const float px = static_cast<float>(pixelSize);
        return {std::round(px * 0.8f), std::round(px * 0.2f), std::round(px * 1.2f)};
    }
    // An atlas page as a texture.
    TextureRef page(int index) const { return atlas_.texture(index); }
    // Atlas pages made so far.
    size_t pageCount() const { return atlas_.pageCount(); }

    // How many glyph bitmaps have been rasterised so far (a steady frame adds none).
    uint64_t rasterizedGlyphs() const { return rasterized_; }
    // How many glyphs are cached.
    size_t cachedGlyphs() const { return glyphs_.size(); }

private:
    struct OpenFace {
        FontFace face;
        _TTF_Font* font = nullptr;
        int size = 0;
        int style = 0;
    };
    bool openFace(const FontFace& face);
    // Open a font as the main one if it has every character of mustCover (the first font
    // opened is kept as a last resort either way).
    bool openMain(const FontFace& face);
    // The characters of mustCover an opened font lacks.
    std::u32string lacking(const OpenFace& f) const;
    _TTF_Font* prepare(int faceIndex, int pixelSize, bool bold);
    int faceIndexFor(char32_t codepoint);
    Glyph rasterize(char32_t codepoint, int pixelSize, bool bold);
    float measureAdvance(char32_t codepoint, int pixelSize, bool bold);

    Settings settings_;
    FontFace primary_;
    std::unique_ptr<FontFinder> finder_;
    std::vector<OpenFace> faces_;
    std::unordered_map<char32_t, int> faceOf_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> advances_;
    std::unordered_map<int, FontMetrics> metrics_;
    GlyphAtlas atlas_;
    uint64_t rasterized_ = 0;
    bool ttfStarted_ = false;
    std::string problem_;
};

}  // namespace eng
