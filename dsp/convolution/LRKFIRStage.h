#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/convolution/LRKFIRKernel.h"
#include "vector/LRKArray.h"

#include <cstdint>

// Multichannel direct (time-domain) FIR filter that keeps the input history it needs between
// calls. The cost per sample is one multiply-add per effective tap, so it suits short kernels.
//
// History layout per channel: the first tapCount frames hold the most recent input, the new
// block is appended behind them, filtered, and the history is shifted left again.
//
// Construction allocates; processing and the setters do not. Audio thread. Move-only.
class LRKFIRStage
{
public:
    // A unit-impulse kernel of tapCount taps for blocks of up to blockSize frames.
    LRKFIRStage(uint32_t channels, uint32_t blockSize, uint32_t tapCount);
    ~LRKFIRStage();

    LRKFIRStage(const LRKFIRStage&) = delete;
    LRKFIRStage& operator=(const LRKFIRStage&) = delete;
    LRKFIRStage(LRKFIRStage&&) noexcept = default;
    LRKFIRStage& operator=(LRKFIRStage&&) noexcept = default;

    // Filters n frames of input into output (they may be the same buffer). Equal channel counts
    // run channel by channel; a one-channel input feeds every history channel but only output
    // channel 0 is written; otherwise the common channels run. Longer calls than the block size
    // are cut into blocks.
    void process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t n);

    // One history channel: n <= block size samples in, n filtered samples out (may be input).
    void processChannel(const float* input, float* output, uint32_t channel, uint32_t n);

    // Keeps one history channel current without filtering (n <= block size samples), for a
    // caller that computes those outputs another way.
    void appendWithoutFiltering(uint32_t channel, const float* input, uint32_t n);

    // Copies tapCount taps into the kernel.
    void loadTaps(const float* taps) { kernel.loadTaps(taps); }
    // Forgets the input history (zeros).
    void clearHistory();

    LRKFIRKernel& getKernel() { return kernel; }
    const LRKFIRKernel& getKernel() const { return kernel; }
    uint32_t getNumChannels() const { return channels; }
    uint32_t getBlockSize() const { return blockSize; }

private:
    void appendToHistory(uint32_t channel, const float* samples, uint32_t n);
    void filterHistory(uint32_t channel, float* output, uint32_t n) const;
    void shiftHistory(uint32_t channel, uint32_t n);

    LRKFIRKernel kernel;
    uint32_t channels = 0;
    uint32_t blockSize = 0;
    LRKAudioBuffer<float> history;
    LRKArray<float> spare;
    // Filtering in LRKFIRBlockSums' form (the back-end's results, fewer steps).
    uint8_t blockSums = 0;
};
