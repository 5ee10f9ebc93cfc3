#pragma once

#include <cstdint>

// The gain compensation's logarithm and exponential over a block through one libm call at an
// anchor (the block's middle sample) and a short series in the distance from it, for processors
// with fused multiply-add (LRK0047GainLaw::hasFma). Where a sample lies too far from the anchor
// for the series, the caller takes the vector ln or exp instead.
// Against libm, a target is within 1e-14 dB (1e-15 of itself beyond 10 dB), a gain within 1e-15
// of itself.
namespace LRK0047AnchoredLevels
{
// targetDb[i] := 10 log10(max(sumBefore[i] scaleBefore, floor) / max(sumAfter[i] scaleAfter, floor)),
// as the anchor's plus 20 log10(e) atanh z, z = (R - A) / (R + A), for |z| <= 1/32 (the ratio R
// within 0.27 dB of the anchor's A); the odd series to z^9 leaves out under 3e-17 dB. Returns
// false, targetDb undefined, where a ratio lies further.
bool ratioDecibels(const double* sumBefore, double scaleBefore, const double* sumAfter, double scaleAfter, double floor,
                   double* targetDb, uint32_t n);
// channels[c][i] *= 10^(stateDb[i] / 20), the gain as the anchor's times e^x, x = (s - sA) ln 10 / 20,
// for |x| <= 1/16 (s within 0.54 dB of the anchor's sA); the series to x^8 leaves out under 5e-17
// of the gain. Returns false, the channels untouched, where a state lies further.
bool applyGains(const double* stateDb, double* const* channels, uint32_t channelCount, uint32_t n);
} // namespace LRK0047AnchoredLevels
