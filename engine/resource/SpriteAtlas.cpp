/*
 * Turns a parsed atlas description into named sprites that share one picture, checking each value
 * on the way. fromJson checks the outer object, then hands each entry to an AtlasReader, which
 * fills and validates a Sprite. The first fault throws a ResourceError, so a partly filled atlas
 * is not returned. Finished sprites are kept as shared const objects in a sorted map, which the
 * lookups only read.
 */
#include "engine/resource/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include "engine/resource/JsonText.h"
#include "engine/resource/ResourceError.h"

namespace eng {

namespace {

using nlohmann::json;

// Reads one atlas description, naming the file and JSON path of any fault.
class AtlasReader {
public:
    AtlasReader(const std::string& file, int width, int height) : file_(file), width_(width), height_(height) {}

    [[noreturn]] void fail(const std::string& pointer, const std::string& expected, const std::string& found) const {
        throw ResourceError(file_, pointer, expected, found);
    }

    // An array of exactly n integers.
    void ints(const json& value, const std::string& pointer, int* out, size_t n) const {
        std::string expected = "an array of " + std::to_string(n) + " integers";
        if (!value.is_array()) fail(pointer, expected, JsonText::typeName(value));
        if (value.size() != n) fail(pointer, expected, "an array of " + std::to_string(value.size()));
        for (size_t i = 0; i < n; ++i) {
            const json& v = value[i];
            std::string p = JsonText::child(pointer, i);
            if (!v.is_number_integer()) fail(p, "integer", JsonText::typeName(v));
            auto x = v.get<long long>();
            // The limit keeps the value within int and keeps later sums such as x + w from
            // overflowing, since 1000000 + 1000000 is far below the int maximum.
            if (x < -1000000 || x > 1000000) fail(p, "integer in -1000000..1000000", std::to_string(x));
            out[i] = static_cast<int>(x);
        }
    }

    // Fills all but the picture, which fromJson sets afterwards. Keys that are absent keep the
    // defaults of Sprite: no borders and a pivot at the centre.
    Sprite sprite(const std::string& name, const json& entry, const std::string& pointer) const {
        if (!entry.is_object()) fail(pointer, "object", JsonText::typeName(entry));
        Sprite s;
        s.name = name;
        // Keys are taken in whatever order items() gives them, so whether a rect was seen, and
        // whether the borders fit it, is judged after the loop.
        bool hasRect = false;
        for (const auto& [key, value] : entry.items()) {
            std::string p = JsonText::child(pointer, key);
            if (key == "rect") {
                int r[4];
                ints(value, p, r, 4);
                s.x = r[0];
                s.y = r[1];
                s.w = r[2];
                s.h = r[3];
                if (s.w <= 0 || s.h <= 0) fail(p, "a positive width and height", sizeText(s.w, s.h));
                // A rect may touch the far edges: in a 64x32 picture [48, 0, 16, 32] passes since
                // 48 + 16 is 64, while an x of 49 fails.
                if (s.x < 0 || s.y < 0 || s.x + s.w > width_ || s.y + s.h > height_)
                    fail(p, "a rect inside the " + sizeText(width_, height_) + " picture",
                         "[" + std::to_string(s.x) + ", " + std::to_string(s.y) + ", " + std::to_string(s.w) + ", " +
                             std::to_string(s.h) + "]");
                hasRect = true;
            } else if (key == "border") {
                int b[4];
                ints(value, p, b, 4);
                for (size_t i = 0; i < 4; ++i)
                    if (b[i] < 0) fail(JsonText::child(p, i), "a border of 0 or more", std::to_string(b[i]));
                s.borderLeft = b[0];
                s.borderBottom = b[1];
                s.borderRight = b[2];
                s.borderTop = b[3];
            } else if (key == "pivot") {
                if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
                    fail(p, "an array of 2 numbers", JsonText::typeName(value));
                s.pivot = {value[0].get<float>(), value[1].get<float>()};
            } else {
                fail(p, "rect, border or pivot", "unknown key");
            }
        }
        if (!hasRect) fail(JsonText::child(pointer, "rect"), "a rect", "nothing");
        // Opposite borders may meet but not overlap: for a rect 10 wide, left 4 and right 6 pass,
        // while 5 and 6 fail.
        if (s.borderLeft + s.borderRight > s.w || s.borderBottom + s.borderTop > s.h)
            fail(JsonText::child(pointer, "border"), "borders that fit the " + sizeText(s.w, s.h) + " rect",
                 "wider or taller borders");
        return s;
    }

    static std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

private:
    // Held by reference, so the string must outlive the reader; fromJson uses the reader only
    // within its own call.
    const std::string& file_;
    int width_;
    int height_;
};

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::fromJson(std::shared_ptr<const Picture> picture,
                                                   const nlohmann::json& description,
                                                   const std::string& descriptionFile) {
    // With no picture the size counts as 0x0, so no rect can pass and only an empty set of sprites
    // gets through.
    AtlasReader reader(descriptionFile, picture ? picture->width() : 0, picture ? picture->height() : 0);
    if (!description.is_object()) reader.fail("", "object", JsonText::typeName(description));
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->picture_ = picture;
    for (const auto& [key, value] : description.items())
        if (key != "sprites") reader.fail(JsonText::child("", key), "sprites", "unknown key");
    const nlohmann::json* it = JsonText::member(description, "sprites");
    if (!it) reader.fail("/sprites", "an object of sprites", "nothing");
    if (!it->is_object()) reader.fail("/sprites", "an object of sprites", JsonText::typeName(*it));
    for (const auto& [name, entry] : it->items()) {
        Sprite s = reader.sprite(name, entry, JsonText::child("/sprites", name));
        // Each sprite shares ownership of the picture, so one handed out by sprite() stays usable
        // after the atlas is gone.
        s.picture = picture;
        atlas->sprites_.emplace(name, std::make_shared<const Sprite>(std::move(s)));
    }
    return atlas;
}

// The map's std::less<> compares a string_view with the keys directly, so a lookup builds no
// temporary string.
std::shared_ptr<const Sprite> SpriteAtlas::sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    out.reserve(sprites_.size());
    for (const auto& [name, sprite] : sprites_) out.push_back(name);
    return out;
}

}  // namespace eng
