#pragma once

#include <cstdint>

// State of one engine parameter. The edge flags live for one block: store raises them and the
// owner's end of block lowers them. Every record of parameter values with edges (the engine's,
// a delay line's time, the tape's controls) keeps its flags through these two operations.
struct LRKDSPParameterState
{
    float value = 0.0f;    // current plain value
    float previous = 0.0f; // value before the last change; the block's value after endBlock
    uint8_t changed = 1;   // changed during this block, or fresh after construction or hand-over
    uint8_t rose = 0;      // increased at least once during this block
    uint8_t fell = 0;      // decreased at least once during this block
    uint8_t jump = 0;      // the next store takes its value without edges

    // A jump store writes both value fields and marks the record changed, without edges. Any
    // other store of a value that differs from the current one makes the old value previous and
    // raises changed and rose or fell; an equal value changes nothing. True when stored.
    bool store(float x)
    {
        if (jump != 0)
        {
            value = previous = x;
            changed = 1;
            jump = 0;
            return true;
        }
        if (x == value)
            return false;
        previous = value;
        value = x;
        rose |= uint8_t(x > previous);
        fell |= uint8_t(x < previous);
        changed = 1;
        return true;
    }

    // Lowers changed and both edges; the block's value becomes the previous one.
    void endBlock()
    {
        changed = rose = fell = 0;
        previous = value;
    }
};

// A byte tracked across blocks with its edges; the edges are cleared at the end of a block.
struct LRKTrackedByte
{
    uint8_t current = 0;
    uint8_t previous = 0;
    uint8_t changed = 1;
    uint8_t rose = 0;
    uint8_t fell = 0;
};

// The host's playing state: started on false -> true, stopped on true -> false.
struct LRKPlayingState
{
    uint8_t current = 0;
    uint8_t previous = 0;
    uint8_t changed = 1;
    uint8_t started = 0;
    uint8_t stopped = 0;
};
