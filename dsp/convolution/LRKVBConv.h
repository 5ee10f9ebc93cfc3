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
// The impulse is cut into segments that grow with their distance from the start (b the first
// block, the smallest power of two of at least the call size, at most c/2):
//   level 0: taps [0, 8b) in segments of b (FFT 2b): the first answers in every call from the
//            call's own input, the others sum in the frequency domain on every completed block
//            of b samples;
//   level l >= 1: segments of S = 4^l b taps (FFT 2S) from tap 2S on, six of them, so that the
//            next level starts at twice its own size; at 128 b or largestSegment, whichever is
//            smaller, the sizes stop growing and the last level takes every segment that is left.
// A level's segments start two of its blocks into the impulse, so each completed block has a whole
// block's time before its result is due: the forward transform, the products with the level's
// segments and each impulse's inverse transform are done a share per call over that time, so that
// no call carries a large transform whole (levels complete in different calls; two convolvers
// with different stagger values too). The results are read in turn after as many zeros as the
// level's distance from the start, so each lands exactly where it belongs. With the
// threaded flag set the last level's work runs on the convolver's work slot instead (served by
// the process's shared worker, in turn with other slots' jobs), which then has the whole block's
// time for it (the same arithmetic in the same order, so the output is the same bit for bit).
//
// The segmentation changes only how the float products are rounded: against the exact
// convolution the output stays within about -130 dB of the signal, as a uniform layout's does.
//
// Every impulse of one convolver shares the input side: one forward transform per block and
// segment size serves them all, and each impulse adds its own products and inverse transforms.
// Transformed impulses (Impulse) are read-only and may be shared by any number of convolvers of
// the same layout, in any instance.
//
// Only float samples are supported. Set-up (construction, transform, loadImpulse) allocates or
// waits and belongs on a preparing thread; processBlock and clearHistory run on the audio thread,
// allocate nothing and take no lock. The audio thread waits for the work slot only when its job
// is not done a whole block period after it was started (an overloaded machine, or other slots'
// jobs ahead of it). Neither copied nor moved (the slot's job points at the object).
template <typename T>
class LRKVBConv
{
    static_assert(std::is_same_v<T, float>, "the convolver runs on float samples");

public:
    // Levels from 1 on end their growth at 128 first blocks or this segment size, whichever is
    // smaller: a share of a call then holds at most a transform of 256 first blocks, or of 2^15.
    static constexpr uint32_t largestSegment = 16384;

    // Segment sizes shared by the impulses of one convolver.
    struct Layout
    {
        static constexpr uint32_t maximumLevels = 16;

        uint32_t baseFFTSize = 0;      // c
        uint32_t firstBlock = 0;       // b
        uint32_t firstCount = 0;       // segments of level 0
        uint32_t partitionCount = 0;   // segments of every level covering the maximum impulse length
        uint32_t maxImpulseLength = 0; // taps
        uint32_t levelCount = 0;       // levels after level 0
        // Levels 1, 2, ... at index 0, 1, ...: segment length, first tap, segments.
        uint32_t levelSize[maximumLevels] = {};
        uint32_t levelOffset[maximumLevels] = {};
        uint32_t levelSegments[maximumLevels] = {};

        // c = the smallest power of two >= min(maxBlockSize, maximum length), the length first
        // rounded up to a power of two when it is below maxBlockSize. b = the smallest power of
        // two >= callBlockSize, at least 32 and at most c/2; callBlockSize 0 gives b = c/2.
        static Layout make(uint32_t maxBlockSize, uint32_t maxImpulseLength, uint32_t callBlockSize);

        // Tap offset and segment length of segment j, counted over all levels.
        uint32_t partitionOffset(uint32_t j) const;
        uint32_t partitionLength(uint32_t j) const;
        // Index of the first segment of level l >= 1 (index l - 1 of the level arrays).
        uint32_t firstPartitionOfLevel(uint32_t level) const;

        bool operator==(const Layout&) const = default;
    };

    // One impulse transformed for a layout and scaled; immutable.
    class Impulse
    {
    public:
        const Layout& getLayout() const { return layout; }
        // Segments (all levels) and segments of level 0 that received taps.
        uint32_t getNumLoadedPartitions() const { return loadedPartitions; }
        uint32_t getNumLoadedFirstSegments() const { return loadedFirstSegments; }
        // Bytes of spectrum storage.
        size_t getSpectrumBytes() const;

    private:
        friend class LRKVBConv;
        Layout layout;
        uint32_t loadedPartitions = 0;
        uint32_t loadedFirstSegments = 0;
        // Packed spectra of the segments in order.
        std::vector<LRKArray<float>> re;
        std::vector<LRKArray<float>> im;
    };

    // Transforms min(length, the layout's maximum) taps, each spectrum scaled by scale. Any
    // thread; allocates; throws std::bad_alloc or the FFT layer's errors.
    static std::shared_ptr<const Impulse> transform(const Layout& layout, const float* taps, uint32_t length,
                                                    float scale = 1.0f);

    // An empty convolver for blocks of up to maxBlockSize samples and impulses of up to
    // maxImpulseLength taps, with impulseCount impulse slots and outputs, called with blocks of
    // about callBlockSize samples (0: level 0 in segments of c/2, see Layout). stagger 0 keeps
    // every level's blocks on multiples of its length; stagger s > 0 shifts the levels against
    // each other by two first blocks each and by s - 1 more, so that two convolvers with
    // stagger 1 and 2 never complete blocks of the same size in the same call of at most b
    // samples. Allocates every ring and scratch array; throws std::bad_alloc.
    LRKVBConv(uint32_t maxBlockSize, uint32_t maxImpulseLength, uint32_t callBlockSize = 0, uint32_t impulseCount = 1,
              uint32_t stagger = 0);
    ~LRKVBConv();

    LRKVBConv(const LRKVBConv&) = delete;
    LRKVBConv& operator=(const LRKVBConv&) = delete;

    // Run the last level's work on a work slot of the shared worker (true) or inside processBlock,
    // a share per call (false). Set-up only; the slot is made by the first call with true.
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

    // The last level's work for its newest block (the work slot's job).
    void processBackgroundPartitions();

    // Audio thread: forgets the signal heard so far (the output continues as if the input had
    // been silent), allocating nothing; waits only for a job still running.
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
    // Each ring mirrors only the frames its longest read runs past the end.
    using Ring = LRKMirroredRingBuffer<float>;

    // The input side of one level from 1 on, shared by every impulse.
    struct Level
    {
        uint32_t size = 0;     // S: segment and block length
        uint32_t segments = 0; // of the layout
        uint32_t offset = 0;   // first tap
        uint32_t phase = 0;    // zeros ahead of the first block (stagger)
        uint32_t running = 0;  // segments of the longest loaded impulse
        uint32_t fill = 0;     // frames of the next block heard (the phase's zeros first)
        const float* block = nullptr;
        std::unique_ptr<LRKConvolutionPartition> unit;
        std::vector<LRKArray<float>> historyRe, historyIm; // block spectra, newest at `newest`
        uint32_t newest = 0, valid = 0;
        // The job of the newest block: its units, those done, samples since it started.
        uint32_t units = 0, done = 0, samples = 0;
        bool started = false; // a job's results are waiting for the next completion
    };

    // The running state of one impulse at one level from 1 on. The output is `zeros` frames of
    // silence, then the jobs' results in turn: a job writes results[writing] while the result before
    // it is read, and the one before that may still have a call's frames to give, so three arrays
    // take turns and no result is copied.
    struct LevelOutput
    {
        static constexpr uint32_t resultCount = 3;
        uint32_t loaded = 0;
        LRKArray<float> accumulatorRe, accumulatorIm, tail;
        LRKArray<float> results[resultCount];
        uint32_t zeros = 0;
        uint32_t writing = 0, reading = 0, readPosition = 0;
    };

    // The running state of one impulse slot.
    struct Channel
    {
        std::shared_ptr<const Impulse> impulse;
        uint32_t loaded = 0;      // segments of the impulse
        uint32_t firstLoaded = 0; // segments of level 0
        LRKArray<float> headTail, firstTail;
        std::unique_ptr<Ring> firstOutput;
        // Level 0's later segments on the last completed block, not yet transformed back (see
        // process); firstTail holds nothing while firstTailClear is set.
        LRKArray<float> pendingRe, pendingIm;
        bool pending = false;
        bool firstTailClear = true;
        std::vector<LevelOutput> levels;
    };

    static const float* oldest(const Ring& ring) { return ring.channelData(0) + ring.getReadPosition(); }
    static void appendToRing(Ring& ring, const float* samples, uint32_t n) { ring.write(&samples, n); }
    const float* spectrumRe(const Channel& ch, uint32_t segment) const { return ch.impulse->re[segment].data; }
    const float* spectrumIm(const Channel& ch, uint32_t segment) const { return ch.impulse->im[segment].data; }
    void installChannels();
    void resetRunningState();
    void runFirstBlock(uint32_t fillBefore, uint32_t n);
    // The pending spectrum transformed into the channel's output ring.
    void flushFirst(Channel& ch);
    // y[0..n) += the level's next n output frames.
    static void addLevelOutput(LevelOutput& out, uint32_t size, T* y, uint32_t n);
    // A completed block of level l: the previous job finished and its results made readable, then the
    // job of this block started.
    void completeLevelBlock(uint32_t l);
    // Runs the units [from, to) of level l's job (the forward transform, up to four product terms
    // of the spectra summed in one pass, or one inverse transform each) and returns the job's unit
    // count; (0, 0) only counts.
    uint32_t runLevelUnits(uint32_t l, uint32_t from, uint32_t to);
    void waitForBackground();
    bool isThreadedLevel(uint32_t l) const { return threaded != 0 && l + 1 == uint32_t(levels.size()); }

    Layout layout;
    std::atomic<bool> ready{false};
    uint8_t threaded = 0;
    uint32_t maxLoaded = 0;      // the longest loaded impulse's segments
    uint32_t maxFirstLoaded = 0; // and segments of level 0

    std::vector<Channel> channels;
    std::vector<Level> levels;

    // The input of the levels from 1 on, shared by them: the latest frames, zeros before the first.
    std::unique_ptr<Ring> levelInput;
    // Level 0's input side, shared by every impulse (audio thread).
    std::unique_ptr<Ring> firstInput;
    std::unique_ptr<LRKConvolutionPartition> firstUnit;
    LRKArray<float> headRe, headIm; // this call's block
    LRKArray<float> productRe, productIm;
    LRKArray<float> scratch;
    // Spectra of the last blocks of b samples, newest at the given slot; only the newest `valid`
    // count belong to the current history.
    std::vector<LRKArray<float>> firstHistoryRe, firstHistoryIm;
    uint32_t firstNewest = 0, firstValid = 0;
    bool jobHandedOver = false; // audio thread only

    std::unique_ptr<LRKSingleFunctionWorkThread> workThread;
};

extern template class LRKVBConv<float>;
