#pragma once

#include <juce_core/juce_core.h>

// Numbers written for addresses and reports: always in the classic locale ("." for the decimal
// point, no grouping), whatever locale the host process has set. juce::String (double) writes
// through a stream of the global C++ locale, so a host that sets a comma-decimal locale would
// turn 0.5 into "0,5".
namespace QRBNumberText
{
// As a default-formatted stream writes a double: at most 6 significant digits, no trailing
// zeros, exponent form for very large or small magnitudes (500, 0.5, 0.333333, 1e-05, 1e+06).
juce::String general(double value);

// Exactly `decimals` digits after the point (0 to 60; others are held to that range), rounded
// to nearest.
juce::String fixed(double value, int decimals);
} // namespace QRBNumberText
