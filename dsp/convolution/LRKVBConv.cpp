#include "dsp/convolution/LRKVBConv.h"

#include "dsp/convolution/LRKFIRStage.h"
#include "vector/LRKBackends.h"

#include <algorithm>
#include <new>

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
} // namespace

template <typename T>
LRKVBConv<T>::LRKVBConv(uint32_t maxBlockSize, uint32_t maxLength) : maxImpulseLength(maxLength)
{
    // A length below the block size counts as the next power of two; c is at least 2 so that
    // the shortest segment holds one tap.
    const uint64_t length = maxLength < maxBlockSize ? nextPowerOfTwo(maxLength) : uint64_t(maxLength);
    const uint64_t c = std::max<uint64_t>(2, nextPowerOfTwo(std::min<uint64_t>(maxBlockSize, length)));
    if (c > largestBaseFFTSize)
        throw std::bad_alloc();

    fftSize0 = uint32_t(c);
    fftSize1 = uint32_t(2 * c);
    fftSize2 = uint32_t(4 * c);
    segmentLength0 = threshold0 = uint32_t(c / 2);
    segmentLength1 = threshold1 = uint32_t(c);
    segmentLength2 = threshold2 = uint32_t(2 * c);

    if (maxLength != 0)
    {
        uint64_t covered = 0;
        while (covered < length)
            covered += partitionLength(partitionCount++);
    }

    partitions.reserve(partitionCount);
    for (uint32_t j = 0; j < partitionCount; ++j)
    {
        if (j == 1)
            partitions.push_back(std::make_unique<LRKConvolutionPartition>(*partitions[0]));
        else if (j >= 5)
            partitions.push_back(std::make_unique<LRKConvolutionPartition>(*partitions[4]));
        else
            partitions.push_back(std::make_unique<LRKConvolutionPartition>(2 * partitionLength(j)));
    }

    for (uint32_t g = 0; g < 3; ++g)
    {
        if (partitionCount <= g + 1)
            break;
        const uint32_t capacity = fftSize0 << g;
        inputRings[g] = std::make_unique<Ring>(1, capacity, false);
        outputRings[g] = std::make_unique<Ring>(1, capacity, false);
        outputRings[g]->fill(0.0f, (fftSize0 / 2) << g);
    }

    if (partitionCount != 0)
    {
        outputScratch = LRKArray<float>(fftSize0);
        backgroundResult = LRKArray<float>(2 * fftSize0);
        partition3Output = LRKArray<float>(2 * fftSize0);
        group2Sum = LRKArray<float>(2 * fftSize0);
    }

    workThread = std::make_unique<LRKSingleFunctionWorkThread>();
}

template <typename T>
LRKVBConv<T>::~LRKVBConv()
{
    deleteOwned();
}

template <typename T>
void LRKVBConv<T>::deleteOwned()
{
    // The job touches the partitions and the background result: stop the worker before them.
    if (workThread)
    {
        workThread->waitUntilIdle();
        workThread.reset();
    }
    partitions.clear();
    for (auto& ring : outputRings)
        ring.reset();
    for (auto& ring : inputRings)
        ring.reset();
}

template <typename T>
uint32_t LRKVBConv<T>::partitionOffset(uint32_t j) const
{
    if (j == 0)
        return 0;
    if (j == 1)
        return segmentLength0;
    if (j == 2)
        return segmentLength1;
    return segmentLength2 * (j - 2);
}

template <typename T>
uint32_t LRKVBConv<T>::partitionLength(uint32_t j) const
{
    return j < 2 ? segmentLength0 : (j == 2 ? segmentLength1 : segmentLength2);
}

template <typename T>
void LRKVBConv<T>::loadImpulse(const float* taps, uint32_t length)
{
    workThread->waitUntilIdle();
    jobHandedOver = false;
    ready.store(false, std::memory_order_release);

    for (auto& p : partitions)
        p->clearHistory();

    const uint32_t usable = taps != nullptr ? std::min(length, maxImpulseLength) : 0;
    uint32_t loaded = 0;
    for (uint32_t j = 0; j < partitionCount; ++j)
    {
        const uint32_t offset = partitionOffset(j);
        if (offset >= usable)
            break;
        partitions[j]->feedInput(taps + offset, std::min(partitionLength(j), usable - offset));
        ++loaded;
    }
    loadedCount = loaded;
    ready.store(true, std::memory_order_release);
}

template <typename T>
void LRKVBConv<T>::processBlock(const T* input, T* output, uint32_t n)
{
    if (!ready.load(std::memory_order_acquire) || loadedCount == 0)
        return;
    const uint32_t chunk = segmentLength0;
    for (uint32_t offset = 0; offset < n; offset += chunk)
        process(input + offset, output + offset, std::min(chunk, n - offset));
}

template <typename T>
void LRKVBConv<T>::appendToRing(Ring& ring, const float* samples, uint32_t n)
{
    ring.write(&samples, n);
}

template <typename T>
void LRKVBConv<T>::process(const T* x, T* y, uint32_t n)
{
    const uint32_t loaded = loadedCount;
    if (loaded == 0 || n == 0)
        return;
    const uint32_t ringCount = std::min(loaded - 1, 3u);

    for (uint32_t g = 0; g < ringCount; ++g)
        appendToRing(*inputRings[g], x, n);

    if (loaded > 1 && inputRings[0]->getFill() >= threshold0)
    {
        partitions[1]->process(oldest(*inputRings[0]), outputScratch.data, segmentLength0);
        appendToRing(*outputRings[0], outputScratch.data, segmentLength0);
        inputRings[0]->consume(segmentLength0);
    }

    if (loaded > 2 && inputRings[1]->getFill() >= threshold1)
    {
        partitions[2]->process(oldest(*inputRings[1]), outputScratch.data, segmentLength1);
        appendToRing(*outputRings[1], outputScratch.data, segmentLength1);
        inputRings[1]->consume(segmentLength1);
    }

    if (loaded > 3 && inputRings[2]->getFill() >= threshold2)
    {
        // The tail sum for this block was started one block ago; this is the only wait.
        if (jobHandedOver)
        {
            workThread->waitUntilIdle();
            jobHandedOver = false;
        }
        partitions[3]->process(oldest(*inputRings[2]), partition3Output.data, segmentLength2);
        // Summed into a third array: the background result stays the job's alone to write.
        vLRK::activeSIMD->addF32(partition3Output.data, backgroundResult.data, group2Sum.data, segmentLength2);
        appendToRing(*outputRings[2], group2Sum.data, segmentLength2);
        inputRings[2]->consume(segmentLength2);
        backgroundProgress.store(loaded, std::memory_order_relaxed);

        // Without partitions beyond 3 the job only clears the result: no hand-over for that.
        if (threaded != 0 && loaded > 4)
        {
            // A lambda holding only `this` fits std::function's small buffer: no allocation.
            workThread->runFunction([this] { processBackgroundPartitions(); });
            jobHandedOver = true;
        }
        else
        {
            processBackgroundPartitions();
        }
    }

    partitions[0]->process(x, y, n);

    for (uint32_t g = 0; g < ringCount; ++g)
    {
        vLRK::activeSIMD->addInPlaceF32(oldest(*outputRings[g]), y, n);
        outputRings[g]->consume(n);
    }
}

template <typename T>
void LRKVBConv<T>::processBackgroundPartitions()
{
    // The audio thread's flush-to-zero setting does not reach the work thread.
    LRKScopedNoDenormals noDenormals;

    const uint32_t loaded = loadedCount;
    if (loaded <= 4)
    {
        backgroundResult.fill(0.0f);
        return;
    }

    // Partition k takes the spectrum partition k - 1 held (one group-2 block older each step
    // down the line): the arrays move along, only partition 3's newest spectrum is copied.
    for (uint32_t k = loaded - 1; k >= 5; --k)
        partitions[k]->swapInputSpectrum(*partitions[k - 1]);
    partitions[4]->copyInputSpectrumFrom(*partitions[3]);

    for (uint32_t k = loaded - 1; k >= 4; --k)
    {
        backgroundProgress.store(k, std::memory_order_relaxed);
        partitions[k]->accumulate();
    }
    partitions[4]->finishAccumulated(backgroundResult.data);
}

template <typename T>
void LRKVBConv<T>::processDirectBlock(LRKFIRStage& stage, const float* input, float* output, uint32_t channel,
                                      uint32_t n)
{
    stage.processChannel(input, output, channel, n);
}

template class LRKVBConv<float>;
