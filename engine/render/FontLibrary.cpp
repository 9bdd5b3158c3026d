#include "engine/render/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/render/FontFinder.h"

namespace eng {

namespace {

// Upper limit shared by pixelBucket() and the size clamps, so that cache keys agree.
constexpr int kMaxPixelSize = 512;

// Controls, blanks and zero-width marks. They skip the fallback search and rasterising but still
// get an advance.
bool drawsNothing(char32_t cp) {
    return cp <= 0x20 || cp == 0x7F || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200F) || cp == 0xFEFF;
}

// The character fills the low 32 bits, the size starts at bit 32 and bold is bit 63. 'A' (0x41) at
// 16 px gives 0x1000000041, and 0x8000001000000041 in bold. Sizes up to 512 cannot reach the bold
// bit.
uint64_t keyOf(char32_t cp, int size, bool bold) {
    return static_cast<uint64_t>(cp) | (static_cast<uint64_t>(size) << 32) | (bold ? (1ull << 63) : 0ull);
}

}  // namespace

FontLibrary::FontLibrary() : FontLibrary(Settings{}) {}

FontLibrary::FontLibrary(Settings settings) : settings_(std::move(settings)), atlas_(settings_.pageSize) {
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) {
        problem_ = std::string("SDL_ttf did not start: ") + TTF_GetError();
        Log::error("fonts: " + problem_);
        return;
    }
    if (!settings_.fontFile.empty() && !openMain({settings_.fontFile, settings_.fontIndex, ""}))
        Log::warn("fonts: cannot use the font file " + settings_.fontFile + "; looking for an installed font");
    if (faces_.empty() || !lacking(faces_.front()).empty()) {
        finder_ = std::make_unique<FontFinder>();
        // The family asked for, then fontconfig's best for the language, then all the others of it.
        std::optional<FontFace> face = finder_->byFamily(settings_.family);
        bool found = face && openMain(*face);
        if (!found) {
            face = finder_->forLanguage(settings_.language);
            found = face && openMain(*face);
        }
        if (!found)
            for (const FontFace& other : finder_->covering(settings_.mustCover, settings_.language))
                if (openMain(other)) break;
    }
    if (faces_.empty()) {
        problem_ = "no font found (fontconfig sees none for " + settings_.language + ")";
        Log::error("fonts: " + problem_);
        return;
    }
    primary_ = faces_.front().face;
    if (std::u32string missing = lacking(faces_.front()); !missing.empty()) {
        problem_ = "no installed font has the characters " + encodeUtf8(missing) + " (the nearest, " + primary_.file +
                   ", lacks them)";
        Log::error("fonts: " + problem_);
    }
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed while SDL_ttf still runs, so this comes before TTF_Quit.
    for (OpenFace& f : faces_) TTF_CloseFont(f.font);
    faces_.clear();
    if (ttfStarted_) TTF_Quit();
}

bool FontLibrary::openFace(const FontFace& face) {
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), 16, face.index);
    if (!font) return false;
    // The size and style noted here must match the font's real state, because prepare() skips the
    // calls when they seem unchanged.
    faces_.push_back({face, font, 16, TTF_STYLE_NORMAL});
    return true;
}

bool FontLibrary::openMain(const FontFace& face) {
    if (std::any_of(faces_.begin(), faces_.end(), [&](const OpenFace& f) { return f.face == face; })) return false;
    if (!openFace(face)) return false;
    if (faces_.size() == 1) return lacking(faces_.front()).empty();
    if (!lacking(faces_.back()).empty()) {
        TTF_CloseFont(faces_.back().font);
        faces_.pop_back();
        return false;
    }
    // The new main font goes first; the one kept as a last resort stays behind it for fallbacks.
    std::rotate(faces_.begin(), faces_.end() - 1, faces_.end());
    return true;
}

std::u32string FontLibrary::lacking(const OpenFace& f) const {
    std::u32string missing;
    for (char32_t c : settings_.mustCover)
        if (!TTF_GlyphIsProvided32(f.font, c)) missing.push_back(c);
    return missing;
}

// One TTF_Font serves every size and style of its face, so the result is good only until the next
// prepare() for that face.
TTF_Font* FontLibrary::prepare(int faceIndex, int pixelSize, bool bold) {
    OpenFace& f = faces_[static_cast<size_t>(faceIndex)];
    if (f.size != pixelSize) {
        TTF_SetFontSize(f.font, pixelSize);
        f.size = pixelSize;
    }
    const int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (f.style != style) {
        TTF_SetFontStyle(f.font, style);
        f.style = style;
    }
    return f.font;
}

// Open faces are tried in order before fontconfig is asked. The outcome is remembered even when no
// font has the character, so the costly search runs once per character; such a character stays
// with face 0. At least one face must be open, which callers check with available().
int FontLibrary::faceIndexFor(char32_t codepoint) {
    auto it = faceOf_.find(codepoint);
    if (it != faceOf_.end()) return it->second;
    int chosen = 0;
    bool found = false;
    for (size_t i = 0; i < faces_.size() && !found; ++i) {
        if (TTF_GlyphIsProvided32(faces_[i].font, codepoint)) {
            chosen = static_cast<int>(i);
            found = true;
        }
    }
    if (!found && settings_.fallbacks && !drawsNothing(codepoint)) {
        if (!finder_) finder_ = std::make_unique<FontFinder>();
        if (std::optional<FontFace> face = finder_->forCharacter(codepoint)) {
            auto open = std::find_if(faces_.begin(), faces_.end(), [&](const OpenFace& f) { return f.face == *face; });
            // Opening a face may reallocate faces_, so the iterator is taken afresh.
            if (open == faces_.end() && openFace(*face)) open = faces_.end() - 1;
            if (open != faces_.end() && TTF_GlyphIsProvided32(open->font, codepoint))
                chosen = static_cast<int>(open - faces_.begin());
        }
    }
    faceOf_.emplace(codepoint, chosen);
    return chosen;
}

// The reference points into faces_ and holds only until another fallback font is opened.
const FontFace& FontLibrary::faceFor(char32_t codepoint) {
    if (!available()) return primary_;
    return faces_[static_cast<size_t>(faceIndexFor(codepoint))].face;
}

int FontLibrary::pixelBucket(float pixels) {
    // Written as a negation so that NaN also ends up at 1.
    if (!(pixels > 1.0f)) return 1;
    if (pixels <= 32.0f) return static_cast<int>(std::lround(pixels));
    int step = pixels <= 64.0f ? 2 : pixels <= 128.0f ? 4 : 8;
    // 45.3 has step 2 and gives 46; 101.5 has step 4 and gives 100; 300 has step 8 and gives 304.
    int rounded = static_cast<int>(std::lround(pixels / static_cast<float>(step))) * step;
    return std::min(rounded, kMaxPixelSize);
}

const FontMetrics& FontLibrary::metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto it = metrics_.find(pixelSize);
    if (it != metrics_.end()) return it->second;
    FontMetrics m;
    if (available()) {
        TTF_Font* font = prepare(0, pixelSize, false);
        m.ascent = static_cast<float>(TTF_FontAscent(font));
        // SDL_ttf reports the descent as negative below the baseline; here it is kept positive.
        m.descent = static_cast<float>(-TTF_FontDescent(font));
        m.lineHeight = static_cast<float>(TTF_FontLineSkip(font));
    } else {
        m = estimatedMetrics(pixelSize);
    }
    return metrics_.emplace(pixelSize, m).first->second;
}

const Glyph& FontLibrary::glyph(char32_t codepoint, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const uint64_t key = keyOf(codepoint, pixelSize, bold);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    // Later insertions do not move elements of an unordered_map, so references handed out earlier
    // stay valid.
    return glyphs_.emplace(key, rasterize(codepoint, pixelSize, bold)).first->second;
}

float FontLibrary::advance(char32_t codepoint, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const uint64_t key = keyOf(codepoint, pixelSize, bold);
    // A cached glyph already holds the advance; both come from measureAdvance(), so the two caches
    // agree.
    if (auto g = glyphs_.find(key); g != glyphs_.end()) return g->second.advance;
    auto it = advances_.find(key);
    if (it != advances_.end()) return it->second;
    return advances_.emplace(key, measureAdvance(codepoint, pixelSize, bold)).first->second;
}

float FontLibrary::measureAdvance(char32_t codepoint, int pixelSize, bool bold) {
    const float px = static_cast<float>(pixelSize);
    // Rounded to whole pixels like real advances: a narrow character at 15 px is 7.5, so 8.
    if (!available()) return std::round(estimatedAdvance(codepoint, px));
    TTF_Font* font = prepare(faceIndexFor(codepoint), pixelSize, bold);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0)
        return std::round(estimatedAdvance(codepoint, px));
    return static_cast<float>(advance);
}

Glyph FontLibrary::rasterize(char32_t codepoint, int pixelSize, bool bold) {
    Glyph g;
    // Measured first, so that a glyph which fails to render still moves the pen.
    g.advance = measureAdvance(codepoint, pixelSize, bold);
    if (!available() || drawsNothing(codepoint)) return g;
    TTF_Font* font = prepare(faceIndexFor(codepoint), pixelSize, bold);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance);

    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return g;
    ++rasterized_;
    // Where SDL_ttf put the pen and the baseline when it laid the one character out.
    const int ascent = TTF_FontAscent(font);
    // Ink left of the pen shifts the pen right: minx -2 puts it in column 2, so ink starting in
    // column 0 gets left -2. Likewise ink taller than the ascent lowers the baseline: ascent 14
    // and maxy 16 put it at row 16.
    const int penX = std::max(0, -minx);
    const int baseline = ascent + std::max(0, maxy - ascent);

    SDL_LockSurface(rendered);
    const SDL_PixelFormat* fmt = rendered->format;
    const auto* bytes = static_cast<const uint8_t*>(rendered->pixels);
    auto alphaAt = [&](int x, int y) -> uint8_t {
        // Blended glyphs are 32-bit surfaces, hence 4 bytes a pixel; rows are stepped by pitch,
        // which may exceed the width.
        const uint32_t p =
            *reinterpret_cast<const uint32_t*>(bytes + static_cast<ptrdiff_t>(y) * rendered->pitch + 4 * x);
        return static_cast<uint8_t>((p & fmt->Amask) >> fmt->Ashift);
    };
    // The box starts inside out, so a bitmap without ink fails the test below and takes no atlas
    // space.
    int x0 = rendered->w, y0 = rendered->h, x1 = -1, y1 = -1;
    for (int y = 0; y < rendered->h; ++y)
        for (int x = 0; x < rendered->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= x0 && y1 >= y0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) coverage[static_cast<size_t>(y * w + x)] = alphaAt(x0 + x, y0 + y);
        if (std::optional<GlyphAtlas::Slot> slot = atlas_.insert(coverage.data(), w, w, h)) {
            const float size = static_cast<float>(atlas_.pageSize());
            g.left = x0 - penX;
            g.top = baseline - y0;
            g.width = w;
            g.height = h;
            g.page = slot->page;
            // A slot at x 256 and 32 wide on a 1024 page runs from u 0.25 to 0.28125.
            g.uvMin = {static_cast<float>(slot->x) / size, static_cast<float>(slot->y) / size};
            g.uvMax = {static_cast<float>(slot->x + w) / size, static_cast<float>(slot->y + h) / size};
        }
    }
    SDL_UnlockSurface(rendered);
    SDL_FreeSurface(rendered);
    return g;
}

}  // namespace eng
