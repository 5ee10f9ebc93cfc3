#pragma once

#include <cstdint>

// The soft limiter's two-channel loop built for AVX (product/CMakeLists.txt), two frames' gains
// per vector pass; LRK0047SoftLimiter calls it only where the processor has AVX. Same bits as
// the baseline loop. Audio thread.
namespace LRK0047SoftLimiterLanes
{
void limitPairAvx(double* x0, double* x1, uint32_t n, double& state0, double& state1, double attack, double release);
} // namespace LRK0047SoftLimiterLanes
