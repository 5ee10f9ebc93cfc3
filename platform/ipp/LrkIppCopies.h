#pragma once

// The copies between interleaved complex values and split re, im arrays beside the FFT layer's
// transforms, on AVX-512F (LrkIppCopiesAvx512.cpp, compiled with its own flags), bits copied
// unchanged: to be called only where the processor has AVX-512F.
namespace lrk::ipp::copies
{
void deinterleaveAvx512(const float* w, float* re, float* im, int pairs);
void deinterleaveAvx512(const double* w, double* re, double* im, int pairs);
void interleaveAvx512(const float* re, const float* im, float* w, int pairs);
void interleaveAvx512(const double* re, const double* im, double* w, int pairs);
} // namespace lrk::ipp::copies
