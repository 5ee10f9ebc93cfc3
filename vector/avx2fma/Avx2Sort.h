#pragma once

// Index sort of the AVX2+FMA and AVX-512 back-ends (vector/LRKIndexSort.inl).

#include <cstddef>
#include <cstdint>

namespace lrk::avx2
{
namespace
{
template <typename T>
bool isNaN(T x)
{
    return x != x;
}

#include "vector/LRKIndexSort.inl"
} // namespace
} // namespace lrk::avx2
