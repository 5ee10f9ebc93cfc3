#pragma once

// Polynomial evaluators of a fractional read. Each takes the fraction x and its points y[0..P);
// the interval runs from y[before] at x = 0 to y[before + 1] at x = 1.
namespace LRKInterpolators
{
#include "dsp/interpolation/LRKInterpolatorForms.inl"

// 2 points, before 0.
inline double linear(double x, const double* y) { return linearForm(x, y); }

// 6 points, before 2: the quintic through y2 and y3 whose first and second derivatives at both
// ends are the five-point central differences. Reproduces polynomials up to degree 4.
inline double quintic6(double x, const double* y) { return quintic6Form(x, y); }

// 6 points, before 2: 6-point 5th-order polynomial optimised for twice-oversampled input
// (O. Niemitalo, "Polynomial Interpolators for High-Quality Resampling of Oversampled Audio",
// z-form). It does not pass exactly through the points.
inline double optimal2x6(double x, const double* y) { return optimal2x6Form(x, y); }

// 8 points, before 3: the quintic through y3 and y4 whose end derivatives are seven-point
// stencils over 7736. Those stencils are exact for straight lines only, so the evaluator
// reproduces polynomials up to degree 1.
inline double quintic8(double x, const double* y) { return quintic8Form(x, y); }

// 8 points, before 3: the 7th-degree Lagrange polynomial through x = -3 .. 4, in powers of x over
// the common denominator 7! = 5040. Reproduces polynomials up to degree 7.
inline double lagrange8(double x, const double* y) { return lagrange8Form(x, y); }
} // namespace LRKInterpolators
