#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "engine/core/BlockPool.h"

using eng::BlockPool;

// What a burst of blocks took is given back by trim() once they are free, except the slabs
// that still hold a block in use; the blocks kept stay usable and are handed out again.
// Run in a thread of its own: each thread has its own pool, untouched by the other tests.
TEST(BlockPool, TrimGivesBackTheSlabsOfABurstAndKeepsThoseInUse) {
    std::thread([] {
        constexpr std::size_t kSize = 96;
        const std::size_t before = BlockPool::heldBytes();
        void* probe = BlockPool::allocate(kSize);
        const bool pooled = BlockPool::heldBytes() > before;
        BlockPool::release(probe, kSize);
        if (!pooled) GTEST_SKIP() << "blocks come straight from the heap in this build";
        std::vector<void*> burst;
        for (int i = 0; i < 20000; ++i) burst.push_back(BlockPool::allocate(kSize));
        const std::size_t busy = BlockPool::heldBytes();
        ASSERT_GT(busy - before, 20000 * kSize);

        // One block in every 4000 stays in use: the slabs holding them must stay.
        std::vector<void*> kept;
        for (std::size_t i = 0; i < burst.size(); ++i) {
            if (i % 4000 == 0) {
                kept.push_back(burst[i]);
                *static_cast<int*>(burst[i]) = static_cast<int>(i);
            } else {
                BlockPool::release(burst[i], kSize);
            }
        }
        BlockPool::trim();
        const std::size_t after = BlockPool::heldBytes();
        EXPECT_LT(after - before, (busy - before) / 4) << "the free slabs were not given back";
        EXPECT_GT(after, before) << "slabs with blocks in use were given back";
        for (std::size_t k = 0; k < kept.size(); ++k)
            EXPECT_EQ(*static_cast<int*>(kept[k]), static_cast<int>(k * 4000));

        // The free blocks left are handed out again before any new slab is cut.
        const std::size_t cut = BlockPool::heapBlocks();
        std::vector<void*> again;
        for (int i = 0; i < 100; ++i) again.push_back(BlockPool::allocate(kSize));
        EXPECT_EQ(BlockPool::heapBlocks(), cut);
        for (void* b : again) BlockPool::release(b, kSize);
        for (void* b : kept) BlockPool::release(b, kSize);
    }).join();
}
