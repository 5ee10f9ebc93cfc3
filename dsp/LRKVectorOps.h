/*
 * Maps one operation name to a float or double routine through overloads or templates, so code
 * written for a sample type T compiles for both. Calls take one of three routes: the kernel table
 * behind vLRK::activeSIMD, the vLRK functions, or the lrk::ipp layer. The table pointer is read at
 * each call, so it must be set before the first one. Nothing here holds state, allocates or checks
 * a length: n counts samples, not bytes, and the caller guarantees that the arrays hold that many.
 * Scalars and arrays of one call share the sample type, and no operation converts between
 * precisions.
 */
#pragma once

#include "platform/ipp/LrkIppVector.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK.h"

#include <cstdint>
#include <cstring>

// Float/double overloads over the back-end kernels, the vLRK wrappers and the IPP layer, so that
// the templated DSP blocks can name one operation for both sample types.
namespace LRKVectorOps
{
// The pointer type settles the overload. With a float* p, a double v is narrowed to float without
// an error.
inline void fill(float* p, float v, uint32_t n) { vLRK::activeSIMD->fillF32(p, v, n); }
inline void fill(double* p, double v, uint32_t n) { vLRK::activeSIMD->fillF64(p, v, n); }
inline void zero(float* p, uint32_t n) { vLRK::activeSIMD->zeroF32(p, n); }
inline void zero(double* p, uint32_t n) { vLRK::activeSIMD->zeroF64(p, n); }

// Both pointers must have the same sample type, since T is deduced from each of them. The ranges
// may overlap.
template <typename T>
inline void copy(const T* src, T* dst, uint32_t n)
{
    // memmove may not be given null pointers even for zero bytes, so the n test lets an empty call
    // pass them. Equal pointers need no work.
    if (src != dst && n != 0)
        std::memmove(dst, src, std::size_t(n) * sizeof(T));
}

// offset and slope have the same type, so swapping them still compiles; offset comes first.
inline void ramp(float offset, float slope, float* out, uint32_t n) { vLRK::rampF32(offset, slope, out, n); }
inline void ramp(double offset, double slope, double* out, uint32_t n) { vLRK::rampF64(offset, slope, out, n); }
// The divisor goes to the kernel as given, so a caller whose s can reach 0 has to deal with that
// case itself.
inline void divideByScalar(const float* in, float s, float* out, uint32_t n)
{
    vLRK::activeSIMD->divideByScalarF32(in, s, out, n);
}
inline void divideByScalar(const double* in, double s, double* out, uint32_t n)
{
    vLRK::activeSIMD->divideByScalarF64(in, s, out, n);
}
// The coefficients must be in the sample type, so a block built for both types needs a float and a
// double table. Their order in c is set by the kernel, not here.
inline void polynomial(const float* in, const float* c, uint32_t terms, float* out, uint32_t n)
{
    vLRK::activeSIMD->polynomialF32(in, c, terms, out, n);
}
inline void polynomial(const double* in, const double* c, uint32_t terms, double* out, uint32_t n)
{
    vLRK::activeSIMD->polynomialF64(in, c, terms, out, n);
}

inline void clip(const float* in, float lo, float hi, float* out, uint32_t n) { vLRK::clipF32(in, lo, hi, out, n); }
inline void clip(const double* in, double lo, double hi, double* out, uint32_t n) { vLRK::clipF64(in, lo, hi, out, n); }
inline void thresholdBelow(const float* in, float level, float* out, uint32_t n)
{
    vLRK::thresholdBelowF32(in, level, out, n);
}
inline void thresholdBelow(const double* in, double level, double* out, uint32_t n)
{
    vLRK::thresholdBelowF64(in, level, out, n);
}
// The two limits take different routes: minScalar goes through a vLRK function, maxScalar straight
// to the kernel table. A change to one route does not reach the other.
inline void minScalar(const float* in, float s, float* out, uint32_t n) { vLRK::minScalarF32(in, s, out, n); }
inline void minScalar(const double* in, double s, double* out, uint32_t n) { vLRK::minScalarF64(in, s, out, n); }
inline void maxScalar(const float* in, float s, float* out, uint32_t n)
{
    vLRK::activeSIMD->maxScalarF32(in, s, out, n);
}
inline void maxScalar(const double* in, double s, double* out, uint32_t n)
{
    vLRK::activeSIMD->maxScalarF64(in, s, out, n);
}

inline void multiply(const float* a, const float* b, float* out, uint32_t n)
{
    vLRK::activeSIMD->multiplyF32(a, b, out, n);
}
inline void multiply(const double* a, const double* b, double* out, uint32_t n)
{
    vLRK::activeSIMD->multiplyF64(a, b, out, n);
}
// dst is both a factor and the result, and it comes second, after the array that is only read.
inline void multiplyInPlace(const float* src, float* dst, uint32_t n)
{
    vLRK::activeSIMD->multiplyInPlaceF32(src, dst, n);
}
inline void multiplyInPlace(const double* src, double* dst, uint32_t n)
{
    vLRK::activeSIMD->multiplyInPlaceF64(src, dst, n);
}
inline void multiplyScalar(const float* in, float s, float* out, uint32_t n)
{
    vLRK::activeSIMD->multiplyScalarF32(in, s, out, n);
}
inline void multiplyScalar(const double* in, double s, double* out, uint32_t n)
{
    vLRK::activeSIMD->multiplyScalarF64(in, s, out, n);
}
// s1 scales and s2 is then added: an input of 2 with s1 = 3 and s2 = 1 gives 7.
inline void multiplyScalarAddScalar(const float* in, float s1, float s2, float* out, uint32_t n)
{
    vLRK::activeSIMD->multiplyScalarAddScalarF32(in, s1, s2, out, n);
}
inline void multiplyScalarAddScalar(const double* in, double s1, double s2, double* out, uint32_t n)
{
    vLRK::activeSIMD->multiplyScalarAddScalarF64(in, s1, s2, out, n);
}
// out = a*b + c
inline void multiplyAdd(const float* a, const float* b, const float* c, float* out, uint32_t n)
{
    vLRK::activeSIMD->multiplyAddF32(a, b, c, out, n);
}
inline void multiplyAdd(const double* a, const double* b, const double* c, double* out, uint32_t n)
{
    vLRK::activeSIMD->multiplyAddF64(a, b, c, out, n);
}
inline void add(const float* a, const float* b, float* out, uint32_t n) { vLRK::activeSIMD->addF32(a, b, out, n); }
inline void add(const double* a, const double* b, double* out, uint32_t n) { vLRK::activeSIMD->addF64(a, b, out, n); }
inline void addScalar(const float* in, float s, float* out, uint32_t n)
{
    vLRK::activeSIMD->addScalarF32(in, s, out, n);
}
inline void addScalar(const double* in, double s, double* out, uint32_t n)
{
    vLRK::activeSIMD->addScalarF64(in, s, out, n);
}
// Unlike in add, the order of the operands matters; a and b are handed on in the order given.
inline void subtract(const float* a, const float* b, float* out, uint32_t n)
{
    vLRK::activeSIMD->subtractF32(a, b, out, n);
}
inline void subtract(const double* a, const double* b, double* out, uint32_t n)
{
    vLRK::activeSIMD->subtractF64(a, b, out, n);
}
// out = a*s1 + b*s2
inline void mixScalars(const float* a, float s1, const float* b, float s2, float* out, uint32_t n)
{
    vLRK::activeSIMD->mixScalarsF32(a, s1, b, s2, out, n);
}
// The weights need not sum to 1: a = 2, s1 = 0.25, b = 4, s2 = 0.5 gives 0.5 + 2 = 2.5.
inline void mixScalars(const double* a, double s1, const double* b, double s2, double* out, uint32_t n)
{
    vLRK::activeSIMD->mixScalarsF64(a, s1, b, s2, out, n);
}
// out = a*t + b*(1 - t)
inline void lerp(const float* a, const float* b, const float* t, float* out, uint32_t n)
{
    vLRK::activeSIMD->lerpF32(a, b, t, out, n);
}
// t is the weight of a, the reverse of std::lerp: t = 1 gives a and t = 0 gives b. With a = 10, b
// = 2 and t = 0.25 the result is 2.5 + 1.5 = 4.
inline void lerp(const double* a, const double* b, const double* t, double* out, uint32_t n)
{
    vLRK::activeSIMD->lerpF64(a, b, t, out, n);
}
inline void square(const float* in, float* out, uint32_t n) { vLRK::activeSIMD->squareF32(in, out, n); }
inline void square(const double* in, double* out, uint32_t n) { vLRK::activeSIMD->squareF64(in, out, n); }

inline void decibelsToAmplitude(const float* in, float* out, uint32_t n) { vLRK::decibelsToAmplitudeF32(in, out, n); }
inline void decibelsToAmplitude(const double* in, double* out, uint32_t n) { vLRK::decibelsToAmplitudeF64(in, out, n); }
// One exponent x serves the whole block; pow below reads an exponent for each sample.
inline void power(const float* in, float x, float* out, uint32_t n) { vLRK::powerF32(in, x, out, n); }
inline void power(const double* in, double x, double* out, uint32_t n) { vLRK::powerF64(in, x, out, n); }
inline void oneMinus(const float* in, float* out, uint32_t n) { vLRK::oneMinusF32(in, out, n); }
inline void oneMinus(const double* in, double* out, uint32_t n) { vLRK::oneMinusF64(in, out, n); }

// The IPP layer takes signed counts and refuses 0; these skip empty calls.
template <typename T>
inline void exp(const T* in, T* out, uint32_t n)
{
    // The lrk::ipp qualifier is needed: a plain exp would find this template again and recurse.
    // The cast to int limits n to 2147483647, here and in the functions below.
    if (n)
        lrk::ipp::exp(in, out, int(n));
}
template <typename T>
inline void ln(const T* in, T* out, uint32_t n)
{
    if (n)
        lrk::ipp::ln(in, out, int(n));
}
template <typename T>
inline void abs(const T* in, T* out, uint32_t n)
{
    if (n)
        lrk::ipp::abs(in, out, int(n));
}
template <typename T>
inline void sqrt(const T* in, T* out, uint32_t n)
{
    if (n)
        lrk::ipp::sqrt(in, out, int(n));
}
template <typename T>
inline void sin(const T* in, T* out, uint32_t n)
{
    if (n)
        lrk::ipp::sin(in, out, int(n));
}
template <typename T>
inline void cos(const T* in, T* out, uint32_t n)
{
    if (n)
        lrk::ipp::cos(in, out, int(n));
}
// Double only and not a template, so a call with float arrays does not compile.
inline void atan(const double* in, double* out, uint32_t n)
{
    if (n)
        lrk::ipp::atan(in, out, int(n));
}
// Takes a divisor per sample; divideByScalar is the form for one divisor per block. An empty call
// leaves out untouched.
template <typename T>
inline void divide(const T* num, const T* den, T* out, uint32_t n)
{
    if (n)
        lrk::ipp::divide(num, den, out, int(n));
}
// Both inputs are arrays of n samples, so a constant exponent would have to be spread over an
// array first; power avoids that.
template <typename T>
inline void pow(const T* a, const T* b, T* out, uint32_t n)
{
    if (n)
        lrk::ipp::pow(a, b, out, int(n));
}
} // namespace LRKVectorOps
