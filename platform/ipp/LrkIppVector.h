#pragma once

#include "platform/ipp/LrkIppCore.h"

// Element-wise vector primitives of the layer, for float and double. The transcendental functions
// are accurate to about one ulp (SLEEF's); the double ones run as wide as the processor allows,
// with the same results at every width on processors with FMA3. Output may equal an input; n below 1 is a size error and writes
// nothing.
namespace lrk::ipp
{
Status ln(const float* in, float* out, int n);
Status ln(const double* in, double* out, int n);
Status exp(const float* in, float* out, int n);
Status exp(const double* in, double* out, int n);
Status sin(const float* in, float* out, int n);
Status sin(const double* in, double* out, int n);
Status cos(const float* in, float* out, int n);
Status cos(const double* in, double* out, int n);
Status atan(const double* in, double* out, int n);
Status sinCos(const float* in, float* sinOut, float* cosOut, int n);
Status sinCos(const double* in, double* sinOut, double* cosOut, int n);
Status abs(const float* in, float* out, int n);
Status abs(const double* in, double* out, int n);
Status sqrt(const float* in, float* out, int n);
Status sqrt(const double* in, double* out, int n);
// out = a^b element by element
Status pow(const float* a, const float* b, float* out, int n);
Status pow(const double* a, const double* b, double* out, int n);
// out = in^x
Status powScalar(const float* in, float x, float* out, int n);
Status powScalar(const double* in, double x, double* out, int n);

// out = numerator / denominator, IEEE results throughout.
Status divide(const float* numerator, const float* denominator, float* out, int n);
Status divide(const double* numerator, const double* denominator, double* out, int n);
// out = in / c, IEEE results (c = 0 gives infinities and NaNs).
Status divideByConstant(const float* in, float c, float* out, int n);
Status divideByConstant(const double* in, double c, double* out, int n);
// out = c - in
Status subtractFromConstant(const float* in, float c, float* out, int n);
Status subtractFromConstant(const double* in, double c, double* out, int n);

// in < level -> level
Status thresholdLessThan(const float* in, float level, float* out, int n);
Status thresholdLessThan(const double* in, double level, double* out, int n);
// in > level -> level
Status thresholdGreaterThan(const float* in, float level, float* out, int n);
Status thresholdGreaterThan(const double* in, double level, double* out, int n);
// in < levelLow -> valueLow; in > levelHigh -> valueHigh; else in. levelLow must not exceed levelHigh.
Status thresholdLowHigh(const float* in, float levelLow, float valueLow, float levelHigh, float valueHigh, float* out,
                        int n);
Status thresholdLowHigh(const double* in, double levelLow, double valueLow, double levelHigh, double valueHigh,
                        double* out, int n);
// Clips to [-level, level]; level must not be negative.
Status clipSymmetric(const float* in, float level, float* out, int n);
Status clipSymmetric(const double* in, double level, double* out, int n);

// out[i] = offset + slope * i
Status ramp(float offset, float slope, float* out, int n);
Status ramp(double offset, double slope, double* out, int n);
// out = in - trunc(in): keeps the sign of in
Status fraction(const float* in, float* out, int n);
Status fraction(const double* in, double* out, int n);

// out[i] = in[i] in the other precision (rounded to nearest); in and out do not overlap.
Status convert(const float* in, double* out, int n);
Status convert(const double* in, float* out, int n);
// out[2i] = re[i], out[2i + 1] = im[i]
Status realToComplex(const float* re, const float* im, float* out, int n);
Status realToComplex(const double* re, const double* im, double* out, int n);
// *out = max |in[i]|
Status maxAbs(const float* in, int n, float* out);
Status maxAbs(const double* in, int n, double* out);
Status copy(const float* in, float* out, int n);
Status copy(const double* in, double* out, int n);
Status set(float value, float* out, int n);
Status set(double value, double* out, int n);
Status zero(float* out, int n);
Status zero(double* out, int n);
} // namespace lrk::ipp
