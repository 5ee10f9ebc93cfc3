// The evaluators' arithmetic, for one double or a vector of doubles (GCC vector extensions, a
// scalar operand broadcast), so that every lane of a vector evaluation performs exactly the scalar
// steps. Included by LRKInterpolators.h and, inside an unnamed namespace, by the block drivers of
// each instruction set; no includes, no namespace.

template <typename V>
inline V linearForm(V x, const V* y)
{
    return y[0] + (y[1] - y[0]) * x;
}

template <typename V>
inline V quintic6Form(V x, const V* y)
{
    const V c1 = 2.0 * y[0] - 16.0 * y[1] + 16.0 * y[3] - 2.0 * y[4];
    const V c2 = -y[0] + 16.0 * y[1] - 30.0 * y[2] + 16.0 * y[3] - y[4];
    const V c3 = -9.0 * y[0] + 39.0 * y[1] - 70.0 * y[2] + 66.0 * y[3] - 33.0 * y[4] + 7.0 * y[5];
    const V c4 = 13.0 * y[0] - 64.0 * y[1] + 126.0 * y[2] - 124.0 * y[3] + 61.0 * y[4] - 12.0 * y[5];
    const V c5 = -5.0 * y[0] + 25.0 * y[1] - 50.0 * y[2] + 50.0 * y[3] - 25.0 * y[4] + 5.0 * y[5];
    return y[2] + x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * c5)))) / 24.0;
}

template <typename V>
inline V optimal2x6Form(V x, const V* y)
{
    const V z = x - 0.5;
    const V even1 = y[3] + y[2], odd1 = y[3] - y[2];
    const V even2 = y[4] + y[1], odd2 = y[4] - y[1];
    const V even3 = y[5] + y[0], odd3 = y[5] - y[0];
    const V c0 = 0.40513396007145713 * even1 + 0.09251794438424393 * even2 + 0.0023480660357067 * even3;
    const V c1 = 0.2834280633890669 * odd1 + 0.217032770240549 * odd2 + 0.01309294748731515 * odd3;
    const V c2 = -0.19133768254035194 * even1 + 0.16187844487943592 * even2 + 0.02946017143111912 * even3;
    const V c3 = -0.16471626190554542 * odd1 - 0.00154547203542499 * odd2 + 0.03399271444851909 * odd3;
    const V c4 = 0.03845798729588149 * even1 - 0.05712936104242644 * even2 + 0.0186675092992107 * even3;
    const V c5 = 0.04317950185225609 * odd1 - 0.01802814255926417 * odd2 + 0.00152170021558204 * odd3;
    return c0 + z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * c5))));
}

template <typename V>
inline V quintic8Form(V x, const V* y)
{
    const V c1 = -1078.0 * y[0] + 4532.0 * y[1] - 13566.0 * y[2] + 13566.0 * y[4] - 4532.0 * y[5] + 1078.0 * y[6];
    const V c2 = 2171.0 * y[0] - 5102.0 * y[1] + 17169.0 * y[2] - 28476.0 * y[3] + 17169.0 * y[4] - 5102.0 * y[5] +
                 2171.0 * y[6];
    const V c3 = -45.0 * y[0] - 5403.0 * y[1] + 6659.0 * y[2] + 2141.0 * y[3] - 6659.0 * y[4] + 5403.0 * y[5] +
                 45.0 * y[6] - 2141.0 * y[7];
    const V c4 = -2111.0 * y[0] + 9062.0 * y[1] - 15093.0 * y[2] + 17352.0 * y[3] - 15093.0 * y[4] + 9062.0 * y[5] -
                 6383.0 * y[6] + 3204.0 * y[7];
    const V c5 = 1063.0 * y[0] - 3089.0 * y[1] + 4831.0 * y[2] - 6489.0 * y[3] + 6489.0 * y[4] - 4831.0 * y[5] +
                 3089.0 * y[6] - 1063.0 * y[7];
    return y[3] + x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * c5)))) / 15472.0;
}

template <typename V>
inline V lagrange8Form(V x, const V* y)
{
    const V c1 = -48.0 * y[0] + 504.0 * y[1] - 3024.0 * y[2] - 1260.0 * y[3] + 5040.0 * y[4] - 1512.0 * y[5] +
                 336.0 * y[6] - 36.0 * y[7];
    const V c2 =
        28.0 * y[0] - 378.0 * y[1] + 3780.0 * y[2] - 6860.0 * y[3] + 3780.0 * y[4] - 378.0 * y[5] + 28.0 * y[6];
    const V c3 = 56.0 * y[0] - 497.0 * y[1] + 336.0 * y[2] + 1715.0 * y[3] - 3080.0 * y[4] + 1869.0 * y[5] -
                 448.0 * y[6] + 49.0 * y[7];
    const V c4 =
        -35.0 * y[0] + 420.0 * y[1] - 1365.0 * y[2] + 1960.0 * y[3] - 1365.0 * y[4] + 420.0 * y[5] - 35.0 * y[6];
    const V c5 = -7.0 * y[0] - 14.0 * y[1] + 189.0 * y[2] - 490.0 * y[3] + 595.0 * y[4] - 378.0 * y[5] + 119.0 * y[6] -
                 14.0 * y[7];
    const V c6 = 7.0 * y[0] - 42.0 * y[1] + 105.0 * y[2] - 140.0 * y[3] + 105.0 * y[4] - 42.0 * y[5] + 7.0 * y[6];
    const V c7 = -y[0] + 7.0 * y[1] - 21.0 * y[2] + 35.0 * y[3] - 35.0 * y[4] + 21.0 * y[5] - 7.0 * y[6] + y[7];
    return y[3] + x * (c1 + x * (c2 + x * (c3 + x * (c4 + x * (c5 + x * (c6 + x * c7)))))) / 5040.0;
}
