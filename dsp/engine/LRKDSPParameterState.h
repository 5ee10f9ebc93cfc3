#pragma once

#include <cstdint>

// State of one engine parameter. The edge flags live for one block: the setter raises them and
// the engine's end of block lowers them.
struct LRKDSPParameterState
{
    float value = 0.0f;    // current plain value
    float previous = 0.0f; // value before the last change; the block's value after endBlock
    uint8_t changed = 1;   // changed during this block, or fresh after construction or hand-over
    uint8_t rose = 0;      // increased at least once during this block
    uint8_t fell = 0;      // decreased at least once during this block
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
