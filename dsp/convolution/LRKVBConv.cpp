#include "dsp/convolution/LRKVBConv.h"

#include "dsp/convolution/LRKFIRStage.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <climits>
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

// The base FFT size stays small enough for the transforms of the FFT layer.
constexpr uint64_t largestBaseFFTSize = uint64_t(1) << 26;
// Below 32 samples the per-call transform pair of the first block costs more than its products
// save.
constexpr uint64_t smallestFirstBlock = 32;
// Outputs per call are held in a fixed array (no allocation on the audio thread).
constexpr uint32_t maximumImpulses = 8;
// Product terms per unit of a level's job, summed in one pass over the accumulator (which stays in
// registers), and the bins of one unit: two terms over 8192 bins keep few enough streams running
// for the prefetchers (more terms, or shorter runs of more, are slower on the large spectra).
constexpr uint32_t termsPerUnit = 2;
constexpr uint32_t binsPerUnit = 8192;
// Level 0 covers this many first blocks; each later level this many of its segments while the
// sizes grow fourfold (it then starts at twice its own size, as every level does).
constexpr uint32_t firstLevelSegments = 8;
constexpr uint32_t growingLevelSegments = 6;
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
    const uint64_t b =
        callBlockSize == 0 ? half : std::min(half, std::max(smallestFirstBlock, nextPowerOfTwo(callBlockSize)));
    l.firstBlock = uint32_t(b);
    if (maxLength == 0)
        return l;

    l.firstCount = uint32_t(std::min<uint64_t>(firstLevelSegments, (length + b - 1) / b));
    l.partitionCount = l.firstCount;
    uint64_t covered = uint64_t(l.firstCount) * b;
    const uint64_t largest = std::max<uint64_t>(4 * b, std::min<uint64_t>(largestSegment, 128 * b));
    uint64_t size = b;
    while (covered < length)
    {
        if (l.levelCount == maximumLevels)
            throw std::bad_alloc();
        size = std::min(4 * size, largest);
        const uint64_t next = std::min(4 * size, largest);
        // Up to where the next level may start (twice its size), or everything when it is the last.
        const uint64_t end = next == size ? length : std::max(2 * next, covered + size);
        const uint64_t segments = (std::min(end, length) - covered + size - 1) / size;
        l.levelSize[l.levelCount] = uint32_t(size);
        l.levelOffset[l.levelCount] = uint32_t(covered);
        l.levelSegments[l.levelCount] = uint32_t(segments);
        ++l.levelCount;
        l.partitionCount += uint32_t(segments);
        covered += segments * size;
    }
    return l;
}

template <typename T>
uint32_t LRKVBConv<T>::Layout::firstPartitionOfLevel(uint32_t level) const
{
    uint32_t j = firstCount;
    for (uint32_t i = 0; i + 1 < level && i < levelCount; ++i)
        j += levelSegments[i];
    return j;
}

template <typename T>
uint32_t LRKVBConv<T>::Layout::partitionOffset(uint32_t j) const
{
    if (j < firstCount)
        return j * firstBlock;
    j -= firstCount;
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        if (j < levelSegments[i])
            return levelOffset[i] + j * levelSize[i];
        j -= levelSegments[i];
    }
    return maxImpulseLength;
}

template <typename T>
uint32_t LRKVBConv<T>::Layout::partitionLength(uint32_t j) const
{
    if (j < firstCount)
        return firstBlock;
    j -= firstCount;
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        if (j < levelSegments[i])
            return levelSize[i];
        j -= levelSegments[i];
    }
    return 0;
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

    std::unique_ptr<LRKConvolutionPartition> unit;
    for (uint32_t j = 0; j < layout.partitionCount; ++j)
    {
        const uint32_t offset = layout.partitionOffset(j);
        if (offset >= usable)
            break;
        const uint32_t n = layout.partitionLength(j);
        if (!unit || unit->getFFTSize() != 2 * n)
            unit = std::make_unique<LRKConvolutionPartition>(2 * n);
        const uint32_t bins = unit->getNumBins();
        LRKArray<float> re(bins), im(bins);
        unit->forward(taps + offset, std::min(n, usable - offset), re.data, im.data);
        if (scale != 1.0f)
        {
            vLRK::activeSIMD->multiplyScalarF32(re.data, scale, re.data, bins);
            vLRK::activeSIMD->multiplyScalarF32(im.data, scale, im.data, bins);
        }
        impulse->re.push_back(std::move(re));
        impulse->im.push_back(std::move(im));
        ++impulse->loadedPartitions;
        if (j < layout.firstCount)
            ++impulse->loadedFirstSegments;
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

    const uint32_t b = layout.firstBlock;
    const uint32_t k = layout.firstCount;
    if (layout.partitionCount != 0)
    {
        firstUnit = std::make_unique<LRKConvolutionPartition>(2 * b);
        headRe = LRKArray<float>(b);
        headIm = LRKArray<float>(b);
        productRe = LRKArray<float>(b);
        productIm = LRKArray<float>(b);
        scratch = LRKArray<float>(b);
        if (k > 1)
        {
            firstInput = std::make_unique<Ring>(1, 2 * b, false, b);
            for (uint32_t slot = 0; slot < k - 1; ++slot)
            {
                firstHistoryRe.emplace_back(b);
                firstHistoryIm.emplace_back(b);
            }
        }
    }
    levels.resize(layout.levelCount);
    if (layout.levelCount != 0)
    {
        // A completed block stays readable until S + b more frames have been written: the job's
        // whole time, and the call that completes the next block.
        const uint32_t largest = *std::max_element(layout.levelSize, layout.levelSize + layout.levelCount);
        levelInput = std::make_unique<Ring>(1, 2 * largest + 2 * b, true, largest);
    }
    for (uint32_t l = 0; l < layout.levelCount; ++l)
    {
        Level& level = levels[l];
        level.size = layout.levelSize[l];
        level.segments = layout.levelSegments[l];
        level.offset = layout.levelOffset[l];
        // Two first blocks apart per level and one more for stagger 2: blocks of one size never
        // complete in the same call, nor do the large blocks of two staggered convolvers.
        if (stagger != 0)
            level.phase = uint32_t((uint64_t(2 * l + stagger - 1) * b) % level.size);
        level.unit = std::make_unique<LRKConvolutionPartition>(2 * level.size);
        for (uint32_t slot = 0; slot < level.segments; ++slot)
        {
            level.historyRe.emplace_back(level.size);
            level.historyIm.emplace_back(level.size);
        }
    }

    for (Channel& ch : channels)
    {
        if (layout.partitionCount == 0)
            break;
        ch.headTail = LRKArray<float>(b);
        if (k > 1)
        {
            ch.firstTail = LRKArray<float>(b);
            ch.pendingRe = LRKArray<float>(b);
            ch.pendingIm = LRKArray<float>(b);
            ch.firstOutput = std::make_unique<Ring>(1, 2 * b, false, b);
        }
        ch.levels.resize(levels.size());
        for (uint32_t l = 0; l < levels.size(); ++l)
        {
            LevelOutput& out = ch.levels[l];
            const uint32_t s = levels[l].size;
            out.accumulatorRe = LRKArray<float>(s);
            out.accumulatorIm = LRKArray<float>(s);
            out.tail = LRKArray<float>(s);
            for (LRKArray<float>& result : out.results)
                result = LRKArray<float>(s);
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
    // The job touches the levels and the channels: stop the worker before them.
    workThread.reset();
}

template <typename T>
void LRKVBConv<T>::resetRunningState()
{
    const uint32_t b = layout.firstBlock;
    if (firstInput)
        firstInput->reset();
    if (levelInput)
        levelInput->reset();
    for (Level& level : levels)
    {
        level.fill = level.phase;
        level.block = nullptr;
        level.newest = level.valid = 0;
        level.units = level.done = level.samples = 0;
        level.started = false;
    }
    for (Channel& ch : channels)
    {
        for (LRKArray<float>* a : {&ch.headTail, &ch.firstTail})
            if (a->count != 0)
                a->fill(0.0f);
        if (ch.firstOutput)
        {
            ch.firstOutput->reset();
            ch.firstOutput->fill(0.0f, b);
        }
        ch.pending = false;
        ch.firstTailClear = true;
        for (uint32_t l = 0; l < ch.levels.size(); ++l)
        {
            LevelOutput& out = ch.levels[l];
            out.tail.fill(0.0f);
            out.zeros = levels[l].offset - levels[l].phase;
            out.writing = out.reading = out.readPosition = 0;
        }
    }
    firstNewest = firstValid = 0;
}

template <typename T>
void LRKVBConv<T>::installChannels()
{
    maxLoaded = maxFirstLoaded = 0;
    for (Level& level : levels)
        level.running = 0;
    for (Channel& ch : channels)
    {
        ch.loaded = ch.impulse ? ch.impulse->loadedPartitions : 0;
        ch.firstLoaded = ch.impulse ? ch.impulse->loadedFirstSegments : 0;
        maxLoaded = std::max(maxLoaded, ch.loaded);
        maxFirstLoaded = std::max(maxFirstLoaded, ch.firstLoaded);
        for (uint32_t l = 0; l < ch.levels.size(); ++l)
        {
            const uint32_t first = layout.firstPartitionOfLevel(l + 1);
            ch.levels[l].loaded = ch.loaded > first ? std::min(ch.loaded - first, levels[l].segments) : 0u;
            levels[l].running = std::max(levels[l].running, ch.levels[l].loaded);
        }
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
    const uint32_t b = layout.firstBlock;

    uint32_t fillBefore = 0;
    if (maxFirstLoaded > 1)
    {
        fillBefore = firstInput->getFill();
        appendToRing(*firstInput, x, n);
    }
    if (levelInput && levels[0].running != 0)
    {
        appendToRing(*levelInput, x, n);
        for (Level& level : levels)
            if (level.running != 0)
                level.fill += n;
    }

    // Level 0's later segments for a block wait as a spectrum from the call that completes the
    // block before it: a call that is exactly that block adds the head's product to the spectrum
    // and transforms the sum once (the same terms, rounded in another order); any other call has
    // the spectrum transformed into the output ring first.
    const bool wholeBlock = maxFirstLoaded > 1 && fillBefore == 0 && n == b;
    if (!wholeBlock)
        for (Channel& ch : channels)
            if (ch.pending)
                flushFirst(ch);

    // The call's own block: the first segment answers in this call. A whole block's spectrum goes
    // straight into the history slot it takes when the block completes in this call.
    float* headSpectrumRe = headRe.data;
    float* headSpectrumIm = headIm.data;
    if (wholeBlock)
    {
        const uint32_t slot = (firstNewest + 1) % (layout.firstCount - 1);
        headSpectrumRe = firstHistoryRe[slot].data;
        headSpectrumIm = firstHistoryIm[slot].data;
    }
    firstUnit->forward(x, n, headSpectrumRe, headSpectrumIm);

    for (uint32_t l = 0; l < levels.size(); ++l)
    {
        Level& level = levels[l];
        if (level.running == 0)
            continue;
        if (level.fill >= level.size)
            completeLevelBlock(l);
        if (level.done < level.units)
        {
            // Done pro rata by S - b samples after the block completed: the call before the next
            // completion has at least that many behind it, as no call is longer than b.
            const uint64_t span = level.size - b;
            level.samples += n;
            const uint64_t due =
                std::min<uint64_t>(level.units, (uint64_t(level.units) * level.samples + span - 1) / span);
            if (due > level.done)
            {
                runLevelUnits(l, level.done, uint32_t(due));
                level.done = uint32_t(due);
            }
        }
    }

    bool merged[maximumImpulses] = {};
    for (uint32_t i = 0; i < channels.size() && wholeBlock; ++i)
    {
        Channel& ch = channels[i];
        if (!ch.pending)
            continue;
        if (ch.loaded == 0 || y[i] == nullptr)
        {
            flushFirst(ch);
            continue;
        }
        if (!ch.firstTailClear)
        {
            vLRK::activeSIMD->addInPlaceF32(ch.firstTail.data, ch.headTail.data, b);
            ch.firstTail.fill(0.0f);
            ch.firstTailClear = true;
        }
        LRKConvolutionPartition::multiplyAccumulate(headSpectrumRe, headSpectrumIm, spectrumRe(ch, 0),
                                                    spectrumIm(ch, 0), ch.pendingRe.data, ch.pendingIm.data, b);
        firstUnit->inverseOverlapAdd(ch.pendingRe.data, ch.pendingIm.data, ch.headTail, y[i], n);
        ch.pending = false;
        merged[i] = true;
    }
    if (maxFirstLoaded > 1 && firstInput->getFill() >= b)
    {
        runFirstBlock(fillBefore, n);
        // A call that runs past the block's end hears the new block's output now.
        if (fillBefore + n > b)
            for (Channel& ch : channels)
                if (ch.pending)
                    flushFirst(ch);
    }

    for (uint32_t i = 0; i < channels.size(); ++i)
    {
        Channel& ch = channels[i];
        if (ch.loaded == 0 || y[i] == nullptr)
            continue;
        if (!merged[i])
        {
            LRKConvolutionPartition::multiply(headSpectrumRe, headSpectrumIm, spectrumRe(ch, 0), spectrumIm(ch, 0),
                                              productRe.data, productIm.data, b);
            firstUnit->inverseOverlapAdd(productRe.data, productIm.data, ch.headTail, y[i], n);
            if (ch.firstLoaded > 1)
            {
                vLRK::activeSIMD->addInPlaceF32(oldest(*ch.firstOutput), y[i], n);
                ch.firstOutput->consume(n);
            }
        }
        for (uint32_t l = 0; l < ch.levels.size(); ++l)
            if (ch.levels[l].loaded != 0)
                addLevelOutput(ch.levels[l], levels[l].size, y[i], n);
    }
}

template <typename T>
void LRKVBConv<T>::addLevelOutput(LevelOutput& out, uint32_t size, T* y, uint32_t n)
{
    // A level starts at twice its segment length, so the silence and each result end within a
    // call of the completion that gives the next result: a read never runs past the results given.
    const uint32_t silent = std::min(out.zeros, n);
    out.zeros -= silent;
    for (uint32_t done = silent; done < n;)
    {
        const uint32_t k = std::min(size - out.readPosition, n - done);
        vLRK::activeSIMD->addInPlaceF32(out.results[out.reading].data + out.readPosition, y + done, k);
        done += k;
        out.readPosition += k;
        if (out.readPosition == size)
        {
            out.readPosition = 0;
            out.reading = (out.reading + 1) % LevelOutput::resultCount;
        }
    }
}

template <typename T>
void LRKVBConv<T>::flushFirst(Channel& ch)
{
    const uint32_t b = layout.firstBlock;
    firstUnit->inverseOverlapAdd(ch.pendingRe.data, ch.pendingIm.data, ch.firstTail, scratch.data, b);
    appendToRing(*ch.firstOutput, scratch.data, b);
    ch.pending = false;
    ch.firstTailClear = false;
}

template <typename T>
void LRKVBConv<T>::runFirstBlock(uint32_t fillBefore, uint32_t n)
{
    const uint32_t b = layout.firstBlock;
    const uint32_t slots = layout.firstCount - 1;
    firstNewest = (firstNewest + 1) % slots;
    // A call that was exactly this block left its spectrum in the slot.
    if (fillBefore != 0 || n != b)
        firstUnit->forward(oldest(*firstInput), b, firstHistoryRe[firstNewest].data, firstHistoryIm[firstNewest].data);
    firstValid = std::min(firstValid + 1, slots);

    for (Channel& ch : channels)
    {
        if (ch.firstLoaded <= 1)
            continue;
        // Segment k meets the block k - 1 places back.
        const uint32_t terms = std::min(ch.firstLoaded - 1, firstValid);
        const auto slotOf = [&](uint32_t t) { return (firstNewest + slots - t) % slots; };
        float* accRe = ch.pendingRe.data;
        float* accIm = ch.pendingIm.data;
        LRKConvolutionPartition::multiply(firstHistoryRe[slotOf(0)].data, firstHistoryIm[slotOf(0)].data,
                                          spectrumRe(ch, 1), spectrumIm(ch, 1), accRe, accIm, b);
        // The later terms summed in one pass over the accumulator (the per-term sums' bits), over
        // every bin so that whole registers cover them; bin 0 is summed apart and put back.
        LRKComplexTerm batch[firstLevelSegments];
        uint32_t batched = 0;
        float dc = accRe[0], nyquist = accIm[0];
        for (uint32_t t = 1; t < terms; ++t)
        {
            const float* xRe = firstHistoryRe[slotOf(t)].data;
            const float* xIm = firstHistoryIm[slotOf(t)].data;
            const float* hRe = spectrumRe(ch, t + 1);
            const float* hIm = spectrumIm(ch, t + 1);
            dc += xRe[0] * hRe[0];
            nyquist += xIm[0] * hIm[0];
            batch[batched++] = {xRe, xIm, hRe, hIm};
        }
        if (batched != 0)
            vLRK::complexMultiplyAccumulateTermsF32(batch, batched, accRe, accIm, b);
        accRe[0] = dc;
        accIm[0] = nyquist;
        ch.pending = true;
    }
    firstInput->consume(b);
}

template <typename T>
void LRKVBConv<T>::completeLevelBlock(uint32_t l)
{
    Level& level = levels[l];
    // The previous block's job ends here at the latest; its results are due from now on.
    if (isThreadedLevel(l))
        waitForBackground();
    else if (level.done < level.units)
        runLevelUnits(l, level.done, level.units);
    if (level.started)
        for (Channel& ch : channels)
            if (ch.levels[l].loaded != 0)
                ch.levels[l].writing = (ch.levels[l].writing + 1) % LevelOutput::resultCount;

    // The block stays readable in the ring for another S samples, the job's whole time.
    const uint32_t capacity = levelInput->getCapacity();
    level.block =
        levelInput->channelData(0) + (levelInput->getWritePosition() + capacity - level.fill % capacity) % capacity;
    level.fill -= level.size;
    level.newest = (level.newest + 1) % level.segments;
    level.valid = std::min(level.valid + 1, level.segments);
    level.started = true;
    level.samples = 0;
    level.units = runLevelUnits(l, 0, 0);
    if (isThreadedLevel(l))
    {
        level.done = level.units;
        workThread->trigger();
        jobHandedOver = true;
    }
    else
    {
        level.done = 0;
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
    if (!levels.empty())
        runLevelUnits(uint32_t(levels.size() - 1), 0, UINT32_MAX);
}

template <typename T>
uint32_t LRKVBConv<T>::runLevelUnits(uint32_t l, uint32_t from, uint32_t to)
{
    Level& level = levels[l];
    const uint32_t length = level.size;
    const uint32_t slots = level.segments;
    const uint32_t newest = level.newest;
    const uint32_t valid = level.valid;
    const uint32_t first = layout.firstPartitionOfLevel(l + 1);
    const auto terms = [&](const Channel& ch) { return std::min(ch.levels[l].loaded, valid); };
    const auto slotOf = [&](uint32_t t) { return (newest + slots - t) % slots; };
    uint32_t unit = 0;
    const auto due = [&] { return unit >= from && unit < to; };

    // The block's spectrum, shared by every impulse.
    if (due())
        level.unit->forward(level.block, length, level.historyRe[newest].data, level.historyIm[newest].data);
    ++unit;

    // Products in units of up to termsPerUnit terms over up to binsPerUnit bins. The complex products
    // run over bin 0 too, so that whole registers cover every range (no bins left to the kernels'
    // scalar steps, which round in another order; the output stays within -130 dB of the exact
    // convolution); its two real terms (0 Hz and Nyquist) are summed apart in the first range and put
    // back after the unit.
    const uint32_t ranges = (length + binsPerUnit - 1) / binsPerUnit;
    const auto rangeOf = [&](uint32_t r) {
        const uint32_t lo = r * binsPerUnit;
        return std::pair<uint32_t, uint32_t>{lo, std::min(length, lo + binsPerUnit)};
    };
    // acc = x h over a unit's bins (the first term writes, so nothing needs clearing).
    const auto firstProduct = [&](LevelOutput& out, const float* xRe, const float* xIm, const float* hRe,
                                  const float* hIm, uint32_t r) {
        const auto [lo, hi] = rangeOf(r);
        const LRKSplitComplex<float> x{const_cast<float*>(xRe + lo), const_cast<float*>(xIm + lo)};
        const LRKSplitComplex<float> h{const_cast<float*>(hRe + lo), const_cast<float*>(hIm + lo)};
        const LRKSplitComplex<float> p{out.accumulatorRe.data + lo, out.accumulatorIm.data + lo};
        vLRK::activeSIMD->complexMultiplyF32(&x, &h, &p, hi - lo);
    };

    // Bin 0's two real terms of one accumulator over a unit, in the order of the terms.
    struct Bin0
    {
        float dc, nyquist;
        static Bin0 of(LevelOutput& out) { return {out.accumulatorRe.data[0], out.accumulatorIm.data[0]}; }
        void add(const float* xRe, const float* xIm, const float* hRe, const float* hIm, bool first)
        {
            dc = first ? xRe[0] * hRe[0] : dc + xRe[0] * hRe[0];
            nyquist = first ? xIm[0] * hIm[0] : nyquist + xIm[0] * hIm[0];
        }
        void store(LevelOutput& out) const
        {
            out.accumulatorRe.data[0] = dc;
            out.accumulatorIm.data[0] = nyquist;
        }
    };

    // Two impulses on one input (short and long) read each spectrum once for both.
    Channel* pair[2] = {nullptr, nullptr};
    uint32_t pairCount = 0;
    for (Channel& ch : channels)
        if (ch.loaded != 0 && terms(ch) != 0 && pairCount < 2)
            pair[pairCount++] = &ch;
    uint32_t shared = 0;
    if (pairCount == 2)
    {
        LevelOutput& a = pair[0]->levels[l];
        LevelOutput& b = pair[1]->levels[l];
        shared = std::min(terms(*pair[0]), terms(*pair[1]));
        for (uint32_t t0 = 0; t0 < shared; t0 += termsPerUnit)
            for (uint32_t r = 0; r < ranges; ++r, ++unit)
            {
                if (!due())
                    continue;
                const auto [lo, hi] = rangeOf(r);
                LRKComplexPairTerm batch[termsPerUnit];
                const uint32_t count = std::min(termsPerUnit, shared - t0);
                uint32_t batched = 0;
                Bin0 a0 = Bin0::of(a), b0 = Bin0::of(b);
                for (uint32_t k = 0; k < count; ++k)
                {
                    const uint32_t t = t0 + k;
                    const float* xRe = level.historyRe[slotOf(t)].data;
                    const float* xIm = level.historyIm[slotOf(t)].data;
                    const float* aRe = spectrumRe(*pair[0], first + t);
                    const float* aIm = spectrumIm(*pair[0], first + t);
                    const float* bRe = spectrumRe(*pair[1], first + t);
                    const float* bIm = spectrumIm(*pair[1], first + t);
                    a0.add(xRe, xIm, aRe, aIm, t == 0);
                    b0.add(xRe, xIm, bRe, bIm, t == 0);
                    if (t == 0)
                    {
                        firstProduct(a, xRe, xIm, aRe, aIm, r);
                        firstProduct(b, xRe, xIm, bRe, bIm, r);
                        continue;
                    }
                    batch[batched++] = {aRe + lo, aIm + lo, bRe + lo, bIm + lo, xRe + lo, xIm + lo};
                }
                if (batched != 0)
                    vLRK::complexMultiplyAccumulate2TermsF32(batch, batched, a.accumulatorRe.data + lo,
                                                             a.accumulatorIm.data + lo, b.accumulatorRe.data + lo,
                                                             b.accumulatorIm.data + lo, hi - lo);
                if (r == 0)
                {
                    a0.store(a);
                    b0.store(b);
                }
            }
    }

    for (Channel& ch : channels)
    {
        const uint32_t count = ch.loaded != 0 ? terms(ch) : 0;
        if (count == 0)
            continue;
        LevelOutput& out = ch.levels[l];
        const bool paired = pairCount == 2 && (&ch == pair[0] || &ch == pair[1]);
        for (uint32_t t0 = paired ? shared : 0; t0 < count; t0 += termsPerUnit)
            for (uint32_t r = 0; r < ranges; ++r, ++unit)
            {
                if (!due())
                    continue;
                const auto [lo, hi] = rangeOf(r);
                LRKComplexTerm batch[termsPerUnit];
                uint32_t batched = 0;
                Bin0 out0 = Bin0::of(out);
                for (uint32_t t = t0; t < std::min(count, t0 + termsPerUnit); ++t)
                {
                    const float* xRe = level.historyRe[slotOf(t)].data;
                    const float* xIm = level.historyIm[slotOf(t)].data;
                    const float* hRe = spectrumRe(ch, first + t);
                    const float* hIm = spectrumIm(ch, first + t);
                    out0.add(xRe, xIm, hRe, hIm, t == 0);
                    if (t == 0)
                    {
                        firstProduct(out, xRe, xIm, hRe, hIm, r);
                        continue;
                    }
                    batch[batched++] = {xRe + lo, xIm + lo, hRe + lo, hIm + lo};
                }
                if (batched != 0)
                    vLRK::complexMultiplyAccumulateTermsF32(batch, batched, out.accumulatorRe.data + lo,
                                                            out.accumulatorIm.data + lo, hi - lo);
                if (r == 0)
                    out0.store(out);
            }
        if (due())
            level.unit->inverseOverlapAdd(out.accumulatorRe.data, out.accumulatorIm.data, out.tail,
                                          out.results[out.writing].data, length);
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
