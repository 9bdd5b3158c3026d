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

struct FreeBlock {
    FreeBlock* next;
};

// Plain pointers, so nothing is torn down while a late block might still come back.
thread_local FreeBlock* tFree[kClasses] = {};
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
    return ::operator new((c + 1) * kGranule);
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
