#pragma once

// Polynomial evaluators of a fractional read. Each takes the fraction x and its points y[0..P);
// the interval runs from y[before] at x = 0 to y[before + 1] at x = 1.
namespace LRKInterpolators
{
// 2 points, before 0.
inline double linear(double x, const double* y) { return y[0] + (y[1] - y[0]) * x; }

// 6 points, before 2: the quintic through y2 and y3 whose first and second derivatives at both
// ends are the five-point central differences. Reproduces polynomials up to degree 4.
inline double quintic6(double x, const double* y)
{
    const double c1 = 2.0 * y[0] - 16.0 * y[1] + 16.0 * y[3] - 2.0 * y[4];
    const double c2 = -y[0] + 16.0 * y[1] - 30.0 * y[2] + 16.0 * y[3] - y[4];
    const double c3 = -9.0 * y[0] + 39.0 * y[1] - 70.0 * y[2] + 66.0 * y[3] - 33.0 * y[4] + 7.0 * y[5];
    const double c4 = 13.0 * y[0] - 64.0 * y[1] + 126.0 * y[2] - 124.0 * y[3] + 61.0 * y[4] - 12.0 * y[5];
    const double c5 = -5.0 * y[0] + 25.0 * y[1] - 50.0 * y[2] + 50.0 * y[3] - 25.0 * y[4] + 5.0 * y[5];
    return y[2] + x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * c5)))) / 24.0;
}

// 6 points, before 2: 6-point 5th-order polynomial optimised for twice-oversampled input
// (O. Niemitalo, "Polynomial Interpolators for High-Quality Resampling of Oversampled Audio",
// z-form). It does not pass exactly through the points.
inline double optimal2x6(double x, const double* y)
{
    const double z = x - 0.5;
    const double even1 = y[3] + y[2], odd1 = y[3] - y[2];
    const double even2 = y[4] + y[1], odd2 = y[4] - y[1];
    const double even3 = y[5] + y[0], odd3 = y[5] - y[0];
    const double c0 = 0.40513396007145713 * even1 + 0.09251794438424393 * even2 + 0.0023480660357067 * even3;
    const double c1 = 0.2834280633890669 * odd1 + 0.217032770240549 * odd2 + 0.01309294748731515 * odd3;
    const double c2 = -0.19133768254035194 * even1 + 0.16187844487943592 * even2 + 0.02946017143111912 * even3;
    const double c3 = -0.16471626190554542 * odd1 - 0.00154547203542499 * odd2 + 0.03399271444851909 * odd3;
    const double c4 = 0.03845798729588149 * even1 - 0.05712936104242644 * even2 + 0.0186675092992107 * even3;
    const double c5 = 0.04317950185225609 * odd1 - 0.01802814255926417 * odd2 + 0.00152170021558204 * odd3;
    return c0 + z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * c5))));
}

// 8 points, before 3: the quintic through y3 and y4 whose end derivatives are seven-point
// stencils over 7736. Those stencils are exact for straight lines only, so the evaluator
// reproduces polynomials up to degree 1.
inline double quintic8(double x, const double* y)
{
    const double c1 = -1078.0 * y[0] + 4532.0 * y[1] - 13566.0 * y[2] + 13566.0 * y[4] - 4532.0 * y[5] + 1078.0 * y[6];
    const double c2 = 2171.0 * y[0] - 5102.0 * y[1] + 17169.0 * y[2] - 28476.0 * y[3] + 17169.0 * y[4] - 5102.0 * y[5] +
                      2171.0 * y[6];
    const double c3 = -45.0 * y[0] - 5403.0 * y[1] + 6659.0 * y[2] + 2141.0 * y[3] - 6659.0 * y[4] + 5403.0 * y[5] +
                      45.0 * y[6] - 2141.0 * y[7];
    const double c4 = -2111.0 * y[0] + 9062.0 * y[1] - 15093.0 * y[2] + 17352.0 * y[3] - 15093.0 * y[4] +
                      9062.0 * y[5] - 6383.0 * y[6] + 3204.0 * y[7];
    const double c5 = 1063.0 * y[0] - 3089.0 * y[1] + 4831.0 * y[2] - 6489.0 * y[3] + 6489.0 * y[4] - 4831.0 * y[5] +
                      3089.0 * y[6] - 1063.0 * y[7];
    return y[3] + x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * c5)))) / 15472.0;
}

// 8 points, before 3: the 7th-degree Lagrange polynomial through x = -3 .. 4, in powers of x over
// the common denominator 7! = 5040. Reproduces polynomials up to degree 7.
inline double lagrange8(double x, const double* y)
{
    const double c1 = -48.0 * y[0] + 504.0 * y[1] - 3024.0 * y[2] - 1260.0 * y[3] + 5040.0 * y[4] - 1512.0 * y[5] +
                      336.0 * y[6] - 36.0 * y[7];
    const double c2 =
        28.0 * y[0] - 378.0 * y[1] + 3780.0 * y[2] - 6860.0 * y[3] + 3780.0 * y[4] - 378.0 * y[5] + 28.0 * y[6];
    const double c3 = 56.0 * y[0] - 497.0 * y[1] + 336.0 * y[2] + 1715.0 * y[3] - 3080.0 * y[4] + 1869.0 * y[5] -
                      448.0 * y[6] + 49.0 * y[7];
    const double c4 =
        -35.0 * y[0] + 420.0 * y[1] - 1365.0 * y[2] + 1960.0 * y[3] - 1365.0 * y[4] + 420.0 * y[5] - 35.0 * y[6];
    const double c5 = -7.0 * y[0] - 14.0 * y[1] + 189.0 * y[2] - 490.0 * y[3] + 595.0 * y[4] - 378.0 * y[5] +
                      119.0 * y[6] - 14.0 * y[7];
    const double c6 = 7.0 * y[0] - 42.0 * y[1] + 105.0 * y[2] - 140.0 * y[3] + 105.0 * y[4] - 42.0 * y[5] + 7.0 * y[6];
    const double c7 = -y[0] + 7.0 * y[1] - 21.0 * y[2] + 35.0 * y[3] - 35.0 * y[4] + 21.0 * y[5] - 7.0 * y[6] + y[7];
    return y[3] + x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * (c5 + x * (c6 + x * c7)))))) / 5040.0;
}
} // namespace LRKInterpolators
