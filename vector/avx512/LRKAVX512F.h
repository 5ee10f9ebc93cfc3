#pragma once

#include "vector/LRKComplexTerms.h"
#include "vector/LRKSIMD.h"

#include <cstddef>

// The AVX-512 back-end: 512-bit registers (16 floats or 8 doubles) in about half of its kernels and the
// 256-bit kernels of LRKAVX2FMA's design in the others, 64-byte alignment, fused multiply-add
// throughout. Where a kernel's step differs from LRKAVX2FMA's, the split between main loop and
// remainder, and with it the last bits, can differ; the slots both classes serve with one kernel
// (biquads, interleaved complex products) give identical bits. Needs AVX-512F, AVX-512DQ,
// AVX-512VL, AVX2 and FMA3; opmask registers only hold comparison results.
//
// Stateless and re-entrant; any thread. The sources in vector/avx512/ are compiled with -mavx512f
// -mavx512dq -mavx512vl -mavx2 -mfma and share no inline code with other back-ends.
class LRKAVX512F final : public LRKSIMD
{
public:
    LRKAVX512F() = default;
    ~LRKAVX512F() override;

    // Every kernel of the interface.
#include "vector/LRKSIMDOverrides.inc"

    // Outside the interface (vLRK::complexMultiplyAccumulateTermsF32 and
    // vLRK::complexMultiplyAccumulate2TermsF32 reach them): the sum of several products in one pass,
    // bit for bit as complexMultiplyAccumulateF32 or complexMultiplyAccumulate2F32 called for each
    // term in order. The accumulators must not overlap the terms' operands.
    void complexMultiplyAccumulateTermsF32(const LRKComplexTerm* terms, uint32_t termCount, float* accRe, float* accIm,
                                           uint32_t n);
    void complexMultiplyAccumulate2TermsF32(const LRKComplexPairTerm* terms, uint32_t termCount, float* acc1Re,
                                            float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n);
    // Term t is first with every operand t x stride further on.
    void complexMultiplyAccumulate2StridedF32(const LRKComplexPairTerm& first, std::ptrdiff_t stride,
                                              uint32_t termCount, float* acc1Re, float* acc1Im, float* acc2Re,
                                              float* acc2Im, uint32_t n, bool fromZero);

private:
    // Block steps of the table lookups: one block of the kernel's block length; context is the
    // calling kernel's block context (broadcast constants, table bounds, table). The aligned and
    // unaligned step of a pair compute the same.
    void tableLookupAlignedF64(void* context, const double* in, double* out);
    void tableLookupAlignedF32(void* context, const float* in, float* out);
    void tableLookupUnalignedF64(void* context, const double* in, double* out);
    void tableLookupUnalignedF32(void* context, const float* in, float* out);
    void tableLookupExtrapolateAlignedF64(void* context, const double* in, double* out);
    void tableLookupExtrapolateAlignedF32(void* context, const float* in, float* out);
    void tableLookupExtrapolateUnalignedF64(void* context, const double* in, double* out);
    void tableLookupExtrapolateUnalignedF32(void* context, const float* in, float* out);
    // Block routines of the quadratic interpolation: out[0 .. m-1], four 256-bit registers a step.
    void quadraticInterpolateAlignedF64(const double* table, const double* positions, double* out, int32_t m);
    void quadraticInterpolateAlignedF32(const float* table, const float* positions, float* out, int32_t m);
    void quadraticInterpolateUnalignedF64(const double* table, const double* positions, double* out, int32_t m);
    void quadraticInterpolateUnalignedF32(const float* table, const float* positions, float* out, int32_t m);
};
