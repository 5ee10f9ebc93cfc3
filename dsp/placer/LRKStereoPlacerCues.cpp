/*
 * Applies a stereo position through three cues: a delay between the channels, a head-shadow filter
 * mix and an allpass phase difference against a dry delay. Each cue turns its parameters into
 * smoother targets, then takes a per-sample path while something moves and a cheaper one at rest.
 * The delay cue has to run before the other two, because at rest it may leave its fixed shift
 * pending for them to apply. The phase cue can in turn leave the whole shift to convertShifted,
 * which performs it while narrowing the block to float. Histories are kept up to date on the
 * resting paths too, so a cue can start moving again without a gap in its signal.
 */
#include "dsp/placer/LRKStereoPlacerDSP.h"

#include "dsp/LRKVectorOps.h"
#include "dsp/placer/LRKStereoPlacerConstants.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace ops = LRKVectorOps;
using namespace LRKStereoPlacerParams;
using namespace LRKStereoPlacerConstants;

namespace
{

// Head-shadow gains at x = -1, -0.8, ..., 1 (rows 0, 20, ..., 200 of the 201-row table).
constexpr std::array<double, 11> shadowAnchors = {0.044260, 0.070420, 0.146387, 0.332680, 0.619696, 1.000000,
                                                  1.299167, 1.519386, 1.796699, 2.040111, 2.189301};

// The 201 rows: a monotone cubic (Fritsch-Carlson) through the anchors, so the curve rises
// smoothly without overshooting between them.
std::array<double, 201> makeShadowTable()
{
    constexpr size_t count = shadowAnchors.size();
    std::array<double, count - 1> slope{};
    for (size_t i = 0; i + 1 < count; ++i)
        slope[i] = shadowAnchors[i + 1] - shadowAnchors[i];
    std::array<double, count> tangent{};
    tangent[0] = slope[0];
    tangent[count - 1] = slope[count - 2];
    // Inner tangents are the harmonic mean of the neighbouring slopes, which never exceeds twice
    // the smaller one and so keeps the cubic monotone. At x = 0 the slopes 0.3803 and 0.2992 give
    // 0.3349. A change of slope sign would give a flat tangent.
    for (size_t i = 1; i + 1 < count; ++i)
        tangent[i] = slope[i - 1] * slope[i] <= 0.0 ? 0.0 : 2.0 / (1.0 / slope[i - 1] + 1.0 / slope[i]);

    std::array<double, 201> table{};
    for (size_t row = 0; row < table.size(); ++row)
    {
        // The last row has no segment of its own: row 200 is limited to segment 9 with t = (200 -
        // 180) / 20 = 1, which gives the last anchor.
        const size_t segment = std::min<size_t>(row / 20, count - 2);
        const double t = double(row - segment * 20) / 20.0;
        const double t2 = t * t, t3 = t2 * t;
        table[row] = (2 * t3 - 3 * t2 + 1) * shadowAnchors[segment] + (t3 - 2 * t2 + t) * tangent[segment] +
                     (-2 * t3 + 3 * t2) * shadowAnchors[segment + 1] + (t3 - t2) * tangent[segment + 1];
    }
    return table;
}

const std::array<double, 201>& shadowTable()
{
    // Built on the first call and shared afterwards, so later calls only return the reference.
    static const std::array<double, 201> table = makeShadowTable();
    return table;
}

// 16 + 3 = 19 frames: enough for the longest dry delay and the read offset joined into one shift.
constexpr uint32_t longestHistory = maximumDryDelay + delayReadOffset;

// x delayed in place by `shift` frames behind `history` (historyFrames of at most
// longestHistory, at least shift), which then holds the last historyFrames frames of the
// history followed by x.
void delayBehindHistory(double* x, uint32_t n, double* history, uint32_t historyFrames, uint32_t shift)
{
    // The next history is assembled in a local array first, because the shift below overwrites x
    // and still reads the old history.
    double kept[longestHistory];
    if (n >= historyFrames)
    {
        std::memcpy(kept, x + n - historyFrames, historyFrames * sizeof(double));
    }
    else
    {
        std::memcpy(kept, history + n, (historyFrames - n) * sizeof(double));
        std::memcpy(kept + historyFrames - n, x, n * sizeof(double));
    }
    // For n = 64 and shift = 3, 61 frames move up and the last 3 history frames fill the front.
    // For n = 2 nothing moves: both output frames come from the history, and the third waits there
    // for the next block.
    const uint32_t moved = std::min(n, shift);
    std::memmove(x + moved, x, std::size_t(n - moved) * sizeof(double));
    std::memcpy(x, history + historyFrames - shift, moved * sizeof(double));
    std::memcpy(history, kept, historyFrames * sizeof(double));
}

// history (historyFrames) then holds the last historyFrames frames of itself followed by x.
void keepNewest(double* history, uint32_t historyFrames, const double* x, uint32_t n)
{
    if (n >= historyFrames)
    {
        std::memcpy(history, x + n - historyFrames, historyFrames * sizeof(double));
        return;
    }
    // memmove, because the ranges can overlap: with 16 frames and n = 4, frames 4..15 move to
    // 0..11 and x fills 12..15.
    std::memmove(history, history + n, (historyFrames - n) * sizeof(double));
    std::memcpy(history + historyFrames - n, x, n * sizeof(double));
}
// The resting tail has to fit the scratch array of delayBehindHistory and hold at least the frames
// that the read offset takes from it.
static_assert(restingDelayFrames <= longestHistory && restingDelayFrames >= delayReadOffset);

constexpr double delayScales[6] = {1.0, 2.0, 4.0, 8.0, 16.0, 32.0};

// Whole codes 0 to 5 select factors 1 to 32, so 3 gives 8. A fractional or out-of-range code gives
// 0, which removes the delay.
double delayScaleFor(float code)
{
    return code >= 0.0f && code <= 5.0f && code == std::floor(code) ? delayScales[int(code)] : 0.0;
}
} // namespace

// Interpolates linearly between rows. x = 0 falls on row 100, the anchor with gain 1; x = 1 gives
// position 200, read as row 199 with t = 1 so that row + 1 stays inside the table.
double LRKStereoPlacerDSP::spectralGain(double x)
{
    const auto& g = shadowTable();
    const double position = std::clamp(100.0 * (x + 1.0), 0.0, 200.0);
    const auto row = std::min<size_t>(size_t(position), 199);
    const double t = position - double(row);
    return g[row] + t * (g[row + 1] - g[row]);
}

// The result is in samples and changes sign with the angle. At 48 kHz an angle of pi/2 gives (1 +
// 1.5708) * 12.209, about 31.39 samples.
double LRKStereoPlacerDSP::interauralDelay(double angle) const
{
    return (std::sin(angle) + angle) * getSampleRate() * headDelaySeconds;
}

// Positions are relative to the output frame, so frame k reads around source[whole + k], from 2
// frames before to 3 after. The caller must keep those taps inside the source. Truncation gives a
// fraction in [0, 1) only for positions of 0 or more.
void LRKStereoPlacerDSP::interpolateSixPoint(const double* source, double* destination, const double* positions,
                                             uint32_t n)
{
    for (uint32_t k = n; k-- > 0;)
    {
        const double whole = std::trunc(positions[k]);
        const double t = positions[k] - whole;
        const double* y = source + (int64_t(whole) + int64_t(k));
        const double ym2 = y[-2], ym1 = y[-1], y0 = y[0], y1 = y[1], y2 = y[2], y3 = y[3];
        const double a = 126 * y0 - 124 * y1 + 61 * y2 - 64 * ym1 - 12 * y3 + 13 * ym2;
        const double b = 50 * (y1 - y0) + 25 * (ym1 - y2) + 5 * (y3 - ym2);
        const double c = 66 * y1 - 70 * y0 - 33 * y2 + 39 * ym1 + 7 * y3 - 9 * ym2;
        const double e2 = 16 * (y1 + ym1) - ym2 - 30 * y0 - y2;
        const double e1 = 16 * (y1 - ym1) + 2 * (ym2 - y2);
        // Horner form of a quintic in t, scaled by about 1/24. At t = 0 it returns y0 exactly; at
        // t = 1 the bracket sums to 24 (y1 - y0), so the curve arrives at y1 to within rounding of
        // that constant.
        destination[k] = y0 + (t * 0.04166666666) * (e1 + t * (e2 + t * (c + t * (a + t * b))));
    }
}

void LRKStereoPlacerDSP::processDelayPan(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    const bool group = groupChanged({delayOn, delayAmount, delayReversed, delayScale});
    if (group || parameterChanged(panPosition))
    {
        const double sign = parameter(delayReversed) == 1.0f ? -1.0 : 1.0;
        // The amount is a percentage with a direction: 50 with reversal on becomes -0.5, and a cue
        // that is off becomes 0.
        const double amount = parameter(delayOn) == 1.0f ? double(parameter(delayAmount)) * 0.01 * sign : 0.0;
        const double scale = delayScaleFor(parameter(delayScale));
        if (group)
        {
            delayAmountSmoother.setTarget(amount);
            delayScaleSmoother.setTarget(scale);
        }
        // The offset brings the resting delay onto a whole sample, the one the constant path
        // reads; it follows the pan target as well, so a finished glide ends on that sample.
        const double d = interauralDelay(pan.getTarget() * amount * halfPi) * scale;
        // With the pan target and amount at 1, scale 1 and 48 kHz, d is about 31.39 and the offset
        // glides to -0.39, so the moving path settles on 31.
        delayOffset.setTarget(std::round(d) - d);
    }
    delayAmountSmoother.computeBlock(n);
    delayOffset.computeBlock(n);
    delayScaleSmoother.computeBlock(n);

    // A moving pan needs the per-sample path only while the amount is not 0, since the product of
    // the two sets the angle.
    const bool perSample = moving(delayAmountSmoother) || moving(delayOffset) || moving(delayScaleSmoother) ||
                           (panMoving() && delayAmountSmoother.getCurrent() != 0.0);
    if (!perSample && delayAmountSmoother.getOutput() == 0.0)
    {
        // At rest at amount 0 the delay is 0 (its offset rests at 0 too) and the ring is left
        // unwritten; it gets the kept frames back when the cue moves again.
        cachedDelay = 0;
        cachedDelayValid = 1;
        // The 3-frame shift is left to a later cue, which may merge it with its own. Until then
        // buffer holds the block unshifted, and the tail has not taken it in.
        if (deferRestShift != 0)
        {
            restShiftPending = 1;
            restPaths |= delayRests;
            return;
        }
        delayAtRest(buffer, n);
        return;
    }
    // The ring missed the blocks processed at rest. The kept frames go in before the new block, so
    // the reader finds contiguous input just behind it.
    if (ringResting != 0)
    {
        const double* tail[2] = {restTail[0], restTail[1]};
        delayRing.write(tail, restingDelayFrames);
        ringResting = 0;
    }
    delayRing.write(buffer.getChannelPointers(), n);

    // The ring as one array from its oldest frame; p is 3 frames before the block just written.
    const uint32_t capacity = delayRing.getCapacity();
    const double* left = delayRing.channelData(0) + delayRing.getReadPosition();
    const double* right = delayRing.channelData(1) + delayRing.getReadPosition();
    const int64_t p = int64_t(capacity) - int64_t(n) - int64_t(delayReadOffset);
    const double limit = double(delayReach);
    if (!perSample)
    {
        // A per-sample block clears the cached value, so the first resting block after a glide
        // computes it again. Rounding yields the whole sample that the offset target aimed at.
        if (cachedDelayValid == 0)
        {
            const double angle = std::clamp(pan.getOutput(), -1.0, 1.0) * delayAmountSmoother.getOutput() * halfPi;
            const double d = std::round(interauralDelay(angle) * delayScaleSmoother.getOutput());
            cachedDelay = int32_t(std::clamp(d, -limit, limit));
            cachedDelayValid = 1;
        }
        const int64_t v = cachedDelay;
        // One channel at most is delayed: v = 31 delays the left by 31 samples and leaves the
        // right at p, while v = -31 does the reverse.
        ops::copy(left + (p - std::max<int64_t>(v, 0)), buffer[0], n);
        ops::copy(right + (p - std::max<int64_t>(-v, 0)), buffer[1], n);
        return;
    }

    cachedDelayValid = 0;
    double* angle = delayAngles.data;
    double* delay = delays.data;
    ops::multiply(panBlock.data, delayAmountSmoother.getValues(), angle, n);
    ops::multiplyScalar(angle, halfPi, angle, n);
    ops::sin(angle, delay, n);
    ops::add(delay, angle, delay, n);
    ops::multiplyScalar(delay, getSampleRate() * headDelaySeconds, delay, n);
    ops::multiply(delay, delayScaleSmoother.getValues(), delay, n);
    ops::add(delay, delayOffset.getValues(), delay, n);
    // The limit is applied after scale and offset, so it bounds the final delay that sets how far
    // back the ring is read.
    ops::clip(delay, -limit, limit, delay, n);

    // Read positions relative to frame k: p - that channel's delay.
    double* position = delayAngles.data;
    // The positions reuse the angle array, whose values were last needed for the sum above. The
    // delay array must stay intact, because the right channel reads it again with its sign
    // reversed.
    for (uint32_t k = 0; k < n; ++k)
        position[k] = double(p) - std::max(delay[k], 0.0);
    interpolateSixPoint(left, buffer[0], position, n);
    for (uint32_t k = 0; k < n; ++k)
        position[k] = double(p) - std::max(-delay[k], 0.0);
    interpolateSixPoint(right, buffer[1], position, n);

    delayAmountSmoother.clearChanged();
    delayOffset.clearChanged();
    delayScaleSmoother.clearChanged();
}

// Saves the ring's newest 16 frames once, on entering rest. While ringResting is set the tail is
// newer than the ring, so copying again would bring back old frames.
void LRKStereoPlacerDSP::keepRingTail()
{
    constexpr uint32_t t = restingDelayFrames;
    if (ringResting == 0)
    {
        const uint32_t newest = delayRing.getReadPosition() + delayRing.getCapacity() - t;
        for (uint32_t c = 0; c < 2; ++c)
            std::memcpy(restTail[c], delayRing.channelData(c) + newest, t * sizeof(double));
        ringResting = 1;
    }
}

// Gives the same output as reading the ring at delay 0, which lies 3 frames back, without writing
// the ring. The tail takes in the block for later use.
void LRKStereoPlacerDSP::delayAtRest(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    constexpr uint32_t t = restingDelayFrames;
    keepRingTail();
    for (uint32_t c = 0; c < 2; ++c)
        delayBehindHistory(buffer[c], n, restTail[c], t, delayReadOffset);
}

// Must be called before a cue filters or stores the block, so that its state follows the shifted
// signal. The flag makes a second call in the same block do nothing.
void LRKStereoPlacerDSP::applyDeferredRestShift(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    if (restShiftPending == 0)
        return;
    restShiftPending = 0;
    delayAtRest(buffer, n);
}

// Needs a pending rest shift and a phase cue that is only its dry delay. With P = 5 the joint
// shift is 8, done in one move instead of two.
void LRKStereoPlacerDSP::delayBothAtRest(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    // The two shifts in one: behind the dry delay's history followed by the read offset's newest
    // frames of the resting tail. The first dryDelay frames of that joint history, moved on by
    // the block, are the dry delay's next history.
    constexpr uint32_t t = restingDelayFrames;
    const uint32_t p = dryDelay;
    const uint32_t shift = p + delayReadOffset;
    keepRingTail();
    for (uint32_t c = 0; c < 2; ++c)
    {
        double local[longestHistory];
        // In deferred mode the joint history is built where convertShifted reads it and must stay
        // unchanged until then.
        double* joint = deferOutputShift != 0 ? outputShiftHistory[c] : local;
        std::memcpy(joint, dryDelayBuffer[c], p * sizeof(double));
        std::memcpy(joint + p, restTail[c] + t - delayReadOffset, delayReadOffset * sizeof(double));
        // The tail takes in the block only after its 3 newest frames were copied to the joint
        // history, and before the block may be shifted in place.
        keepNewest(restTail[c], t, buffer[c], n);
        if (deferOutputShift == 0)
        {
            delayBehindHistory(buffer[c], n, joint, shift, shift);
            std::memcpy(dryDelayBuffer[c], joint, p * sizeof(double));
        }
        else if (n >= shift)
        {
            // With P = 5, shift 8 and n = 64, the dry history becomes frames 56..60; frames 61..63
            // are the newest of the resting tail, and the next joint history puts the two together
            // again.
            std::memcpy(dryDelayBuffer[c], buffer[c] + n - shift, p * sizeof(double));
        }
        else
        {
            // A block shorter than the shift leaves part of the old history in use, so the advance
            // is worked out on a copy and the joint history stays as it is.
            std::memcpy(local, joint, shift * sizeof(double));
            keepNewest(local, shift, buffer[c], n);
            std::memcpy(dryDelayBuffer[c], local, p * sizeof(double));
        }
    }
    if (deferOutputShift != 0)
    {
        outputShift = shift;
        outputShiftPending = 1;
    }
}

void LRKStereoPlacerDSP::processSpectralPan(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    if (groupChanged({spectralOn, spectralAmount, spectralReversed}))
    {
        const double sign = parameter(spectralReversed) == 1.0f ? -1.0 : 1.0;
        const double b = parameter(spectralOn) == 1.0f ? double(parameter(spectralAmount)) * 0.01 * sign : 0.0;
        spectralAmountSmoother.setTarget(b);
        // First-order Butterworth low-pass at 900 Hz for either direction of the cue; none at 0.
        if (b != 0.0)
            spectralBank.setParameters(900.0, 0.0, 0.0, 1.0, LRKFilterType::butterworthLowPass);
        else
            spectralBank.setParameters(0.0, 0.0, 0.0, 0.0, LRKFilterType::none);
    }
    spectralAmountSmoother.computeBlock(n);

    // channel := filtered + g (channel - filtered): g > 1 brightens the near side, g < 1 darkens
    // the far side.
    const bool perSample =
        moving(spectralAmountSmoother) || (panMoving() && spectralAmountSmoother.getCurrent() != 0.0);
    // At rest at 0 both gains are G(0) = 1 and the bank holds no section: nothing to do.
    if (!perSample && spectralAmountSmoother.getOutput() == 0.0 && spectralBank.isPassThrough())
    {
        restPaths |= spectralRests;
        return;
    }
    // From here on the block is filtered and mixed, so a shift still owed by the delay cue has to
    // be applied first.
    applyDeferredRestShift(buffer, n);
    spectralBank.processBuffer(buffer, spectralFiltered, n);
    if (!perSample)
    {
        const double s = std::clamp(pan.getOutput(), -1.0, 1.0) * spectralAmountSmoother.getOutput();
        // The channels read mirrored points of the curve: for s = 0.2 the left gain is G(-0.2) =
        // 0.619696 and the right gain is G(0.2) = 1.299167.
        const double gains[2] = {spectralGain(-s), spectralGain(s)};
        // A gain of 1 would mix the channel with none of the filtered signal, so it is left as it
        // is.
        for (uint32_t c = 0; c < 2; ++c)
            if (gains[c] != 1.0)
                ops::mixScalars(buffer[c], gains[c], spectralFiltered[c], 1.0 - gains[c], buffer[c], n);
        return;
    }

    double* s = spectralGains[0];
    double* gain = spectralGains[1];
    const double inRange[2] = {-1.0, 1.0};
    const double rowRange[2] = {0.0, 200.0};
    ops::multiply(panBlock.data, spectralAmountSmoother.getValues(), s, n);
    // The right channel goes first with s as computed; s is then negated in place for the left,
    // which saves a second array.
    for (uint32_t c = 2; c-- > 0;)
    {
        if (c == 0)
            ops::multiplyScalar(s, -1.0, s, n);
        vLRK::lookupTableF64(s, inRange, rowRange, shadowTable().data(), 201, gain, n);
        // The channel becomes the part that the low-pass removed, which is then scaled by the gain
        // and added back to the filtered signal.
        ops::subtract(buffer[c], spectralFiltered[c], buffer[c], n);
        ops::multiplyAdd(buffer[c], gain, spectralFiltered[c], buffer[c], n);
    }
    spectralAmountSmoother.clearChanged();
}

// Builds a section whose numerator is its denominator in reverse order, so the magnitude is 1 and
// only the phase changes. Two usable frequencies give a second-order section and one gives a
// first-order section; with neither, a default-constructed section is returned.
LRKBiquadSection LRKStereoPlacerDSP::allpassSection(double sampleRateHz, double f1Hz, double f2Hz)
{
    constexpr double absentBelowHz = 0.01;
    const bool first = f1Hz >= absentBelowHz, second = f2Hz >= absentBelowHz;
    LRKBiquadSection s;
    if (first && second)
    {
        const double k1 = sampleRateHz / (twoPi * f1Hz);
        const double k2 = sampleRateHz / (twoPi * f2Hz);
        const double den = 1.0 + 2.0 * k1 + 2.0 * k2 + 4.0 * k1 * k2;
        const double c0 = (1.0 - 2.0 * k1 - 2.0 * k2 + 4.0 * k1 * k2) / den;
        const double c1 = (2.0 - 8.0 * k1 * k2) / den;
        s = {c0, c1, 1.0, 1.0, c1, c0};
    }
    else if (first || second)
    {
        // For 1000 Hz at 48 kHz, k is about 15.28, so the leading numerator coefficient is 0.877
        // and the feedback coefficient is -0.877.
        const double k = 2.0 * sampleRateHz / (twoPi * (first ? f1Hz : f2Hz));
        s = {(k - 1.0) / (k + 1.0), -1.0, 0.0, 1.0, (1.0 - k) / (k + 1.0), 0.0};
    }
    return s;
}

void LRKStereoPlacerDSP::setAllpassSection(LRKBiquad<double>& filter, double f1Hz, double f2Hz, uint32_t section)
{
    // Rewrites the loaded list with this section in place; the filter picks it up as pending.
    const uint32_t loaded = filter.getSectionCount();
    // The list grows just far enough to contain the section, up to the size of phaseSections. With
    // nothing loaded, section 0 makes a list of 1; section 1 then makes it 2 and copies section 0
    // back.
    const uint32_t count = std::min<uint32_t>(std::max(loaded, section + 1), uint32_t(phaseSections.size()));
    if (section >= count)
        return;
    // Coefficients are stored five to a section, without the leading denominator term, which is
    // put back as 1 below.
    const double* c = filter.getCoefficients().data;
    for (uint32_t i = 0; i < count; ++i)
        phaseSections[i] = i < loaded
                               ? LRKBiquadSection{c[5 * i], c[5 * i + 1], c[5 * i + 2], 1.0, c[5 * i + 3], c[5 * i + 4]}
                               : LRKBiquadSection{};
    phaseSections[section] = allpassSection(filter.getSampleRate(), f1Hz, f2Hz);
    filter.resetCoefficients();
    filter.setCoefficients(phaseSections, count);
}

// Records the angle first, so the caller can skip blocks in which it has not changed. The two ears
// get x and -x; at 0 both filters stay without sections.
void LRKStereoPlacerDSP::setPhaseFilters(double x)
{
    appliedPhaseAngle = x;
    phaseAngleValid = 1;
    leftPhaseFilter.resetCoefficients();
    rightPhaseFilter.resetCoefficients();
    if (x == 0.0)
        return;
    // Pole frequencies fitted to the interaural phase of a spherical head, x in degrees.
    for (const auto& [filter, a] : {std::pair{&leftPhaseFilter, x}, std::pair{&rightPhaseFilter, -x}})
    {
        // The fits can drop below the usable range: at a = 180, f1 comes to about -0.016, so
        // allpassSection leaves that pole out and section 0 becomes first order.
        const double f1 = 45.4015973226435 * std::exp(-0.00529196851684759 * a) -
                          6.92842397926151 * std::exp(0.00515704151466791 * a);
        const double f2 = 305.938809942955 * std::exp(-0.00529718840150787 * a) -
                          0.827082300965094 * std::exp(0.00740043447658395 * a);
        const double f3 = 15.7857459403904 * std::exp(-0.0137940069751989 * a) +
                          2048.53078275491 * std::exp(-0.00527063595555952 * a);
        const double f4 = 314.983157175378 * std::exp(-0.0352867258812725 * a) +
                          16261.4119447209 * std::exp(-0.00639063868184977 * a);
        setAllpassSection(*filter, f1, f2, 0);
        setAllpassSection(*filter, f3, f4, 1);
    }
}

void LRKStereoPlacerDSP::processPhasePan(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    // The dry signal is read from the start of dryDelayBuffer while the block is appended after P
    // history frames, so dry frame i is the input of frame i - P. The buffer therefore needs room
    // for P + n frames.
    const uint32_t history = dryDelay;
    const auto appendToDryDelay = [&] {
        for (uint32_t c = 0; c < 2; ++c)
            ops::copy(buffer[c], dryDelayBuffer[c] + history, n);
    };
    // memmove, because the source and destination overlap when the block is shorter than the
    // history.
    const auto keepDryHistory = [&] {
        for (uint32_t c = 0; c < 2; ++c)
            std::memmove(dryDelayBuffer[c], dryDelayBuffer[c] + n, std::size_t(history) * sizeof(double));
    };

    if (groupChanged({phaseOn, phaseAmount, phaseReversed, phaseMultiplier}))
    {
        double amount = 0.0;
        if (parameter(phaseOn) == 1.0f)
        {
            const float multiplierCode = parameter(phaseMultiplier);
            // Code 0 gives a factor of 1 and code 1 a factor of 2. Another code gives 0, which
            // sends the mix to the dry side as if the cue were off.
            const double multiplier = multiplierCode == 0.0f ? 1.0 : multiplierCode == 1.0f ? 2.0 : 0.0;
            amount =
                double(parameter(phaseAmount)) * 0.01 * (parameter(phaseReversed) == 1.0f ? -1.0 : 1.0) * multiplier;
        }
        phaseAmountSmoother.setTarget(amount);
        phaseMix.setTarget(amount == 0.0 ? 1.0 : 0.0);
    }
    phaseAmountSmoother.computeBlock(n);

    LRKBiquad<double>* filters[2] = {&leftPhaseFilter, &rightPhaseFilter};
    const bool perSample = moving(phaseAmountSmoother) || (panMoving() && phaseAmountSmoother.getCurrent() != 0.0);
    if (!perSample)
    {
        phaseMix.computeBlock(n);
        // At rest with the mix on the dry side and both filters pass-through, the cue is the dry
        // delay alone (the mix would copy it).
        const bool dryOnly = !phaseMix.hasPerSampleValues() && phaseMix.getOutput() == 1.0 &&
                             leftPhaseFilter.isPassThrough() && rightPhaseFilter.isPassThrough();
        if (dryOnly)
        {
            // Here both shifts are plain delays and are merged. The dry-only exits maintain the
            // dry history themselves and so skip keepDryHistory below.
            if (restShiftPending != 0)
            {
                restShiftPending = 0;
                restPaths |= phaseRests;
                delayBothAtRest(buffer, n);
                return;
            }
            delayInPlace(buffer, n);
            return;
        }
        applyDeferredRestShift(buffer, n);
        appendToDryDelay();
        // The filters work on a copy, because the unfiltered block is already in the dry delay and
        // the mix writes its result into buffer.
        phaseFiltered.copyFrom(buffer, n);
        for (uint32_t c = 0; c < 2; ++c)
        {
            filters[c]->process(phaseFiltered[c], n);
            phaseMix.mix(dryDelayBuffer[c], phaseFiltered[c], buffer[c], n);
        }
    }
    else
    {
        applyDeferredRestShift(buffer, n);
        appendToDryDelay();
        phaseFiltered.copyFrom(buffer, n);
        // New coefficients at most once per interval U, each reached by a crossfade within it.
        const uint32_t step = phaseUpdateInterval;
        const double* amount = phaseAmountSmoother.getValues();
        for (uint32_t start = 0; start < n; start += step)
        {
            // With U = 32 and n = 80 the intervals are 32, 32 and 16 frames. The angle is taken at
            // an interval's last frame, where the coefficient fade is heading.
            const uint32_t length = std::min(step, n - start);
            const uint32_t last = start + length - 1;
            const double x = amount[last] * panBlock.data[last] * 90.0;
            // An unchanged angle keeps the coefficients, which avoids the exponentials and a
            // needless crossfade.
            if (phaseAngleValid == 0 || x != appliedPhaseAngle)
                setPhaseFilters(x);
            // The mix advances by one interval at a time, so its values line up with the slice
            // being mixed and add up to n frames over the block.
            phaseMix.computeBlock(length);
            for (uint32_t c = 0; c < 2; ++c)
            {
                // The fade is set up after new coefficients are loaded and before process runs.
                // Its increment of 1 / (U - 1) covers the range of 1 within a full interval.
                if (LRKEasingFloat<double>* fade = filters[c]->getCrossfadeSmoother())
                {
                    fade->setRange(1.0);
                    fade->setIncrement(1.0 / double(step - 1));
                }
                filters[c]->process(phaseFiltered[c] + start, length);
                phaseMix.mix(dryDelayBuffer[c] + start, phaseFiltered[c] + start, buffer[c] + start, length);
            }
        }
        phaseAmountSmoother.clearChanged();
    }
    keepDryHistory();
}

void LRKStereoPlacerDSP::delayInPlace(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    // The dry delay's history frames alone carry over: the block is shifted by P where it lies.
    if (deferOutputShift != 0)
    {
        for (uint32_t c = 0; c < 2; ++c)
        {
            // The old history is saved for convertShifted before keepNewest replaces it. The block
            // stays unshifted in buffer, and outputShift tells how many history frames go before
            // it.
            std::memcpy(outputShiftHistory[c], dryDelayBuffer[c], dryDelay * sizeof(double));
            keepNewest(dryDelayBuffer[c], dryDelay, buffer[c], n);
        }
        outputShift = dryDelay;
        outputShiftPending = 1;
        return;
    }
    for (uint32_t c = 0; c < 2; ++c)
        delayBehindHistory(buffer[c], n, dryDelayBuffer[c], dryDelay, dryDelay);
}

namespace
{
// Compiled for AVX regardless of the build's baseline, so it must be called only when the
// processor supports it. Loads and stores are unaligned. For n = 7, one step converts four values
// and the scalar loop the other three.
__attribute__((target("avx"))) void narrowAvx(const double* in, float* out, uint32_t n)
{
    uint32_t i = 0;
#pragma GCC unroll 4
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(out + i, _mm256_cvtpd_ps(_mm256_loadu_pd(in + i)));
    for (; i < n; ++i)
        out[i] = float(in[i]);
}
} // namespace

// Completes the deferred delay: with a shift of 8 and n = 64, outputs 0..7 come from the saved
// history and 8..63 from work frames 0..55. A block no longer than the shift comes from the
// history alone. The last frames of work are not lost, because the cue has already stored them for
// the next block.
void LRKStereoPlacerDSP::convertShifted(LRKAudioBuffer<float>& output, uint32_t n) const
{
    const uint32_t moved = std::min(n, outputShift);
    for (uint32_t c = 0; c < 2; ++c)
    {
        if (avx != 0)
        {
            narrowAvx(outputShiftHistory[c], output[c], moved);
            narrowAvx(work[c], output[c] + moved, n - moved);
            continue;
        }
        // A handful of frames: converted here rather than through a back-end call.
        for (uint32_t i = 0; i < moved; ++i)
            output[c][i] = float(outputShiftHistory[c][i]);
        // Skipped when the history alone filled the block and no frames remain to convert.
        if (n > moved)
            vLRK::convertF64toF32(work[c], output[c] + moved, n - moved);
    }
}
