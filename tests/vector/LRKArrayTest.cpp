/*
 * Checks the storage rules of LRKArray through its count and data members: both go to zero and
 * null together, counted storage is zero-filled and aligned for the active back-end, copies are
 * deep and moves hand the pointer over. The typed tests run for float, double and unsigned char;
 * the last two tests fix the element type themselves.
 */
#include "vector/LRKArray.h"
#include "vector/LRKBackends.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>

namespace
{
bool onBackendAlignment(const void* p)
{
    // The divisor comes from the back-end chosen at run time. A null pointer passes too, so this
    // does not show that there is storage.
    return reinterpret_cast<std::uintptr_t>(p) % std::uintptr_t(vLRK::activeSIMD->alignment()) == 0;
}

template <typename T>
void expectOutOfRange(const LRKArray<T>& a, uint32_t index)
{
    // Both the exception type and its exact text are checked; an exception of another type leaves
    // this function and fails the calling test.
    try
    {
        (void)a.at(index);
        FAIL() << "at(" << index << ") did not throw";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "LRKArray::at() : index is out of range");
    }
}

template <typename T>
class ArrayTyped : public ::testing::Test
{};
using ElementTypes = ::testing::Types<float, double, unsigned char>;
TYPED_TEST_SUITE(ArrayTyped, ElementTypes);
} // namespace

TYPED_TEST(ArrayTyped, EmptyArrayHasNoStorageAndRefusesEveryIndex)
{
    LRKArray<TypeParam> a;
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.data, nullptr);
    LRKArray<TypeParam> b(0);
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(b.data, nullptr);
    expectOutOfRange(b, 0);
}

TYPED_TEST(ArrayTyped, CountedArrayIsZeroFilledAndAlignedToTheBackEnd)
{
    for (uint32_t n : {1u, 3u, 17u, 1000u})
    {
        LRKArray<TypeParam> a(n);
        ASSERT_EQ(a.count, n);
        EXPECT_TRUE(onBackendAlignment(a.data));
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(a.data[i], TypeParam(0));
        // Tests both sides of the bound: for n = 17, index 16 is accepted and 17 refused.
        EXPECT_NO_THROW((void)a.at(n - 1));
        expectOutOfRange(a, n);
    }
}

TYPED_TEST(ArrayTyped, CopiesAreDeep)
{
    LRKArray<TypeParam> a(5);
    for (uint32_t i = 0; i < 5; ++i)
        a.data[i] = TypeParam(i + 1);
    LRKArray<TypeParam> b(a);
    ASSERT_EQ(b.count, 5u);
    EXPECT_NE(b.data, a.data);
    // Written after the copy, so b still holding 1 shows that the two share no storage.
    a.data[0] = TypeParam(9);
    EXPECT_EQ(b.data[0], TypeParam(1));
    EXPECT_EQ(b.data[4], TypeParam(5));
}

TYPED_TEST(ArrayTyped, AssignmentReallocatesOnlyWhenTheCountDiffers)
{
    LRKArray<TypeParam> source(4);
    for (uint32_t i = 0; i < 4; ++i)
        source.data[i] = TypeParam(i + 2);

    LRKArray<TypeParam> same(4);
    // With equal counts the assignment must copy into the existing storage, so the pointer stays
    // the same.
    TypeParam* before = same.data;
    same = source;
    EXPECT_EQ(same.data, before);
    EXPECT_EQ(same.data[3], TypeParam(5));

    LRKArray<TypeParam> other(9);
    other = source;
    ASSERT_EQ(other.count, 4u);
    EXPECT_TRUE(onBackendAlignment(other.data));
    EXPECT_EQ(other.data[0], TypeParam(2));

    // Assigning an empty array must also drop the pointer, not just set the count to 0.
    other = LRKArray<TypeParam>();
    EXPECT_EQ(other.count, 0u);
    EXPECT_EQ(other.data, nullptr);
}

TYPED_TEST(ArrayTyped, ResizeToZeroLeavesAnEmptyArray)
{
    LRKArray<TypeParam> a(8);
    // resize() returns 1 when it leaves the array empty and 0 when it has allocated, as the next
    // test expects.
    EXPECT_EQ(a.resize(0), 1);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count, 0u);
    expectOutOfRange(a, 0);
}

TYPED_TEST(ArrayTyped, ResizeAllocatesAlignedStorageOfTheNewCount)
{
    LRKArray<TypeParam> a(3);
    EXPECT_EQ(a.resize(100), 0);
    EXPECT_EQ(a.count, 100u);
    EXPECT_TRUE(onBackendAlignment(a.data));
}

TYPED_TEST(ArrayTyped, MoveHandsTheStorageOver)
{
    LRKArray<TypeParam> a(6);
    TypeParam* p = a.data;
    LRKArray<TypeParam> b(std::move(a));
    EXPECT_EQ(b.data, p);
    EXPECT_EQ(b.count, 6u);
    // The source must give up its pointer, or two arrays would own the same storage.
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.data, nullptr);
}

TEST(Array, FailedResizeLeavesNoCountAndNoStorage)
{
    // About 34 GB: more than this machine can commit.
    LRKArray<double> a(16);
    // 4294967295 * 8 is 34359738360 bytes, a size that does not fit in 32 bits. The 16 old
    // elements must be gone as well once the allocation has failed.
    EXPECT_THROW(a.resize(0xFFFFFFFFu), std::bad_alloc);
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(a.data, nullptr);
}

TEST(Array, FillSetsEveryElement)
{
    // 37 floats and 5 doubles leave a rest after whole vectors of 4 or 8 floats and of 2 or 4
    // doubles.
    LRKArray<float> f(37);
    f.fill(0.25f);
    for (float v : f)
        ASSERT_EQ(v, 0.25f);
    LRKArray<double> d(5);
    d.fill(-3.0);
    for (double v : d)
        ASSERT_EQ(v, -3.0);
    LRKArray<float> empty;
    empty.fill(1.0f);
    EXPECT_EQ(empty.count, 0u);
}
