#pragma once
#include <cstddef>
#include <new>

namespace eng {

// Small blocks kept for reuse. The scene makes and drops small objects all the time (routine
// frames for every shot, components such as one-shot sounds, the lifelines behind handles),
// so their memory is kept in free lists by size and handed out again: once a scene has had
// as many alive at once as it needs, it allocates nothing more. Each thread keeps its own
// lists. Blocks given back stay with the thread until trim() hands the slabs that are wholly
// free back to the system: a game calls it where little is alive (between two stations of a
// run), so that what one busy fight needed is not held for the rest of the program. Builds
// with AddressSanitizer go straight to the heap, so that a block used after it was given back
// is still caught.
class BlockPool {
public:
    // A block of at least size bytes, aligned like ::operator new; a block of a multiple of
    // 64 bytes starts a cache line (but not in builds with AddressSanitizer).
    static void* allocate(std::size_t size);
    // Give back a block allocate handed out for this size.
    static void release(void* block, std::size_t size) noexcept;
    // Blocks of pooled sizes this thread has cut from new memory so far, because none of the
    // size was free: the pool growing, which a benchmark tells apart from waste. Always 0 in
    // builds with AddressSanitizer, which pool nothing.
    static std::size_t heapBlocks();
    // Give the slabs of this thread none of whose blocks is in use back to the system (the
    // newest slab of each size stays), and ask the C library to return its free pages. Costs
    // a walk over the free blocks: for a quiet moment, not every frame.
    static void trim();
    // Bytes of slabs this thread holds, in use or free. Always 0 in builds with AddressSanitizer.
    static std::size_t heldBytes();
};

// An allocator for the standard library (std::allocate_shared) that draws on the block pool.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT: rebinding converts implicitly
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::release(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace eng
