#pragma once

#include "vector/LRKSIMD.h"

// The 256-bit back-end without fused multiply-add: 8 floats or 4 doubles per register, 32-byte
// alignment, integer work in 128-bit registers. Needs AVX with operating-system support.
//
// Every kernel runs a main loop of a fixed number of elements per step (aligned or unaligned copy,
// chosen by one test of all its pointers) and computes the rest element by element; the step, the
// order of sums and the formula of the remainder are fixed per kernel, so results are the same from
// run to run and from machine to machine (no reciprocal estimates anywhere). Every product followed
// by a sum is rounded before the sum.
//
// Stateless and re-entrant; any thread. The sources in vector/avx/ are compiled with -mavx and
// share no inline code with other back-ends (their helpers have internal linkage).
class LRKAVX final : public LRKSIMD
{
public:
    LRKAVX() = default;
    ~LRKAVX() override;

    // Every kernel of the interface.
#include "vector/LRKSIMDOverrides.inc"
};
