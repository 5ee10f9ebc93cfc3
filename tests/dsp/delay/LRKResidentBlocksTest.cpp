/*
 * Checks a pool whose blocks are resident in RAM and zeroed when handed out. One helper asks the
 * kernel about a block's pages, the other reads its bytes. Both tests hold an extra block, kept,
 * until the very end, because the cache empties once the last block in use comes back.
 */
#include "dsp/delay/LRKResidentBlocks.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::size_t ringBytes = std::size_t(3117488); // one delay-line ring at 48 kHz

bool allResident(const void* block, std::size_t bytes)
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    // Rounded up, since mincore writes one byte per page: with 4096-byte pages, 3117488 bytes need
    // 762 entries, not 761.
    std::vector<unsigned char> pages((bytes + page - 1) / page);
    // mincore fails on a start address that is not page-aligned, so such a block counts as not
    // resident.
    if (::mincore(const_cast<void*>(block), bytes, pages.data()) != 0)
        return false;
    for (unsigned char p : pages)
        if ((p & 1) == 0)
            return false;
    return true;
}

bool allZero(const void* block, std::size_t bytes)
{
    const auto* b = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < bytes; ++i)
        if (b[i] != 0)
            return false;
    return true;
}
} // namespace

TEST(ResidentBlocks, ABlockGivenBackServesTheNextOfItsSizeClearedAndAllGoWithTheLastInUse)
{
    ASSERT_EQ(LRKResidentBlocks::blocksInUse(), 0u);
    void* kept = LRKResidentBlocks::acquire(ringBytes); // an instance that stays open
    void* first = LRKResidentBlocks::acquire(ringBytes);
    EXPECT_TRUE(allResident(first, ringBytes));
    EXPECT_TRUE(allZero(first, ringBytes));
    // Leaves a mark that the next acquire has to clear; otherwise the zeros found in the reused
    // block would prove nothing.
    static_cast<unsigned char*>(first)[12345] = 7;
    LRKResidentBlocks::release(first, ringBytes);
    EXPECT_GE(LRKResidentBlocks::cachedBytes(), ringBytes);

    void* second = LRKResidentBlocks::acquire(ringBytes);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(allResident(second, ringBytes));
    EXPECT_TRUE(allZero(second, ringBytes));
    LRKResidentBlocks::release(second, ringBytes);
    LRKResidentBlocks::release(kept, ringBytes);
    EXPECT_EQ(LRKResidentBlocks::blocksInUse(), 0u);
    EXPECT_EQ(LRKResidentBlocks::cachedBytes(), 0u);
}

TEST(ResidentBlocks, TheCacheKeepsNoMoreThanItsLimit)
{
    void* kept = LRKResidentBlocks::acquire(ringBytes);
    std::vector<void*> blocks;
    // Runs until more than twice the limit is in use, so the releases below offer the cache more
    // than it may keep.
    for (std::size_t held = 0; held <= 2 * LRKResidentBlocks::cacheLimitBytes; held += ringBytes)
        blocks.push_back(LRKResidentBlocks::acquire(ringBytes));
    for (void* block : blocks)
        LRKResidentBlocks::release(block, ringBytes);
    EXPECT_LE(LRKResidentBlocks::cachedBytes(), LRKResidentBlocks::cacheLimitBytes);
    EXPECT_GT(LRKResidentBlocks::cachedBytes(), LRKResidentBlocks::cacheLimitBytes - 2 * ringBytes);
    LRKResidentBlocks::release(kept, ringBytes);
    EXPECT_EQ(LRKResidentBlocks::cachedBytes(), 0u);
}
