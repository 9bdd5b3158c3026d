#pragma once
#include <SDL_render.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/render/RasterPixels.h"

namespace eng::raster {

// The rows of a convex polygon, top to bottom: each row's covered pixels (those whose centre
// lies inside, clipped) and the texture coordinates at its first pixel. The polygon is
// walked along its two chains of edges from the top corner to the bottom one; each edge is
// taken top to bottom, so an edge two polygons share gives both the same x on every row and
// no pixel is covered twice or missed.
class RowWalker {
public:
    RowWalker(const SDL_Vertex* const* corners, int count, int top, int bottom, int rowBegin, int rowEnd, int clipX0,
              int clipX1)
        : corners_(corners),
          count_(count),
          bottom_(bottom),
          y_(rowBegin - 1),
          rowEnd_(rowEnd),
          clipX0_(clipX0),
          clipX1_(clipX1) {
        chains_[0] = {top, 1};
        chains_[1] = {top, count - 1};
        const float yc = static_cast<float>(rowBegin) + 0.5f;
        enter(chains_[0], yc);
        enter(chains_[1], yc);
    }

    // Texture coordinates: at x = 0 of the first row, the step down a row, the step along one.
    void setTexture(int64_t uFirst, int64_t vFirst, int64_t uStep, int64_t vStep, int32_t du, int32_t dv) {
        uRow_ = uFirst - uStep;
        vRow_ = vFirst - vStep;
        uStep_ = uStep;
        vStep_ = vStep;
        du_ = du;
        dv_ = dv;
    }

    // Move to the next row with pixels to cover; false past the last one. (Always inlined:
    // the vector loops that call it must not call out into code of another instruction set.)
    [[gnu::always_inline]] bool next() {
        while (++y_ < rowEnd_) {
            uRow_ += uStep_;
            vRow_ += vStep_;
            const float yc = static_cast<float>(y_) + 0.5f;
            if (yc >= chains_[0].bottomY) enter(chains_[0], yc);
            if (yc >= chains_[1].bottomY) enter(chains_[1], yc);
            if (chains_[0].at == bottom_ || chains_[1].at == bottom_) return false;
            const float xa = chains_[0].topX + (yc - chains_[0].topY) * chains_[0].slope;
            const float xb = chains_[1].topX + (yc - chains_[1].topY) * chains_[1].slope;
            spanX0 = ceilToInt(std::max(std::min(xa, xb), -1e6f) - 0.5f);
            spanX1 = ceilToInt(std::min(std::max(xa, xb), 1e6f) - 0.5f);
            x0 = std::max(clipX0_, spanX0);
            x1 = std::min(clipX1_, spanX1);
            if (x0 >= x1) continue;
            y = y_;
            u = uRow_ + static_cast<int64_t>(du_) * x0;
            v = vRow_ + static_cast<int64_t>(dv_) * x0;
            return true;
        }
        return false;
    }

    // The current row.
    int y = 0;
    int x0 = 0;
    int x1 = 0;
    // The row's pixels before the clip.
    int spanX0 = 0;
    int spanX1 = 0;
    int64_t u = 0;
    int64_t v = 0;

private:
    struct Chain {
        int at = 0;
        int step = 1;
        float topY = 0, topX = 0, bottomY = 0, slope = 0;
    };
    // Move a chain down to the edge that spans yc (or stop at the bottom corner).
    [[gnu::always_inline]] void enter(Chain& c, float yc) {
        while (c.at != bottom_) {
            const SDL_FPoint& p = corners_[c.at]->position;
            const int next = (c.at + c.step) % count_;
            const SDL_FPoint& q = corners_[next]->position;
            if (yc < q.y) {
                c.topY = p.y;
                c.topX = p.x;
                c.bottomY = q.y;
                c.slope = (q.x - p.x) / (q.y - p.y);
                return;
            }
            c.at = next;
        }
        c.bottomY = std::numeric_limits<float>::max();
    }

    const SDL_Vertex* const* corners_;
    int count_;
    int bottom_;
    Chain chains_[2];
    int y_;
    int rowEnd_;
    int clipX0_;
    int clipX1_;
    int64_t uRow_ = 0, vRow_ = 0, uStep_ = 0, vStep_ = 0;
    int32_t du_ = 0, dv_ = 0;
};

}  // namespace eng::raster
