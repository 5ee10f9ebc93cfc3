#pragma once

#include <cstdint>

// The per-sample law of the tape dynamics over a block, several samples at a time in the lanes of
// a vector register (SSE2, AVX, AVX2, AVX2 with FMA, AVX-512F, the widest this processor runs): each
// lane performs the scalar law's steps, so the arrays are bit-identical to the one-by-one loop (the
// short series too, on every path but the fused one's reduced law and recursions). Audio thread.
namespace LRK0047TapeDynamicsLanes
{
// The reduced law's per-frame terms (reducedKneeForm), one array each.
struct KneeTerms
{
    double* slope;
    double* offset;
    double* below;
    double* bend;
    double* makeUp;
};

struct Paths
{
    void (*kneeParameters)(const double* noise, double spread, double control, double* exponent, double* threshold,
                           double* makeUp, uint32_t n);
    void (*gainLaw)(const double* levelDb, const double* threshold, const double* exponent, const double* makeUp,
                    double scale, double* gainDb, double* u, double* rise, double* fall, uint32_t n);
    // The gain law with the smoothing coefficients by a series (gainLawCoefficientsForm) instead
    // of their exponents; for scale >= -0.00018.
    void (*gainLawCoefficients)(const double* levelDb, const double* threshold, const double* exponent,
                                const double* makeUp, double scale, double* gainDb, double* rise, double* fall,
                                uint32_t n);
    // The level in dB (of |level| floored at floor) and the gain's amplitude by short series
    // (shortLnForm, shortExp2Form), every path giving the same bits; in place or not.
    void (*levelDecibels)(const double* level, double floor, double* levelDb, uint32_t n);
    void (*decibelsGain)(const double* gainDb, double* gain, uint32_t n);
    // levelDecibels, gainLawCoefficients and decibelsGain in one pass: the gain's amplitude and the
    // two coefficients from the level; not in place.
    void (*gainFromLevel)(const double* level, double floor, const double* threshold, const double* exponent,
                          const double* makeUp, double scale, double* gain, double* rise, double* fall, uint32_t n);
    // Two channels' gain states toward their targets g0, g1 with the coefficients chosen per
    // sample (rising or falling), in place as state - 1.
    void (*gainStatesPair)(double* g0, double* g1, const double* rise0, const double* rise1, const double* fall0,
                           const double* fall1, double& state0, double& state1, uint32_t n);
    // The reduced law (reducedKneeForm, reducedGainForm): its terms from the noise per frame, then
    // per channel the gain's amplitude and the two coefficients from the level, not in place; the
    // same bits on every path, within their stated bounds of the exact law.
    void (*reducedKnee)(const double* noise, double spread, double control, const KneeTerms& terms, uint32_t n);
    void (*reducedGain)(const double* level, double floor, const KneeTerms& terms, double scale, double* gain,
                        double* rise, double* fall, uint32_t n);
    // reducedKnee, reducedGain and gainStatesPair for two channels in one pass, the same bits: the
    // noise and the levels to the states, stored as state - 1 in g0 and g1. held: the caller knows
    // every noise[i] * spread to be at or below 0 (else the pass looks).
    void (*reducedGainStatesPair)(const double* level0, const double* level1, double floor, const double* noise,
                                  double spread, double control, bool held, double scale, double* g0, double* g1,
                                  double& state0, double& state1, uint32_t n);
    // x := x (g a + 1) with a from amounts per sample, or the one amount where amounts is null.
    void (*applyGain)(double* x, const double* g, const double* amounts, double amount, uint32_t n);
};

// The widest path; the others for tests, the wider ones only where the processor has them.
const Paths& widest();
extern const Paths sse2;
extern const Paths avx;
extern const Paths avx2;
// AVX2 with the forms' marked products and sums fused (mulAdd): the same law to its rounding, its
// own bits on the reduced law and the gain states' recursions, the others as avx2's.
extern const Paths avx2Fma;
extern const Paths avx512;
bool hasAvx();
bool hasAvx2();
bool hasAvx2Fma();
bool hasAvx512();
} // namespace LRK0047TapeDynamicsLanes
