#pragma once

// Index sort of the AVX2+FMA and AVX-512 back-ends (vector/LRKIndexSort.inl).

#include "vector/avx2fma/Avx2Support.h"

namespace lrk::avx2
{
namespace
{
#include "vector/LRKIndexSort.inl"
} // namespace
} // namespace lrk::avx2
