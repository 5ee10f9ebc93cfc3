#pragma once

#include <cstdint>

// Constants shared by the placer's stages.
namespace LRKStereoPlacerConstants
{
inline constexpr double halfPi = 1.5707963267948966;
inline constexpr double twoPi = 6.283185307179586;
// Head radius over the speed of sound, 0.0875 m / 344 m/s, in seconds.
inline constexpr double headDelaySeconds = 0.00025436046511627907;
// Read position of the delay ring behind the newest block: the six-point reader's newest tap
// (3 after its position) stays inside the block just written.
inline constexpr uint32_t delayReadOffset = 3;
// The phase cue's dry delay P is at most this many samples.
inline constexpr uint32_t maximumDryDelay = 16;
// Frames the delay cue keeps while it rests and its ring is not written.
inline constexpr uint32_t restingDelayFrames = 16;
} // namespace LRKStereoPlacerConstants
