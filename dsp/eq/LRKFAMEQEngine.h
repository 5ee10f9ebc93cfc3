#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/delay/LRKMirroredRingBuffer.h"
#include "dsp/eq/LRKSpectrumLine.h"
#include "vector/LRKArray.h"
#include "vector/LRKComplexTerms.h"
#include "vector/vLRK_FFT.h"

#include <cstdint>
#include <memory>
#include <vector>

// Multichannel partitioned convolution with no added latency, the filter engine of the
// frequency-response EQ: 128-tap partitions for the near taps and, for kernels of 2048 taps or
// more, 512-tap partitions for the taps from 1024 on (the far tier); a kernel that reaches three
// partitions of four times the size beyond 4096 taps (16384 taps or more) takes its taps from there
// in 2048-tap partitions, and so on, each tier from twice its size on. A loaded kernel whose used
// taps (a negligible tail left out) fit in 32 near partitions for less work than the tiers take runs
// on near partitions alone.
//
// A call that brings exactly one aligned 128-sample block sums every near partition with its
// block in one pass and transforms the sum back once per channel (one overlap tail for all). Other
// calls answer the first 128 taps for the samples of the current block alone, directly (each
// group of 32 outputs through the taps that reach the block's start), and take the rest from the
// output ring: when a block completes, partitions 2 and up over the blocks before it, partition 1
// and the first partition's tail (its product moved by half the transform, the block's own part
// taken off the overlap) over the block itself, in one pass whose sum is transformed back into the
// output ring for the block that starts; that tail carries the
// transforms' float rounding, below -120 dB of the signal against the exact convolution as the
// whole-block sums. The far tier sums on
// 512-sample blocks (1024-point transforms) when one completes and transforms back at half of
// the next: its partitions start two of its blocks into the kernel, so each sum has a whole
// block's time before it is due, in a ring of its own. It does the
// multiply-accumulates of a 128-tap layout with less than half of the work at 4096 taps (a third
// at 8192); its float rounding keeps the output as close to the exact convolution (about
// -133 dB of the signal) as the 128-tap layout does.
//
// Construction allocates; everything else allocates nothing. Audio thread. Move-only.
class LRKFAMEQEngine
{
public:
    static constexpr uint32_t partitionSize = 128;
    static constexpr uint32_t fftSize = 256;

    // For channels x a kernel of tapCount taps (loaded later; silent until then).
    LRKFAMEQEngine(uint32_t channels, uint32_t tapCount);
    ~LRKFAMEQEngine();

    LRKFAMEQEngine(const LRKFAMEQEngine&) = delete;
    LRKFAMEQEngine& operator=(const LRKFAMEQEngine&) = delete;
    LRKFAMEQEngine(LRKFAMEQEngine&&) noexcept = default;
    LRKFAMEQEngine& operator=(LRKFAMEQEngine&&) noexcept = default;

    // Takes tapCount taps (copied into the partition spectra) and leaves pass-through. Partitions
    // that hold only a negligible tail (see the definition) are skipped; a kernel whose other taps
    // fit in 32 near partitions runs on them alone where that costs less than the far tiers. A far
    // tier the previous kernel left idle starts without history.
    void loadImpulse(const float* taps);
    // Copies input to output unchanged until the next loadImpulse.
    void setPassThrough() { passThrough = 1; }
    bool isPassThrough() const { return passThrough != 0; }

    // Clears every history: delay lines, rings and overlap tails.
    void reset();

    // n frames of every channel; input may be output. Any n.
    void process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t n);

    // 128-tap near partitions (those of the near-only layout); partitions of the far tiers (0
    // without them).
    uint32_t getNumPartitions() const { return partitions; }
    uint32_t getNumFarPartitions() const { return farPartitions; }
    // Partitions, near and far, that the loaded kernel uses.
    uint32_t getNumUsedPartitions() const
    {
        uint32_t used = activePartitions;
        for (const FarTier& tier : farTiers)
            used += tier.active;
        return used;
    }

private:
    void processChunk(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t offset,
                      uint32_t count);
    // A completed input block: transformed, through partition 1 added to the sum of partitions 2
    // and up over the blocks before it in one pass, which is transformed back into the output ring
    // for the block that starts.
    void completeBlock();
    void consumeBlock();
    // The prepared sum of partitions 2 and up (or 1 and up) transformed into the output ring.
    void writeRest();
    // Every channel's headOwn from position p of the current block through the first partition's
    // taps that reach the block's start (its samples written to headInput).
    void convolveHead(uint32_t p, uint32_t count);
    // From the whole sums of aligned calls to the partial path: the rest's own tail split off the
    // common one, and the rest for the block that starts written to the output ring.
    void leaveWholeSum();
    // collectFar: the chunk's input into a far tier's block; a completed block is transformed and
    // summed (accumulateFar). finishFar: the pending sum's inverse transform, first half + tail
    // into the tier's output ring.
    // acc += X[age a] x H[k] over one 128-bin block per channel (acc = with fromZero).
    void accumulate(LRKArray<float>& re, LRKArray<float>& im, uint32_t age, uint32_t k, bool fromZero);
    // acc += X[age k - first] x H[k] for every partition k >= first, in one pass; false, acc
    // untouched, where no partition is used from first on.
    bool accumulateFrom(LRKArray<float>& re, LRKArray<float>& im, uint32_t first, bool fromZero);
    // Inverse transform of channel c's accumulator: first half + tail into out; returns channel c's
    // new tail, which is tail's once swapTails(tail) has run after the last channel.
    float* inverseWithTail(LRKArray<float>& re, LRKArray<float>& im, LRKArray<float>& tail, uint32_t c, float* out);
    void swapTails(LRKArray<float>& tail);
    const float* spectrumRe(uint32_t k) const { return partitionRe.data + (partitions - 1 - k) * partitionSize; }
    const float* spectrumIm(uint32_t k) const { return partitionIm.data + (partitions - 1 - k) * partitionSize; }

    uint32_t channels = 0;
    uint32_t taps = 0;
    uint32_t partitions = 0;
    uint32_t activePartitions = 0; // of the loaded kernel, 1 or more
    LRKArray<float> headTaps;      // the first 128 taps
    LRKArray<float> headInput;     // C x 256: 128 zeros, then the current block's samples
    LRKArray<float> headOwn;       // C x 128: the direct outputs of the current block
    // Partition k >= 2 at slot P - k, then partition 1 plus the first partition moved by 128 samples
    // at slot P - 1: the terms of a completed block in the order of one pass.
    LRKArray<float> restRe;
    LRKArray<float> restIm;
    LRKArray<float> partitionRe; // partition k at slot P - 1 - k
    LRKArray<float> partitionIm;
    std::vector<LRKSpectrumLine> delayLines; // per channel: the last P + 1 blocks
    LRKMirroredRingBuffer<float> inputRing;
    LRKMirroredRingBuffer<float> outputRing;
    LRKArray<float> accumulatorRe; // C x 128: partitions 2 and up
    LRKArray<float> accumulatorIm;
    LRKArray<float> headRe; // C x 128: partitions 0 and 1
    LRKArray<float> headIm;
    LRKArray<float> tailRest; // C x 128 overlap tails (tailHead: of every partition after a whole sum)
    LRKArray<float> tailHead;
    LRKArray<float> outputBlock; // C x 128: a whole sum's block before the ring's outputs join it
    LRKArray<float> fftWork;     // 256: block being transformed, upper half zero
    LRKArray<float> inverseWork; // 256
    LRKArray<float> spareTail;   // C x 128 where the transforms take the halves apart (halves)
    std::unique_ptr<vLRK_FFT::Inv_CtoR<float>> forwardPlan;
    std::unique_ptr<vLRK_FFT::Inv_CtoR<float>> inversePlan;
    std::vector<const float*> channelPointers; // set-up sized scratch for ring writes
    std::vector<LRKComplexTerm> singleTerms;   // set-up sized: the most partitions of a tier
    uint8_t blockPending = 0; // the ring holds a block's rest: the next completion sums partitions 2 and up
    uint8_t restEmpty = 0;    // accumulatorRe/Im hold no sum: the next one starts from zeros
    uint8_t wholeSum = 0;     // the last block was an aligned call's whole sum; the output ring is empty
    uint8_t passThrough = 0;
    uint8_t halves = 0; // the 256-point transforms read and write the signal's halves apart

    // The far tiers: the first of farSize-tap partitions from tap 2 farSize on; each further
    // tier of four times the size from twice its size on (partition j at slot P - 1 - j).
    struct FarTier
    {
        uint32_t size = 0;
        uint32_t partitions = 0;
        uint32_t active = 0; // of the loaded kernel
        uint32_t firstTap = 0;
        LRKArray<float> re;
        LRKArray<float> im;
        std::vector<LRKSpectrumLine> lines; // per channel: the last P blocks
        LRKArray<float> input;              // C x 2 size: the block being collected, zeros
        uint32_t fill = 0;
        uint8_t empty = 0;             // the accumulators hold no sum: the next one starts from zeros
        LRKArray<float> accumulatorRe; // C x size
        LRKArray<float> accumulatorIm;
        LRKArray<float> tail;      // C x size
        LRKArray<float> spareTail; // C x size where the transforms take the halves apart (halves)
        LRKArray<float> block;     // C x size: output block being written
        LRKArray<float> work;      // 2 size, upper half zero while transforming a block
        LRKMirroredRingBuffer<float> ring{0, 0, false};
        std::unique_ptr<vLRK_FFT::Inv_CtoR<float>> plan;
        uint8_t pending = 0;
        uint8_t halves = 0; // the transforms read and write the signal's halves apart
    };
    void collectFar(FarTier& tier, const LRKAudioBuffer<float>& input, uint32_t offset, uint32_t count);
    void accumulateFar(FarTier& tier);
    void finishFar(FarTier& tier);
    void resetTier(FarTier& tier);

    uint32_t farSize = 0;
    uint32_t farPartitions = 0; // of every tier
    std::vector<FarTier> farTiers;
};
