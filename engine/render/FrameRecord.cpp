#include "engine/render/FrameRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/SoftwareRasterizer.h"

namespace eng {

namespace {

// Changed rects are merged into at most this many.
constexpr size_t kMaxRects = 12;

// Smallest rect around both. Neither may be empty, or its position would stretch the result;
// addRect() drops empty ones first.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t area(const PixelRect& r) { return static_cast<int64_t>(r.w) * r.h; }

// Rects that overlap or nearly touch become one; past kMaxRects, the two whose union wastes
// least do.
void addRect(std::vector<PixelRect>& rects, PixelRect r) {
    if (r.empty()) return;
    // Each merge makes r larger, so it may now reach rects already passed over; the scan starts
    // again until nothing merges.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t k = 0; k < rects.size(); ++k) {
            // Eight pixels more on each side: a rect from x 0 to 10 reaches from -8 to 18, so one
            // starting at 15 is joined to it.
            const PixelRect grown{rects[k].x - 8, rects[k].y - 8, rects[k].w + 16, rects[k].h + 16};
            if (grown.intersect(r).empty()) continue;
            r = unite(r, rects[k]);
            rects.erase(rects.begin() + static_cast<ptrdiff_t>(k));
            merged = true;
            break;
        }
    }
    rects.push_back(r);
    while (rects.size() > kMaxRects) {
        size_t bestA = 0, bestB = 1;
        int64_t bestWaste = -1;
        for (size_t a = 0; a < rects.size(); ++a)
            for (size_t b = a + 1; b < rects.size(); ++b) {
                // Pixels the union adds that neither rect covers: two 10x10 rects 20 px apart in a
                // row unite to 40x10, wasting 200. Rects in the list never overlap, so waste is
                // not negative and -1 can mean none yet.
                const int64_t waste = area(unite(rects[a], rects[b])) - area(rects[a]) - area(rects[b]);
                if (bestWaste < 0 || waste < bestWaste) {
                    bestWaste = waste;
                    bestA = a;
                    bestB = b;
                }
            }
        const PixelRect u = unite(rects[bestA], rects[bestB]);
        // bestB is the larger index, so erasing it first leaves bestA pointing at the right rect.
        rects.erase(rects.begin() + static_cast<ptrdiff_t>(bestB));
        rects.erase(rects.begin() + static_cast<ptrdiff_t>(bestA));
        // The union may touch other rects, so it is added like a new one. Thirteen rects less two
        // plus one make at most twelve, which ends the recursion.
        addRect(rects, u);
    }
}

}  // namespace

void FrameRecord::begin(int width, int height, bool covered, uint32_t clear) {
    begun_ = true;
    width_ = width;
    height_ = height;
    covered_ = covered;
    // The clear colour does not count in a covered frame; storing 0 keeps two such frames
    // comparable when theirs differ.
    clear_ = covered ? 0 : clear;
    calls_.clear();
    primitives_.clear();
    vertices_.clear();
    indices_.clear();
}

void FrameRecord::add(const Call& call, std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
    if (indices.empty() || call.clip.empty()) return;
    const int callIndex = static_cast<int>(calls_.size());
    Call kept = call;
    // The vertex range is set to this record's own array, whatever the caller put there.
    kept.firstVertex = static_cast<int>(vertices_.size());
    kept.vertexCount = static_cast<int>(vertices.size());
    calls_.push_back(kept);
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    const int firstIndex = static_cast<int>(indices_.size());
    // Indices stay relative to their own call, so they are read against vertices(call), not the
    // whole array.
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    const int vertexCount = static_cast<int>(vertices.size());
    size_t i = 0;
    while (i + 3 <= indices.size()) {
        // The rasteriser tells how many indices the next shape takes, and the loop moves on by
        // that many.
        const size_t size = SoftwareRasterizer::primitiveSize(vertices, indices, i);
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        bool finite = true;
        for (size_t k = i; k < i + size; ++k) {
            const int at = indices[k];
            if (at < 0 || at >= vertexCount) continue;
            const SDL_FPoint& p = vertices[static_cast<size_t>(at)].position;
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // Used as it stands when a position is not finite or no index is valid: the shape may then
        // touch the whole clip.
        PixelRect bounds = call.clip;
        if (finite && x0 <= x1 && y0 <= y1) {
            // Pixels whose centres lie inside, with a pixel to spare on every side.
            auto lo = [](float f) { return static_cast<int>(std::floor(std::max(f, -1e6f))) - 1; };
            auto hi = [](float f) { return static_cast<int>(std::ceil(std::min(f, 1e6f))) + 1; };
            // A shape from x 10.2 to 19.5 gets 9 as its left edge and 21 as its right, so a width
            // of 12 before the clip cuts it.
            const int bx = lo(x0), by = lo(y0);
            bounds = PixelRect{bx, by, hi(x1) - bx, hi(y1) - by}.intersect(call.clip);
        }
        primitives_.push_back(Primitive{callIndex, firstIndex + static_cast<int>(i), static_cast<int>(size), bounds});
        i += size;
    }
}

// The span points into vertices_ and holds until the next begin() or add().
std::span<const SDL_Vertex> FrameRecord::vertices(const Call& call) const {
    return std::span<const SDL_Vertex>(vertices_).subspan(static_cast<size_t>(call.firstVertex),
                                                          static_cast<size_t>(call.vertexCount));
}

std::span<const int> FrameRecord::indices(const Primitive& primitive) const {
    return std::span<const int>(indices_).subspan(static_cast<size_t>(primitive.firstIndex),
                                                  static_cast<size_t>(primitive.indexCount));
}

bool FrameRecord::samePrimitive(const Primitive& a, const FrameRecord& other, const Primitive& b) const {
    if (a.indexCount != b.indexCount || !(a.bounds == b.bounds)) return false;
    const Call& ca = calls_[static_cast<size_t>(a.call)];
    const Call& cb = other.calls_[static_cast<size_t>(b.call)];
    if (ca.picture != cb.picture || ca.version != cb.version || ca.mask != cb.mask || !(ca.clip == cb.clip))
        return false;
    const auto va = vertices(ca), vb = other.vertices(cb);
    const auto ia = indices(a), ib = other.indices(b);
    for (size_t k = 0; k < ia.size(); ++k) {
        const bool inA = ia[k] >= 0 && static_cast<size_t>(ia[k]) < va.size();
        const bool inB = ib[k] >= 0 && static_cast<size_t>(ib[k]) < vb.size();
        if (inA != inB) return false;
        if (inA &&
            std::memcmp(&va[static_cast<size_t>(ia[k])], &vb[static_cast<size_t>(ib[k])], sizeof(SDL_Vertex)) != 0)
            return false;
    }
    return true;
}

// Strips the primitives both frames share at the start and the end, then compares what is left.
// With old A B C and new A X B C, head is 1 and tail 2, so X alone is reported although B and C
// moved along.
bool FrameRecord::changedSince(const FrameRecord& old, float fullShare, std::vector<PixelRect>& out) const {
    out.clear();
    if (old.empty() || old.width_ != width_ || old.height_ != height_ || old.covered_ != covered_ ||
        old.clear_ != clear_)
        return false;
    const size_t n = primitives_.size(), m = old.primitives_.size();
    size_t head = 0;
    while (head < n && head < m && samePrimitive(primitives_[head], old, old.primitives_[head])) ++head;
    size_t tail = 0;
    // Leaving out the head keeps a primitive from being matched from both ends.
    while (tail < n - head && tail < m - head &&
           samePrimitive(primitives_[n - 1 - tail], old, old.primitives_[m - 1 - tail]))
        ++tail;
    // The middles paired in order; what one has beyond the other's length changed too.
    const size_t newEnd = n - tail, oldEnd = m - tail;
    const PixelRect screen{0, 0, width_, height_};
    for (size_t k = head; k < std::max(newEnd, oldEnd); ++k) {
        const size_t j = k;  // the same place in the old middle
        const bool inNew = k < newEnd, inOld = j < oldEnd;
        if (inNew && inOld && samePrimitive(primitives_[k], old, old.primitives_[j])) continue;
        // The new place must be drawn and the old one uncovered, so a moved shape adds both
        // bounds.
        if (inNew) addRect(out, primitives_[k].bounds.intersect(screen));
        if (inOld) addRect(out, old.primitives_[j].bounds.intersect(screen));
    }
    int64_t changed = 0;
    // The rects do not overlap, so the sum counts no pixel twice. With fullShare 0.5 on 800x600,
    // more than 240000 changed pixels give up on rects.
    for (const PixelRect& r : out) changed += area(r);
    if (static_cast<double>(changed) > static_cast<double>(fullShare) * static_cast<double>(area(screen))) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace eng
