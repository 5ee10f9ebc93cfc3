#pragma once

#include <cstdint>

// The per-sample evaluation of a block of fractional reads, several samples at a time in the
// lanes of a vector register: each lane performs exactly the scalar evaluator's steps, so the
// output is bit-identical to the one-by-one loop whatever the width.
//
// On entry out[i] holds the fraction of positions[i]; the read starts
// (positions[i] - fraction) + i - before frames from the origin of a ring of `capacity` frames in
// storage, and a start outside [0, lastStart] is held at that end with fraction 0. The first point
// wraps at the capacity; the others may run on into the frames stored after it. Audio thread; no
// allocation.
namespace LRKInterpolatorLanes
{
enum class Form : uint8_t
{
    linear,
    quintic6,
    optimal2x6,
    quintic8,
    lagrange8
};

using BlockFunction = void (*)(Form form, const double* storage, int64_t origin, int64_t capacity,
                               const double* positions, double* out, uint32_t n, double before, double lastStart);

// The widest of the paths below that this processor runs.
void evaluate(Form form, const double* storage, int64_t origin, int64_t capacity, const double* positions, double* out,
              uint32_t n, double before, double lastStart);

// Two lanes (SSE2, every x86-64 processor), four (AVX) and eight (AVX-512F); the wider ones only
// where hasAvx / hasAvx512 say so.
void evaluateSse2(Form form, const double* storage, int64_t origin, int64_t capacity, const double* positions,
                  double* out, uint32_t n, double before, double lastStart);
void evaluateAvx(Form form, const double* storage, int64_t origin, int64_t capacity, const double* positions,
                 double* out, uint32_t n, double before, double lastStart);
void evaluateAvx512(Form form, const double* storage, int64_t origin, int64_t capacity, const double* positions,
                    double* out, uint32_t n, double before, double lastStart);
bool hasAvx();
bool hasAvx512();
} // namespace LRKInterpolatorLanes
