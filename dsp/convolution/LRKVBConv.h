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

// Convolution of a mono signal with one or more long impulse responses and no added latency.
//
// The impulse is cut into segments that grow with their distance from the start (c the base FFT
// size, b the first block, b <= c/2):
//   partition 0: taps [0, c/2),   in sub-segments of b taps (FFT 2b): the first one runs on every
//                call with the call's own input, the others in the frequency domain on every
//                completed block of b samples;
//   partition 1: taps [c/2, c),   FFT c,  runs when c/2 input samples have gathered;
//   partition 2: taps [c, 2c),    FFT 2c, runs when c samples have gathered;
//   partition 3: taps [2c, 4c),   FFT 4c, runs when 2c samples have gathered;
//   partition k >= 4: taps [2c(k-2), 2c(k-1)), FFT 4c, summed in the frequency domain.
// Each delayed result waits in an output ring that starts with as many zeros as its block's
// distance from the next completion, so it lands exactly where it belongs. The sum over
// partitions 4 and up (the long tail) is computed right after a group of 2c samples completes
// and is needed only when the next group completes; with the threaded flag set it runs on the
// convolver's work slot (served by the process's shared worker, in turn with other slots' jobs),
// which thus has a whole group period for it, else on the audio thread in shares spread over the
// calls of that period (the same arithmetic in the same order, so the output is the same bit for
// bit; no call carries the whole tail).
//
// Every impulse of one convolver shares the input side: one forward transform per block and
// segment size serves them all, and each impulse adds its own products and inverse transforms.
// Transformed impulses (Impulse) are read-only and may be shared by any number of convolvers of
// the same layout, in any instance.
//
// Only float samples are supported. Set-up (construction, transform, loadImpulse) allocates or
// waits and belongs on a preparing thread; processBlock and clearHistory run on the audio thread,
// allocate nothing and take no lock. The audio thread waits for the work slot only when its tail
// sum is not done a whole group period after it was started (an overloaded machine, or other
// slots' jobs ahead of it). Neither copied nor moved (the slot's job points at the object).
template <typename T>
class LRKVBConv
{
    static_assert(std::is_same_v<T, float>, "the convolver runs on float samples");

public:
    // Segment sizes shared by the impulses of one convolver.
    struct Layout
    {
        uint32_t baseFFTSize = 0;      // c
        uint32_t firstBlock = 0;       // b
        uint32_t firstCount = 0;       // (c/2) / b sub-segments of partition 0
        uint32_t partitionCount = 0;   // partitions covering the maximum impulse length
        uint32_t maxImpulseLength = 0; // taps

        // c = the smallest power of two >= min(maxBlockSize, maximum length), the length first
        // rounded up to a power of two when it is below maxBlockSize. b = the smallest power of
        // two >= callBlockSize, at least 32 and at most c/2; callBlockSize 0 gives b = c/2 (the
        // first partition transformed whole on every call).
        static Layout make(uint32_t maxBlockSize, uint32_t maxImpulseLength, uint32_t callBlockSize);

        // Tap offset and segment length of partition j (offsets 0, c/2, c, then 2c (j - 2)).
        uint32_t partitionOffset(uint32_t j) const;
        uint32_t partitionLength(uint32_t j) const;

        bool operator==(const Layout&) const = default;
    };

    // One impulse transformed for a layout and scaled; immutable.
    class Impulse
    {
    public:
        const Layout& getLayout() const { return layout; }
        // Partitions (and sub-segments of partition 0) that received taps.
        uint32_t getNumLoadedPartitions() const { return loadedPartitions; }
        uint32_t getNumLoadedFirstSegments() const { return loadedFirstSegments; }
        // Bytes of spectrum storage.
        size_t getSpectrumBytes() const;

    private:
        friend class LRKVBConv;
        Layout layout;
        uint32_t loadedPartitions = 0;
        uint32_t loadedFirstSegments = 0;
        // Packed spectra: partition 0's sub-segments first, then partitions 1, 2, ...
        std::vector<LRKArray<float>> re;
        std::vector<LRKArray<float>> im;
    };

    // Transforms min(length, the layout's maximum) taps, each spectrum scaled by scale. Any
    // thread; allocates; throws std::bad_alloc or the FFT layer's errors.
    static std::shared_ptr<const Impulse> transform(const Layout& layout, const float* taps, uint32_t length,
                                                    float scale = 1.0f);

    // An empty convolver for blocks of up to maxBlockSize samples and impulses of up to
    // maxImpulseLength taps, with impulseCount impulse slots and outputs, called with blocks of
    // about callBlockSize samples (0: the first partition whole, see Layout). stagger 0 keeps
    // every group's blocks on multiples of its length; stagger s > 0 shifts the groups against
    // each other and by (s - 1) c/16, so that two convolvers with different s never complete
    // their large blocks in the same call of 64 or fewer samples. Allocates every ring and
    // scratch array; throws std::bad_alloc.
    LRKVBConv(uint32_t maxBlockSize, uint32_t maxImpulseLength, uint32_t callBlockSize = 0, uint32_t impulseCount = 1,
              uint32_t stagger = 0);
    ~LRKVBConv();

    LRKVBConv(const LRKVBConv&) = delete;
    LRKVBConv& operator=(const LRKVBConv&) = delete;

    // Run the long-tail sum on a work slot of the shared worker (true) or inside processBlock, a
    // share per call (false). Set-up only; the slot is made by the first call with true.
    void setThreaded(bool shouldRunOnWorkThread);
    bool isThreaded() const { return threaded != 0; }

    // Loads min(length, maximum impulse length) taps into impulse slot 0. Set-up thread; waits
    // for the work thread to be idle and clears the history first.
    void loadImpulse(const float* taps, uint32_t length);
    // Puts a transformed impulse of this layout into a slot (nullptr empties it). Set-up thread;
    // waits for the work thread and clears the history. Throws std::invalid_argument for an
    // impulse of another layout or a slot that does not exist.
    void loadImpulse(uint32_t index, std::shared_ptr<const Impulse> impulse);

    // Audio thread: output[0..n) = input convolved with impulse 0; input may be output. Leaves
    // the output untouched while no impulse (or an empty one) is loaded. Any n: the block is cut
    // into chunks of at most b samples.
    void processBlock(const T* input, T* output, uint32_t n);
    // One output per impulse slot; a slot without an impulse leaves its output untouched. input
    // may be outputs[0] only.
    void processBlock(const T* input, T* const* outputs, uint32_t n);

    // One chunk of n <= b samples (processBlock's step). Audio thread.
    void process(const T* x, T* const* y, uint32_t n);

    // The sum over partitions 4 and up for the next group of 2c samples (the work thread's job).
    void processBackgroundPartitions();

    // Audio thread: forgets the signal heard so far (the output continues as if the input had
    // been silent), allocating nothing; waits only for a tail sum still running.
    void clearHistory();

    // The one-channel direct FIR step of a FIR stage on its history channel: n new samples in,
    // n filtered samples out (n <= the stage's block size). Audio thread.
    static void processDirectBlock(LRKFIRStage& stage, const float* input, float* output, uint32_t channel, uint32_t n);

    bool isReady() const { return ready.load(std::memory_order_acquire); }
    const Layout& getLayout() const { return layout; }
    uint32_t getBaseFFTSize() const { return layout.baseFFTSize; }
    uint32_t getFirstBlockSize() const { return layout.firstBlock; }
    uint32_t getNumPartitions() const { return layout.partitionCount; }
    // Of impulse 0.
    uint32_t getNumLoadedPartitions() const { return channels.empty() ? 0 : channels[0].loaded; }
    uint32_t getMaxImpulseLength() const { return layout.maxImpulseLength; }
    uint32_t getNumImpulses() const { return uint32_t(channels.size()); }
    const std::shared_ptr<const Impulse>& getImpulse(uint32_t index) const { return channels[index].impulse; }

    uint32_t partitionOffset(uint32_t j) const { return layout.partitionOffset(j); }
    uint32_t partitionLength(uint32_t j) const { return layout.partitionLength(j); }

private:
    // Each ring mirrors only the frames its longest read runs past the end: an input ring is read
    // a block of half its capacity at a time, an output ring a chunk of at most b samples, so
    // that most writes store their frames once.
    using Ring = LRKMirroredRingBuffer<float>;

    // The running state of one impulse slot.
    struct Channel
    {
        std::shared_ptr<const Impulse> impulse;
        uint32_t loaded = 0;      // partitions of the impulse
        uint32_t firstLoaded = 0; // sub-segments of partition 0
        LRKArray<float> headTail, firstTail, tail1, tail2, tail3, backgroundTail;
        std::unique_ptr<Ring> firstOutput;
        std::unique_ptr<Ring> outputs[3];
        LRKArray<float> backgroundResult;           // 2c: partitions 4 and up, for the next group-2 block
        LRKArray<float> backgroundRe, backgroundIm; // the work thread's accumulator
    };

    static const float* oldest(const Ring& ring) { return ring.channelData(0) + ring.getReadPosition(); }
    static void appendToRing(Ring& ring, const float* samples, uint32_t n) { ring.write(&samples, n); }
    const float* spectrumRe(const Channel& ch, uint32_t segment) const { return ch.impulse->re[segment].data; }
    const float* spectrumIm(const Channel& ch, uint32_t segment) const { return ch.impulse->im[segment].data; }
    // Spectrum index of partition j >= 1 in an Impulse.
    uint32_t segmentOf(uint32_t j) const { return layout.firstCount + j - 1; }
    void installChannels();
    void resetRunningState();
    void runFirstBlock(uint32_t fillBefore, uint32_t n);
    void runGroup(uint32_t g);
    void runGroup2();
    void waitForBackground();
    // Runs the units [from, to) of the tail sum (up to four product terms of the spectra, summed in
    // one pass, or one inverse transform each) and returns the job's unit count; (0, 0) only counts.
    uint32_t runBackgroundUnits(uint32_t from, uint32_t to);
    // The audio thread's share of a spread tail sum after a call of n samples.
    void advanceSpreadJob(uint32_t n);

    Layout layout;
    uint32_t groupPhase[3] = {0, 0, 0};
    std::atomic<bool> ready{false};
    uint8_t threaded = 0;
    uint32_t maxLoaded = 0;      // the longest loaded impulse's partitions
    uint32_t maxFirstLoaded = 0; // and sub-segments of partition 0

    std::vector<Channel> channels;

    // The input side, shared by every impulse (audio thread).
    std::unique_ptr<Ring> firstInput;
    std::unique_ptr<Ring> inputs[3];
    std::unique_ptr<LRKConvolutionPartition> firstUnit;
    std::unique_ptr<LRKConvolutionPartition> units[3];
    std::unique_ptr<LRKConvolutionPartition> backgroundUnit; // the work thread's
    LRKArray<float> headRe, headIm;                          // this call's block
    LRKArray<float> blockRe, blockIm;                        // a completed block of groups 0 and 1
    LRKArray<float> productRe, productIm;
    LRKArray<float> scratch; // 2c
    // Spectra of the last blocks of b samples (partition 0) and of 2c samples (partitions 3 and
    // up), newest at the given slot; only the newest `valid` count belong to the current history.
    std::vector<LRKArray<float>> firstHistoryRe, firstHistoryIm;
    uint32_t firstNewest = 0, firstValid = 0;
    std::vector<LRKArray<float>> group2HistoryRe, group2HistoryIm;
    uint32_t group2Newest = 0, group2Valid = 0;
    // What the job reads, written before it is started.
    uint32_t jobNewest = 0, jobValid = 0;
    bool jobHandedOver = false; // audio thread only
    // A tail sum spread over the calls (not threaded): its units, those done, samples since it
    // started.
    uint32_t spreadUnits = 0, spreadDone = 0, spreadSamples = 0;

    std::unique_ptr<LRKSingleFunctionWorkThread> workThread;
};

extern template class LRKVBConv<float>;
