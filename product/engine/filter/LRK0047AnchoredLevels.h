#pragma once

#include "product/engine/filter/LRK0047GainLaw.h"
#include "product/engine/filter/LRK0047WeightedSums.h"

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

// The whole compensation of a stereo block in one pass, so that the latency-bound chains of the
// detectors' sums and of the gain law overlap: per frame the running sums (LRK0047WeightedSums,
// its weighting with fused multiply-adds), the ratio in dB and the gain through series near
// anchors as above (a narrower reach, shorter series, the same bounds), the law's fused step.
// The anchors are carried from block to block and move to the first frame of a group of four
// where a frame of it lies beyond their reach; beyond that too, libm per frame. Against the
// detectors, libm and the law through e^-q the output keeps below -240 dB (tested).
struct Anchors
{
    double ratio = 1.0;   // a power ratio
    double ratioDb = 0.0; // its 10 log10
    double stateDb = 0.0;
    double gain = 1.0; // its 10^(dB / 20)
};
struct Compensation
{
    double* channels[2]; // multiplied by the gains in place (the after detector's sources)
    double scaleBefore;
    double scaleAfter;
    double floor;
    LRK0047GainLaw::PadeTerms law;
    double stateDb;
    Anchors anchors;
};
// A stretch (LRK0047LevelDetector::Stretch) with a Compensation as context.
void compensateStretch(const LRK0047WeightedSums::Run& run, uint32_t offset, uint32_t count, void* compensation);
} // namespace LRK0047AnchoredLevels
