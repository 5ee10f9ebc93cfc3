#pragma once

#include "records/LRKDSPParameterRecord.h"

#include <array>
#include <cstdint>

// The stereo placer's 26 parameters: their range records and value laws.
namespace LRKStereoPlacerParams
{
inline constexpr uint32_t parameterCount = 26;

enum Index : uint32_t
{
    power = 0,               // "power": on/off, not read by the processing
    panPosition = 1,         // "mp": -100 full left .. 100 full right, percent
    levelOn = 2,             // "lpoo"
    levelAmount = 3,         // "lpa": percent
    levelReversed = 4,       // "lpf"
    levelMode = 5,           // "lpm": 0 one gain pair, 1 each input channel placed on its own
    delayOn = 6,             // "dpoo"
    delayAmount = 7,         // "dpa": percent
    delayReversed = 8,       // "dpf"
    delayScale = 9,          // "dpm": 0..5 give x1, 2, 4, 8, 16, 32
    spectralOn = 10,         // "spoo"
    spectralAmount = 11,     // "spa": percent
    spectralReversed = 12,   // "spf"
    phaseOn = 13,            // "ppoo"
    phaseAmount = 14,        // "ppa": percent
    phaseReversed = 15,      // "ppf"
    phaseMultiplier = 16,    // "ppm": 0 gives x1, 1 gives x2
    leftTrim = 17,           // "lt": dB
    rightTrim = 18,          // "rt": dB
    leftPolarity = 19,       // "lph": 1 inverts
    rightPolarity = 20,      // "rph"
    swapChannels = 21,       // "flp"
    panLaw = 22,             // "lpl": 0..4
    volumeCompensation = 23, // "lpvc"
    panGlideTime = 24,       // "pgt": ms
    stereoWidth = 25         // "sw": percent
};

// Range records in index order. The record's fine step is the placer's (step, scale) pair; of
// its three flag bytes the second means "no special snapping".
const std::array<LRKDSPParameterSpec, parameterCount>& table();

// x rounded to step / scale of the record, with the significant-digit and finer-below-10
// adjustments; float arithmetic. An index outside the table gives x.
float snapToStep(uint32_t index, float x);
// snapToStep clamped to the record's range (a positive divisor narrows it). NaN gives the
// default; an index outside the table gives x.
float constrain(uint32_t index, float x);
// Plain value to [0, 1]; an index above 25 gives 0.
float toNormalised(uint32_t index, float x);
} // namespace LRKStereoPlacerParams
