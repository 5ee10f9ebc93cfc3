#include "dsp/eq/LRKFAMEQEngine.h"

#include "dsp/fir/LRKFIRBlockSums.h"
#include "platform/ipp/LrkIppFFT.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t B = LRKFAMEQEngine::partitionSize;
// Outputs of the direct head that share one tap count: the taps that reach the block's start from
// the group's last output. Smaller groups take fewer multiply-adds and more calls.
constexpr uint32_t headGroup = 32;
// The far tier's partition size and the smallest kernel that uses it.
constexpr uint32_t farPartitionSize = 512;
constexpr uint32_t farTierMinimumTaps = 2048;

uint32_t farSizeFor(uint32_t taps) { return taps >= farTierMinimumTaps ? farPartitionSize : 0; }

// The near partitions of the tiered layout.
uint32_t nearSpanFor(uint32_t taps)
{
    const uint32_t near = farSizeFor(taps) != 0 ? std::min(taps, 2 * farPartitionSize) : taps;
    return std::max(1u, (near + B - 1) / B);
}

// A kernel whose used taps fit in this many near partitions may run on them alone, without the
// far tiers.
constexpr uint32_t nearOnlyMaximumPartitions = 32;

uint32_t nearPartitionsFor(uint32_t taps)
{
    return std::max(nearSpanFor(taps), std::min((taps + B - 1) / B, nearOnlyMaximumPartitions));
}

// A layout's cost per 128 samples in near partitions (one fused multiply-accumulate of 128 bins),
// from instruction counts: a far tier's forward and inverse transforms cost about 16, each of its
// partitions 0.86 whatever its size.
constexpr double farTierTransformCost = 16.0;
constexpr double farPartitionCost = 0.86;

// A further tier of four times the size pays for its transforms once it holds three partitions;
// each tier but the last has six, so that the next starts at twice its size.
constexpr uint32_t tierGrowth = 4;
constexpr uint32_t tierMinimumPartitions = 3;
constexpr uint32_t tierPartitions = 6;

struct TierLayout
{
    uint32_t size, partitions, firstTap;
};

std::vector<TierLayout> farTiersFor(uint32_t taps)
{
    std::vector<TierLayout> tiers;
    uint32_t l = farSizeFor(taps);
    if (l == 0)
        return tiers;
    uint32_t first = 2 * l;
    for (;;)
    {
        const uint64_t next = uint64_t(l) * tierGrowth;
        const uint64_t nextFirst = uint64_t(first) + uint64_t(tierPartitions) * l;
        if (uint64_t(taps) >= nextFirst + tierMinimumPartitions * next)
        {
            tiers.push_back({l, tierPartitions, first});
            l = uint32_t(next);
            first = uint32_t(nextFirst);
            continue;
        }
        tiers.push_back({l, (taps - first + l - 1) / l, first});
        return tiers;
    }
}

// acc(c) += the sum over s < segments of x(c)[s] h[s], segment s being n bins of channel c's line
// from windowOffset + s n and of h from s n, for every channel: pairs of channels in one pass that
// keeps the accumulators in registers. Bin 0 is packed (0 Hz in re, Nyquist in im). fromZero: acc
// is not read, the sums start from zeros.
void accumulateSegments(const std::vector<LRKSpectrumLine>& lines, uint32_t windowOffset, const float* hRe,
                        const float* hIm, uint32_t segments, float* accRe, float* accIm, uint32_t n,
                        LRKComplexTerm* singles, bool fromZero)
{
    if (segments == 0)
        return;
    const auto channels = uint32_t(lines.size());
    const auto x = [&](uint32_t c, uint32_t part) {
        return (part == 0 ? lines[c].oldestRe() : lines[c].oldestIm()) + windowOffset;
    };
    // The packed bin's two real sums, taken before the pass and written over its complex product.
    const auto packedBin = [&](uint32_t c, float& re, float& im) {
        const float* xRe = x(c, 0);
        const float* xIm = x(c, 1);
        re = fromZero ? 0.0f : accRe[c * n];
        im = fromZero ? 0.0f : accIm[c * n];
        for (uint32_t t = 0; t < segments; ++t)
        {
            re += xRe[t * n] * hRe[t * n];
            im += xIm[t * n] * hIm[t * n];
        }
    };
    uint32_t c = 0;
    for (; c + 1 < channels; c += 2)
    {
        const float* aRe = x(c, 0);
        const float* aIm = x(c, 1);
        const float* bRe = x(c + 1, 0);
        const float* bIm = x(c + 1, 1);
        float re[2], im[2];
        packedBin(c, re[0], im[0]);
        packedBin(c + 1, re[1], im[1]);
        vLRK::complexMultiplyAccumulate2StridedF32({aRe, aIm, bRe, bIm, hRe, hIm}, n, segments, accRe + c * n,
                                                   accIm + c * n, accRe + (c + 1) * n, accIm + (c + 1) * n, n,
                                                   fromZero);
        for (uint32_t k = 0; k < 2; ++k)
        {
            accRe[(c + k) * n] = re[k];
            accIm[(c + k) * n] = im[k];
        }
    }
    if (c < channels)
    {
        const float* aRe = x(c, 0);
        const float* aIm = x(c, 1);
        for (uint32_t t = 0; t < segments; ++t)
            singles[t] = {aRe + t * n, aIm + t * n, hRe + t * n, hIm + t * n};
        if (fromZero)
        {
            std::fill(accRe + c * n, accRe + (c + 1) * n, 0.0f);
            std::fill(accIm + c * n, accIm + (c + 1) * n, 0.0f);
        }
        float re = 0.0f, im = 0.0f;
        packedBin(c, re, im);
        vLRK::complexMultiplyAccumulateTermsF32(singles, segments, accRe + c * n, accIm + c * n, n);
        accRe[c * n] = re;
        accIm[c * n] = im;
    }
}
} // namespace

LRKFAMEQEngine::LRKFAMEQEngine(uint32_t numChannels, uint32_t tapCount)
    : channels(numChannels), taps(tapCount), partitions(nearPartitionsFor(tapCount)), headTaps(B),
      headInput(numChannels * 2 * B), headOwn(numChannels * B), restRe(partitions * B), restIm(partitions * B),
      partitionRe(partitions * B), partitionIm(partitions * B), inputRing(numChannels, fftSize, false, 0),
      outputRing(numChannels, fftSize, false, 0), accumulatorRe(numChannels * B), accumulatorIm(numChannels * B),
      headRe(numChannels * B), headIm(numChannels * B), tailRest(numChannels * B), tailHead(numChannels * B),
      outputBlock(numChannels * B), fftWork(fftSize), inverseWork(fftSize),
      forwardPlan(std::make_unique<vLRK_FFT::Inv_CtoR<float>>(fftSize)),
      inversePlan(std::make_unique<vLRK_FFT::Inv_CtoR<float>>(fftSize)), channelPointers(numChannels, nullptr),
      farSize(farSizeFor(tapCount))
{
    delayLines.reserve(channels);
    for (uint32_t c = 0; c < channels; ++c)
        delayLines.emplace_back(B, partitions + 1);
    uint32_t mostSegments = partitions;
    for (const TierLayout& layout : farTiersFor(tapCount))
    {
        FarTier& tier = farTiers.emplace_back();
        const uint32_t l = layout.size;
        tier.size = l;
        tier.partitions = layout.partitions;
        tier.firstTap = layout.firstTap;
        farPartitions += layout.partitions;
        mostSegments = std::max(mostSegments, layout.partitions);
        tier.re = LRKArray<float>(tier.partitions * l);
        tier.im = LRKArray<float>(tier.partitions * l);
        tier.lines.reserve(channels);
        for (uint32_t c = 0; c < channels; ++c)
            tier.lines.emplace_back(l, tier.partitions);
        tier.input = LRKArray<float>(channels * 2 * l);
        tier.accumulatorRe = LRKArray<float>(channels * l);
        tier.accumulatorIm = LRKArray<float>(channels * l);
        tier.tail = LRKArray<float>(channels * l);
        tier.block = LRKArray<float>(channels * l);
        tier.work = LRKArray<float>(2 * l);
        // Two blocks of zeros ahead (each tier starts two of its blocks in); a write of the next
        // block finds at most half a block unread, a chunk at most 128 frames contiguous.
        tier.ring = LRKMirroredRingBuffer<float>(channels, 2 * l, false, B);
        tier.plan = std::make_unique<vLRK_FFT::Inv_CtoR<float>>(2 * l);
        tier.halves = lrk::ipp::fftRealTakesHalves(tier.plan->data->getSpec()) ? 1 : 0;
        if (tier.halves != 0)
            tier.spareTail = LRKArray<float>(channels * l);
    }
    activePartitions = 1; // silent until a kernel is loaded
    halves = lrk::ipp::fftRealTakesHalves(forwardPlan->data->getSpec()) ? 1 : 0;
    if (halves != 0)
        spareTail = LRKArray<float>(numChannels * B);
    singleTerms.resize(mostSegments);
    reset();
}

LRKFAMEQEngine::~LRKFAMEQEngine() = default;

void LRKFAMEQEngine::loadImpulse(const float* h)
{
    passThrough = 0;
    // Trailing taps whose absolute sum is at most 2^-24 of the kernel's are left out of the sums:
    // the output error they leave, at most that share of sum |h| x max |x|, is below the rounding
    // of the float products themselves.
    double total = 0.0;
    for (uint32_t i = 0; i < taps; ++i)
        total += std::fabs(double(h[i]));
    const double negligible = total * 0x1p-24;
    double dropped = 0.0;
    uint32_t used = taps;
    while (used > 0 && dropped + std::fabs(double(h[used - 1])) <= negligible)
        dropped += std::fabs(double(h[--used]));
    // The near partitions alone where they cover the used taps for less than the tiered layout.
    const uint32_t nearOnly = std::max(1u, (used + B - 1) / B);
    const uint32_t nearSpan = nearSpanFor(taps);
    double tieredCost = std::min(nearOnly, nearSpan);
    for (FarTier& tier : farTiers)
    {
        const uint32_t active =
            used > tier.firstTap ? std::min(tier.partitions, (used - tier.firstTap + tier.size - 1) / tier.size) : 0;
        if (active != 0)
            tieredCost += farTierTransformCost + farPartitionCost * active;
    }
    const bool nearAlone = nearOnly <= partitions && double(nearOnly) <= tieredCost;
    activePartitions = nearAlone ? nearOnly : std::min(nearOnly, nearSpan);
    for (FarTier& tier : farTiers)
    {
        const uint32_t active = nearAlone || used <= tier.firstTap
                                    ? 0
                                    : std::min(tier.partitions, (used - tier.firstTap + tier.size - 1) / tier.size);
        // A tier left idle kept no history: it starts afresh.
        if (tier.active == 0 && active != 0)
            resetTier(tier);
        tier.active = active;
    }
    float* w = fftWork.data;
    for (uint32_t k = 0; k < partitions; ++k)
    {
        const uint32_t first = k * B;
        const uint32_t count = first < taps ? std::min(B, taps - first) : 0;
        std::fill(w, w + fftSize, 0.0f);
        if (count != 0)
            std::memcpy(w, h + first, std::size_t(count) * sizeof(float));
        float* re = partitionRe.data + (partitions - 1 - k) * B;
        float* im = partitionIm.data + (partitions - 1 - k) * B;
        vLRK_FFT::forwardRealF32(*forwardPlan, w, re, im);
    }
    for (FarTier& tier : farTiers)
    {
        const uint32_t l = tier.size;
        for (uint32_t j = 0; j < tier.partitions; ++j)
        {
            const uint32_t first = tier.firstTap + j * l;
            const uint32_t count = std::min(l, taps - first);
            float* f = tier.work.data;
            std::fill(f, f + 2 * l, 0.0f);
            std::memcpy(f, h + first, std::size_t(count) * sizeof(float));
            const uint32_t slot = (tier.partitions - 1 - j) * l;
            vLRK_FFT::forwardRealF32(*tier.plan, f, tier.re.data + slot, tier.im.data + slot);
        }
    }
    headTaps.fill(0.0f);
    if (taps != 0)
        std::memcpy(headTaps.data, h, std::size_t(std::min(taps, B)) * sizeof(float));
    // A shift by half the transform (128 samples) is a sign change of the odd bins; bin 0 packs the
    // even bins 0 and 128.
    const float* firstRe = spectrumRe(0);
    const float* firstIm = spectrumIm(0);
    float* completionRe = restRe.data + (partitions - 1) * B;
    float* completionIm = restIm.data + (partitions - 1) * B;
    for (uint32_t k = 0; k < B; ++k)
    {
        const float sign = k % 2 == 0 ? 1.0f : -1.0f;
        completionRe[k] = (activePartitions > 1 ? spectrumRe(1)[k] : 0.0f) + sign * firstRe[k];
        completionIm[k] = (activePartitions > 1 ? spectrumIm(1)[k] : 0.0f) + sign * firstIm[k];
    }
    for (uint32_t k = 2; k < partitions; ++k)
    {
        std::memcpy(restRe.data + (partitions - k) * B, spectrumRe(k), B * sizeof(float));
        std::memcpy(restIm.data + (partitions - k) * B, spectrumIm(k), B * sizeof(float));
    }
}

void LRKFAMEQEngine::reset()
{
    for (auto& line : delayLines)
        line.reset();
    headInput.fill(0.0f);
    inputRing.reset();
    outputRing.reset();
    outputRing.fill(0.0f, B);
    tailRest.fill(0.0f);
    tailHead.fill(0.0f);
    accumulatorRe.fill(0.0f);
    accumulatorIm.fill(0.0f);
    restEmpty = 0;
    blockPending = 0;
    wholeSum = 0;
    for (FarTier& tier : farTiers)
        resetTier(tier);
}

void LRKFAMEQEngine::resetTier(FarTier& tier)
{
    for (auto& line : tier.lines)
        line.reset();
    tier.ring.reset();
    tier.ring.fill(0.0f, 2 * tier.size);
    tier.tail.fill(0.0f);
    tier.accumulatorRe.fill(0.0f);
    tier.accumulatorIm.fill(0.0f);
    tier.input.fill(0.0f);
    tier.fill = 0;
    tier.empty = 0;
    tier.pending = 0;
}

void LRKFAMEQEngine::process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t n)
{
    const uint32_t used = std::min({channels, input.getNumChannels(), output.getNumChannels()});
    if (passThrough != 0)
    {
        for (uint32_t c = 0; c < used; ++c)
            if (input.getChannel(c) != output.getChannel(c) && n != 0)
                std::memmove(output.getChannel(c), input.getChannel(c), std::size_t(n) * sizeof(float));
        return;
    }
    if (used < channels)
        return; // every channel's history must advance together

    uint32_t offset = 0;
    while (offset < n)
    {
        // A chunk ends where the current input block ends.
        const uint32_t count = std::min(B - inputRing.getFill() % B, n - offset);
        processChunk(input, output, offset, count);
        offset += count;
    }
}

void LRKFAMEQEngine::accumulate(LRKArray<float>& re, LRKArray<float>& im, uint32_t age, uint32_t k, bool fromZero)
{
    accumulateSegments(delayLines, (partitions - age) * B, spectrumRe(k), spectrumIm(k), 1, re.data, im.data, B,
                       singleTerms.data(), fromZero);
}

bool LRKFAMEQEngine::accumulateFrom(LRKArray<float>& re, LRKArray<float>& im, uint32_t firstPartition, bool fromZero)
{
    // Partition k meets the block of age k - firstPartition: slot P - 1 - k against the line's slot
    // P - k + firstPartition, one contiguous run of segments from the last partition used down.
    if (firstPartition >= activePartitions)
        return false;
    const uint32_t unused = partitions - activePartitions;
    accumulateSegments(delayLines, (unused + firstPartition + 1) * B, partitionRe.data + unused * B,
                       partitionIm.data + unused * B, activePartitions - firstPartition, re.data, im.data, B,
                       singleTerms.data(), fromZero);
    return true;
}

void LRKFAMEQEngine::collectFar(FarTier& tier, const LRKAudioBuffer<float>& input, uint32_t offset, uint32_t count)
{
    const uint32_t l = tier.size;
    uint32_t done = 0;
    while (done < count)
    {
        const uint32_t take = std::min(l - tier.fill, count - done);
        for (uint32_t c = 0; c < channels; ++c)
            std::memcpy(tier.input.data + c * 2 * l + tier.fill, input.getChannel(c) + offset + done,
                        std::size_t(take) * sizeof(float));
        tier.fill += take;
        done += take;
        // The pending sum is due one block after it was formed; it is transformed back once half
        // of that block has arrived.
        if (tier.pending != 0 && (tier.fill * 2 > l || tier.fill == l))
            finishFar(tier);
        if (tier.fill == l)
        {
            accumulateFar(tier);
            tier.fill = 0;
        }
    }
}

void LRKFAMEQEngine::accumulateFar(FarTier& tier)
{
    const uint32_t l = tier.size;
    for (uint32_t c = 0; c < channels; ++c)
    {
        // The block's upper half stays zero.
        LRKSpectrumLine& line = tier.lines[c];
        const float* block = tier.input.data + c * 2 * l;
        if (tier.halves != 0)
        {
            const vLRK_FFT::FFTData<0, float>& plan = *tier.plan->data;
            lrk::ipp::fftForwardRealSplitZeroHalf(block, line.nextRe(), line.nextIm(), plan.getSpec(),
                                                  plan.getWorkBuffer());
        }
        else
            vLRK_FFT::forwardRealF32(*tier.plan, block, line.nextRe(), line.nextIm());
        line.commit();
    }
    // Partition j meets the block of age j: the newest block sits in the last slot, as the
    // nearest partition does.
    const uint32_t unused = (tier.partitions - tier.active) * l;
    accumulateSegments(tier.lines, unused, tier.re.data + unused, tier.im.data + unused, tier.active,
                       tier.accumulatorRe.data, tier.accumulatorIm.data, l, singleTerms.data(), tier.empty != 0);
    tier.empty = 0;
    tier.pending = 1;
}

void LRKFAMEQEngine::finishFar(FarTier& tier)
{
    const uint32_t l = tier.size;
    float* w = tier.work.data;
    for (uint32_t c = 0; c < channels; ++c)
    {
        const float* re = tier.accumulatorRe.data + c * l;
        const float* im = tier.accumulatorIm.data + c * l;
        float* t = tier.tail.data + c * l;
        float* out = tier.block.data + c * l;
        if (tier.halves != 0)
        {
            // The new tail goes to the spare array, which then takes the tail's place.
            const vLRK_FFT::FFTData<0, float>& plan = *tier.plan->data;
            lrk::ipp::fftInverseRealSplitHalvesAdding(re, im, t, out, tier.spareTail.data + c * l, 1.0f / float(2 * l),
                                                      plan.getSpec(), plan.getWorkBuffer());
        }
        else
        {
            vLRK_FFT::inverseRealF32(*tier.plan, re, im, w);
            vLRK::activeSIMD->addF32(w, t, out, l);
            std::memcpy(t, w + l, std::size_t(l) * sizeof(float));
        }
        channelPointers[c] = out;
    }
    if (tier.halves != 0)
        std::swap(tier.tail, tier.spareTail);
    tier.ring.write(channelPointers.data(), l);
    tier.empty = 1;
    tier.pending = 0;
}

float* LRKFAMEQEngine::inverseWithTail(LRKArray<float>& re, LRKArray<float>& im, LRKArray<float>& tail, uint32_t c,
                                       float* out)
{
    float* t = tail.data + c * B;
    if (halves != 0)
    {
        // The new tail goes to the spare array, which takes the tail's place in swapTails.
        float* next = spareTail.data + c * B;
        const vLRK_FFT::FFTData<0, float>& data = *inversePlan->data;
        lrk::ipp::fftInverseRealSplitHalvesAdding(re.data + c * B, im.data + c * B, t, out, next, 1.0f / float(fftSize),
                                                  data.getSpec(), data.getWorkBuffer());
        return next;
    }
    float* w = inverseWork.data;
    vLRK_FFT::inverseRealF32(*inversePlan, re.data + c * B, im.data + c * B, w);
    vLRK::activeSIMD->addF32(w, t, out, B);
    std::memcpy(t, w + B, B * sizeof(float));
    return t;
}

void LRKFAMEQEngine::swapTails(LRKArray<float>& tail)
{
    if (halves != 0)
        std::swap(tail, spareTail);
}

void LRKFAMEQEngine::writeRest()
{
    if (restEmpty != 0)
    {
        accumulatorRe.fill(0.0f);
        accumulatorIm.fill(0.0f);
    }
    // Blocks of B at a time in a ring of 2 B: the write position is 0 or B, the run never wraps.
    const uint32_t at = outputRing.getWritePosition();
    for (uint32_t c = 0; c < channels; ++c)
        inverseWithTail(accumulatorRe, accumulatorIm, tailRest, c, outputRing.writableChannelData(c) + at);
    swapTails(tailRest);
    outputRing.commitInPlace(B);
    restEmpty = 1;
    blockPending = 1;
}

void LRKFAMEQEngine::completeBlock()
{
    // Partitions 2 and up meet the blocks before the newest (none where the sum is not pending);
    // the newest block through partition 1 completes the sum for the block that starts now. The
    // first partition's product, moved by 128 samples, brings its tail into that block and its own
    // part (the direct outputs just given) into the overlap, where it is taken off.
    const uint32_t segments = blockPending != 0 ? std::max(activePartitions, 2u) - 1 : 1;
    consumeBlock();
    accumulateSegments(delayLines, (partitions - segments + 1) * B, restRe.data + (partitions - segments) * B,
                       restIm.data + (partitions - segments) * B, segments, accumulatorRe.data, accumulatorIm.data, B,
                       singleTerms.data(), restEmpty != 0);
    restEmpty = 0;
    blockPending = 0;
    writeRest();
    for (uint32_t c = 0; c < channels; ++c)
        vLRK::activeSIMD->subtractF32(tailRest.data + c * B, headOwn.data + c * B, tailRest.data + c * B, B);
}

void LRKFAMEQEngine::convolveHead(uint32_t p, uint32_t count)
{
    // out[i] = sum over j <= e - 1 of h[j] x[p + i - j], x zero before the block, e the group's end.
    // The block sums skip the taps that meet only those zeros and split each sum into two chains by
    // the parity of e - 1 - j: groups whose ends share a parity go in one call with the same bits.
    const bool blockSums = LRKFIRBlockSums::fastFormsActive();
    const uint32_t stop = p + count;
    const uint32_t lastGroup = std::max(p, (stop - 1) / headGroup * headGroup);
    const uint32_t joined = !blockSums ? p : stop % 2 == 0 ? stop : lastGroup;
    for (uint32_t c = 0; c < channels; ++c)
    {
        const float* x = headInput.data + c * 2 * B + B;
        float* out = headOwn.data + c * B;
        if (joined > p)
            LRKFIRBlockSums::convolveFromStart(x + p - joined + 1, headTaps.data + joined - 1, out + p, joined - p,
                                               joined);
        for (uint32_t i = joined; i < stop;)
        {
            const uint32_t end = std::min(stop, (i / headGroup + 1) * headGroup);
            const float* from = x + i - end + 1;
            const float* h = headTaps.data + end - 1;
            if (blockSums)
                LRKFIRBlockSums::convolveFromStart(from, h, out + i, end - i, end);
            else
                vLRK::activeSIMD->convolveF32(from, 1, h, -1, out + i, 1, end - i, end);
            i = end;
        }
    }
}

void LRKFAMEQEngine::consumeBlock()
{
    float* w = fftWork.data; // upper half stays zero
    const vLRK_FFT::FFTData<0, float>& plan = *forwardPlan->data;
    for (uint32_t c = 0; c < channels; ++c)
    {
        const float* block = inputRing.channelData(c) + inputRing.getReadPosition();
        LRKSpectrumLine& line = delayLines[c];
        if (halves != 0)
            lrk::ipp::fftForwardRealSplitZeroHalf(block, line.nextRe(), line.nextIm(), plan.getSpec(),
                                                  plan.getWorkBuffer());
        else
        {
            std::memcpy(w, block, B * sizeof(float));
            vLRK_FFT::forwardRealF32(*forwardPlan, w, line.nextRe(), line.nextIm());
        }
        line.commit();
    }
    inputRing.consume(B);
}

void LRKFAMEQEngine::leaveWholeSum()
{
    // The common tail, the first partition's included, stays the rest's; the rest for the block
    // that starts goes to the output ring.
    std::memcpy(tailRest.data, tailHead.data, std::size_t(channels) * B * sizeof(float));
    if (accumulateFrom(accumulatorRe, accumulatorIm, 1, restEmpty != 0))
        restEmpty = 0;
    writeRest();
    wholeSum = 0;
}

void LRKFAMEQEngine::processChunk(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t offset,
                                  uint32_t count)
{
    const uint32_t fillBefore = inputRing.getFill();
    const bool aligned = fillBefore == 0 && count == B;
    if (wholeSum != 0 && !aligned)
        leaveWholeSum();
    inputRing.write(input.getChannelPointers(), offset, count);
    for (FarTier& tier : farTiers)
        if (tier.active != 0)
            collectFar(tier, input, offset, count);

    if (aligned)
    {
        // Every near partition in one sum and one inverse transform per channel; the first block
        // after partial calls takes the rest from the output ring, the tails joined after it.
        consumeBlock();
        const bool fromRing = wholeSum == 0;
        if (fromRing)
        {
            // The output ring holds every earlier block's share of this one.
            tailHead.fill(0.0f);
            // The sum prepared for the block after the next one is formed anew by the whole sum.
            restEmpty = 1;
            blockPending = 0;
            accumulate(headRe, headIm, 0, 0, true);
        }
        else
            accumulateFrom(headRe, headIm, 0, true);
        for (uint32_t c = 0; c < channels; ++c)
        {
            // The input is already stored, so output may take the transform.
            float* out = output.getChannel(c) + offset;
            float* block = fromRing ? outputBlock.data + c * B : out;
            float* newTail = inverseWithTail(headRe, headIm, tailHead, c, block);
            if (fromRing)
            {
                const float* delayed = outputRing.channelData(c) + outputRing.getReadPosition();
                vLRK::activeSIMD->addF32(block, delayed, out, B);
                vLRK::activeSIMD->addInPlaceF32(tailRest.data + c * B, newTail, B);
            }
        }
        swapTails(tailHead);
        wholeSum = 1;
    }
    else
    {
        for (uint32_t c = 0; c < channels; ++c)
            std::memcpy(headInput.data + c * 2 * B + B + fillBefore, input.getChannel(c) + offset,
                        std::size_t(count) * sizeof(float));
        convolveHead(fillBefore, count);
        if (inputRing.getFill() >= B)
            completeBlock();
        for (uint32_t c = 0; c < channels; ++c)
        {
            const float* delayed = outputRing.channelData(c) + outputRing.getReadPosition();
            vLRK::activeSIMD->addF32(headOwn.data + c * B + fillBefore, delayed, output.getChannel(c) + offset, count);
        }
    }
    for (FarTier& tier : farTiers)
    {
        if (tier.active == 0)
            continue;
        for (uint32_t c = 0; c < channels; ++c)
            vLRK::activeSIMD->addInPlaceF32(tier.ring.channelData(c) + tier.ring.getReadPosition(),
                                            output.getChannel(c) + offset, count);
        tier.ring.consume(count);
    }
    outputRing.consume(count);
}
