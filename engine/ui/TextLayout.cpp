#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/render/FontLibrary.h"
#include "engine/ui/RichText.h"

namespace eng {

namespace {

struct Char {
    char32_t cp;
    float advance;  // units
    float ascent;
    float descent;
    float lineHeight;
    float unitsPerPixel;
    const Glyph* glyph;  // nothing without fonts
    bool tagged;
    Color color;
};

struct Line {
    size_t begin;
    size_t end;
    float width;
    float ascent;
    float descent;
    float height;  // line distance to the next line
};

// Lines may break on either side of a CJK character.
bool breaksAround(char32_t cp) { return FontLibrary::isWide(cp); }

// Closing punctuation never starts a line, and opening brackets never end one: the
// character next to it goes over with it.
bool noLineStart(char32_t cp) {
    switch (cp) {
        case U'，':
        case U'。':
        case U'、':
        case U'．':
        case U'：':
        case U'；':
        case U'！':
        case U'？':
        case U'）':
        case U'」':
        case U'』':
        case U'》':
        case U'〉':
        case U'】':
        case U'〕':
        case U'”':
        case U'’':
        case U'…':
        case U'～':
        case U'ー':
        case U'·':
        case ',':
        case '.':
        case ':':
        case ';':
        case '!':
        case '?':
        case ')':
        case ']':
        case '}': return true;
        default: return false;
    }
}

bool noLineEnd(char32_t cp) {
    switch (cp) {
        case U'（':
        case U'「':
        case U'『':
        case U'《':
        case U'〈':
        case U'【':
        case U'〔':
        case U'“':
        case U'‘':
        case '(':
        case '[':
        case '{': return true;
        default: return false;
    }
}

// A line may break between chars[i - 1] and chars[i]: after a space, on either side of a
// CJK character, and never against the punctuation rules above.
bool breakBefore(const std::vector<Char>& chars, size_t i) {
    const char32_t before = chars[i - 1].cp, at = chars[i].cp;
    if (noLineStart(at) || noLineEnd(before)) return false;
    return before == ' ' || breaksAround(before) || breaksAround(at);
}

// The font's measures at a pixel size, or estimates without fonts.
FontMetrics metricsAt(FontLibrary* fonts, int bucket) {
    return fonts ? fonts->metrics(bucket) : FontLibrary::estimatedMetrics(bucket);
}

// The characters of one run of text in one style. Lines are broken and glyphs placed by the
// measures at one unit a pixel (a 720-pixel-high screen), whatever the scale the text is drawn
// at, so a label breaks into the same lines at every screen size; only the bitmaps are
// rasterised at the pixel size they are drawn at.
template <typename CodePoints>
void collectRun(FontLibrary* fonts, const CodePoints& codePoints, float runSize, bool bold, bool tagged, Color color,
                float ppu, std::vector<Char>& out) {
    const float size = std::max(runSize, 0.0f);
    const int bucket = FontLibrary::pixelBucket(size * ppu);
    const int measured = FontLibrary::pixelBucket(size);
    const float upp = size / static_cast<float>(bucket);
    const float unitsPerMeasured = size / static_cast<float>(measured);
    const FontMetrics m = metricsAt(fonts, measured);
    codePoints([&](char32_t cp) {
        if (cp == '\r') return;
        Char c{cp,
               0.0f,
               m.ascent * unitsPerMeasured,
               m.descent * unitsPerMeasured,
               m.lineHeight * unitsPerMeasured,
               upp,
               nullptr,
               tagged,
               color};
        if (cp == '\n') {
            c.advance = 0.0f;
        } else if (fonts) {
            c.glyph = &fonts->glyph(cp, bucket, bold);
            c.advance = fonts->advance(cp, measured, bold) * unitsPerMeasured;
        } else {
            c.advance = FontLibrary::estimatedAdvance(cp, static_cast<float>(measured)) * unitsPerMeasured;
        }
        out.push_back(c);
    });
}

void collect(FontLibrary* fonts, std::string_view text, const TextStyle& style, float ppu, std::vector<Char>& out) {
    // Plain text (most labels, every flying word) is read straight from its bytes.
    if (!RichText::hasMarkup(text, style.richText)) {
        auto each = [text](auto&& fn) {
            for (size_t i = 0; i < text.size();) fn(RichText::next(text, i));
        };
        collectRun(fonts, each, style.fontSize, style.bold, false, Color::white(), ppu, out);
        return;
    }
    for (const TextRun& run : RichText::parse(text, style.fontSize, style.bold, style.richText)) {
        auto each = [&run](auto&& fn) {
            for (char32_t cp : run.text) fn(cp);
        };
        collectRun(fonts, each, run.size, run.bold, run.tagged, run.color, ppu, out);
    }
}

float widthOf(const std::vector<Char>& chars, size_t begin, size_t end) {
    while (end > begin && (chars[end - 1].cp == ' ' || chars[end - 1].cp == '\n')) --end;
    float w = 0.0f;
    for (size_t i = begin; i < end; ++i) w += chars[i].advance;
    return w;
}

// A line fits its width to within this (units): sums of advances scaled from pixels may pass
// an exact fit by a rounding error.
constexpr float kFitSlack = 0.01f;

void breakLines(const std::vector<Char>& chars, float maxWidth, std::vector<Line>& lines) {
    size_t start = 0;
    float x = 0.0f;
    size_t lastBreak = 0;  // 0 or below start: none
    auto push = [&](size_t end) { lines.push_back({start, end, widthOf(chars, start, end), 0, 0, 0}); };
    for (size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (c.cp == '\n') {
            push(i);
            start = i + 1;
            x = 0.0f;
            lastBreak = 0;
            continue;
        }
        if (i > start && breakBefore(chars, i)) lastBreak = i;
        if (x + c.advance > maxWidth + kFitSlack && i > start && c.cp != ' ') {
            const size_t end = lastBreak > start ? lastBreak : i;
            push(end);
            start = end;
            while (start < i && chars[start].cp == ' ') ++start;
            x = 0.0f;
            for (size_t k = start; k < i; ++k) x += chars[k].advance;
            lastBreak = 0;
        }
        x += c.advance;
    }
    push(chars.size());
}

// The lines of one wrapped paragraph, chars[begin, end), broken again into as many lines of
// widths as even as the break rules allow: the sum of the squared line widths is least
// (their total is fixed), so no line is left with a lone character where a fairer break
// exists. False, with out untouched, where the paragraph has no such breaks (a word broken
// between its letters) or is too long to be worth it.
bool balanceParagraph(const std::vector<Char>& chars, size_t begin, size_t end, size_t count, float maxWidth,
                      std::vector<Line>& out) {
    constexpr size_t kMostBreaks = 512;
    thread_local std::vector<size_t> at;   // where lines may start: begin, the break points, end
    thread_local std::vector<float> cost;  // least cost of [count][point]
    thread_local std::vector<size_t> from;
    thread_local std::vector<float> sum;  // advances of chars[begin, i), so a width is one subtraction
    at.clear();
    at.push_back(begin);
    for (size_t i = begin + 1; i < end; ++i)
        if (breakBefore(chars, i)) at.push_back(i);
    at.push_back(end);
    const size_t n = at.size();
    if (n > kMostBreaks || count < 2 || count >= n) return false;
    const float inf = std::numeric_limits<float>::infinity();
    cost.assign(count * n, inf);
    from.assign(count * n, 0);
    auto lineFrom = [&](size_t a) {
        size_t s = at[a];
        if (a > 0)
            while (s < end && chars[s].cp == ' ') ++s;
        return s;
    };
    sum.resize(end - begin + 1);
    sum[0] = 0.0f;
    for (size_t i = begin; i < end; ++i) sum[i - begin + 1] = sum[i - begin] + chars[i].advance;
    // The width of the line from break a to break b, trailing spaces left out as widthOf does.
    auto width = [&](size_t a, size_t b) -> float {
        const size_t s = lineFrom(a);
        size_t e = at[b];
        while (e > s && (chars[e - 1].cp == ' ' || chars[e - 1].cp == '\n')) --e;
        const float w = e > s ? sum[e - begin] - sum[s - begin] : 0.0f;
        return w <= maxWidth + kFitSlack ? w : inf;
    };
    for (size_t b = 1; b < n; ++b) {
        const float w = width(0, b);
        cost[b] = w * w;
    }
    for (size_t line = 1; line < count; ++line)
        for (size_t b = line + 1; b < n; ++b)
            // Lines grow as their start moves back: stop at the first too wide.
            for (size_t a = b; a-- > line;) {
                const float w = width(a, b);
                if (w == inf) break;
                const float before = cost[(line - 1) * n + a];
                if (before == inf) continue;
                const float c = before + w * w;
                if (c < cost[line * n + b]) {
                    cost[line * n + b] = c;
                    from[line * n + b] = a;
                }
            }
    if (cost[(count - 1) * n + n - 1] == inf) return false;
    const size_t first = out.size();
    out.resize(first + count);
    size_t b = n - 1;
    for (size_t line = count; line-- > 0;) {
        const size_t a = line > 0 ? from[line * n + b] : 0;
        const size_t s = lineFrom(a);
        out[first + line] = {s, at[b], widthOf(chars, s, at[b]), 0, 0, 0};
        b = a;
    }
    return true;
}

// Break every paragraph that wrapped again into even lines (see balanceParagraph).
void balanceLines(const std::vector<Char>& chars, float maxWidth, std::vector<Line>& lines) {
    thread_local std::vector<Line> balanced;
    balanced.clear();
    for (size_t first = 0; first < lines.size();) {
        // A paragraph's lines run on until one ends at a hard break (or the text's end).
        size_t last = first;
        while (last + 1 < lines.size() && lines[last].end < chars.size() && chars[lines[last].end].cp != '\n') ++last;
        const size_t count = last - first + 1;
        if (count < 2 || !balanceParagraph(chars, lines[first].begin, lines[last].end, count, maxWidth, balanced))
            balanced.insert(balanced.end(), lines.begin() + static_cast<ptrdiff_t>(first),
                            lines.begin() + static_cast<ptrdiff_t>(last + 1));
        first = last + 1;
    }
    lines.swap(balanced);
}

// Measure the lines: ascent, descent and the distance to the next.
void measureLines(const std::vector<Char>& chars, const TextStyle& style, FontLibrary* fonts,
                  std::vector<Line>& lines) {
    // Lines without characters take the text's own size, measured as collectRun measures.
    const int bucket = FontLibrary::pixelBucket(style.fontSize);
    const float upp = style.fontSize / static_cast<float>(bucket);
    const FontMetrics base = metricsAt(fonts, bucket);
    for (Line& l : lines) {
        l.ascent = l.descent = l.height = 0.0f;
        for (size_t i = l.begin; i < l.end; ++i) {
            l.ascent = std::max(l.ascent, chars[i].ascent);
            l.descent = std::max(l.descent, chars[i].descent);
            l.height = std::max(l.height, chars[i].lineHeight);
        }
        if (l.begin == l.end) {
            l.ascent = base.ascent * upp;
            l.descent = base.descent * upp;
            l.height = base.lineHeight * upp;
        }
        l.height *= style.lineSpacing;
    }
}

// The height of the lines as a block: it ends at the last line's descent, not at its line gap.
float blockHeight(const std::vector<Line>& lines) {
    float total = 0.0f;
    for (size_t li = 0; li < lines.size(); ++li)
        total += li + 1 < lines.size() ? lines[li].height : lines[li].ascent + lines[li].descent;
    return total;
}

// The characters of a text and its lines, in buffers kept between calls (per thread), so
// laying out allocates nothing once they have grown.
struct Laid {
    std::vector<Char> chars;
    std::vector<Line> lines;
    float height = 0.0f;
};

Laid& lay(FontLibrary* fonts, std::string_view text, const TextStyle& style, float ppu, float maxWidth) {
    if (!(ppu > 0.0f) || !std::isfinite(ppu)) ppu = 1.0f;
    thread_local Laid laid;
    laid.chars.clear();
    laid.lines.clear();
    collect(fonts, text, style, ppu, laid.chars);
    breakLines(laid.chars, maxWidth, laid.lines);
    if (style.balanced && std::isfinite(maxWidth)) balanceLines(laid.chars, maxWidth, laid.lines);
    measureLines(laid.chars, style, fonts, laid.lines);
    laid.height = blockHeight(laid.lines);
    return laid;
}

}  // namespace

void TextLayout::build(FontLibrary* fonts, std::string_view text, const TextStyle& style, Vec2 rectMin, Vec2 rectSize,
                       float pixelsPerUnit, TextLayoutResult& out) {
    out.glyphs.clear();
    out.size = {};
    out.lineCount = 0;
    const float maxWidth = style.wrap && rectSize.x > 0.0f ? rectSize.x : std::numeric_limits<float>::infinity();
    Laid& block = lay(fonts, text, style, pixelsPerUnit, maxWidth);
    const std::vector<Char>& chars = block.chars;
    std::vector<Line>& lines = block.lines;
    float height = block.height;
    // Room for a power of two glyphs (two at least): a label that is given one short text
    // after another (a word of a danmu fired again) soon has all the room it needs.
    if (out.glyphs.capacity() < chars.size()) out.glyphs.reserve(std::bit_ceil(std::max<size_t>(chars.size(), 2)));

    if (style.truncate && rectSize.y > 0.0f) {
        float used = 0.0f;
        size_t keep = 0;
        for (size_t li = 0; li < lines.size(); ++li) {
            const float bottom = used + lines[li].ascent + lines[li].descent;
            if (bottom > rectSize.y + 0.01f) break;
            used += lines[li].height;
            keep = li + 1;
        }
        lines.resize(keep);
        height = blockHeight(lines);
    }

    const int align = static_cast<int>(style.alignment);
    const int column = align % 3;
    const int row = align / 3;
    float top = rectMin.y + rectSize.y;
    if (row == 1) top = rectMin.y + rectSize.y * 0.5f + height * 0.5f;
    else if (row == 2) top = rectMin.y + height;

    float widest = 0.0f;
    float lineTop = top;
    for (const Line& l : lines) {
        widest = std::max(widest, l.width);
        float x = rectMin.x;
        if (column == 1) x = rectMin.x + (rectSize.x - l.width) * 0.5f;
        else if (column == 2) x = rectMin.x + rectSize.x - l.width;
        const float baseline = lineTop - l.ascent;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Char& c = chars[i];
            if (c.glyph && c.glyph->page >= 0) {
                const Glyph& g = *c.glyph;
                const float u = c.unitsPerPixel;
                LaidGlyph laid;
                laid.min = {x + static_cast<float>(g.left) * u, baseline + static_cast<float>(g.top - g.height) * u};
                laid.max = {x + static_cast<float>(g.left + g.width) * u, baseline + static_cast<float>(g.top) * u};
                laid.uvMin = g.uvMin;
                laid.uvMax = g.uvMax;
                laid.page = g.page;
                laid.tagged = c.tagged;
                laid.color = c.color;
                out.glyphs.push_back(laid);
            }
            x += c.advance;
        }
        lineTop -= l.height;
    }
    out.size = {widest, height};
    out.lineCount = static_cast<int>(lines.size());
}

Vec2 TextLayout::measure(FontLibrary* fonts, std::string_view text, const TextStyle& style, float wrapWidth,
                         float pixelsPerUnit) {
    const Laid& laid =
        lay(fonts, text, style, pixelsPerUnit, wrapWidth > 0.0f ? wrapWidth : std::numeric_limits<float>::infinity());
    float widest = 0.0f;
    for (const Line& l : laid.lines) widest = std::max(widest, l.width);
    return {widest, laid.height};
}

}  // namespace eng
