#pragma once

#include "vector/LRKComplexTerms.h"
#include "vector/LRKSIMD.h"

#include <cstddef>

// The 256-bit back-end with AVX2 and fused multiply-add: 8 floats or 4 doubles per register, 32-byte
// alignment. Every kernel runs a main loop of a fixed number of elements per step and computes the
// rest element by element; steps, lane trees, fused products and remainder formulas are fixed per
// kernel, so results are the same from run to run and from machine to machine (no reciprocal
// estimates anywhere). Needs AVX, AVX2 and FMA3.
//
// Stateless and re-entrant; any thread. The sources in vector/avx2fma/ are compiled with -mavx2 -mfma
// and share no inline code with other back-ends (their helpers have internal linkage).
class LRKAVX2FMA final : public LRKSIMD
{
public:
    LRKAVX2FMA() = default;
    ~LRKAVX2FMA() override;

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
