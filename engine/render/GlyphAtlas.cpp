/*
 * Packs glyph coverage bitmaps into square RGBA pages. An insert tries the existing pages in order
 * and adds a page only when none has room, then writes the coverage into the page's alpha bytes
 * and raises its version. Nothing is ever removed, so a slot keeps its place for the atlas's
 * lifetime.
 */
#include "engine/render/GlyphAtlas.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace eng {

namespace {
// Added on every side and not shared, so neighbours on a shelf lie two clear pixels apart.
constexpr int kPadding = 1;
}

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(64, pageSize)) {}

GlyphAtlas::Page* GlyphAtlas::addPage() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, pageSize_, pageSize_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // White everywhere, clear until a glyph lands.
    auto* bytes = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bytes + static_cast<ptrdiff_t>(y) * surface->pitch);
        // insert() writes alpha alone, so the white laid down here is the colour every glyph
        // keeps.
        std::fill(row, row + surface->w, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    }
    auto page = std::make_unique<Page>();
    page->picture = std::make_shared<Picture>(surface, "glyph page " + std::to_string(pages_.size()));
    pages_.push_back(std::move(page));
    return pages_.back().get();
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::insert(const uint8_t* coverage, int pitch, int w, int h) {
    const int needW = w + 2 * kPadding;
    const int needH = h + 2 * kPadding;
    // The width must be checked here because place() opens a new shelf without testing it again.
    if (w <= 0 || h <= 0 || needW > pageSize_ || needH > pageSize_) return std::nullopt;

    auto place = [&](Page& page) -> std::optional<Slot> {
        // The lowest fitting shelf not much taller than the glyph, else a new shelf.
        Shelf* best = nullptr;
        for (Shelf& s : page.shelves) {
            // A glyph 20 high needs 22 and accepts shelves from 22 to 29 (22 + 5 + 2), which
            // limits wasted height.
            if (s.height >= needH && s.height <= needH + needH / 4 + 2 && s.x + needW <= pageSize_) {
                if (!best || s.height < best->height) best = &s;
            }
        }
        if (!best) {
            if (page.used + needH > pageSize_) return std::nullopt;
            page.shelves.push_back({page.used, needH, 0});
            page.used += needH;
            best = &page.shelves.back();
        }
        // Page 0 is a placeholder until the caller sets the index.
        Slot slot{0, best->x + kPadding, best->y + kPadding};
        best->x += needW;
        return slot;
    };

    int index = -1;
    std::optional<Slot> slot;
    for (size_t i = 0; i < pages_.size() && !slot; ++i) {
        slot = place(*pages_[i]);
        if (slot) index = static_cast<int>(i);
    }
    if (!slot) {
        Page* page = addPage();
        if (!page) return std::nullopt;
        slot = place(*page);
        index = static_cast<int>(pages_.size()) - 1;
        if (!slot) return std::nullopt;
    }
    slot->page = index;

    Page& page = *pages_[static_cast<size_t>(index)];
    SDL_Surface* surface = page.picture->surface();
    auto* bytes = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < h; ++y) {
        // RGBA32 is R, G, B, A in byte order on any platform, so alpha is byte 3.
        uint8_t* row = bytes + static_cast<ptrdiff_t>(slot->y + y) * surface->pitch + 4 * slot->x;
        const uint8_t* src = coverage + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x) row[4 * x + 3] = src[x];
    }
    ++page.version;
    return slot;
}

TextureRef GlyphAtlas::texture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return {};
    const Page& p = *pages_[static_cast<size_t>(page)];
    // These addresses survive later inserts: each Page is its own allocation, so growing pages_
    // doesn't move it.
    return TextureRef{&p.picture, &p.version, true};
}

}  // namespace eng
