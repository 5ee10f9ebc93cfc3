#pragma once

#include <cstdint>

// The soft limiter's two-channel loop per instruction set: the baseline (SSE2) one frame per
// vector pass, the AVX one (built with -mavx, product/CMakeLists.txt) four frames a pass;
// LRK0047SoftLimiter takes the AVX one where the processor has it. Both give the bits of the
// one-channel loop. Audio thread.
namespace LRK0047SoftLimiterLanes
{
using PairPath = void (*)(double* x0, double* x1, uint32_t n, double& state0, double& state1, double attack,
                          double release);
void limitPairSse2(double* x0, double* x1, uint32_t n, double& state0, double& state1, double attack, double release);
void limitPairAvx(double* x0, double* x1, uint32_t n, double& state0, double& state1, double attack, double release);
bool hasAvx();
} // namespace LRK0047SoftLimiterLanes
