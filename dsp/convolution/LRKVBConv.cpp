#include "dsp/convolution/LRKVBConv.h"

#include "dsp/convolution/LRKFIRStage.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

namespace
{
uint64_t nextPowerOfTwo(uint64_t n)
{
    uint64_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// The base FFT size stays small enough for the 4c transforms of the FFT layer.
constexpr uint64_t largestBaseFFTSize = uint64_t(1) << 26;
// Below 32 samples the per-call transform pair of the first block costs more than its products
// save.
constexpr uint64_t smallestFirstBlock = 32;
// Outputs per call are held in a fixed array (no allocation on the audio thread).
constexpr uint32_t maximumImpulses = 8;
// Product terms of the tail sum per unit of its work, summed in one pass over the accumulator.
constexpr uint32_t termsPerUnit = 4;

void copy(const float* from, float* to, uint32_t n) { std::memcpy(to, from, std::size_t(n) * sizeof(float)); }
} // namespace

template <typename T>
typename LRKVBConv<T>::Layout LRKVBConv<T>::Layout::make(uint32_t maxBlockSize, uint32_t maxLength,
                                                         uint32_t callBlockSize)
{
    Layout l;
    // A length below the block size counts as the next power of two; c is at least 2 so that
    // the shortest segment holds one tap.
    const uint64_t length = maxLength < maxBlockSize ? nextPowerOfTwo(maxLength) : uint64_t(maxLength);
    const uint64_t c = std::max<uint64_t>(2, nextPowerOfTwo(std::min<uint64_t>(maxBlockSize, length)));
    if (c > largestBaseFFTSize)
        throw std::bad_alloc();
    l.baseFFTSize = uint32_t(c);
    l.maxImpulseLength = maxLength;
    const uint64_t half = c / 2;
    l.firstBlock = callBlockSize == 0
                       ? uint32_t(half)
                       : uint32_t(std::min(half, std::max(smallestFirstBlock, nextPowerOfTwo(callBlockSize))));
    l.firstCount = uint32_t(half / l.firstBlock);
    if (maxLength != 0)
    {
        uint64_t covered = 0;
        while (covered < length)
            covered += l.partitionLength(l.partitionCount++);
    }
    return l;
}

template <typename T>
uint32_t LRKVBConv<T>::Layout::partitionOffset(uint32_t j) const
{
    const uint32_t c = baseFFTSize;
    if (j == 0)
        return 0;
    if (j == 1)
        return c / 2;
    if (j == 2)
        return c;
    return 2 * c * (j - 2);
}

template <typename T>
uint32_t LRKVBConv<T>::Layout::partitionLength(uint32_t j) const
{
    const uint32_t c = baseFFTSize;
    return j < 2 ? c / 2 : (j == 2 ? c : 2 * c);
}

template <typename T>
size_t LRKVBConv<T>::Impulse::getSpectrumBytes() const
{
    size_t bytes = 0;
    for (size_t s = 0; s < re.size(); ++s)
        bytes += (size_t(re[s].count) + size_t(im[s].count)) * sizeof(float);
    return bytes;
}

template <typename T>
std::shared_ptr<const typename LRKVBConv<T>::Impulse> LRKVBConv<T>::transform(const Layout& layout, const float* taps,
                                                                              uint32_t length, float scale)
{
    auto impulse = std::make_shared<Impulse>();
    impulse->layout = layout;
    const uint32_t usable = taps != nullptr ? std::min(length, layout.maxImpulseLength) : 0;
    if (usable == 0 || layout.partitionCount == 0)
        return impulse;

    const auto add = [&](LRKConvolutionPartition& unit, const float* segment, uint32_t n) {
        const uint32_t bins = unit.getNumBins();
        LRKArray<float> re(bins), im(bins);
        unit.forward(segment, n, re.data, im.data);
        if (scale != 1.0f)
        {
            vLRK::activeSIMD->multiplyScalarF32(re.data, scale, re.data, bins);
            vLRK::activeSIMD->multiplyScalarF32(im.data, scale, im.data, bins);
        }
        impulse->re.push_back(std::move(re));
        impulse->im.push_back(std::move(im));
    };

    const uint32_t b = layout.firstBlock;
    const uint32_t firstTaps = std::min(usable, layout.baseFFTSize / 2);
    {
        LRKConvolutionPartition unit(2 * b);
        for (uint32_t k = 0; k < layout.firstCount && k * b < firstTaps; ++k)
        {
            add(unit, taps + k * b, std::min(b, firstTaps - k * b));
            ++impulse->loadedFirstSegments;
        }
    }
    impulse->loadedPartitions = 1;

    std::unique_ptr<LRKConvolutionPartition> unit;
    for (uint32_t j = 1; j < layout.partitionCount; ++j)
    {
        const uint32_t offset = layout.partitionOffset(j);
        if (offset >= usable)
            break;
        const uint32_t n = layout.partitionLength(j);
        if (!unit || unit->getFFTSize() != 2 * n)
            unit = std::make_unique<LRKConvolutionPartition>(2 * n);
        add(*unit, taps + offset, std::min(n, usable - offset));
        ++impulse->loadedPartitions;
    }
    return impulse;
}

template <typename T>
LRKVBConv<T>::LRKVBConv(uint32_t maxBlockSize, uint32_t maxLength, uint32_t callBlockSize, uint32_t impulseCount,
                        uint32_t stagger)
    : layout(Layout::make(maxBlockSize, maxLength, callBlockSize))
{
    if (impulseCount > maximumImpulses)
        throw std::invalid_argument("LRKVBConv: too many impulses");
    channels.resize(std::max(1u, impulseCount));

    const uint32_t c = layout.baseFFTSize;
    const uint32_t b = layout.firstBlock;
    const uint32_t k = layout.firstCount;
    const uint32_t s = layout.partitionCount;
    if (stagger != 0)
    {
        // Group g's blocks complete at multiples of its length minus its phase. The three phases
        // keep the groups of one convolver c/8 or more apart, the shift keeps two convolvers c/16
        // apart (stagger 1 and 2).
        const uint32_t shift = (stagger - 1) * (c / 16);
        groupPhase[0] = shift % (c / 2);
        groupPhase[1] = (shift + c / 4) % c;
        groupPhase[2] = (shift + c / 8) % (2 * c);
    }

    if (s != 0)
    {
        firstUnit = std::make_unique<LRKConvolutionPartition>(2 * b);
        headRe = LRKArray<float>(b);
        headIm = LRKArray<float>(b);
        if (k > 1)
        {
            firstInput = std::make_unique<Ring>(1, 2 * b, false, b);
            for (uint32_t slot = 0; slot < k - 1; ++slot)
            {
                firstHistoryRe.emplace_back(b);
                firstHistoryIm.emplace_back(b);
            }
        }
        for (uint32_t g = 0; g < 3 && s > g + 1; ++g)
        {
            inputs[g] = std::make_unique<Ring>(1, c << g, false, (c / 2) << g);
            units[g] = std::make_unique<LRKConvolutionPartition>(c << g);
        }
        const uint32_t largestBins = s > 3 ? 2 * c : s > 2 ? c : s > 1 ? c / 2 : 0;
        if (s > 1)
        {
            blockRe = LRKArray<float>(s > 2 ? c : c / 2);
            blockIm = LRKArray<float>(s > 2 ? c : c / 2);
        }
        productRe = LRKArray<float>(std::max(b, largestBins));
        productIm = LRKArray<float>(std::max(b, largestBins));
        scratch = LRKArray<float>(std::max(b, largestBins));
        if (s > 3)
            for (uint32_t slot = 0; slot < std::max(1u, s - 4); ++slot)
            {
                group2HistoryRe.emplace_back(2 * c);
                group2HistoryIm.emplace_back(2 * c);
            }
        if (s > 4)
            backgroundUnit = std::make_unique<LRKConvolutionPartition>(4 * c);

        for (Channel& ch : channels)
        {
            ch.headTail = LRKArray<float>(b);
            if (k > 1)
            {
                ch.firstTail = LRKArray<float>(b);
                ch.firstOutput = std::make_unique<Ring>(1, 2 * b, false, b);
            }
            for (uint32_t g = 0; g < 3 && s > g + 1; ++g)
                ch.outputs[g] = std::make_unique<Ring>(1, c << g, false, b);
            if (s > 1)
                ch.tail1 = LRKArray<float>(c / 2);
            if (s > 2)
                ch.tail2 = LRKArray<float>(c);
            if (s > 3)
                ch.tail3 = LRKArray<float>(2 * c);
            if (s > 4)
            {
                ch.backgroundTail = LRKArray<float>(2 * c);
                ch.backgroundResult = LRKArray<float>(2 * c);
                ch.backgroundRe = LRKArray<float>(2 * c);
                ch.backgroundIm = LRKArray<float>(2 * c);
            }
        }
    }
    resetRunningState();
}

template <typename T>
void LRKVBConv<T>::setThreaded(bool shouldRunOnWorkThread)
{
    if (shouldRunOnWorkThread && !workThread)
    {
        workThread = std::make_unique<LRKSingleFunctionWorkThread>();
        // A lambda holding only `this` fits std::function's small buffer: triggering allocates
        // nothing.
        workThread->setStandingJob([this] { processBackgroundPartitions(); });
    }
    if (workThread)
        workThread->waitUntilIdle();
    jobHandedOver = false;
    threaded = shouldRunOnWorkThread ? 1 : 0;
}

template <typename T>
LRKVBConv<T>::~LRKVBConv()
{
    // The job touches the histories and the channels: stop the worker before them.
    workThread.reset();
}

template <typename T>
void LRKVBConv<T>::resetRunningState()
{
    const uint32_t c = layout.baseFFTSize;
    const uint32_t b = layout.firstBlock;
    if (firstInput)
        firstInput->reset();
    for (uint32_t g = 0; g < 3; ++g)
        if (inputs[g])
        {
            inputs[g]->reset();
            inputs[g]->fill(0.0f, groupPhase[g]);
        }
    for (Channel& ch : channels)
    {
        for (LRKArray<float>* a :
             {&ch.headTail, &ch.firstTail, &ch.tail1, &ch.tail2, &ch.tail3, &ch.backgroundTail, &ch.backgroundResult})
            if (a->count != 0)
                a->fill(0.0f);
        if (ch.firstOutput)
        {
            ch.firstOutput->reset();
            ch.firstOutput->fill(0.0f, b);
        }
        for (uint32_t g = 0; g < 3; ++g)
            if (ch.outputs[g])
            {
                ch.outputs[g]->reset();
                ch.outputs[g]->fill(0.0f, ((c / 2) << g) - groupPhase[g]);
            }
    }
    firstNewest = firstValid = 0;
    group2Newest = group2Valid = 0;
    jobNewest = jobValid = 0;
    spreadUnits = spreadDone = spreadSamples = 0;
}

template <typename T>
void LRKVBConv<T>::installChannels()
{
    maxLoaded = maxFirstLoaded = 0;
    for (Channel& ch : channels)
    {
        ch.loaded = ch.impulse ? ch.impulse->loadedPartitions : 0;
        ch.firstLoaded = ch.impulse ? ch.impulse->loadedFirstSegments : 0;
        maxLoaded = std::max(maxLoaded, ch.loaded);
        maxFirstLoaded = std::max(maxFirstLoaded, ch.firstLoaded);
    }
}

template <typename T>
void LRKVBConv<T>::loadImpulse(const float* taps, uint32_t length)
{
    loadImpulse(0, transform(layout, taps, length));
}

template <typename T>
void LRKVBConv<T>::loadImpulse(uint32_t index, std::shared_ptr<const Impulse> impulse)
{
    if (index >= channels.size())
        throw std::invalid_argument("LRKVBConv: no such impulse slot");
    if (impulse && !(impulse->layout == layout))
        throw std::invalid_argument("LRKVBConv: impulse transformed for another layout");
    if (workThread)
        workThread->waitUntilIdle();
    jobHandedOver = false;
    ready.store(false, std::memory_order_release);
    channels[index].impulse = std::move(impulse);
    installChannels();
    resetRunningState();
    ready.store(true, std::memory_order_release);
}

template <typename T>
void LRKVBConv<T>::clearHistory()
{
    waitForBackground();
    resetRunningState();
}

template <typename T>
void LRKVBConv<T>::processBlock(const T* input, T* output, uint32_t n)
{
    T* outputs[1] = {output};
    processBlock(input, outputs, n);
}

template <typename T>
void LRKVBConv<T>::processBlock(const T* input, T* const* outputs, uint32_t n)
{
    if (!ready.load(std::memory_order_acquire) || maxLoaded == 0)
        return;
    const uint32_t count = uint32_t(channels.size());
    T* y[maximumImpulses];
    const uint32_t chunk = layout.firstBlock;
    for (uint32_t offset = 0; offset < n; offset += chunk)
    {
        for (uint32_t i = 0; i < count; ++i)
            y[i] = outputs[i] != nullptr ? outputs[i] + offset : nullptr;
        process(input + offset, y, std::min(chunk, n - offset));
    }
}

template <typename T>
void LRKVBConv<T>::process(const T* x, T* const* y, uint32_t n)
{
    if (maxLoaded == 0 || n == 0)
        return;
    const uint32_t c = layout.baseFFTSize;
    const uint32_t b = layout.firstBlock;

    uint32_t fillBefore = 0;
    if (maxFirstLoaded > 1)
    {
        fillBefore = firstInput->getFill();
        appendToRing(*firstInput, x, n);
    }
    for (uint32_t g = 0; g < 3; ++g)
        if (maxLoaded > g + 1)
            appendToRing(*inputs[g], x, n);

    // The call's own block: the first sub-segment answers in this call.
    firstUnit->forward(x, n, headRe.data, headIm.data);

    if (maxFirstLoaded > 1 && firstInput->getFill() >= b)
        runFirstBlock(fillBefore, n);
    if (maxLoaded > 1 && inputs[0]->getFill() >= c / 2)
        runGroup(0);
    if (maxLoaded > 2 && inputs[1]->getFill() >= c)
        runGroup(1);
    if (maxLoaded > 3 && inputs[2]->getFill() >= 2 * c)
        runGroup2();
    if (spreadDone < spreadUnits)
        advanceSpreadJob(n);

    for (uint32_t i = 0; i < channels.size(); ++i)
    {
        Channel& ch = channels[i];
        if (ch.loaded == 0 || y[i] == nullptr)
            continue;
        LRKConvolutionPartition::multiply(headRe.data, headIm.data, spectrumRe(ch, 0), spectrumIm(ch, 0),
                                          productRe.data, productIm.data, b);
        firstUnit->inverseOverlapAdd(productRe.data, productIm.data, ch.headTail.data, y[i], n);
        if (ch.firstLoaded > 1)
        {
            vLRK::activeSIMD->addInPlaceF32(oldest(*ch.firstOutput), y[i], n);
            ch.firstOutput->consume(n);
        }
        for (uint32_t g = 0; g < 3; ++g)
            if (ch.loaded > g + 1)
            {
                vLRK::activeSIMD->addInPlaceF32(oldest(*ch.outputs[g]), y[i], n);
                ch.outputs[g]->consume(n);
            }
    }
}

template <typename T>
void LRKVBConv<T>::runFirstBlock(uint32_t fillBefore, uint32_t n)
{
    const uint32_t b = layout.firstBlock;
    const uint32_t slots = layout.firstCount - 1;
    firstNewest = (firstNewest + 1) % slots;
    float* re = firstHistoryRe[firstNewest].data;
    float* im = firstHistoryIm[firstNewest].data;
    if (fillBefore == 0 && n == b)
    {
        // The call was exactly this block: its spectrum is already there.
        copy(headRe.data, re, b);
        copy(headIm.data, im, b);
    }
    else
    {
        firstUnit->forward(oldest(*firstInput), b, re, im);
    }
    firstValid = std::min(firstValid + 1, slots);

    for (Channel& ch : channels)
    {
        if (ch.firstLoaded <= 1)
            continue;
        // Sub-segment k meets the block k - 1 places back.
        const uint32_t terms = std::min(ch.firstLoaded - 1, firstValid);
        for (uint32_t t = 0; t < terms; ++t)
        {
            const uint32_t slot = (firstNewest + slots - t) % slots;
            const auto product =
                t == 0 ? &LRKConvolutionPartition::multiply : &LRKConvolutionPartition::multiplyAccumulate;
            product(firstHistoryRe[slot].data, firstHistoryIm[slot].data, spectrumRe(ch, t + 1), spectrumIm(ch, t + 1),
                    productRe.data, productIm.data, b);
        }
        firstUnit->inverseOverlapAdd(productRe.data, productIm.data, ch.firstTail.data, scratch.data, b);
        appendToRing(*ch.firstOutput, scratch.data, b);
    }
    firstInput->consume(b);
}

template <typename T>
void LRKVBConv<T>::runGroup(uint32_t g)
{
    const uint32_t length = (layout.baseFFTSize / 2) << g;
    LRKConvolutionPartition& unit = *units[g];
    unit.forward(oldest(*inputs[g]), length, blockRe.data, blockIm.data);
    for (Channel& ch : channels)
    {
        if (ch.loaded <= g + 1)
            continue;
        LRKConvolutionPartition::multiply(blockRe.data, blockIm.data, spectrumRe(ch, segmentOf(g + 1)),
                                          spectrumIm(ch, segmentOf(g + 1)), productRe.data, productIm.data, length);
        unit.inverseOverlapAdd(productRe.data, productIm.data, g == 0 ? ch.tail1.data : ch.tail2.data, scratch.data,
                               length);
        appendToRing(*ch.outputs[g], scratch.data, length);
    }
    inputs[g]->consume(length);
}

template <typename T>
void LRKVBConv<T>::runGroup2()
{
    const uint32_t length = 2 * layout.baseFFTSize;
    // The tail sum started one group ago is needed now; the spectrum slot it read may be
    // overwritten only after it.
    waitForBackground();
    if (spreadDone < spreadUnits)
        runBackgroundUnits(spreadDone, spreadUnits);
    spreadUnits = spreadDone = spreadSamples = 0;

    const uint32_t slots = uint32_t(group2HistoryRe.size());
    group2Newest = (group2Newest + 1) % slots;
    float* re = group2HistoryRe[group2Newest].data;
    float* im = group2HistoryIm[group2Newest].data;
    units[2]->forward(oldest(*inputs[2]), length, re, im);
    group2Valid = std::min(group2Valid + 1, slots);

    bool tailWanted = false;
    for (Channel& ch : channels)
    {
        if (ch.loaded <= 3)
            continue;
        LRKConvolutionPartition::multiply(re, im, spectrumRe(ch, segmentOf(3)), spectrumIm(ch, segmentOf(3)),
                                          productRe.data, productIm.data, length);
        units[2]->inverseOverlapAdd(productRe.data, productIm.data, ch.tail3.data, scratch.data, length);
        if (ch.loaded > 4)
        {
            vLRK::activeSIMD->addInPlaceF32(ch.backgroundResult.data, scratch.data, length);
            tailWanted = true;
        }
        appendToRing(*ch.outputs[2], scratch.data, length);
    }
    inputs[2]->consume(length);

    if (!tailWanted)
        return;
    jobNewest = group2Newest;
    jobValid = group2Valid;
    if (threaded != 0)
    {
        workThread->trigger();
        jobHandedOver = true;
    }
    else
    {
        spreadUnits = runBackgroundUnits(0, 0);
    }
}

template <typename T>
void LRKVBConv<T>::advanceSpreadJob(uint32_t n)
{
    // Done pro rata by 2c - b samples: the call before the next group completes has at least
    // that many behind it, as no call is longer than b.
    const uint64_t span = 2 * uint64_t(layout.baseFFTSize) - layout.firstBlock;
    spreadSamples += n;
    const uint64_t due = std::min<uint64_t>(spreadUnits, (uint64_t(spreadUnits) * spreadSamples + span - 1) / span);
    if (due > spreadDone)
    {
        runBackgroundUnits(spreadDone, uint32_t(due));
        spreadDone = uint32_t(due);
    }
}

template <typename T>
void LRKVBConv<T>::waitForBackground()
{
    if (!jobHandedOver)
        return;
    // Returns at once when the job is done, as it is on a machine that keeps up.
    workThread->waitUntilIdle();
    jobHandedOver = false;
}

template <typename T>
void LRKVBConv<T>::processBackgroundPartitions()
{
    // The audio thread's flush-to-zero setting does not reach the work thread.
    LRKScopedNoDenormals noDenormals;
    runBackgroundUnits(0, UINT32_MAX);
}

template <typename T>
uint32_t LRKVBConv<T>::runBackgroundUnits(uint32_t from, uint32_t to)
{
    const uint32_t length = 2 * layout.baseFFTSize;
    const uint32_t slots = uint32_t(group2HistoryRe.size());
    const uint32_t newest = jobNewest;
    const uint32_t valid = jobValid;
    const auto terms = [&](const Channel& ch) { return ch.loaded > 4 ? std::min(ch.loaded - 4, valid) : 0u; };
    const auto slotOf = [&](uint32_t t) { return (newest + slots - t) % slots; };
    uint32_t unit = 0;
    const auto due = [&] { return unit >= from && unit < to; };

    // Two impulses on one input (short and long) read each spectrum once for both.
    Channel* pair[2] = {nullptr, nullptr};
    uint32_t pairCount = 0;
    for (Channel& ch : channels)
        if (terms(ch) != 0 && pairCount < 2)
            pair[pairCount++] = &ch;
    uint32_t shared = 0;
    if (pairCount == 2)
    {
        Channel& a = *pair[0];
        Channel& b = *pair[1];
        shared = std::min(terms(a), terms(b));
        for (uint32_t t0 = 0; t0 < shared; t0 += termsPerUnit, ++unit)
        {
            if (!due())
                continue;
            if (t0 == 0)
            {
                a.backgroundRe.fill(0.0f);
                a.backgroundIm.fill(0.0f);
                b.backgroundRe.fill(0.0f);
                b.backgroundIm.fill(0.0f);
            }
            LRKComplexPairTerm batch[termsPerUnit];
            const uint32_t count = std::min(termsPerUnit, shared - t0);
            for (uint32_t k = 0; k < count; ++k)
            {
                const uint32_t t = t0 + k;
                const float* xRe = group2HistoryRe[slotOf(t)].data;
                const float* xIm = group2HistoryIm[slotOf(t)].data;
                const float* aRe = spectrumRe(a, segmentOf(4 + t));
                const float* aIm = spectrumIm(a, segmentOf(4 + t));
                const float* bRe = spectrumRe(b, segmentOf(4 + t));
                const float* bIm = spectrumIm(b, segmentOf(4 + t));
                a.backgroundRe.data[0] += xRe[0] * aRe[0];
                a.backgroundIm.data[0] += xIm[0] * aIm[0];
                b.backgroundRe.data[0] += xRe[0] * bRe[0];
                b.backgroundIm.data[0] += xIm[0] * bIm[0];
                batch[k] = {aRe + 1, aIm + 1, bRe + 1, bIm + 1, xRe + 1, xIm + 1};
            }
            vLRK::complexMultiplyAccumulate2TermsF32(batch, count, a.backgroundRe.data + 1, a.backgroundIm.data + 1,
                                                     b.backgroundRe.data + 1, b.backgroundIm.data + 1, length - 1);
        }
    }

    for (Channel& ch : channels)
    {
        const uint32_t count = terms(ch);
        if (count == 0)
            continue;
        const bool paired = pairCount == 2 && (&ch == pair[0] || &ch == pair[1]);
        for (uint32_t t0 = paired ? shared : 0; t0 < count; t0 += termsPerUnit, ++unit)
        {
            if (!due())
                continue;
            uint32_t t = t0;
            const uint32_t end = std::min(count, t0 + termsPerUnit);
            if (t == 0)
            {
                LRKConvolutionPartition::multiply(group2HistoryRe[slotOf(0)].data, group2HistoryIm[slotOf(0)].data,
                                                  spectrumRe(ch, segmentOf(4)), spectrumIm(ch, segmentOf(4)),
                                                  ch.backgroundRe.data, ch.backgroundIm.data, length);
                ++t;
            }
            LRKComplexTerm batch[termsPerUnit];
            uint32_t batched = 0;
            for (; t < end; ++t)
            {
                const float* xRe = group2HistoryRe[slotOf(t)].data;
                const float* xIm = group2HistoryIm[slotOf(t)].data;
                const float* hRe = spectrumRe(ch, segmentOf(4 + t));
                const float* hIm = spectrumIm(ch, segmentOf(4 + t));
                ch.backgroundRe.data[0] += xRe[0] * hRe[0];
                ch.backgroundIm.data[0] += xIm[0] * hIm[0];
                batch[batched++] = {xRe + 1, xIm + 1, hRe + 1, hIm + 1};
            }
            vLRK::complexMultiplyAccumulateTermsF32(batch, batched, ch.backgroundRe.data + 1, ch.backgroundIm.data + 1,
                                                    length - 1);
        }
        if (due())
            backgroundUnit->inverseOverlapAdd(ch.backgroundRe.data, ch.backgroundIm.data, ch.backgroundTail.data,
                                              ch.backgroundResult.data, length);
        ++unit;
    }
    return unit;
}

template <typename T>
void LRKVBConv<T>::processDirectBlock(LRKFIRStage& stage, const float* input, float* output, uint32_t channel,
                                      uint32_t n)
{
    stage.processChannel(input, output, channel, n);
}

template class LRKVBConv<float>;
