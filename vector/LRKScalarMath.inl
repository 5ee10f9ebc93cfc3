// The scalar helpers that the vector kernels call on the elements after their last whole vector
// step, and the float and double overloads the kernel templates use. Pure functions of their
// arguments, safe on any thread.
//
// Compiler built-ins stand in for <cmath>, whose inline functions have external linkage: the linker
// keeps one copy of each for the whole program and could hand one compiled with wider
// instruction-set flags to baseline code. This file is therefore included inside the internal
// namespace of every back-end, so that each instruction set compiles its own copy with internal
// linkage, and by vector/LRKScalarMath.h for baseline code.

// The largest whole number not above x.
inline double scalarFloor(double x) { return __builtin_floor(x); }

// Natural logarithm (the C library's log), IEEE results for 0 (-inf), negatives (NaN) and +inf.
inline double scalarLog(double x) { return __builtin_log(x); }

// x rounded to the nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
inline double scalarRound(double x) { return __builtin_round(x); }

inline double scalarSquare(double x) { return x * x; }

// x * x in single precision.
inline float scalarSquareFloat(float x) { return x * x; }

// |x| with the sign bit cleared (-0 -> +0, a NaN stays a NaN).
inline double scalarAbs(double x) { return __builtin_fabs(x); }

// ---- Overloads for the kernel templates: float through the standard functions, double through
// the helpers above ----

inline float floorOf(float x) { return __builtin_floorf(x); }
inline double floorOf(double x) { return scalarFloor(x); }
inline float truncOf(float x) { return __builtin_truncf(x); }
inline double truncOf(double x) { return __builtin_trunc(x); }
// Halves away from zero.
inline float roundAwayOf(float x) { return __builtin_roundf(x); }
inline double roundAwayOf(double x) { return scalarRound(x); }
inline float absOf(float x) { return __builtin_fabsf(x); }
inline double absOf(double x) { return scalarAbs(x); }
inline float squareOf(float x) { return scalarSquareFloat(x); }
inline double squareOf(double x) { return scalarSquare(x); }
// The magnitude of m with the sign of s.
inline float copySignOf(float m, float s) { return __builtin_copysignf(m, s); }
inline double copySignOf(double m, double s) { return __builtin_copysign(m, s); }
inline bool isNaN(float x) { return x != x; }
inline bool isNaN(double x) { return x != x; }
// x with its sign bit flipped, NaN included.
inline float flipSign(float x) { return -x; }
inline double flipSign(double x) { return -x; }
