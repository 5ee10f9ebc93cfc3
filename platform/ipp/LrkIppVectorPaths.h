#pragma once

// The double transcendental functions of LrkIppVector.cpp four doubles at a time (AVX2 and FMA3,
// LrkIppVectorAvx2.cpp) and eight (AVX-512F, LrkIppVectorAvx512.cpp), each file compiled with its
// own flags; to be called only where the processor has the instruction set. They are SLEEF's
// 1-ulp functions of the width, whose results equal those of its two-lane FMA functions element
// for element; the last partial vector goes through a padded register. n >= 1.
namespace lrk::ipp::vectorpaths
{
enum class Path
{
    sse2,
    avx2,
    avx512
};

// The widest path this processor runs.
Path widest();

void expAvx2(const double* in, double* out, int n);
void lnAvx2(const double* in, double* out, int n);
void atanAvx2(const double* in, double* out, int n);
// The conversions of convert, the same bits; in and out do not overlap.
void convertAvx2(const float* in, double* out, int n);
void convertAvx2(const double* in, float* out, int n);
void expAvx512(const double* in, double* out, int n);
void lnAvx512(const double* in, double* out, int n);
void atanAvx512(const double* in, double* out, int n);
// x - trunc(x), exact: the scalar form's bits.
void fractionAvx2(const double* in, double* out, int n);
void fractionAvx512(const double* in, double* out, int n);
} // namespace lrk::ipp::vectorpaths
