#include "platform/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace sh {
namespace {

// Bullet's blocks go through the pool: every size and alignment it may ask for comes back aligned,
// usable in full, and a freed block serves the next one of its size.
TEST(BulletMemoryTest, BlocksOfEverySizeAndAlignmentAreAlignedAndUsable) {
    ASSERT_TRUE(InstallBulletMemory());
    struct Case {
        size_t size;
        int alignment;
    };
    const Case cases[] = {{1, 16},    {16, 16}, {100, 16},   {1023, 16}, {1024, 16},
                          {5000, 16}, {64, 64}, {3000, 128}, {8, 4}};
    std::vector<void*> blocks;
    for (const Case& c : cases) {
        void* p = btAlignedAlloc(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % static_cast<std::uintptr_t>(c.alignment), 0u)
            << c.size << " bytes at " << c.alignment;
        std::memset(p, 0xAB, c.size);
        blocks.push_back(p);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[cases[i].size - 1], 0xAB);
        btAlignedFree(blocks[i]);
    }
    btAlignedFree(nullptr);

#if !defined(__SANITIZE_ADDRESS__)  // sanitizer builds hand every block back to the heap
    void* first = btAlignedAlloc(200, 16);
    btAlignedFree(first);
    void* again = btAlignedAlloc(196, 16);  // the same 16-byte size class
    EXPECT_EQ(again, first);
    btAlignedFree(again);
#endif
}

}  // namespace
}  // namespace sh
