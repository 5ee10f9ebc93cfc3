#pragma once

#include "vector/LRKSIMD.h"

// The 128-bit back-end: 4 floats or 2 doubles per register, 16-byte alignment. Needs SSE4.1
// (rounding with an explicit mode, variable blends, 32-bit integer multiply) and SSE3.
//
// Every kernel runs a main loop of a fixed number of elements per step (aligned or unaligned copy,
// chosen by one test of all its pointers) and computes the rest element by element; the step, the
// order of sums and the formula of the remainder are fixed per kernel, so results are the same from
// run to run and from machine to machine (no reciprocal estimates anywhere).
//
// Stateless and re-entrant; any thread. The sources in vector/sse41/ are compiled with -msse4.1 and
// share no inline code with the baseline library (their helpers have internal linkage).
class LRKSSE41 final : public LRKSIMD
{
public:
    LRKSSE41() = default;
    ~LRKSSE41() override;

    // Every kernel of the interface.
#include "vector/LRKSIMDOverrides.inc"
};
