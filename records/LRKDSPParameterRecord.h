#pragma once

#include "records/LRKParameterStep.h"

#include <cstdint>

// Constant range record of one DSP parameter: range, default, the three steps of the step
// modes (0 fine, 1 standard, 2 coarse) and the flags that adjust a step to the value.
// Tables of it are constant data, so it holds no owning members.
struct LRKDSPParameterSpec
{
    int32_t index = 0;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.0f;
    LRKParameterStep stepFine;           // mode 0, also the rounding of the core and the engine
    LRKParameterStep stepCoarse;         // mode 2
    LRKParameterStep stepStandard;       // mode 1
    uint8_t significantDigits = 0;       // steps grow to keep three significant digits
    uint8_t coarseSignificantDigits = 0; // the same growth in modes 1 and 2 only
    uint8_t finerBelowTen = 0;           // ten times finer below |10|, except in mode 2
    uint8_t reserved0 = 0;
    float divisor = -1.0f; // not above 0: none; positive narrows the clamping bounds
    const char* key = "";
    uint8_t refineBelowOne = 0;     // modes 1 and 2 refine below |1|
    uint8_t powerOfTwoCoarse = 0;   // modes 1 and 2 step by the nearest power of two
    uint8_t refineBelowOneTime = 0; // acts as refineBelowOne
    uint8_t reserved1[5] = {};
};

static_assert(sizeof(void*) != 8 || sizeof(LRKDSPParameterSpec) == 64, "range records are 64 bytes on 64-bit targets");
