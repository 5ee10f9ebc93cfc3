// The 256-bit back-end with AVX2 and FMA3. Compiled with -mavx2 -mfma; the kernels are the generic
// ones of this folder, instantiated here on 256-bit registers.

#include "vector/avx2fma/LRKAVX2FMA.h"

#include "vector/avx2fma/Avx2Complex.h"
#include "vector/avx2fma/Avx2Elementwise.h"
#include "vector/avx2fma/Avx2Lookups.h"
#include "vector/avx2fma/Avx2Reductions.h"
#include "vector/avx2fma/Avx2SharedKernels.h"

#include <initializer_list>

namespace
{
struct Shape
{
    using F32 = lrk::avx2::F32x8;
    using F64 = lrk::avx2::F64x4;
    static constexpr uintptr_t alignmentBytes = 32;
    static constexpr lrk::avx2::TailBlock squaresTail = lrk::avx2::TailBlock::pairwise;
    static constexpr lrk::avx2::TailBlock dotTailF64 = lrk::avx2::TailBlock::pairwise;
    static double dotTreeF64(const double* l) { return lrk::avx2::pairwise4(l); }
    static float dotTreeF32(const float* l) { return lrk::avx2::pairwise8(l); }
    static double lagTreeF64(const double* l) { return lrk::avx2::pairwise4(l); }
    static float lagTreeF32(const float* l) { return lrk::avx2::pairwise8(l); }
    static constexpr int32_t multiplyScalarF32Registers = 4;
    static constexpr int32_t clipRegisters = 4;
    static constexpr int32_t lookupF64Block = 16; // four registers
};
} // namespace

#define LRK_AVX2_CLASS LRKAVX2FMA
#include "vector/avx2fma/Avx2BackendMembers.inc"
#undef LRK_AVX2_CLASS
