#pragma once

#include <cstdint>
#include <vector>

// One second-order section, (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2), not normalised.
struct LRKBiquadSection
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a0 = 1.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// The designer writes sections from the front; the list's size is the most it may write.
using LRKBiquadSectionList = std::vector<LRKBiquadSection>;

// Filter types of the section designer.
namespace LRKFilterType
{
enum : int32_t
{
    butterworthLowPass = 0, // order N: floor(N/2) biquads, plus one first-order section for odd N
    butterworthHighPass = 1,
    linkwitzRileyLowPass = 2, // order N: the Butterworth of order N/2 twice (a Q 0.5 biquad for N = 2)
    linkwitzRileyHighPass = 3,
    lowShelf = 4, // Q is the shelf slope S
    highShelf = 5,
    peaking = 6,
    bandPass = 7,          // peak gain 10^(g/20)
    firstOrderAllPass = 8, // no pre-warping
    gainOnly = 9,
    lowPass = 10,
    highPass = 11,
    notch = 12,
    none = 13 // and above: no section
};
} // namespace LRKFilterType
