#include "engine/core/BlockPool.h"

namespace eng {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Sizes are rounded up to 32 bytes; blocks over 2 KiB (rare) come from the heap each time.
constexpr std::size_t kGranule = 32;
constexpr std::size_t kClasses = 64;
// New blocks are cut in order from slabs of about this size, aligned to a cache line: blocks of
// one size made one after the other lie side by side (a loop over thousands of components
// made together reads memory in order), and a block whose size is a multiple of 64 bytes
// starts a cache line.
constexpr std::size_t kSlabBytes = 32 * 1024;
constexpr std::align_val_t kSlabAlign{64};

struct FreeBlock {
    FreeBlock* next;
};

// What is left of the newest slab of one size.
struct Slab {
    char* next = nullptr;
    char* end = nullptr;
};

// Plain pointers, so nothing is torn down while a late block might still come back.
thread_local FreeBlock* tFree[kClasses] = {};
thread_local Slab tSlab[kClasses] = {};
thread_local std::size_t tHeapBlocks = 0;

std::size_t classOf(std::size_t size) { return (size ? size - 1 : 0) / kGranule; }

}  // namespace

void* BlockPool::allocate(std::size_t size) {
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size);
    if (FreeBlock* b = tFree[c]) {
        tFree[c] = b->next;
        return b;
    }
    ++tHeapBlocks;
    const std::size_t bytes = (c + 1) * kGranule;
    Slab& slab = tSlab[c];
    if (slab.next == slab.end) {
        // Pages of a slab that are never cut stay untouched.
        const std::size_t blocks = kSlabBytes / bytes;
        slab.next = static_cast<char*>(::operator new(blocks * bytes, kSlabAlign));
        slab.end = slab.next + blocks * bytes;
    }
    void* block = slab.next;
    slab.next += bytes;
    return block;
}

std::size_t BlockPool::heapBlocks() { return tHeapBlocks; }

void BlockPool::release(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = tFree[c];
    tFree[c] = b;
}

}  // namespace eng
