#pragma once

#include "dsp/convolution/LRKConvolutionPartition.h"
#include "dsp/delay/LRKMirroredRingBuffer.h"
#include "dsp/threads/LRKSingleFunctionWorkThread.h"
#include "vector/LRKArray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class LRKFIRStage;

// Convolution of a mono signal with a long impulse response and no added latency.
//
// The impulse is cut into segments that grow with their distance from the start (c the base FFT
// size):
//   partition 0: taps [0, c/2),   FFT c,  runs on every call with the call's own input;
//   partition 1: taps [c/2, c),   FFT c,  runs when c/2 input samples have gathered;
//   partition 2: taps [c, 2c),    FFT 2c, runs when c samples have gathered;
//   partition 3: taps [2c, 4c),   FFT 4c, runs when 2c samples have gathered;
//   partition k >= 4: taps [2c(k-2), 2c(k-1)), FFT 4c, summed in the frequency domain.
// Each delayed result waits in an output ring that starts with as many zeros as its segment's
// tap offset, so it lands exactly where it belongs. The sum over partitions 4 and up (the long
// tail) is computed right after a group of 2c samples completes and is needed only when the next
// group completes; with the threaded flag set it runs on the convolver's own work thread, and
// the audio thread waits for it only at that moment.
//
// Only float samples are supported. Set-up (construction, loadImpulse) allocates or waits and
// belongs on a preparing thread; processBlock runs on the audio thread, allocates nothing and
// locks only the work thread's mutex once per 2c samples. Neither copied nor moved (the work
// thread's job points at the object).
template <typename T>
class LRKVBConv
{
    static_assert(std::is_same_v<T, float>, "the convolver runs on float samples");

public:
    // An empty convolver for blocks of up to maxBlockSize samples and impulses of up to
    // maxImpulseLength taps. Allocates every partition, ring and scratch array and starts the
    // work thread; throws std::bad_alloc (or std::system_error for the thread).
    LRKVBConv(uint32_t maxBlockSize, uint32_t maxImpulseLength);
    ~LRKVBConv();

    LRKVBConv(const LRKVBConv&) = delete;
    LRKVBConv& operator=(const LRKVBConv&) = delete;

    // Run the long-tail sum on the work thread (true) or inside processBlock (false). Set-up only.
    void setThreaded(bool shouldRunOnWorkThread) { threaded = shouldRunOnWorkThread ? 1 : 0; }
    bool isThreaded() const { return threaded != 0; }

    // Loads min(length, maximum impulse length) taps (copied). Waits for the work thread to be
    // idle and clears the history of every partition first. Set-up thread.
    void loadImpulse(const float* taps, uint32_t length);

    // Audio thread: output[0..n) = input convolved with the loaded impulse; input may be output.
    // Leaves the output untouched while no impulse (or an empty one) is loaded. Any n: the block
    // is cut into chunks of at most c/2 samples.
    void processBlock(const T* input, T* output, uint32_t n);

    // One chunk of n <= c/2 samples (processBlock's step). Audio thread.
    void process(const T* x, T* y, uint32_t n);

    // The sum over partitions 4 and up for the next group of 2c samples (the work thread's job).
    void processBackgroundPartitions();

    // The one-channel direct FIR step of a FIR stage on its history channel: n new samples in,
    // n filtered samples out (n <= the stage's block size). Audio thread.
    static void processDirectBlock(LRKFIRStage& stage, const float* input, float* output, uint32_t channel, uint32_t n);

    bool isReady() const { return ready.load(std::memory_order_acquire); }
    uint32_t getBaseFFTSize() const { return fftSize0; }
    uint32_t getNumPartitions() const { return partitionCount; }
    uint32_t getNumLoadedPartitions() const { return loadedCount; }
    uint32_t getMaxImpulseLength() const { return maxImpulseLength; }
    // Partition j < getNumPartitions(); its impulse spectrum may be rescaled after loading.
    LRKConvolutionPartition& getPartition(uint32_t j) { return *partitions[j]; }

    // Tap offset and segment length of partition j (offsets 0, c/2, c, then 2c (j - 2)).
    uint32_t partitionOffset(uint32_t j) const;
    uint32_t partitionLength(uint32_t j) const;

private:
    using Ring = LRKMirroredRingBuffer<float>;

    static const float* oldest(const Ring& ring) { return ring.channelData(0) + ring.getReadPosition(); }
    void appendToRing(Ring& ring, const float* samples, uint32_t n);
    void deleteOwned();

    std::unique_ptr<Ring> inputRings[3];
    std::unique_ptr<Ring> outputRings[3];
    std::atomic<bool> ready{false};
    uint8_t threaded = 0;
    uint32_t partitionCount = 0;
    uint32_t loadedCount = 0;
    uint32_t fftSize0 = 0, fftSize1 = 0, fftSize2 = 0;
    uint32_t segmentLength0 = 0, segmentLength1 = 0, segmentLength2 = 0;
    uint32_t maxImpulseLength = 0;
    std::unique_ptr<LRKSingleFunctionWorkThread> workThread;
    uint32_t threshold0 = 0, threshold1 = 0, threshold2 = 0;
    std::vector<std::unique_ptr<LRKConvolutionPartition>> partitions;
    LRKArray<float> outputScratch;    // c: partitions 1 and 2
    LRKArray<float> backgroundResult; // 2c: partitions 4 and up, for the next group-2 block
    LRKArray<float> partition3Output; // 2c
    LRKArray<float> group2Sum;        // 2c: partition 3 plus the background result
    bool jobHandedOver = false;       // audio thread only
    std::atomic<uint32_t> backgroundProgress{0};
};

extern template class LRKVBConv<float>;
