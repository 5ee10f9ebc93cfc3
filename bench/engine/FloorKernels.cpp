/*
 * Runs a stereo two-tap ping-pong delay in plain code: an optional spring at host rate, two
 * cross-fed delay lines with wobble, saturation, filters and a limiter, then pan and mix with the
 * dry signal. The input is copied to work buses, which the stages overwrite in turn. In HQ a
 * half-band pair around the loop lets it run at twice the host rate. Filter histories, ring
 * positions and limiter gains carry over between calls, so blocks must come in order, none longer
 * than the size given at construction.
 */
#include "FloorKernels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr uint32_t halfBandTaps = 31; // centre tap 15; the other odd-index taps are zero
constexpr uint32_t loopChunk = 128;   // the loop's sub-block: every delay is longer

FloorKernels::Biquad design(double fs, double f, double q, double gainDb, int kind)
{
    // Audio EQ cookbook: 0 low-pass, 1 high-pass, 2 high shelf.
    const double w = 2.0 * pi * f / fs, cw = std::cos(w), sw = std::sin(w), alpha = sw / (2.0 * q);
    // The square root of the shelf's linear gain, used by kind 2 alone: 6 dB gives 1.41, and the
    // shelf tops out at a * a, about 2.
    const double a = std::pow(10.0, gainDb / 40.0);
    double b0, b1, b2, a0, a1, a2;
    if (kind == 0)
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    else if (kind == 1)
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    else
    {
        const double s = 2 * std::sqrt(a) * alpha;
        b0 = a * ((a + 1) + (a - 1) * cw + s);
        b1 = -2 * a * ((a - 1) + (a + 1) * cw);
        b2 = a * ((a + 1) + (a - 1) * cw - s);
        a0 = (a + 1) - (a - 1) * cw + s;
        a1 = 2 * ((a - 1) - (a + 1) * cw);
        a2 = (a + 1) - (a - 1) * cw - s;
    }
    FloorKernels::Biquad q2;
    // Divided by a0 here, so the filter needs no a0 when it runs.
    q2.b0 = float(b0 / a0), q2.b1 = float(b1 / a0), q2.b2 = float(b2 / a0);
    q2.a1 = float(a1 / a0), q2.a2 = float(a2 / a0);
    return q2;
}

// Four-point cubic through the ring: t = 0 gives y0 and t = 1 gives y1. It also reads two samples
// past the whole position, so the delay must exceed the chunk by that much.
float cubicRead(const std::vector<float>& ring, double position)
{
    const auto size = uint32_t(ring.size());
    const double whole = std::floor(position);
    const auto t = float(position - whole);
    // Positions start out negative, and % keeps the sign, hence the added size. In a ring of 10,
    // position -2.25 floors to -3 with t = 0.75 and lands on index 7.
    const auto i = uint32_t(int64_t(whole) % int64_t(size) + int64_t(size)) % size;
    const float ym1 = ring[(i + size - 1) % size], y0 = ring[i], y1 = ring[(i + 1) % size], y2 = ring[(i + 2) % size];
    const float c1 = 0.5f * (y1 - ym1), c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
}
} // namespace

FloorKernels::HalfBand::HalfBand()
    : taps(halfBandTaps), upHistory(halfBandTaps / 2, 0.0f), downHistory(halfBandTaps - 1, 0.0f)
{
    for (uint32_t k = 0; k < halfBandTaps; ++k)
    {
        const double x = double(k) - double(halfBandTaps / 2);
        // The limit at the centre, where the formula would be 0 / 0. At the other even distances
        // the sine is zero, which lets up() and down() skip those taps.
        const double sinc = x == 0.0 ? 0.5 : std::sin(0.5 * pi * x) / (pi * x);
        const double blackman =
            0.42 - 0.5 * std::cos(2 * pi * k / (halfBandTaps - 1)) + 0.08 * std::cos(4 * pi * k / (halfBandTaps - 1));
        taps[k] = float(sinc * blackman);
    }
}

void FloorKernels::HalfBand::up(const float* in, float* out, uint32_t n)
{
    // Even outputs from the 16 even-index taps, odd outputs from the centre tap alone. The
    // history and the block sit in one linear array, oldest first.
    const uint32_t h = halfBandTaps / 2;
    // The history sits in the first h places, so a resize keeps it and n may change from call to
    // call.
    upHistory.resize(h + n);
    std::copy(in, in + n, upHistory.begin() + h);
    const float* x = upHistory.data() + h;
    for (uint32_t i = 0; i < n; ++i)
    {
        float even = 0.0f;
        for (uint32_t j = 0; j <= h; ++j)
            even += taps[2 * j] * x[int32_t(i) - int32_t(j)];
        // Doubled to make up for the zeros between the input samples; the centre tap of 0.5
        // becomes 1, so the odd outputs are plain copies.
        out[2 * i] = 2.0f * even;
        out[2 * i + 1] = x[int32_t(i) - int32_t(halfBandTaps / 4)];
    }
    std::copy(upHistory.end() - h, upHistory.end(), upHistory.begin());
}

void FloorKernels::HalfBand::down(const float* in, float* out, uint32_t n)
{
    const uint32_t h = halfBandTaps - 1;
    downHistory.resize(h + 2 * n);
    std::copy(in, in + 2 * n, downHistory.begin() + h);
    const float* x = downHistory.data() + h;
    const float centre = taps[halfBandTaps / 2];
    for (uint32_t i = 0; i < n; ++i)
    {
        // Each output is taken at the second sample of its input pair. For i = 0 the oldest tap
        // reads x[-29], inside the 30 samples of history. One up() and one down() together delay
        // by 14.5 low-rate samples.
        const float* newest = x + 2 * i + 1;
        float y = centre * newest[-int32_t(halfBandTaps / 2)];
        for (uint32_t k = 0; k < halfBandTaps; k += 2)
            y += taps[k] * newest[-int32_t(k)];
        out[i] = y;
    }
    std::copy(downHistory.end() - h, downHistory.end(), downHistory.begin());
}

FloorKernels::FloorKernels(double hostRateHz, uint32_t blockSize, bool hq, std::unique_ptr<Convolver> springIn)
    : loopRate(hq ? 2.0 * hostRateHz : hostRateHz), factor(hq ? 2u : 1u), stages(hq ? 2u : 1u),
      spring(std::move(springIn))
{
    const uint32_t loopBlock = blockSize * factor;
    // Buffers 0 and 1 are swapped inside saturate(), 2 and 3 hold the wet chunks of runLoop(), so
    // the two uses must stay apart. The largest fill is loopChunk << stages, half the size given
    // here.
    for (auto& s : scratch)
        s.assign(size_t(loopChunk) << (stages + 1), 0.0f);
    for (uint32_t c = 0; c < 2; ++c)
    {
        bus[c].assign(blockSize, 0.0f);
        loopBus[c].assign(loopBlock, 0.0f);
        springOut[c].assign(blockSize, 0.0f);
    }
    const double saturatorRate = loopRate * double(1u << stages);
    for (Line& line : lines)
    {
        // Eight seconds, 384136 samples at 48 kHz. Reads reach back about 0.45 s, but the write
        // position travels through the whole ring.
        line.ring.assign(size_t(loopRate * 8.0) + loopChunk + 8, 0.0f);
        line.highPass = design(loopRate, 300.0, 0.7071, 0.0, 1);
        line.lowPass = design(loopRate, 3000.0, 0.7071, 0.0, 0);
        // The division brings the rate back to loopRate, since both shelves run outside the
        // oversampled part. They are inverses of each other, so quiet signals leave with a flat
        // response.
        line.preEmphasis = design(saturatorRate / double(1u << stages), 3000.0, 0.7071, 6.0, 2);
        line.deEmphasis = design(saturatorRate / double(1u << stages), 3000.0, 0.7071, -6.0, 2);
        line.up.resize(stages);
        line.down.resize(stages);
    }
}

FloorKernels::~FloorKernels() = default;

void FloorKernels::saturate(Line& line, float* x, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        x[i] = line.preEmphasis.run(x[i]);
    float* a = scratch[0].data();
    float* b = scratch[1].data();
    std::copy(x, x + n, a);
    uint32_t m = n;
    // Each stage has its own history at its own rate, so the way down must use the stages in
    // reverse. After each swap a holds the latest result.
    for (uint32_t s = 0; s < stages; ++s, m *= 2)
    {
        line.up[s].up(a, b, m);
        std::swap(a, b);
    }
    for (uint32_t i = 0; i < m; ++i)
    {
        // The cubic has slope 1 at zero and flattens out exactly at the clamp: 1.5 - 3.375 * 4 /
        // 27 = 1.0 with slope 0, so clipping adds no corner.
        const float v = std::clamp(a[i], -1.5f, 1.5f);
        a[i] = v - v * v * v * (4.0f / 27.0f);
    }
    for (uint32_t s = stages; s-- > 0;)
    {
        m /= 2;
        line.down[s].down(a, b, m);
        std::swap(a, b);
    }
    for (uint32_t i = 0; i < n; ++i)
        x[i] = line.deEmphasis.run(a[i]);
}

// Replaces the buses with the two delayed signals. A whole chunk is read before it is written,
// which works because the shorter delay, 12000 samples at 48 kHz, is far longer than a chunk.
void FloorKernels::runLoop(float* const* buses, uint32_t n)
{
    const double delaySamples[2] = {0.45 * loopRate, 0.25 * loopRate};
    const double lfoStep = 2.0 * pi * 0.7 / loopRate;
    for (uint32_t start = 0; start < n; start += loopChunk)
    {
        const uint32_t m = std::min(loopChunk, n - start);
        float* wet[2] = {scratch[2].data(), scratch[3].data()};
        for (uint32_t c = 0; c < 2; ++c)
        {
            Line& line = lines[c];
            // The wobble: a slow sine, evaluated at the chunk's ends and interpolated between.
            const double from = 8.0 * (1.0 + std::sin(line.phase));
            line.phase += lfoStep * m;
            // The next chunk starts from this end value, so the delay has no step between chunks.
            // It swings from 0 to 16 loop-rate samples on top of the fixed time.
            const double slope = (8.0 * (1.0 + std::sin(line.phase)) - from) / double(m);
            for (uint32_t i = 0; i < m; ++i)
                wet[c][i] = cubicRead(line.ring, double(line.write + i) - delaySamples[c] - from - slope * i);
            saturate(line, wet[c], m);
            for (uint32_t i = 0; i < m; ++i)
            {
                float v = line.lowPass.run(line.highPass.run(wet[c][i]));
                const float level = std::abs(v);
                // Instant attack, slow release: a level of 1.4 sets the gain to 0.5, which then
                // needs about 1390 quiet samples to climb back to 1.
                line.limiterGain = level * line.limiterGain > 0.7f ? 0.7f / std::max(level, 1e-9f)
                                                                   : std::min(1.0f, line.limiterGain * 1.0005f);
                wet[c][i] = v * line.limiterGain;
            }
        }
        for (uint32_t c = 0; c < 2; ++c)
        {
            Line& line = lines[c];
            const auto size = uint32_t(line.ring.size());
            for (uint32_t i = 0; i < m; ++i)
            {
                line.ring[(line.write + i) % size] = buses[c][start + i] + 0.76f * wet[1 - c][i]; // ping-pong
                buses[c][start + i] = wet[c][i];
            }
            line.write = (line.write + m) % size;
        }
    }
}

void FloorKernels::process(const float* const* in, float* const* out, uint32_t n)
{
    float* buses[2] = {bus[0].data(), bus[1].data()};
    for (uint32_t c = 0; c < 2; ++c)
        std::copy(in[c], in[c] + n, buses[c]);
    if (spring)
    {
        float* springBuses[2] = {springOut[0].data(), springOut[1].data()};
        spring->process(buses, springBuses, n);
        // 0.8 and 0.6 keep the power of unrelated signals, as 0.64 + 0.36 = 1. The separate output
        // buffer leaves the unsprung signal intact for this sum.
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
                buses[c][i] = 0.8f * buses[c][i] + 0.6f * springBuses[c][i];
    }
    if (factor == 1)
        runLoop(buses, n);
    else
    {
        float* loop[2] = {loopBus[0].data(), loopBus[1].data()};
        for (uint32_t c = 0; c < 2; ++c)
            hostUp[c].up(buses[c], loop[c], n);
        runLoop(loop, 2 * n);
        for (uint32_t c = 0; c < 2; ++c)
            hostDown[c].down(loop[c], buses[c], n);
    }
    // Constant-power pan of each line, then an equal-power mix with the dry signal.
    const float panA[2] = {0.8910f, 0.4540f}, panB[2] = {0.4540f, 0.8910f};
    const float dryGain = 0.7071f, wetGain = 0.7071f;
    // The dry signal comes from in, not from the buses, which by now hold only delayed sound. Each
    // sample is read before its place in out is written, so a channel may be processed in place.
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < n; ++i)
            out[c][i] = dryGain * in[c][i] + wetGain * (panA[c] * buses[0][i] + panB[c] * buses[1][i]);
}
