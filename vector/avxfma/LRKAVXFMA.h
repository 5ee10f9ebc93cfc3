#pragma once

#include "vector/LRKSIMD.h"

// The 256-bit back-end with fused multiply-add: as LRKAVX (8 floats or 4 doubles per register,
// 32-byte alignment, integer work in 128-bit registers), except that the main loops of the kernels
// whose arithmetic is a product followed by a sum fuse the two (one rounding). Needs AVX and FMA3.
//
// Every kernel runs a main loop of a fixed number of elements per step (aligned or unaligned copy,
// chosen by one test of all its pointers) and computes the rest element by element; the step, the
// order of sums and the formula of the remainder are fixed per kernel, so results are the same from
// run to run and from machine to machine (no reciprocal estimates anywhere). Remainders never fuse,
// so below one step the results equal LRKAVX's; the kernels without products and sums are built from
// the same source as LRKAVX's and give the same bits.
//
// Stateless and re-entrant; any thread. The sources in vector/avxfma/ are compiled with -mavx -mfma
// and share no inline code with other back-ends (their helpers have internal linkage).
class LRKAVXFMA final : public LRKSIMD
{
public:
    LRKAVXFMA() = default;
    ~LRKAVXFMA() override;

    // Every kernel of the interface.
#include "vector/LRKSIMDOverrides.inc"
};
