#pragma once

#include "vector/LRKArray.h"

#include <cstdint>
#include <cstring>

// The last blocks of a split-complex spectrum (re and im arrays of blockBins bins each), kept
// twice, at position p and p + capacity, so that the blocks from the oldest on read as one
// contiguous run. The newest block is formed in place, over the oldest one, and commit copies it
// to its second place. Full of zeros at first.
//
// Construction allocates; nothing else does. One thread at a time.
class LRKSpectrumLine
{
public:
    LRKSpectrumLine(uint32_t blockBins, uint32_t blocks)
        : bins(blockBins), capacity(blockBins * blocks), re(2 * capacity), im(2 * capacity)
    {}

    // Where the next block goes (the oldest block's place until commit).
    float* nextRe() { return re.data + position; }
    float* nextIm() { return im.data + position; }
    // The block written at nextRe and nextIm becomes the newest.
    void commit()
    {
        std::memcpy(re.data + capacity + position, re.data + position, std::size_t(bins) * sizeof(float));
        std::memcpy(im.data + capacity + position, im.data + position, std::size_t(bins) * sizeof(float));
        position = position + bins < capacity ? position + bins : 0;
        written = 1;
    }
    // The oldest block's bins, the others after them up to the newest.
    const float* oldestRe() const { return re.data + position; }
    const float* oldestIm() const { return im.data + position; }

    void reset()
    {
        position = 0;
        if (written == 0)
            return;
        re.fill(0.0f);
        im.fill(0.0f);
        written = 0;
    }

private:
    uint32_t bins = 0;
    uint32_t capacity = 0;
    LRKArray<float> re;
    LRKArray<float> im;
    uint32_t position = 0;
    uint8_t written = 0;
};
