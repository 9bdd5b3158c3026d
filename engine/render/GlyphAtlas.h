#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/TextureRef.h"

namespace eng {

// Pages of white glyph bitmaps whose alpha is their coverage, packed in shelves. Each page
// is a picture that renderers turn into one texture; its version moves on whenever a glyph
// is added so that renderers refresh their copy.
class GlyphAtlas {
public:
    // Where a bitmap went: its page and its top-left corner in pixels.
    struct Slot {
        int page = 0;
        int x = 0;
        int y = 0;
    };

    explicit GlyphAtlas(int pageSize = 1024);

    // Copy a coverage bitmap (w × h bytes, rows pitch bytes apart) into a free place, with a
    // clear pixel around it; nothing when it cannot fit on a page at all.
    std::optional<Slot> insert(const uint8_t* coverage, int pitch, int w, int h);
    // Side of a page in pixels, and the pages made so far.
    int pageSize() const { return pageSize_; }
    size_t pageCount() const { return pages_.size(); }
    // The page as a texture for the renderers.
    TextureRef texture(int page) const;

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    struct Page {
        std::shared_ptr<const Picture> picture;
        uint32_t version = 0;
        std::vector<Shelf> shelves;
        int used = 0;  // height taken by shelves
    };
    Page* addPage();

    int pageSize_;
    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace eng
