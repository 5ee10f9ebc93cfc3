/*
 * Builds the table of test cases for the LRKSIMD kernels and answers queries on it by operation
 * name. Each entry describes a kernel's arrays (element type, role, length as a function of the
 * count, random fill), the ways arrays may share memory, and a call that unpacks an array of
 * untyped pointers into the typed member function. Where rounding or ordering needs it, an entry
 * also carries a function for the size of the summed terms, or its own check of the result. The
 * add functions append the entries for float and then for double, and the finished table is built
 * once and then only read. Array numbers in the aliasings, calls and term functions all refer to
 * positions in the entry's list of arrays, so reordering that list means changing all of them
 * together.
 */
#include "tests/vector/KernelCaseTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <type_traits>

namespace lrk::test
{
// Bytes per element: 8 for f64 and 4 for the rest, which covers both f32 and i32.
size_t elementSize(Elem elem) { return elem == Elem::f64 ? 8 : 4; }

namespace
{
// Only float maps to f32. Any other type counts as f64, so the templates below are meant for float
// and double alone.
template <typename T>
constexpr Elem elemOf = std::is_same_v<T, float> ? Elem::f32 : Elem::f64;

// Appends the type suffix, so "add" becomes "addF32" or "addF64". Callers of kernelCases must use
// the suffixed form.
template <typename T>
std::string named(const std::string& operation)
{
    return operation + (std::is_same_v<T, float> ? "F32" : "F64");
}

// Chooses between the F32 and F64 member function at compile time. The two pointers have different
// types, so a conditional expression could not hold them both; with if constexpr the return type
// follows the branch that is kept.
template <typename T, typename A, typename B>
auto pick(A forFloat, B forDouble)
{
    if constexpr (std::is_same_v<T, float>)
        return forFloat;
    else
        return forDouble;
}

// Reads element k of one array as a T. The pointers carry no type, so T must match the declared
// element type; the i32 arrays must not be read through this with a floating-point T.
template <typename T>
T at(void* const* p, int array, size_t k)
{
    return static_cast<const T*>(p[array])[k];
}

// Values that tend to separate a vector path from a scalar one: NaN and zero of both signs,
// infinities, subnormals (min() / 3 is subnormal, as is denorm_min), the limits of the range, and
// halves whose rounding direction matters. The list has 18 entries, and the draw in numbers() can
// reach at most the first 20 of any list.
template <typename T>
std::vector<T> specialValues()
{
    using L = std::numeric_limits<T>;
    return {L::quiet_NaN(),
            -L::quiet_NaN(),
            T(0),
            -T(0),
            L::infinity(),
            -L::infinity(),
            L::denorm_min(),
            -L::denorm_min(),
            L::min() / 3,
            -L::min() / 3,
            L::max(),
            -L::max(),
            L::min(),
            T(1),
            T(-1),
            T(0.5),
            T(-2.5),
            T(2.5)};
}

// Uniform numbers in [lo, hi], a quarter of them exact multiples of 1/4 (integers, halves, ties);
// the special sets replace two elements in five by one of the allowed special values.
template <typename T>
Fill numbers(T lo = T(-4), T hi = T(4), std::vector<T> allowedSpecials = specialValues<T>())
{
    // The range and the list of specials are captured by value, because the returned function is
    // stored in the table and runs long after numbers() has returned.
    return [=](void* data, size_t n, FillContext& context) {
        T* values = static_cast<T*>(data);
        std::uniform_real_distribution<T> uniform(lo, hi);
        // Bounds are in quarters and rounded inwards, so the exact multiples stay in the range
        // too. For [-1.25, 1.25] they run from -5 to 5; for an upper limit just below 2 the
        // product is just below 8, floor gives 7, and the largest multiple is 1.75.
        std::uniform_int_distribution<int> quarters(static_cast<int>(std::ceil(lo * 4)),
                                                    static_cast<int>(std::floor(hi * 4)));
        std::uniform_int_distribution<int> die(0, 19);
        for (size_t k = 0; k < n; ++k)
        {
            // One roll from 0 to 19 makes both decisions: 0 to 4 picks a quarter multiple (5 in
            // 20), 12 to 19 allows a special value (8 in 20). The ranges don't overlap, so
            // specials replace uniform numbers and leave the share of exact multiples intact.
            const int roll = die(context.rng);
            values[k] = roll < 5 ? static_cast<T>(quarters(context.rng)) / T(4) : uniform(context.rng);
            // An empty list keeps the data ordinary in all value sets, which callers use for
            // coefficients and tables, and it also guards the modulo by the list's size. The
            // second die has 20 faces, so with 18 entries the rolls 18 and 19 wrap round to the
            // first two, which come up twice as often.
            if (context.values != ValueSet::finite && !allowedSpecials.empty() && roll >= 12)
                values[k] = allowedSpecials[static_cast<size_t>(die(context.rng)) % allowedSpecials.size()];
        }
    };
}

// Fills int32 arrays with three extremes in ten elements and small numbers otherwise. It ignores
// the requested value set, so the extremes occur in finite runs as well.
Fill integers()
{
    return [](void* data, size_t n, FillContext& context) {
        int32_t* values = static_cast<int32_t*>(data);
        // Beside the ends of the int32 range, the entries next to 2^24 are odd numbers beyond the
        // point where a float can hold each integer, so converting them to float has to round. The
        // index is a die of ten faces modulo 8, so the first two entries are drawn twice as often
        // as the others.
        static const int32_t extremes[] = {INT32_MAX, INT32_MIN, (1 << 24) + 1, -(1 << 24) - 3, 2000000000, -7, 0, 1};
        std::uniform_int_distribution<int32_t> small(-100000, 100000);
        std::uniform_int_distribution<int> die(0, 9);
        for (size_t k = 0; k < n; ++k)
            values[k] = die(context.rng) < 3 ? extremes[static_cast<size_t>(die(context.rng)) % 8] : small(context.rng);
    };
}

// Length is perCount * count + fixed. An ordinary array uses 1 and 0, interleaved complex data 2
// and 0, and a coefficient array 0 and its own size, which makes it independent of the count the
// harness picks. An output is declared without a fill.
ArrayDecl array(Elem elem, Role role, Fill fill = {}, size_t perCount = 1, size_t fixed = 0)
{
    return {elem, role, [=](uint32_t count) { return perCount * count + fixed; }, std::move(fill)};
}

template <typename T>
ArrayDecl input(Fill fill = numbers<T>(), size_t perCount = 1)
{
    return array(elemOf<T>, Role::in, std::move(fill), perCount);
}

template <typename T>
ArrayDecl output(size_t perCount = 1)
{
    return array(elemOf<T>, Role::out, {}, perCount);
}

template <typename T>
ArrayDecl inOut(Fill fill = numbers<T>(), size_t perCount = 1)
{
    return array(elemOf<T>, Role::inOut, std::move(fill), perCount);
}

// One element whatever the count, because 0 * count + 1 is 1 even for count 0. A reduction
// therefore has somewhere to write its result for empty input.
template <typename T>
ArrayDecl scalarOutput()
{
    return array(elemOf<T>, Role::out, {}, 0, 1);
}

// An element-wise kernel over `inputs` arrays into one output that may be any of the inputs.
template <typename T>
KernelCase elementwise(const std::string& operation, int inputs,
                       std::function<void(LRKSIMD&, void* const*, uint32_t)> call,
                       Tolerance tolerance = Tolerance::bitwise(), std::string scenario = {})
{
    // Inputs take positions 0 to inputs - 1 and the output takes position inputs. The call lambdas
    // passed in depend on this layout: with two inputs they read p[0] and p[1] and write p[2].
    KernelCase entry;
    entry.operation = named<T>(operation);
    entry.scenario = std::move(scenario);
    for (int i = 0; i < inputs; ++i)
        entry.arrays.push_back(input<T>());
    entry.arrays.push_back(output<T>());
    // One aliasing for each input, each with a single pair that puts the output on that input. Two
    // inputs give {2, 0} and {2, 1} as separate cases, not one case with both.
    for (int i = 0; i < inputs; ++i)
        entry.aliasings.push_back({{inputs, i}});
    entry.call = std::move(call);
    entry.tolerance = tolerance;
    return entry;
}

// Scalars for kernels with one scalar operand. Both zeros are present because dividing by them
// gives infinities of opposite sign, and NaN, infinity and the smallest subnormal cover the
// operands where a shortcut such as multiplying by a reciprocal would show.
template <typename T>
std::vector<T> scalarChoices()
{
    using L = std::numeric_limits<T>;
    return {T(1.5), T(-0.75), T(3), T(0), -T(0), L::quiet_NaN(), L::infinity(), L::denorm_min()};
}

// Text for the scenario label. A stream prints negative zero as "-0", so the two zeros get
// different labels; the default precision is six significant digits, so scalars that differ only
// beyond that would share one.
template <typename T>
std::string scalarName(T s)
{
    std::ostringstream text;
    text << s;
    return text.str();
}

// Adds the kernels that compute output element k from element k of their inputs. The local helpers
// differ only in the number of inputs; those for three and four inputs also attach a term
// function, since these kernels add up products.
template <typename T>
void addElementwise(std::vector<KernelCase>& table)
{
    using U = void (LRKSIMD::*)(const T*, T*, uint32_t);
    using B = void (LRKSIMD::*)(const T*, const T*, T*, uint32_t);
    using C = void (LRKSIMD::*)(const T*, const T*, const T*, T*, uint32_t);
    using D = void (LRKSIMD::*)(const T*, const T*, const T*, const T*, T*, uint32_t);
    // The member pointer is copied into the call, as it is a parameter of this helper and would be
    // gone by the time the stored call runs. The other helpers do the same.
    const auto unary = [&](const char* name, U fn, Tolerance tolerance = Tolerance::bitwise()) {
        table.push_back(elementwise<T>(
            name, 1,
            [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
                (s.*fn)(static_cast<const T*>(p[0]), static_cast<T*>(p[1]), n);
            },
            tolerance));
    };
    const auto binary = [&](const char* name, B fn, Tolerance tolerance = Tolerance::bitwise()) {
        table.push_back(elementwise<T>(
            name, 2,
            [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
                (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<T*>(p[2]), n);
            },
            tolerance));
    };
    const auto ternary = [&](const char* name, C fn, std::function<double(void* const*, int, size_t, uint32_t)> terms) {
        table.push_back(elementwise<T>(name, 3, [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<const T*>(p[2]),
                    static_cast<T*>(p[3]), n);
        }));
        // Sets the field on the entry pushed just above, so nothing else may be appended in
        // between.
        table.back().termMagnitude = std::move(terms);
    };
    const auto quaternary = [&](const char* name, D fn) {
        table.push_back(elementwise<T>(name, 4, [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<const T*>(p[2]),
                    static_cast<const T*>(p[3]), static_cast<T*>(p[4]), n);
        }));
        // Adds the sizes of both products and so serves the sum and the difference alike. If a*b
        // and c*d are both 6, their difference is 0 while this gives 12, which is the scale on
        // which the rounding took place.
        table.back().termMagnitude = [](void* const* p, int, size_t k, uint32_t) {
            return std::abs(double(at<T>(p, 0, k) * at<T>(p, 1, k))) +
                   std::abs(double(at<T>(p, 2, k) * at<T>(p, 3, k)));
        };
    };
    // Size of the terms of a*b + c or a*b - c, taken before they can cancel. With a = 2, b = 3 and
    // c = -6 the sum is 0, but the terms amount to 12.
    const auto productPlusC = [](void* const* p, int, size_t k, uint32_t) {
        return std::abs(double(at<T>(p, 0, k) * at<T>(p, 1, k))) + std::abs(double(at<T>(p, 2, k)));
    };
    // Here the sum comes first and is then scaled, so the size of c multiplies both addends: a =
    // 3, b = -3, c = 2 gives (3 + 3) * 2 = 12 although the result is 0.
    const auto sumTimesC = [](void* const* p, int, size_t k, uint32_t) {
        return (std::abs(double(at<T>(p, 0, k))) + std::abs(double(at<T>(p, 1, k)))) * std::abs(double(at<T>(p, 2, k)));
    };

    unary("abs", pick<T>(&LRKSIMD::absF32, &LRKSIMD::absF64), Tolerance::exact());
    unary("floor", pick<T>(&LRKSIMD::floorF32, &LRKSIMD::floorF64));
    unary("fraction", pick<T>(&LRKSIMD::fractionF32, &LRKSIMD::fractionF64));
    unary("negate", pick<T>(&LRKSIMD::negateF32, &LRKSIMD::negateF64), Tolerance::exact());
    unary("reciprocal", pick<T>(&LRKSIMD::reciprocalF32, &LRKSIMD::reciprocalF64));
    unary("square", pick<T>(&LRKSIMD::squareF32, &LRKSIMD::squareF64));
    unary("unitTriangle", pick<T>(&LRKSIMD::unitTriangleF32, &LRKSIMD::unitTriangleF64));

    binary("add", pick<T>(&LRKSIMD::addF32, &LRKSIMD::addF64));
    binary("copySign", pick<T>(&LRKSIMD::copySignF32, &LRKSIMD::copySignF64), Tolerance::exact());
    binary("divide", pick<T>(&LRKSIMD::divideF32, &LRKSIMD::divideF64));
    binary("max", pick<T>(&LRKSIMD::maxF32, &LRKSIMD::maxF64));
    binary("maxMagnitude", pick<T>(&LRKSIMD::maxMagnitudeF32, &LRKSIMD::maxMagnitudeF64));
    binary("multiply", pick<T>(&LRKSIMD::multiplyF32, &LRKSIMD::multiplyF64));
    binary("subtract", pick<T>(&LRKSIMD::subtractF32, &LRKSIMD::subtractF64));

    ternary("addMultiply", pick<T>(&LRKSIMD::addMultiplyF32, &LRKSIMD::addMultiplyF64), sumTimesC);
    ternary("subtractMultiply", pick<T>(&LRKSIMD::subtractMultiplyF32, &LRKSIMD::subtractMultiplyF64), sumTimesC);
    ternary("multiplyAdd", pick<T>(&LRKSIMD::multiplyAddF32, &LRKSIMD::multiplyAddF64), productPlusC);
    ternary("multiplySubtract", pick<T>(&LRKSIMD::multiplySubtractF32, &LRKSIMD::multiplySubtractF64), productPlusC);
    // A pure product has no cancelling terms, so its own size is the measure. It is formed in
    // double, where three float factors can't overflow.
    ternary("multiply3", pick<T>(&LRKSIMD::multiply3F32, &LRKSIMD::multiply3F64),
            [](void* const* p, int, size_t k, uint32_t) {
                return std::abs(double(at<T>(p, 0, k)) * double(at<T>(p, 1, k)) * double(at<T>(p, 2, k)));
            });
    // Counts a*t, b and b*t separately, as the last two can cancel. For a = b = 4 and t = 0.5 this
    // gives 2 + 4 + 2 = 8, twice the interpolated value.
    ternary("lerp", pick<T>(&LRKSIMD::lerpF32, &LRKSIMD::lerpF64), [](void* const* p, int, size_t k, uint32_t) {
        const double a = at<T>(p, 0, k), b = at<T>(p, 1, k), t = at<T>(p, 2, k);
        return std::abs(a * t) + std::abs(b) + std::abs(b * t);
    });

    quaternary("multiplyMultiplyAdd", pick<T>(&LRKSIMD::multiplyMultiplyAddF32, &LRKSIMD::multiplyMultiplyAddF64));
    quaternary("multiplyMultiplySubtract",
               pick<T>(&LRKSIMD::multiplyMultiplySubtractF32, &LRKSIMD::multiplyMultiplySubtractF64));

    // dst = src op dst; src may be dst itself.
    using InPlace = void (LRKSIMD::*)(const T*, T*, uint32_t);
    for (const auto& [name, fn] :
         {std::pair<const char*, InPlace>{"addInPlace", pick<T>(&LRKSIMD::addInPlaceF32, &LRKSIMD::addInPlaceF64)},
          std::pair<const char*, InPlace>{"multiplyInPlace",
                                          pick<T>(&LRKSIMD::multiplyInPlaceF32, &LRKSIMD::multiplyInPlaceF64)}})
    {
        KernelCase entry;
        entry.operation = named<T>(name);
        entry.arrays = {input<T>(), inOut<T>()};
        // The inner pair puts array 0, the source, on array 1, the destination. The destination is
        // both read and written, hence its inOut role above.
        entry.aliasings = {{{0, 1}}};
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<T*>(p[1]), n);
        };
        table.push_back(std::move(entry));
    }
    {
        // With a single array there is nothing to alias, so the entry has no aliasings.
        KernelCase entry;
        entry.operation = named<T>("squareInPlace");
        entry.arrays = {inOut<T>()};
        const auto fn = pick<T>(&LRKSIMD::squareInPlaceF32, &LRKSIMD::squareInPlaceF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) { (s.*fn)(static_cast<T*>(p[0]), n); };
        table.push_back(std::move(entry));
    }
}

// Adds the kernels that take scalars beside their arrays. Each scalar or set of scalars becomes an
// entry of its own, with the values in the scenario, so one operation name covers many entries.
template <typename T>
void addScalarOperand(std::vector<KernelCase>& table)
{
    using InS = void (LRKSIMD::*)(const T*, T, T*, uint32_t);
    const std::pair<const char*, InS> inScalar[] = {
        {"addScalar", pick<T>(&LRKSIMD::addScalarF32, &LRKSIMD::addScalarF64)},
        {"multiplyScalar", pick<T>(&LRKSIMD::multiplyScalarF32, &LRKSIMD::multiplyScalarF64)},
        {"divideByScalar", pick<T>(&LRKSIMD::divideByScalarF32, &LRKSIMD::divideByScalarF64)},
        {"maxScalar", pick<T>(&LRKSIMD::maxScalarF32, &LRKSIMD::maxScalarF64)},
    };
    for (const auto& [name, fn] : inScalar)
        for (const T s : scalarChoices<T>())
            table.push_back(elementwise<T>(
                name, 1,
                [fn = fn, s](LRKSIMD& simd, void* const* p, uint32_t n) {
                    (simd.*fn)(static_cast<const T*>(p[0]), s, static_cast<T*>(p[1]), n);
                },
                Tolerance::bitwise(), "s=" + scalarName(s)));
    // Kept apart from the list above because the scalar is the dividend and comes first in the
    // argument list, which gives the function a different type.
    const auto scalarDivide = pick<T>(&LRKSIMD::scalarDivideF32, &LRKSIMD::scalarDivideF64);
    for (const T s : scalarChoices<T>())
        table.push_back(elementwise<T>(
            "scalarDivide", 1,
            [scalarDivide, s](LRKSIMD& simd, void* const* p, uint32_t n) {
                (simd.*scalarDivide)(s, static_cast<const T*>(p[0]), static_cast<T*>(p[1]), n);
            },
            Tolerance::bitwise(), "s=" + scalarName(s)));

    // Two scalar parameters.
    using InSS = void (LRKSIMD::*)(const T*, T, T, T*, uint32_t);
    const T nan = std::numeric_limits<T>::quiet_NaN();
    // Each family lists its own scalar pairs, since the useful edge cases differ. The clip pairs
    // include a first bound above the second (2 and 1) and bounds that are zeros of opposite sign.
    const struct
    {
        const char* name;
        InSS fn;
        std::vector<std::pair<T, T>> parameters;
    } twoScalars[] = {
        {"clip",
         pick<T>(&LRKSIMD::clipF32, &LRKSIMD::clipF64),
         {{T(-1), T(1)}, {T(2), T(1)}, {T(-0.5), T(0.25)}, {-T(0), T(0)}}},
        {"thresholdSign",
         pick<T>(&LRKSIMD::thresholdSignF32, &LRKSIMD::thresholdSignF64),
         {{T(0), T(1)}, {T(0.5), T(2.5)}, {T(-1.25), T(-3)}}},
        {"triangle",
         pick<T>(&LRKSIMD::triangleF32, &LRKSIMD::triangleF64),
         {{T(1), T(1)}, {T(0.5), T(3)}, {T(2), T(-0.25)}}},
        {"multiplyScalarAddScalar",
         pick<T>(&LRKSIMD::multiplyScalarAddScalarF32, &LRKSIMD::multiplyScalarAddScalarF64),
         {{T(1.5), T(-0.25)}, {-T(0), nan}, {T(2), T(1)}}},
    };
    for (const auto& family : twoScalars)
        for (const auto& [s1, s2] : family.parameters)
        {
            // Copied out of the family because twoScalars is local to this function, while the
            // stored call outlives it.
            const InSS fn = family.fn;
            table.push_back(elementwise<T>(
                family.name, 1,
                [fn, s1 = s1, s2 = s2](LRKSIMD& simd, void* const* p, uint32_t n) {
                    (simd.*fn)(static_cast<const T*>(p[0]), s1, s2, static_cast<T*>(p[1]), n);
                },
                Tolerance::bitwise(), scalarName(s1) + ", " + scalarName(s2)));
            // Only this family sums two terms, so only it needs their size. The name is turned
            // into a std::string because comparing the two char pointers would compare addresses,
            // not text.
            if (std::string(family.name) == "multiplyScalarAddScalar")
                table.back().termMagnitude = [s1 = s1, s2 = s2](void* const* p, int, size_t k, uint32_t) {
                    return std::abs(double(at<T>(p, 0, k) * s1)) + std::abs(double(s2));
                };
        }

    // Two arrays and scalars.
    for (const T s : {T(1.5), T(-0.75), -T(0), std::numeric_limits<T>::infinity()})
    {
        const auto msa = pick<T>(&LRKSIMD::multiplyScalarAddF32, &LRKSIMD::multiplyScalarAddF64);
        table.push_back(elementwise<T>(
            "multiplyScalarAdd", 2,
            [msa, s](LRKSIMD& simd, void* const* p, uint32_t n) {
                (simd.*msa)(static_cast<const T*>(p[0]), s, static_cast<const T*>(p[1]), static_cast<T*>(p[2]), n);
            },
            Tolerance::bitwise(), "s=" + scalarName(s)));
        table.back().termMagnitude = [s](void* const* p, int, size_t k, uint32_t) {
            return std::abs(double(at<T>(p, 0, k) * s)) + std::abs(double(at<T>(p, 1, k)));
        };
        const auto sms = pick<T>(&LRKSIMD::subtractMultiplyScalarF32, &LRKSIMD::subtractMultiplyScalarF64);
        table.push_back(elementwise<T>(
            "subtractMultiplyScalar", 2,
            [sms, s](LRKSIMD& simd, void* const* p, uint32_t n) {
                (simd.*sms)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), s, static_cast<T*>(p[2]), n);
            },
            Tolerance::bitwise(), "s=" + scalarName(s)));
        // Derives a second scalar that differs from the first: 1.5 gives -1, -0.75 gives 1.25, -0
        // gives 0.5, and infinity gives negative infinity. The mix is therefore run with scalars
        // of opposite sign and with two infinite ones.
        const T s2 = T(0.5) - s;
        const auto mix = pick<T>(&LRKSIMD::mixScalarsF32, &LRKSIMD::mixScalarsF64);
        table.push_back(elementwise<T>(
            "mixScalars", 2,
            [mix, s, s2](LRKSIMD& simd, void* const* p, uint32_t n) {
                (simd.*mix)(static_cast<const T*>(p[0]), s, static_cast<const T*>(p[1]), s2, static_cast<T*>(p[2]), n);
            },
            Tolerance::bitwise(), scalarName(s) + ", " + scalarName(s2)));
        table.back().termMagnitude = [s, s2](void* const* p, int, size_t k, uint32_t) {
            return std::abs(double(at<T>(p, 0, k) * s)) + std::abs(double(at<T>(p, 1, k) * s2));
        };
    }
}

// Zeros of both signs only, so that every comparison of a maximum or clip meets equal operands.
template <typename T>
Fill signedZeros()
{
    // Ignores the requested value set: the array holds nothing but zeros in all of them.
    return [](void* data, size_t n, FillContext& context) {
        T* values = static_cast<T*>(data);
        std::bernoulli_distribution negative(0.5);
        for (size_t k = 0; k < n; ++k)
            values[k] = negative(context.rng) ? -T(0) : T(0);
    };
}

// The maxima and clip where the operands are equal zeros of either sign: which operand comes out
// decides the sign of the result.
template <typename T>
void addSignedZeros(std::vector<KernelCase>& table)
{
    using B = void (LRKSIMD::*)(const T*, const T*, T*, uint32_t);
    // These entries have the same operation names as the ordinary max and maxMagnitude entries, so
    // a lookup by name returns both kinds, and the scenario tells them apart.
    for (const auto& [name, fn] :
         {std::pair<const char*, B>{"max", pick<T>(&LRKSIMD::maxF32, &LRKSIMD::maxF64)},
          std::pair<const char*, B>{"maxMagnitude", pick<T>(&LRKSIMD::maxMagnitudeF32, &LRKSIMD::maxMagnitudeF64)}})
    {
        table.push_back(elementwise<T>(
            name, 2,
            [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
                (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<T*>(p[2]), n);
            },
            Tolerance::exact(), "signed zeros"));
        // elementwise() has filled in the general number fill, so it is replaced on both inputs
        // after the push. Leaving it on one input would make equal operands rare.
        table.back().arrays[0].fill = table.back().arrays[1].fill = signedZeros<T>();
    }
    const auto maxScalar = pick<T>(&LRKSIMD::maxScalarF32, &LRKSIMD::maxScalarF64);
    const auto clip = pick<T>(&LRKSIMD::clipF32, &LRKSIMD::clipF64);
    for (const T s : {T(0), -T(0)})
    {
        table.push_back(elementwise<T>(
            "maxScalar", 1,
            [maxScalar, s](LRKSIMD& simd, void* const* p, uint32_t n) {
                (simd.*maxScalar)(static_cast<const T*>(p[0]), s, static_cast<T*>(p[1]), n);
            },
            Tolerance::exact(), "signed zeros, s=" + scalarName(s)));
        table.back().arrays[0].fill = signedZeros<T>();
        // The opposite zero, so the two rounds cover both orders of the bounds: 0 with -0, then -0
        // with 0.
        const T hi = -s;
        table.push_back(elementwise<T>(
            "clip", 1,
            [clip, s, hi](LRKSIMD& simd, void* const* p, uint32_t n) {
                (simd.*clip)(static_cast<const T*>(p[0]), s, hi, static_cast<T*>(p[1]), n);
            },
            Tolerance::exact(), "signed zeros, " + scalarName(s) + ", " + scalarName(hi)));
        table.back().arrays[0].fill = signedZeros<T>();
    }
}

// Adds kernels that move, fill, split or reorder data, plus the product of integers and reals.
// Most of them copy values without arithmetic and ask for exact results; argsort has no unique
// right answer and brings its own check.
template <typename T>
void addDataMovement(std::vector<KernelCase>& table)
{
    using Split = void (LRKSIMD::*)(const T*, T*, T*, uint32_t);
    for (const auto& [name, fn] :
         {std::pair<const char*, Split>{"deinterleave", pick<T>(&LRKSIMD::deinterleaveF32, &LRKSIMD::deinterleaveF64)},
          std::pair<const char*, Split>{"complexToSplit",
                                        pick<T>(&LRKSIMD::complexToSplitF32, &LRKSIMD::complexToSplitF64)}})
    {
        KernelCase entry;
        entry.operation = named<T>(name);
        // The input holds pairs, so it has two values for each count, while each output gets one.
        // A count of 5 means 10 inputs and 5 elements in either output.
        entry.arrays = {input<T>(numbers<T>(), 2), output<T>(), output<T>()};
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<T*>(p[1]), static_cast<T*>(p[2]), n);
        };
        entry.tolerance = Tolerance::exact();
        table.push_back(std::move(entry));
    }
    {
        KernelCase entry;
        entry.operation = named<T>("swap");
        entry.arrays = {inOut<T>(), inOut<T>()};
        const auto fn = pick<T>(&LRKSIMD::swapF32, &LRKSIMD::swapF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<T*>(p[0]), static_cast<T*>(p[1]), n);
        };
        entry.tolerance = Tolerance::exact();
        table.push_back(std::move(entry));
    }
    {
        KernelCase entry;
        entry.operation = named<T>("zero");
        entry.arrays = {output<T>()};
        const auto fn = pick<T>(&LRKSIMD::zeroF32, &LRKSIMD::zeroF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) { (s.*fn)(static_cast<T*>(p[0]), n); };
        entry.tolerance = Tolerance::exact();
        table.push_back(std::move(entry));
    }
    // Negative zero and NaN are here because their bit patterns are lost if a value is tested or
    // converted on the way instead of copied.
    for (const T value : {T(1.5), -T(0), std::numeric_limits<T>::quiet_NaN(), -std::numeric_limits<T>::infinity(),
                          std::numeric_limits<T>::denorm_min()})
    {
        KernelCase entry;
        entry.operation = named<T>("fill");
        entry.scenario = "value=" + scalarName(value);
        entry.arrays = {output<T>()};
        const auto fn = pick<T>(&LRKSIMD::fillF32, &LRKSIMD::fillF64);
        entry.call = [fn, value](LRKSIMD& s, void* const* p, uint32_t n) { (s.*fn)(static_cast<T*>(p[0]), value, n); };
        entry.tolerance = Tolerance::exact();
        table.push_back(std::move(entry));
    }
    // Both settings of the trailing flag run on the same array layout, so one kernel gives two
    // entries that differ only in the scenario.
    for (const bool magnitude : {false, true})
    {
        KernelCase entry;
        entry.operation = named<T>("splitSign");
        entry.scenario = magnitude ? "magnitude" : "signed";
        entry.arrays = {input<T>(), output<T>(), output<T>()};
        const auto fn = pick<T>(&LRKSIMD::splitSignF32, &LRKSIMD::splitSignF64);
        entry.call = [fn, magnitude](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<T*>(p[1]), static_cast<T*>(p[2]), n, magnitude);
        };
        table.push_back(std::move(entry));
    }
    {
        KernelCase entry;
        entry.operation = named<T>("multiplyIntByReal");
        entry.arrays = {array(Elem::i32, Role::in, integers()), input<T>(), array(Elem::i32, Role::out)};
        // The integer output may share memory with the integer input, but not with the real
        // factors in array 1.
        entry.aliasings = {{{2, 0}}};
        const auto fn = pick<T>(&LRKSIMD::multiplyIntByRealF32, &LRKSIMD::multiplyIntByRealF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const int32_t*>(p[0]), static_cast<const T*>(p[1]), static_cast<int32_t*>(p[2]), n);
        };
        table.push_back(std::move(entry));
    }
    for (const bool ascending : {true, false})
    {
        KernelCase entry;
        entry.operation = named<T>("argsort");
        entry.scenario = ascending ? "ascending" : "descending";
        entry.arrays = {input<T>(), array(Elem::i32, Role::out)};
        const auto fn = pick<T>(&LRKSIMD::argsortF32, &LRKSIMD::argsortF64);
        entry.call = [fn, ascending](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<int32_t*>(p[1]), n, ascending);
        };
        // Ties may come out in any order; NaN goes last in both directions.
        entry.check = [ascending](void* const* in, void* const* result, uint32_t n) -> ::testing::AssertionResult {
            const T* values = static_cast<const T*>(in[0]);
            const int32_t* indices = static_cast<const int32_t*>(result[1]);
            std::vector<bool> seen(n);
            for (uint32_t k = 0; k < n; ++k)
            {
                // The tests run in this order because the later ones depend on the earlier: a
                // negative index must be ruled out before the cast to unsigned, and the range
                // before seen is read. As n indices in range without a repeat use up all n
                // positions, no separate test for missing ones is needed.
                if (indices[k] < 0 || static_cast<uint32_t>(indices[k]) >= n || seen[static_cast<size_t>(indices[k])])
                    return ::testing::AssertionFailure()
                           << "not a permutation at position " << k << " (index " << indices[k] << ")";
                seen[static_cast<size_t>(indices[k])] = true;
            }
            // Runs only after the permutation is proven, since it uses the indices to read values.
            // With n of 0 or 1 there is no pair and the check succeeds.
            for (uint32_t k = 1; k < n; ++k)
            {
                const T previous = values[indices[k - 1]], current = values[indices[k]];
                // A NaN may follow anything, but a number may not follow a NaN. The negated
                // comparisons accept ties, including zeros of opposite sign. For values {2, NaN,
                // 1} ascending, the indices 2, 0, 1 pass, while 1, 2, 0 fail at the first pair
                // because its earlier value is NaN.
                const bool inOrder =
                    std::isnan(current) ||
                    (!std::isnan(previous) && (ascending ? !(current < previous) : !(current > previous)));
                if (!inOrder)
                    return ::testing::AssertionFailure()
                           << "values " << previous << " then " << current << " at positions " << k - 1 << ", " << k;
            }
            return ::testing::AssertionSuccess();
        };
        table.push_back(std::move(entry));
    }
}

// Integer kernels have no variant by floating-point type. The table builder instantiates this for
// float and double, and the condition makes the double one add nothing, so each entry appears
// once.
template <typename T>
void addIntegers(std::vector<KernelCase>& table)
{
    if constexpr (std::is_same_v<T, float>)
        for (const int32_t k : {1, -7, INT32_MAX, INT32_MIN, 65537})
            for (const auto& [name, fn] :
                 {std::pair<const char*, void (LRKSIMD::*)(const int32_t*, int32_t, int32_t*, uint32_t)>{
                      "addScalarI32", &LRKSIMD::addScalarI32},
                  std::pair<const char*, void (LRKSIMD::*)(const int32_t*, int32_t, int32_t*, uint32_t)>{
                      "multiplyScalarI32", &LRKSIMD::multiplyScalarI32}})
            {
                KernelCase entry;
                // The name already ends in I32, so it is used as it stands and not passed through
                // named().
                entry.operation = name;
                entry.scenario = "k=" + std::to_string(k);
                entry.arrays = {array(Elem::i32, Role::in, integers()), array(Elem::i32, Role::out)};
                entry.aliasings = {{{1, 0}}};
                entry.call = [fn = fn, k](LRKSIMD& s, void* const* p, uint32_t n) {
                    (s.*fn)(static_cast<const int32_t*>(p[0]), k, static_cast<int32_t*>(p[1]), n);
                };
                table.push_back(std::move(entry));
            }
}

// Adds the kernels that reduce arrays to single numbers. Their term functions ignore the element
// index and run over the whole input, because one output depends on all n elements.
template <typename T>
void addReductions(std::vector<KernelCase>& table)
{
    using R = void (LRKSIMD::*)(const T*, T*, uint32_t);
    const struct
    {
        const char* name;
        R fn;
        // The two flags describe the sum for the term function: whether elements are squared or
        // taken by size, and whether the total is divided by the count.
        bool squares;
        bool divide;
    } oneInput[] = {
        {"mean", pick<T>(&LRKSIMD::meanF32, &LRKSIMD::meanF64), false, true},
        {"meanSquare", pick<T>(&LRKSIMD::meanSquareF32, &LRKSIMD::meanSquareF64), true, true},
        {"sumOfSquares", pick<T>(&LRKSIMD::sumOfSquaresF32, &LRKSIMD::sumOfSquaresF64), true, false},
    };
    for (const auto& r : oneInput)
    {
        KernelCase entry;
        entry.operation = named<T>(r.name);
        entry.arrays = {input<T>(), scalarOutput<T>()};
        entry.call = [fn = r.fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<T*>(p[1]), n);
        };
        // For the mean of {3, -3} this gives (3 + 3) / 2 = 3, whereas the mean itself is 0.
        // Testing n > 0 avoids 0 / 0 for empty input, where the sum of 0 is returned instead.
        entry.termMagnitude = [squares = r.squares, divide = r.divide](void* const* p, int, size_t, uint32_t n) {
            double sum = 0;
            for (size_t k = 0; k < n; ++k)
                sum += squares ? double(at<T>(p, 0, k)) * double(at<T>(p, 0, k)) : std::abs(double(at<T>(p, 0, k)));
            return divide && n > 0 ? sum / n : sum;
        };
        table.push_back(std::move(entry));
    }
    {
        KernelCase entry;
        entry.operation = named<T>("dotProduct");
        entry.arrays = {input<T>(), input<T>(), scalarOutput<T>()};
        const auto fn = pick<T>(&LRKSIMD::dotProductF32, &LRKSIMD::dotProductF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<T*>(p[2]), n);
        };
        entry.termMagnitude = [](void* const* p, int, size_t, uint32_t n) {
            double sum = 0;
            for (size_t k = 0; k < n; ++k)
                sum += std::abs(double(at<T>(p, 0, k)) * double(at<T>(p, 1, k)));
            return sum;
        };
        table.push_back(std::move(entry));
    }
    {
        KernelCase entry;
        entry.operation = named<T>("dotProduct2");
        entry.arrays = {input<T>(), input<T>(), input<T>(), scalarOutput<T>(), scalarOutput<T>()};
        const auto fn = pick<T>(&LRKSIMD::dotProduct2F32, &LRKSIMD::dotProduct2F64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<const T*>(p[2]),
                    static_cast<T*>(p[3]), static_cast<T*>(p[4]), n);
        };
        // Output 3 is the product of arrays 0 and 2, output 4 that of arrays 1 and 2. The output's
        // number must therefore choose the first factor, while array 2 is common to both.
        entry.termMagnitude = [](void* const* p, int array, size_t, uint32_t n) {
            double sum = 0;
            for (size_t k = 0; k < n; ++k)
                sum += std::abs(double(at<T>(p, array == 3 ? 0 : 1, k)) * double(at<T>(p, 2, k)));
            return sum;
        };
        table.push_back(std::move(entry));
    }
}

// Adds the recursive filter, convolution, correlation and polynomial kernels. All have a second
// size beside the count (sections, taps, length or coefficients), which is captured in the calls
// and array lengths and varied here, including values on both sides of multiples of four.
template <typename T>
void addFiltering(std::vector<KernelCase>& table)
{
    // Biquad cascade: stable random sections; the unread fourth coefficient is NaN.
    for (const uint32_t sections : {0u, 1u, 2u, 3u, 4u, 5u, 9u})
    {
        KernelCase entry;
        entry.operation = named<T>("biquadCascade");
        entry.scenario = std::to_string(sections) + " sections";
        const Fill coefficients = [](void* data, size_t n, FillContext& context) {
            T* c = static_cast<T*>(data);
            std::uniform_real_distribution<T> unit(T(-1), T(1));
            // Six coefficients for each section; the condition stops before a partial group.
            for (size_t j = 0; j + 6 <= n; j += 6)
            {
                // The last two coefficients place a pair of conjugate poles at this radius and
                // angle. The radius lies between 0.5 and 0.95, inside the unit circle, so the
                // output can't grow without bound however long the signal. A radius of 0.8 at
                // angle 0 gives -1.6 and 0.64.
                const T radius = T(0.5) + T(0.45) * std::abs(unit(context.rng));
                const T angle = std::numbers::pi_v<T> * std::abs(unit(context.rng));
                c[j] = unit(context.rng);
                c[j + 1] = unit(context.rng);
                c[j + 2] = unit(context.rng);
                c[j + 3] = std::numeric_limits<T>::quiet_NaN();
                c[j + 4] = T(-2) * radius * std::cos(angle);
                c[j + 5] = radius * radius;
            }
        };
        // Coefficients and state depend on the number of sections alone, six and two values each.
        // The state is inOut, so what the kernel leaves in it counts as a result too, and its
        // empty list of specials keeps the starting state finite.
        entry.arrays = {inOut<T>(), array(elemOf<T>, Role::in, coefficients, 0, 6 * sections),
                        array(elemOf<T>, Role::inOut, numbers<T>(T(-0.5), T(0.5), {}), 0, 2 * sections)};
        const auto fn = pick<T>(&LRKSIMD::biquadCascadeF32, &LRKSIMD::biquadCascadeF64);
        entry.call = [fn, sections](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<T*>(p[0]), n, static_cast<const T*>(p[1]), static_cast<T*>(p[2]), sections);
        };
        table.push_back(std::move(entry));
    }

    // Convolution: out[i] = sum x[i+k] * h[k*step]; h passed at its last element for step -1.
    for (const int32_t step : {1, -1})
        for (const uint32_t taps : {0u, 1u, 3u, 4u, 5u, 8u, 9u, 17u, 33u})
        {
            KernelCase entry;
            entry.operation = named<T>("convolve");
            entry.scenario = "taps=" + std::to_string(taps) + " step=" + std::to_string(step);
            // The last of n outputs reads up to x[n - 1 + taps - 1], hence n + taps - 1 inputs: 4
            // outputs with 3 taps need 6. Count 0 is handled first because 0 + 0 - 1 would wrap
            // round in unsigned arithmetic.
            entry.arrays = {
                {elemOf<T>, Role::in, [taps](uint32_t n) { return n == 0 ? 0 : n + taps - 1; }, numbers<T>()},
                array(elemOf<T>, Role::in, numbers<T>(), 0, taps),
                output<T>()};
            const auto fn = pick<T>(&LRKSIMD::convolveF32, &LRKSIMD::convolveF64);
            entry.call = [fn, step, taps](LRKSIMD& s, void* const* p, uint32_t n) {
                // For step -1 the pointer starts at the last tap and the kernel walks back to the
                // first. The test for taps > 0 matters as taps - 1 would otherwise wrap to a huge
                // offset.
                const T* h = static_cast<const T*>(p[1]) + (step < 0 && taps > 0 ? taps - 1 : 0);
                (s.*fn)(static_cast<const T*>(p[0]), 7, h, step, static_cast<T*>(p[2]), 5, n, taps);
            };
            // Follows the same order as the kernel: with step -1 and 3 taps, k = 0, 1, 2 meets
            // h[2], h[1], h[0]. With no taps the sum is 0 and neither array is read.
            entry.termMagnitude = [step, taps](void* const* p, int, size_t i, uint32_t) {
                double sum = 0;
                for (uint32_t k = 0; k < taps; ++k)
                    sum += std::abs(double(at<T>(p, 0, i + k)) * double(at<T>(p, 1, step > 0 ? k : taps - 1 - k)));
                return sum;
            };
            table.push_back(std::move(entry));
        }

    // Multi-lag correlation; the harness's count is the number of lags.
    for (const bool twoInputs : {false, true})
        for (const int32_t stride : {1, 2, 5})
            for (const uint32_t len : {0u, 1u, 3u, 4u, 8u, 9u, 17u, 33u})
            {
                KernelCase entry;
                entry.operation = named<T>(twoInputs ? "correlateLags2" : "correlateLags");
                entry.scenario = "stride=" + std::to_string(stride) + " len=" + std::to_string(len);
                // The last lag starts at (lags - 1) * stride and reads len values from there. Four
                // lags with stride 2 and length 3 need 3 * 2 + 3 = 9 inputs. Without lags the
                // length is 0, which also keeps lags - 1 from wrapping.
                const auto xLength = [stride, len](uint32_t lags) {
                    return lags == 0 ? 0 : (lags - 1) * static_cast<size_t>(stride) + len;
                };
                const ArrayDecl x{elemOf<T>, Role::in, xLength, numbers<T>()};
                const ArrayDecl y = array(elemOf<T>, Role::in, numbers<T>(), 0, len);
                const auto terms = [stride, len](void* const* p, int array, size_t j, uint32_t) {
                    const int xArray = array == 4 ? 1 : 0; // out1 is array 3, out2 array 4; y is array 2
                    const int yArray = 2;
                    double sum = 0;
                    for (uint32_t i = 0; i < len; ++i)
                        sum += std::abs(double(at<T>(p, xArray, j * static_cast<size_t>(stride) + i)) *
                                        double(at<T>(p, yArray, i)));
                    return sum;
                };
                if (twoInputs)
                {
                    // The same declaration serves both signals, as they have equal lengths, but
                    // they are separate arrays with their own random contents.
                    entry.arrays = {x, x, y, output<T>(), output<T>()};
                    const auto fn = pick<T>(&LRKSIMD::correlateLags2F32, &LRKSIMD::correlateLags2F64);
                    entry.call = [fn, stride, len](LRKSIMD& s, void* const* p, uint32_t lags) {
                        (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), stride,
                                static_cast<const T*>(p[2]), len, static_cast<T*>(p[3]), static_cast<T*>(p[4]), lags);
                    };
                    entry.termMagnitude = terms;
                }
                else
                {
                    entry.arrays = {x, y, output<T>()};
                    const auto fn = pick<T>(&LRKSIMD::correlateLagsF32, &LRKSIMD::correlateLagsF64);
                    entry.call = [fn, stride, len](LRKSIMD& s, void* const* p, uint32_t lags) {
                        (s.*fn)(static_cast<const T*>(p[0]), stride, static_cast<const T*>(p[1]), len,
                                static_cast<T*>(p[2]), lags);
                    };
                    // Not shared with the form for two inputs, because y is array 1 here and array
                    // 2 there.
                    entry.termMagnitude = [stride, len](void* const* p, int, size_t j, uint32_t) {
                        double sum = 0;
                        for (uint32_t i = 0; i < len; ++i)
                            sum += std::abs(double(at<T>(p, 0, j * static_cast<size_t>(stride) + i)) *
                                            double(at<T>(p, 1, i)));
                        return sum;
                    };
                }
                table.push_back(std::move(entry));
            }

    // Polynomial with running powers; in place allowed.
    for (const uint32_t terms : {1u, 2u, 4u, 5u, 64u})
    {
        KernelCase entry;
        entry.operation = named<T>("polynomial");
        entry.scenario = std::to_string(terms) + " coefficients";
        // The range of x reaches a little beyond 1 in size, so high powers both shrink and grow.
        // The coefficients are kept to finite numbers within [-1, 1], so NaN and infinities enter
        // through x alone.
        entry.arrays = {input<T>(numbers<T>(T(-1.25), T(1.25))),
                        array(elemOf<T>, Role::in, numbers<T>(T(-1), T(1), {}), 0, terms), output<T>()};
        entry.aliasings = {{{2, 0}}};
        const auto fn = pick<T>(&LRKSIMD::polynomialF32, &LRKSIMD::polynomialF64);
        entry.call = [fn, terms](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), terms, static_cast<T*>(p[2]), n);
        };
        entry.termMagnitude = [terms](void* const* p, int, size_t k, uint32_t) {
            const double x = at<T>(p, 0, k);
            double sum = 0, power = 1;
            // The last coefficient is the constant term and the first goes with the highest power:
            // with 4 coefficients, number 3 is multiplied by 1 and number 0 by x^3. The index is
            // signed because the loop ends when it falls below 0, which an unsigned one can't do.
            for (int32_t j = static_cast<int32_t>(terms) - 1; j >= 0; --j, power *= x)
                sum += std::abs(power * double(at<T>(p, 1, static_cast<size_t>(j))));
            return sum;
        };
        table.push_back(std::move(entry));
    }
}

// Adds the kernels that read a table at fractional positions. The positions decide which table
// elements are touched, so they are limited to what each kernel accepts, and the tables hold
// finite numbers only.
template <typename T>
void addLookups(std::vector<KernelCase>& table)
{
    using L = std::numeric_limits<T>;
    const std::vector<T> positionSpecials = {
        L::quiet_NaN(), T(0), -T(0), L::infinity(), -L::infinity(), L::denorm_min(), -L::denorm_min()};
    const std::vector<T> finiteSpecials = {L::quiet_NaN(), T(0), -T(0), L::denorm_min(), -L::denorm_min()};
    for (const bool extrapolate : {false, true})
        for (const uint32_t n : {1u, 2u, 3u, 17u})
            for (const auto& [scale, offset] : {std::pair<T, T>{T(1), T(0)}, std::pair<T, T>{T(0.75), T(0.5)}})
            {
                // Extrapolating needs the slope between two table points, so a table of one
                // element is left to the clamping form.
                if (extrapolate && n < 2)
                    continue;
                KernelCase entry;
                entry.operation = named<T>(extrapolate ? "tableLookupExtrapolate" : "tableLookup");
                std::ostringstream scenario;
                scenario << "n=" << n << " scale=" << scale << " offset=" << offset;
                entry.scenario = scenario.str();
                // Positions from two below the table to two above, with the end points exactly;
                // infinite positions only for the clamping form.
                const T top = static_cast<T>(n - 1);
                const Fill positions =
                    [=, scale = scale, offset = offset,
                     base = numbers<T>(T(-2), top + 2, extrapolate ? finiteSpecials : positionSpecials)](
                        void* data, size_t count, FillContext& context) {
                        base(data, count, context);
                        T* p = static_cast<T*>(data);
                        // Overwrites every fifth position with one that lands on an end of the
                        // table, after inverting position * scale + offset. Even k gives the top
                        // and odd k the bottom, so they alternate: 0, 10, 20 against 5, 15. For n
                        // = 3, scale 0.75 and offset 0.5 the top is (2 - 0.5) / 0.75 = 2, which
                        // maps back to index 2. This comes after the base fill, or the ends would
                        // be overwritten.
                        for (size_t k = 0; k < count; k += 5)
                            p[k] = (k % 2 == 0 ? top - offset : -offset) / scale;
                    };
                entry.arrays = {input<T>(positions), array(elemOf<T>, Role::in, numbers<T>(T(-8), T(8), {}), 0, n),
                                output<T>()};
                entry.aliasings = {{{2, 0}}};
                // Both forms take the same arguments, so their pointers share one type and can be
                // chosen at run time, unlike the float and double variants.
                const auto fn = extrapolate
                                    ? pick<T>(&LRKSIMD::tableLookupExtrapolateF32, &LRKSIMD::tableLookupExtrapolateF64)
                                    : pick<T>(&LRKSIMD::tableLookupF32, &LRKSIMD::tableLookupF64);
                entry.call = [fn, scale = scale, offset = offset, n](LRKSIMD& s, void* const* p, uint32_t count) {
                    (s.*fn)(static_cast<const T*>(p[0]), scale, offset, static_cast<const T*>(p[1]), n,
                            static_cast<T*>(p[2]), count);
                };
                // A single measure for all outputs, based on the largest table entry and not on
                // the two entries a position falls between. Table values lie within [-8, 8], so it
                // is at most 16.
                entry.termMagnitude = [n](void* const* p, int, size_t, uint32_t) {
                    double largest = 0;
                    for (uint32_t i = 0; i < n; ++i)
                        largest = std::max(largest, std::abs(double(at<T>(p, 1, i))));
                    return 2 * largest;
                };
                table.push_back(std::move(entry));
            }

    for (const uint32_t n : {3u, 5u, 40u})
    {
        KernelCase entry;
        entry.operation = named<T>("quadraticInterpolate");
        entry.scenario = "n=" + std::to_string(n);
        // Every position below n - 1 is valid; +infinity is not.
        const T below = std::nextafter(static_cast<T>(n - 1), T(0));
        const std::vector<T> specials = {L::quiet_NaN(),  T(0), -T(0), -L::infinity(), L::denorm_min(),
                                         -L::denorm_min()};
        // Here the table is array 0 and the positions are array 1, the reverse of tableLookup, so
        // the aliasing below pairs the output with array 1.
        entry.arrays = {array(elemOf<T>, Role::in, numbers<T>(T(-4), T(4), {}), 0, n),
                        input<T>(numbers<T>(T(-1.5), below, specials)), output<T>()};
        entry.aliasings = {{{2, 1}}};
        const auto fn = pick<T>(&LRKSIMD::quadraticInterpolateF32, &LRKSIMD::quadraticInterpolateF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t count) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<T*>(p[2]), count);
        };
        entry.termMagnitude = [n](void* const* p, int, size_t, uint32_t) {
            double largest = 0;
            for (uint32_t i = 0; i < n; ++i)
                largest = std::max(largest, std::abs(double(at<T>(p, 0, i))));
            return 8 * largest;
        };
        table.push_back(std::move(entry));
    }
}

// Adds the complex kernels in two layouts: split, with real and imaginary parts in separate
// arrays, and interleaved, with the parts alternating in one array. In the split layout a complex
// operand takes two neighbouring positions, real part first.
template <typename T>
void addComplex(std::vector<KernelCase>& table)
{
    const auto abs2 = [](void* const* p, int x, int y, size_t k) {
        return std::abs(double(at<T>(p, x, k)) * double(at<T>(p, y, k)));
    };
    {
        KernelCase entry;
        entry.operation = named<T>("complexAdd");
        entry.arrays = {input<T>(), input<T>(), input<T>(), input<T>(), output<T>(), output<T>()};
        // Each aliasing holds two pairs that apply together, so the real and imaginary outputs
        // both lie on the same operand: first on a, then on b.
        entry.aliasings = {{{4, 0}, {5, 1}}, {{4, 2}, {5, 3}}};
        const auto fn = pick<T>(&LRKSIMD::complexAddF32, &LRKSIMD::complexAddF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<const T*>(p[2]),
                    static_cast<const T*>(p[3]), static_cast<T*>(p[4]), static_cast<T*>(p[5]), n);
        };
        table.push_back(std::move(entry));
    }
    {
        // a (arrays 0, 1) is updated in place by b (arrays 2, 3); b may be a itself.
        KernelCase entry;
        entry.operation = named<T>("complexMultiplyInPlace");
        entry.arrays = {inOut<T>(), inOut<T>(), input<T>(), input<T>()};
        entry.aliasings = {{{2, 0}, {3, 1}}};
        const auto fn = pick<T>(&LRKSIMD::complexMultiplyInPlaceF32, &LRKSIMD::complexMultiplyInPlaceF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            LRKSplitComplex<T> a{static_cast<T*>(p[0]), static_cast<T*>(p[1])};
            const LRKSplitComplex<T> b{static_cast<T*>(p[2]), static_cast<T*>(p[3])};
            (s.*fn)(&a, &b, n);
        };
        // Adds all four partial products and so bounds both the real and the imaginary output. For
        // a = 1 + 2i and b = 3 + 4i it gives 3 + 8 + 4 + 6 = 21, against a result of -5 + 10i.
        // Arrays 0 and 1 are also the outputs, so the figure describes the product only if p holds
        // their values from before the call.
        entry.termMagnitude = [abs2](void* const* p, int, size_t k, uint32_t) {
            return abs2(p, 0, 2, k) + abs2(p, 1, 3, k) + abs2(p, 0, 3, k) + abs2(p, 1, 2, k);
        };
        table.push_back(std::move(entry));
    }
    {
        KernelCase entry;
        entry.operation = named<T>("complexMultiply");
        entry.arrays = {input<T>(), input<T>(), input<T>(), input<T>(), output<T>(), output<T>()};
        entry.aliasings = {{{4, 0}, {5, 1}}, {{4, 2}, {5, 3}}};
        const auto fn = pick<T>(&LRKSIMD::complexMultiplyF32, &LRKSIMD::complexMultiplyF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            // The struct holds non-const pointers, so the input arrays are passed through it as T*
            // too, although their role is in.
            const LRKSplitComplex<T> a{static_cast<T*>(p[0]), static_cast<T*>(p[1])};
            const LRKSplitComplex<T> b{static_cast<T*>(p[2]), static_cast<T*>(p[3])};
            const LRKSplitComplex<T> out{static_cast<T*>(p[4]), static_cast<T*>(p[5])};
            (s.*fn)(&a, &b, &out, n);
        };
        entry.termMagnitude = [abs2](void* const* p, int, size_t k, uint32_t) {
            return abs2(p, 0, 2, k) + abs2(p, 1, 3, k) + abs2(p, 0, 3, k) + abs2(p, 1, 2, k);
        };
        table.push_back(std::move(entry));
    }
    // Interleaved: arrays of 2 * count values.
    const auto interleavedTerms = [](void* const* p, int, size_t k, uint32_t) {
        // Clearing the lowest bit finds the real part of the pair that k belongs to: k = 4 and k =
        // 5 both give 4, so either output uses the whole pair.
        const size_t c = k & ~size_t{1};
        const double ar = at<T>(p, 0, c), ai = at<T>(p, 0, c + 1), br = at<T>(p, 1, c), bi = at<T>(p, 1, c + 1);
        // An accumulating kernel adds to what the output already holds, so that starting value is
        // a term as well. It is taken at k itself, not at the start of the pair, and a null third
        // array counts as 0.
        const double acc = p[2] != nullptr ? std::abs(double(at<T>(p, 2, k))) : 0.0;
        return std::abs(ar * br) + std::abs(ai * bi) + std::abs(ar * bi) + std::abs(ai * br) + acc;
    };
    {
        KernelCase entry;
        entry.operation = named<T>("interleavedComplexMultiply");
        entry.arrays = {input<T>(numbers<T>(), 2), input<T>(numbers<T>(), 2), output<T>(2)};
        entry.aliasings = {{{2, 0}}, {{2, 1}}};
        const auto fn = pick<T>(&LRKSIMD::interleavedComplexMultiplyF32, &LRKSIMD::interleavedComplexMultiplyF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<T*>(p[2]), n);
        };
        // Leaves out the starting value used in interleavedTerms, since array 2 is a pure output
        // here and its earlier contents have no part in the result.
        entry.termMagnitude = [](void* const* p, int, size_t k, uint32_t) {
            const size_t c = k & ~size_t{1};
            const double ar = at<T>(p, 0, c), ai = at<T>(p, 0, c + 1), br = at<T>(p, 1, c), bi = at<T>(p, 1, c + 1);
            return std::abs(ar * br) + std::abs(ai * bi) + std::abs(ar * bi) + std::abs(ai * br);
        };
        table.push_back(std::move(entry));
    }
    {
        KernelCase entry;
        entry.operation = named<T>("interleavedComplexMultiplyAccumulate");
        entry.arrays = {input<T>(numbers<T>(), 2), input<T>(numbers<T>(), 2), inOut<T>(numbers<T>(), 2)};
        const auto fn = pick<T>(&LRKSIMD::interleavedComplexMultiplyAccumulateF32,
                                &LRKSIMD::interleavedComplexMultiplyAccumulateF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<T*>(p[2]), n);
        };
        entry.termMagnitude = interleavedTerms;
        table.push_back(std::move(entry));
    }
    {
        KernelCase entry;
        entry.operation = named<T>("complexMultiplyAccumulate");
        entry.arrays = {input<T>(), input<T>(), input<T>(), input<T>(), inOut<T>(), inOut<T>()};
        const auto fn = pick<T>(&LRKSIMD::complexMultiplyAccumulateF32, &LRKSIMD::complexMultiplyAccumulateF64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<const T*>(p[2]),
                    static_cast<const T*>(p[3]), static_cast<T*>(p[4]), static_cast<T*>(p[5]), n);
        };
        // Unlike the plain product, this separates the parts: array 4 is the real output, from
        // re*re and im*im, and array 5 the imaginary one, from the cross products. The starting
        // value of that same output is added in both cases.
        entry.termMagnitude = [abs2](void* const* p, int array, size_t k, uint32_t) {
            return std::abs(double(at<T>(p, array, k))) +
                   (array == 4 ? abs2(p, 0, 2, k) + abs2(p, 1, 3, k) : abs2(p, 0, 3, k) + abs2(p, 1, 2, k));
        };
        table.push_back(std::move(entry));
    }
    {
        KernelCase entry;
        entry.operation = named<T>("complexMultiplyAccumulate2");
        entry.arrays = {input<T>(), input<T>(), input<T>(), input<T>(), input<T>(),
                        input<T>(), inOut<T>(), inOut<T>(), inOut<T>(), inOut<T>()};
        const auto fn = pick<T>(&LRKSIMD::complexMultiplyAccumulate2F32, &LRKSIMD::complexMultiplyAccumulate2F64);
        entry.call = [fn = fn](LRKSIMD& s, void* const* p, uint32_t n) {
            (s.*fn)(static_cast<const T*>(p[0]), static_cast<const T*>(p[1]), static_cast<const T*>(p[2]),
                    static_cast<const T*>(p[3]), static_cast<const T*>(p[4]), static_cast<const T*>(p[5]),
                    static_cast<T*>(p[6]), static_cast<T*>(p[7]), static_cast<T*>(p[8]), static_cast<T*>(p[9]), n);
        };
        entry.termMagnitude = [abs2](void* const* p, int array, size_t k, uint32_t) {
            // Arrays 4 and 5 hold the operand common to both products. Outputs 6 and 7 combine it
            // with arrays 0 and 1, outputs 8 and 9 with arrays 2 and 3, and the even number of
            // each pair is the real part. Output 9 thus sums |p4 * p3| and |p5 * p2| plus its own
            // starting value.
            const int xRe = array < 8 ? 0 : 2, xIm = xRe + 1;
            const bool real = array % 2 == 0;
            return std::abs(double(at<T>(p, array, k))) +
                   (real ? abs2(p, 4, xRe, k) + abs2(p, 5, xIm, k) : abs2(p, 4, xIm, k) + abs2(p, 5, xRe, k));
        };
        table.push_back(std::move(entry));
    }
}

std::vector<KernelCase> buildTable()
{
    std::vector<KernelCase> table;
    // Passes a value of each type only so that the generic lambda can recover the type with
    // decltype; the value itself isn't used. Float entries come before double ones within each
    // group.
    const auto forBoth = [&](auto add) {
        add(float{});
        add(double{});
    };
    forBoth([&](auto tag) { addElementwise<decltype(tag)>(table); });
    forBoth([&](auto tag) { addScalarOperand<decltype(tag)>(table); });
    forBoth([&](auto tag) { addSignedZeros<decltype(tag)>(table); });
    forBoth([&](auto tag) { addDataMovement<decltype(tag)>(table); });
    forBoth([&](auto tag) { addIntegers<decltype(tag)>(table); });
    forBoth([&](auto tag) { addReductions<decltype(tag)>(table); });
    forBoth([&](auto tag) { addFiltering<decltype(tag)>(table); });
    forBoth([&](auto tag) { addLookups<decltype(tag)>(table); });
    forBoth([&](auto tag) { addComplex<decltype(tag)>(table); });
    return table;
}

const std::vector<KernelCase>& table()
{
    // Built on the first call, and the language guarantees that this happens once even if several
    // threads arrive together. The entries stay in place until the program ends, so the returned
    // reference remains valid.
    static const std::vector<KernelCase> entries = buildTable();
    return entries;
}
} // namespace

// Returns copies of all entries with exactly this name, in table order. A name that isn't in the
// table, such as "add" without its type suffix, gives an empty list and no error, so a caller that
// merely loops over the result would test nothing.
std::vector<KernelCase> kernelCases(const std::string& operation)
{
    std::vector<KernelCase> matching;
    for (const KernelCase& entry : table())
        if (entry.operation == operation)
            matching.push_back(entry);
    return matching;
}

// Lists each name once, in order of first appearance, though an operation may have many entries.
// The linear search keeps that order without a second container.
std::vector<std::string> kernelOperationNames()
{
    std::vector<std::string> names;
    for (const KernelCase& entry : table())
        if (std::find(names.begin(), names.end(), entry.operation) == names.end())
            names.push_back(entry.operation);
    return names;
}
} // namespace lrk::test
