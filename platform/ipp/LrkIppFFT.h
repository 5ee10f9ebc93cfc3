#pragma once

#include "platform/ipp/LrkIppCore.h"

#include <cstdint>

// Fast Fourier transforms of length 2^order on FFTW.
//
// Real transforms use the packed order of n values: X0, X(n/2), Re X1, Im X1, ..., Re X(n/2-1),
// Im X(n/2-1). Complex transforms work on split re/im arrays and may run in place. Nothing is
// scaled with noScaling (the only flag supported); the hint is accepted and ignored (the
// transforms are always the accurate ones).
//
// Set-up (size query, init and release) may allocate and plan: never on the audio thread. The
// FFTW plans for a size are made once per process under one mutex and shared by every spec of that
// size; they are freed when the module unloads with every spec released.
// The transforms allocate nothing and lock nothing; a spec may be used by several threads at once,
// each with its own work buffer.
namespace lrk::ipp
{
inline constexpr int fftNoScaling = 8;
inline constexpr int hintAccurate = 2;
inline constexpr int fftMaxOrder = 27;

struct FFTSpecRealF32;
struct FFTSpecRealF64;
struct FFTSpecComplexF32;
struct FFTSpecComplexF64;

// Byte sizes of the spec, the init buffer (always 0) and the work buffer.
Status fftRealGetSizeF32(int order, int flag, int hint, int* specBytes, int* initBytes, int* workBytes);
Status fftRealGetSizeF64(int order, int flag, int hint, int* specBytes, int* initBytes, int* workBytes);
Status fftComplexGetSizeF32(int order, int flag, int hint, int* specBytes, int* initBytes, int* workBytes);
Status fftComplexGetSizeF64(int order, int flag, int hint, int* specBytes, int* initBytes, int* workBytes);

// Builds the spec inside specMemory (of the queried size, from lrk::ipp::malloc) and returns it.
Status fftRealInitF32(FFTSpecRealF32** spec, int order, int flag, int hint, uint8_t* specMemory, uint8_t* initBuffer);
Status fftRealInitF64(FFTSpecRealF64** spec, int order, int flag, int hint, uint8_t* specMemory, uint8_t* initBuffer);
Status fftComplexInitF32(FFTSpecComplexF32** spec, int order, int flag, int hint, uint8_t* specMemory,
                         uint8_t* initBuffer);
Status fftComplexInitF64(FFTSpecComplexF64** spec, int order, int flag, int hint, uint8_t* specMemory,
                         uint8_t* initBuffer);

// Hands back a spec built by one of the init functions, before its memory is freed; the spec is
// unusable afterwards. Specs never handed back keep the layer's plans for the process's lifetime.
void fftRelease(FFTSpecRealF32* spec);
void fftRelease(FFTSpecRealF64* spec);
void fftRelease(FFTSpecComplexF32* spec);
void fftRelease(FFTSpecComplexF64* spec);

// n real samples -> n packed values. src is left unchanged.
Status fftForwardRealPacked(const float* src, float* dst, const FFTSpecRealF32* spec, uint8_t* work);
Status fftForwardRealPacked(const double* src, double* dst, const FFTSpecRealF64* spec, uint8_t* work);
// n packed values -> n real samples. src is left unchanged.
Status fftInverseRealPacked(const float* src, float* dst, const FFTSpecRealF32* spec, uint8_t* work);
Status fftInverseRealPacked(const double* src, double* dst, const FFTSpecRealF64* spec, uint8_t* work);

// The packed spectrum in split form, in one pass beside the transform: re[0] = X0, im[0] = X(n/2),
// re[k], im[k] = X[k] for 0 < k < n/2. Orders of 1 and above. The inverse multiplies its input by
// scale on the way in (1/n gives the scaled inverse, exactly, since n is a power of 2).
Status fftForwardRealSplit(const float* src, float* re, float* im, const FFTSpecRealF32* spec, uint8_t* work);
Status fftForwardRealSplit(const double* src, double* re, double* im, const FFTSpecRealF64* spec, uint8_t* work);
Status fftInverseRealSplit(const float* re, const float* im, float* dst, float scale, const FFTSpecRealF32* spec,
                           uint8_t* work);
Status fftInverseRealSplit(const double* re, const double* im, double* dst, double scale, const FFTSpecRealF64* spec,
                           uint8_t* work);
// For the sizes whose transforms read and write the signal themselves (fftRealTakesHalves), the
// same bits with the signal's halves apart: the forward transform of src[0 .. n/2) followed by
// n/2 zeros (not read), and the inverse with dst[0 .. n/2) in low and dst[n/2 .. n) in high.
// sizeError for the other sizes.
bool fftRealTakesHalves(const FFTSpecRealF32* spec);
Status fftForwardRealSplitZeroHalf(const float* src, float* re, float* im, const FFTSpecRealF32* spec, uint8_t* work);
Status fftInverseRealSplitHalves(const float* re, const float* im, float* low, float* high, float scale,
                                 const FFTSpecRealF32* spec, uint8_t* work);
// The same with low[j] = dst[j] + addToLow[j] (an overlap-add in the last pass, the bits of the sum
// taken afterwards); addToLow overlaps neither half.
Status fftInverseRealSplitHalvesAdding(const float* re, const float* im, const float* addToLow, float* low, float* high,
                                       float scale, const FFTSpecRealF32* spec, uint8_t* work);

// Split complex, forward (e^-i) and inverse (e^+i); dst may equal src (in place). The work
// buffer is required (2n values).
Status fftForwardComplexSplit(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                              const FFTSpecComplexF32* spec, uint8_t* work);
Status fftForwardComplexSplit(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                              const FFTSpecComplexF64* spec, uint8_t* work);
Status fftInverseComplexSplit(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                              const FFTSpecComplexF32* spec, uint8_t* work);
Status fftInverseComplexSplit(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                              const FFTSpecComplexF64* spec, uint8_t* work);
} // namespace lrk::ipp
