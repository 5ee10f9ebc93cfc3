#pragma once

#include <cstdint>

// The per-sample passes of the tape processor and its wobble, several samples at a time in the lanes of a vector
// register (SSE2 or AVX, the widest this processor runs). Each lane performs the scalar steps in
// their order, so every path gives the bits of the one-by-one loop. A factor is an array, or
// where the array is nullptr the constant beside it. Audio thread.
namespace LRK0047TapeProcessorLanes
{
struct Paths
{
    // h := h scale + offset; without an offset array and with a constant offset of 0, h scale alone.
    void (*scaleAndOffset)(double* h, const double* scale, double scaleConstant, const double* offset,
                           double offsetConstant, uint32_t n);
    // h := (s - curve) post; whether any |h + y| is above the threshold (a NaN is not).
    bool (*distortionReaches)(const double* s, const double* curve, double curveConstant, const double* post,
                              double postConstant, const double* y, double* h, double threshold, uint32_t n);
    // y += ((h + y) gain - y) wet.
    void (*sumWet)(double* y, const double* h, const double* gain, double gainConstant, const double* wet,
                   double wetConstant, uint32_t n);
    // out := float(in scale), and back: out := double(in) scale.
    void (*scaleToFloat)(const double* in, const double* scale, double scaleConstant, float* out, uint32_t n);
    void (*scaleFromFloat)(const float* in, const double* scale, double scaleConstant, double* out, uint32_t n);
    // y := y bias base / power.
    void (*scaleLevel)(double* y, const double* bias, double biasConstant, const double* base, double baseConstant,
                       const double* power, double powerConstant, uint32_t n);
    // The wobble's two bounded walks: s := clamp(s + y step, lower, upper), y := s, for each pair
    // (y0, state0) and (y1, state1); lower <= upper.
    void (*walkPair)(double* y0, double* y1, double step, double lower, double upper, double* state0, double* state1,
                     uint32_t n);
    // y[c] := std::clamp(y[c], lower, upper) for each of the channels, lower <= upper.
    void (*clampInPlace)(double* const* y, uint32_t channels, double lower, double upper, uint32_t n);
};

// The widest path; the others for tests, the wider one only where the processor has it.
const Paths& widest();
extern const Paths sse2;
extern const Paths avx;
bool hasAvx();
} // namespace LRK0047TapeProcessorLanes
