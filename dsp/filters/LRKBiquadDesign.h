#pragma once

#include "dsp/filters/LRKBiquadSection.h"

#include <cstdint>

namespace LRKBiquadDesign
{
// Designs type at (sampleRateHz, frequencyHz, gainDb, q, order) into sections from the front of
// the list and returns how many it wrote. order is truncated toward zero where a whole number is
// needed; invert negates the numerator of the first section. Never writes past the list's size:
// a design that needs more sections is cut short there. Any thread; allocates nothing.
uint32_t computeCoefficients(LRKBiquadSectionList& sections, double sampleRateHz, double frequencyHz, double gainDb,
                             double q, double order, int32_t type, bool invert);

// A non-negative whole order from a real one: truncated, NaN and negatives give 0, and the
// result is held at 1024 (far more sections than any filter holds).
uint32_t wholeOrder(double order);
} // namespace LRKBiquadDesign
