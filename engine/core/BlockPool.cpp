#include "engine/core/BlockPool.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
// New blocks are cut in order from slabs of this size: blocks of one size made one after the
// other lie side by side (a loop over thousands of components made together reads memory in
// order). A slab is aligned to its size, so a block finds its slab's head by its address
// alone; the head takes the first cache line, and a block whose size is a multiple of 64
// bytes starts one.
constexpr std::size_t kSlabBytes = 32 * 1024;
constexpr std::align_val_t kSlabAlign{kSlabBytes};
constexpr std::size_t kHeadBytes = 64;

struct FreeBlock {
    FreeBlock* next;
};

// The start of every slab: the thread's slabs of one size are a list, and trim() counts in
// each how many of its blocks are free.
struct SlabHead {
    SlabHead* next;
    std::size_t freeBlocks;
};
static_assert(sizeof(SlabHead) <= kHeadBytes);

SlabHead* headOf(const void* block) {
    return reinterpret_cast<SlabHead*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
}

// What is left of the newest slab of one size.
struct Slab {
    char* next = nullptr;
    char* end = nullptr;
};

// Plain pointers, so nothing is torn down while a late block might still come back.
thread_local FreeBlock* tFree[kClasses] = {};
thread_local Slab tSlab[kClasses] = {};
thread_local SlabHead* tSlabs[kClasses] = {};
thread_local std::size_t tHeapBlocks = 0;
thread_local std::size_t tHeldBytes = 0;

std::size_t classOf(std::size_t size) { return (size ? size - 1 : 0) / kGranule; }
std::size_t blocksPerSlab(std::size_t bytes) { return (kSlabBytes - kHeadBytes) / bytes; }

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
        auto* head = static_cast<SlabHead*>(::operator new(kSlabBytes, kSlabAlign));
        head->next = tSlabs[c];
        head->freeBlocks = 0;
        tSlabs[c] = head;
        tHeldBytes += kSlabBytes;
        slab.next = reinterpret_cast<char*>(head) + kHeadBytes;
        slab.end = slab.next + blocksPerSlab(bytes) * bytes;
    }
    void* block = slab.next;
    slab.next += bytes;
    return block;
}

std::size_t BlockPool::heapBlocks() { return tHeapBlocks; }

std::size_t BlockPool::heldBytes() { return tHeldBytes; }

void BlockPool::trim() {
    if (!kPooled) return;
    for (std::size_t c = 0; c < kClasses; ++c) {
        if (!tSlabs[c]) continue;
        const std::size_t perSlab = blocksPerSlab((c + 1) * kGranule);
        // The slab still being cut stays: its uncut blocks are on no list.
        const SlabHead* current = tSlab[c].end ? headOf(tSlab[c].end - 1) : nullptr;
        for (SlabHead* h = tSlabs[c]; h; h = h->next) h->freeBlocks = 0;
        for (FreeBlock* b = tFree[c]; b; b = b->next) ++headOf(b)->freeBlocks;
        auto unused = [&](const SlabHead* h) { return h != current && h->freeBlocks == perSlab; };
        // The free list without the blocks of unused slabs, in the order it had.
        FreeBlock** tail = &tFree[c];
        for (FreeBlock* b = tFree[c]; b;) {
            FreeBlock* next = b->next;
            if (!unused(headOf(b))) {
                *tail = b;
                tail = &b->next;
            }
            b = next;
        }
        *tail = nullptr;
        for (SlabHead** link = &tSlabs[c]; *link;) {
            SlabHead* h = *link;
            if (!unused(h)) {
                link = &h->next;
                continue;
            }
            *link = h->next;
            ::operator delete(h, kSlabAlign);
            tHeldBytes -= kSlabBytes;
        }
    }
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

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
