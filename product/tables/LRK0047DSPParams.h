#pragma once

#include "records/LRKDSPParameterRecord.h"
#include "records/LRKParameterStep.h"

#include <span>

// Range records of the 69 parameters and the laws between plain and normalised values.
// Every function is pure, allocation-free and lock-free: safe on the audio thread.
namespace LRK0047Params
{
inline constexpr unsigned parameterCount = 69;

// Step modes of the step functions; the core, the engine and the editor always use fine.
inline constexpr int stepModeFine = 0;
inline constexpr int stepModeStandard = 1;
inline constexpr int stepModeCoarse = 2;

// The 69 range records, in parameter index order.
std::span<const LRKDSPParameterSpec, parameterCount> dspParameterSpecs();

// Look-ups; 0 for an index above 68.
float defaultValue(unsigned index);
float minValue(unsigned index);
float maxValue(unsigned index);

// The parameter's plain -> normalised law. Not clamped: values outside the range give results
// outside 0..1, or NaN below the domain of the logarithmic laws. 0 for an index above 68.
float toNormalised(unsigned index, float plain);

// The normalised -> plain law alone, no snapping or clamping (displays that follow a value
// outside 0..1). 0 for an index above 68.
float fromNormalisedUnclamped(unsigned index, float normalised);

// The inverse law followed by constrain. The normalised value is held to 0..1 first, so
// infinities and values past a rational law's pole give a bound; NaN gives the default.
float fromNormalised(unsigned index, float normalised);

// Rounds to the fine step at this value. A non-finite value is returned unchanged.
float snapToStep(unsigned index, float plain);

// Snaps to the fine step and clamps to the range. NaN gives the default; a value far outside
// the range (or infinite) gives the nearer bound.
float constrain(unsigned index, float plain);
} // namespace LRK0047Params

// Step functions of the controls, which choose the step mode from modifiers and preferences.
// In mode 0 they behave exactly like the functions above.
LRKParameterStep controlParameterStep(unsigned index, float plain, int mode);
float controlSnapAndClampParameter(unsigned index, float plain, int mode);
float controlDenormaliseParameter(unsigned index, float normalised);
float controlNormaliseParameter(unsigned index, float plain);

// Tempo multiplier of a TempoMultiplierDiscrete choice 0..4; 0 for other choices or indices.
float controlChoiceMultiplier(unsigned index, int choice);
