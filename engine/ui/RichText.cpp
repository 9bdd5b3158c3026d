#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/FromChars.h"
#include "engine/core/Utf8.h"

namespace eng {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

// Looked up with a lowercased name, so entries must be in lower case to be found.
constexpr NamedColor kNamed[] = {
    {"aqua", Color::fromBytes(0, 255, 255)},        {"black", Color::fromBytes(0, 0, 0)},
    {"blue", Color::fromBytes(0, 0, 255)},          {"brown", Color::fromBytes(165, 42, 42)},
    {"cyan", Color::fromBytes(0, 255, 255)},        {"darkblue", Color::fromBytes(0, 0, 160)},
    {"fuchsia", Color::fromBytes(255, 0, 255)},     {"green", Color::fromBytes(0, 128, 0)},
    {"grey", Color::fromBytes(128, 128, 128)},      {"gray", Color::fromBytes(128, 128, 128)},
    {"lightblue", Color::fromBytes(173, 216, 230)}, {"lime", Color::fromBytes(0, 255, 0)},
    {"magenta", Color::fromBytes(255, 0, 255)},     {"maroon", Color::fromBytes(128, 0, 0)},
    {"navy", Color::fromBytes(0, 0, 128)},          {"olive", Color::fromBytes(128, 128, 0)},
    {"orange", Color::fromBytes(255, 165, 0)},      {"purple", Color::fromBytes(128, 0, 128)},
    {"red", Color::fromBytes(255, 0, 0)},           {"silver", Color::fromBytes(192, 192, 192)},
    {"teal", Color::fromBytes(0, 128, 128)},        {"white", Color::fromBytes(255, 255, 255)},
    {"yellow", Color::fromBytes(255, 255, 0)},
};

enum class TagKind { Color, Size, Bold, Italic };

// The colour has meaning only for a Color tag, and the size only for a Size tag.
struct OpenTag {
    TagKind kind;
    Color color;
    float size;
};

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 0x7F can be as plain char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    // One pair of matching quotes goes after the outer spaces, so spaces inside the quotes are
    // kept.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

std::optional<TagKind> closingKind(std::string_view name) {
    std::string n = lower(trim(name));
    if (n == "color") return TagKind::Color;
    if (n == "size") return TagKind::Size;
    if (n == "b") return TagKind::Bold;
    if (n == "i") return TagKind::Italic;
    return std::nullopt;
}

// An opening tag's meaning, or nothing when it is not one we know.
std::optional<OpenTag> openingTag(std::string_view body) {
    std::string_view name = body;
    std::string_view value;
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = trim(body.substr(eq + 1));
    }
    std::string n = lower(trim(name));
    if (n == "b" && value.empty()) return OpenTag{TagKind::Bold, {}, 0};
    if (n == "i" && value.empty()) return OpenTag{TagKind::Italic, {}, 0};
    if (n == "color") {
        if (std::optional<Color> c = RichText::color(value)) return OpenTag{TagKind::Color, *c, 0};
        return std::nullopt;
    }
    if (n == "size") {
        float size = 0;
        std::string v(value);
        auto [end, ec] = fromChars(v.data(), v.data() + v.size(), size);
        if (ec != std::errc() || end != v.data() + v.size() || !(size > 0.0f)) return std::nullopt;
        return OpenTag{TagKind::Size, {}, size};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Color> RichText::color(std::string_view value) {
    value = trim(value);
    if (!value.empty() && value.front() == '#') return Color::parse(value);
    std::string n = lower(value);
    for (const NamedColor& c : kNamed)
        if (c.name == n) return c.color;
    return std::nullopt;
}

// Reads the character at i and moves i past it; i must be inside the string. A bad lead byte, a
// cut-off sequence or a wrong continuation byte gives U+FFFD and moves on by one byte, so decoding
// picks up again at the next byte and always ends.
char32_t RichText::next(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
        cp = c;
    } else if ((c >> 5) == 0x6) {
        len = 2;
    } else if ((c >> 4) == 0xE) {
        len = 3;
    } else if ((c >> 3) == 0x1E) {
        len = 4;
    }
    if (len > 1) {
        if (i + len > s.size()) {
            len = 1;
        } else {
            // The mask keeps the payload bits of the lead byte, 0x0F for a length of 3. The bytes
            // E2 82 AC give 0x2, then 0x82, then 0x20AC.
            char32_t v = c & (0x7F >> len);
            bool ok = true;
            for (size_t k = 1; k < len; ++k) {
                const auto cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                v = (v << 6) | (cc & 0x3F);
            }
            // Surrogates and values past 0x10FFFF are not characters and count as bad input.
            if (ok && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) cp = v;
            else len = 1;
        }
    }
    i += len;
    return cp;
}

std::u32string RichText::decode(std::string_view s) {
    std::u32string out;
    // Each character takes at least one byte, so the byte count is always room enough.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(next(s, i));
    return out;
}

std::string RichText::encode(std::u32string_view text) { return encodeUtf8(text); }

std::vector<TextRun> RichText::parse(std::string_view text, float size, bool bold, bool richText) {
    std::vector<TextRun> runs;
    if (!richText) {
        // Plain text always gives exactly one run, even when it is empty.
        runs.push_back({decode(text), size, bold, false, Color::white()});
        return runs;
    }
    std::vector<OpenTag> stack;
    // Later tags overwrite earlier ones, so the innermost colour or size wins and the outer one
    // returns when it closes. Italic tags leave the style as it is, though they still leave the
    // text and end a run.
    auto style = [&]() {
        TextRun r{{}, size, bold, false, Color::white()};
        for (const OpenTag& t : stack) {
            if (t.kind == TagKind::Color) {
                r.tagged = true;
                r.color = t.color;
            } else if (t.kind == TagKind::Size) {
                r.size = t.size;
            } else if (t.kind == TagKind::Bold) {
                r.bold = true;
            }
        }
        return r;
    };
    TextRun current = style();
    std::string pending;
    auto flushPending = [&]() {
        if (pending.empty()) return;
        current.text += decode(pending);
        pending.clear();
    };
    auto restyle = [&]() {
        // The pending bytes belong to the old style, so they must be flushed before current is
        // replaced. Runs without text are dropped, so neighbouring tags add none.
        flushPending();
        if (!current.text.empty()) runs.push_back(std::move(current));
        current = style();
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view body = text.substr(i + 1, close - i - 1);
                if (!body.empty() && body.front() == '/') {
                    if (std::optional<TagKind> kind = closingKind(body.substr(1))) {
                        auto it = std::find_if(stack.rbegin(), stack.rend(),
                                               [&](const OpenTag& t) { return t.kind == *kind; });
                        if (it != stack.rend()) {
                            // Closes the latest open tag of this kind, even under others: with
                            // bold opened and then red, closing bold leaves red in force. The next
                            // reverse iterator's base is the forward iterator to the same element,
                            // which erase needs.
                            stack.erase(std::next(it).base());
                            restyle();
                            i = close + 1;
                            continue;
                        }
                    }
                } else if (std::optional<OpenTag> tag = openingTag(body)) {
                    stack.push_back(*tag);
                    restyle();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Tags that are unknown, unclosed or close nothing end up here too. Only their first byte
        // is taken, so the scan goes on right behind it and can still find a real tag further on.
        pending.push_back(text[i]);
        ++i;
    }
    flushPending();
    // The result has at least one run: text that is empty or only tags gives one empty run with
    // the style in force at the end.
    if (!current.text.empty() || runs.empty()) runs.push_back(std::move(current));
    return runs;
}

std::string RichText::strip(std::string_view text) {
    std::u32string all;
    // The size and weight passed here do not matter, as only the text of the runs is used.
    for (const TextRun& r : parse(text, 1.0f, false, true)) all += r.text;
    return encode(all);
}

}  // namespace eng
