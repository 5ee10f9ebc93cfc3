// The AVX-512 back-end. Compiled with -mavx512f -mavx512dq -mavx512vl -mavx2 -mfma; the kernels are
// the generic ones of vector/avx2fma/, compiled again here and instantiated on 512-bit registers
// where this class's steps are 512-bit, on 256-bit registers elsewhere.

#include "vector/avx512/LRKAVX512F.h"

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
    using F32 = lrk::avx2::F32x16;
    using F64 = lrk::avx2::F64x8;
    static constexpr uintptr_t alignmentBytes = 64;
    static constexpr lrk::avx2::TailBlock squaresTail = lrk::avx2::TailBlock::none;
    static constexpr lrk::avx2::TailBlock dotTailF64 = lrk::avx2::TailBlock::crossed512;
    // Eight doubles or sixteen floats: halves added, then the 256-bit tree.
    static double dotTreeF64(const double* l) { return lrk::avx2::foldedPairwise512(l); }
    static float dotTreeF32(const float* l) { return lrk::avx2::foldedPairwise512(l); }
    // Folded down to four lanes, then (c0 + c2) + (c1 + c3).
    static double lagTreeF64(const double* l) { return lrk::avx2::foldedCrossed512(l); }
    static float lagTreeF32(const float* l) { return lrk::avx2::foldedCrossed512(l); }
    static constexpr int32_t multiplyScalarF32Registers = 2;
    static constexpr int32_t clipRegisters = 2;
    static constexpr int32_t lookupF64Block = 32; // four registers
};
} // namespace

#define LRK_AVX2_CLASS LRKAVX512F
#include "vector/avx2fma/Avx2BackendMembers.inc"
#undef LRK_AVX2_CLASS
