/*
 * Gives differently compiled builds of the same loops one common type, a table of function
 * pointers, so that a benchmark can switch between builds without knowing how they were compiled.
 * Each accessor lives in a source file with its own compiler flags and namespace and returns the
 * table made by that file's makeLoops. VectorBench.cpp pairs every entry with the back-end kernel
 * of the same name and calls both with the same arrays and sizes.
 */
#pragma once

#include <cstdint>

// The formulas of the benchmarked kernels as plain loops. PlainLoops.inc is compiled three times, into
// three namespaces: once with vectorisation off and auto-vectorised for SSE4.1 and for AVX2.
struct PlainLoops
{
    // A change to a signature here also needs a change to the matching loop lambda in
    // benchKernels.
    void (*addF32)(const float* a, const float* b, float* out, uint32_t n);
    void (*multiplyF32)(const float* a, const float* b, float* out, uint32_t n);
    void (*multiplyAddF32)(const float* a, const float* b, const float* c, float* out, uint32_t n);
    void (*multiplyMultiplyAddF32)(const float* a, const float* b, const float* c, const float* d, float* out,
                                   uint32_t n);
    void (*lerpF32)(const float* a, const float* b, const float* t, float* out, uint32_t n);
    void (*multiplyScalarF32)(const float* in, float s, float* out, uint32_t n);
    void (*multiplyScalarAddF32)(const float* a, float s, const float* b, float* out, uint32_t n);
    void (*mixScalarsF32)(const float* a, float s1, const float* b, float s2, float* out, uint32_t n);
    void (*divideF32)(const float* a, const float* b, float* out, uint32_t n);
    void (*absF32)(const float* in, float* out, uint32_t n);
    void (*clipF32)(const float* in, float lo, float hi, float* out, uint32_t n);
    void (*floorF32)(const float* in, float* out, uint32_t n);
    void (*unitTriangleF32)(const float* in, float* out, uint32_t n);
    void (*maxScalarF32)(const float* in, float s, float* out, uint32_t n);
    void (*deinterleaveF32)(const float* src, float* first, float* second, uint32_t n);
    void (*addF64)(const double* a, const double* b, double* out, uint32_t n);
    void (*multiplyAddF64)(const double* a, const double* b, const double* c, double* out, uint32_t n);
    void (*sumOfSquaresF32)(const float* in, float* out, uint32_t n);
    void (*meanF32)(const float* in, float* out, uint32_t n);
    void (*dotProductF32)(const float* a, const float* b, float* out, uint32_t n);
    void (*dotProduct2F32)(const float* a, const float* b, const float* c, float* outA, float* outB, uint32_t n);
    void (*dotProductF64)(const double* a, const double* b, double* out, uint32_t n);
    // Has no stride parameters. The back-end kernel does, and VectorBench.cpp passes 1 for each of
    // them so that both do the same work.
    void (*convolveF32)(const float* x, const float* h, float* out, uint32_t n, uint32_t taps);
    // VectorBench.cpp passes the benchmark's n as len and keeps lags fixed, so the sizes it
    // reports are lengths, not lag counts.
    void (*correlateLags2F32)(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len,
                              float* out1, float* out2, uint32_t lags);
    void (*complexMultiplyAccumulateF32)(const float* aRe, const float* aIm, const float* bRe, const float* bIm,
                                         float* accRe, float* accIm, uint32_t n);
    void (*complexMultiplyAccumulate2F32)(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im,
                                          const float* hRe, const float* hIm, float* acc1Re, float* acc1Im,
                                          float* acc2Re, float* acc2Im, uint32_t n);
    // With scale = size - 1 and offset 0, as VectorBench.cpp passes them, inputs from 0 to 1 span
    // the whole table.
    void (*tableLookupF32)(const float* in, float scale, float offset, const float* table, uint32_t size, float* out,
                           uint32_t n);
    void (*tableLookupExtrapolateF32)(const float* in, float scale, float offset, const float* table, uint32_t size,
                                      float* out, uint32_t n);
    // Works in place on data. VectorBench.cpp supplies six coefficients and two state values per
    // section.
    void (*biquadCascadeF32)(float* data, uint32_t n, const float* coefficients, float* state, uint32_t sections);
};

// The table is a static built on the first call, so a pointer to it stays valid while benchmarks
// run.
const PlainLoops& scalarLoops();
const PlainLoops& autoVectorisedLoops();
// Run only where the processor has AVX2.
const PlainLoops& autoVectorisedAvx2Loops();
