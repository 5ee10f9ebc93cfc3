#pragma once

#include <cmath>

// One-line scalar functions that the vector kernels call on the elements after their last full
// vector step. Pure, safe on any thread.
//
// Baseline x86-64 code only: a source compiled with wider instruction-set flags (vector/sse41,
// vector/avx*, ...) must not include this header, since the linker keeps one copy of each inline
// function for the whole program and could pick the one built with those flags. The back-ends keep
// private copies of these helpers instead.

// The largest whole number not above x.
inline double scalarFloor(double x) { return std::floor(x); }

// Natural logarithm, IEEE results for 0 (-inf), negatives (NaN) and +inf.
inline double scalarLog(double x) { return std::log(x); }

// x rounded to the nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
inline double scalarRound(double x) { return std::round(x); }

inline double scalarSquare(double x) { return x * x; }

// x * x in single precision.
inline float scalarSquareFloat(float x) { return x * x; }

// |x| with the sign bit cleared (-0 -> +0, a NaN stays a NaN).
inline double scalarAbs(double x) { return std::fabs(x); }
