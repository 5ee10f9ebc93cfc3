/*
 * Names the positions of the parameters in the engine's state vector. The enum is unscoped, so a
 * name converts to an index without a cast and can serve as a base to which an offset is added.
 */
#pragma once

#include <cstdint>

// Parameter indices as the engine reads them (the order of the product's parameter table).
namespace LRK0047ParameterIds
{
enum : uint32_t
{
    MasterOnOff = 0,
    AOnOff = 1,
    ATime = 2,
    AQuantization = 3,
    PingPong = 4,
    ABTimeSync = 5,
    BOnOff = 6,
    BTime = 7,
    BQuantization = 8,
    TempoMode = 9,
    TempoBPM = 10,
    TempoMS = 11,
    TempoMultiplierDiscrete = 12,
    TempoMultiplierContinuous = 13,
    TempoMultiplierMode = 14,
    SpringAmount = 15,
    Feedback = 16,
    OutputGain = 17,
    Mix = 18,
    KillAll = 19,
    KillFeedback = 20,
    InfiniteHold = 21,
    SpringHold = 22,
    TapeOnOff = 23,
    TapeAmount = 24,
    TapeLofi = 25,
    TapeWobble = 26,
    TapeWobbleStereo = 27,
    FilterOnOff = 28,
    FilterAmount = 29,
    FilterFreq = 30,
    DryPan = 31,
    PanLinkAB = 32,
    AInputMode = 33,
    BInputMode = 34,
    APanner = 35,
    BPanner = 36,
    AOutputGain = 37,
    BOutputGain = 38,
    PanBinauralAmount = 39,
    PanSpread = 40,
    GlideOnOff = 41,
    GlideTime = 42,
    GlideMode = 43,
    SpringOnOff = 44,
    SpringAddDry = 45,
    SpringDecay = 46,
    SpringDecayMode = 47,
    HQMode = 48,
    // First of ten consecutive switches, 49 to 58, read as this index plus 0 to 9; B's ten follow
    // from 59. Changing gridSize alone, or inserting a parameter inside a run, breaks that
    // addressing.
    AQuantize32nd = 49,
    AQuantizeQuarter = 58,
    BQuantize32nd = 59,
    BQuantizeQuarter = 68,
    // One past the highest index, 68.
    parameterCount = 69
};

// Grid entries per line: 1/8, 1/6, 3/16, 1/4, 1/3, 3/8, 1/2, 2/3, 3/4 and 1/1 of a beat.
inline constexpr uint32_t gridSize = 10;
} // namespace LRK0047ParameterIds
