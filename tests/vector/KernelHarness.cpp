/*
 * Checks a vector back-end by running each of its kernels next to a scalar reference model on the
 * same generated data. runConformanceCase creates both objects and hands them to one of four
 * checks, chosen by the operation's name. For table kernels, runKernelCases walks through counts,
 * pointer offsets, value sets and aliasings, and runConfiguration makes each pair of calls in
 * guarded buffers, then compares the results. The processor's MXCSR register is shared state
 * throughout, so code that changes it for a test puts the caller's value back.
 */
#include "tests/vector/KernelHarness.h"
#include "tests/vector/BitPattern.h"

#include "tests/vector/KernelCaseTable.h"
#include "vector/LRKBackends.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <xmmintrin.h>

namespace lrk::test
{
namespace
{
// 16 elements of 4 or 8 bytes make 64 or 128 bytes, a multiple of 64. That keeps the first element
// on a 64-byte boundary when the offset is 0, so a new value must keep this property for every
// element size.
constexpr size_t guardElements = 16;      // untouchable elements before and after every array
// Must cover the largest entry of offsetPatterns. At a 32-byte offset the rear guard is still the
// full 16 elements; a larger offset without a larger value here would eat into it.
constexpr size_t maxOffsetBytes = 32;     // pointers start up to this far past a 64-byte boundary
constexpr unsigned char guardByte = 0xFF; // a NaN in every float type: reads beyond an array show
                                          // up in the result; also the start of every output
constexpr uint32_t flushBits = 0x8040;    // flush-to-zero and denormals-are-zero
constexpr uint32_t statusFlagBits = 0x3F; // exception flags: set by arithmetic, not a change of mode

// One array of a call: 64-byte aligned storage with guards on both sides.
class ArrayBuffer
{
public:
    ArrayBuffer(Elem elem, size_t length) : ArrayBuffer(elementSize(elem), length) {}

    ArrayBuffer(size_t elemBytes, size_t length) : elemBytes(elemBytes), length(length)
    {
        // The extra 64 bytes are room for base() to move forward by up to 63 bytes to the next
        // boundary.
        storage.assign(bytes() + 64, guardByte);
    }

    // A member-wise copy would be wrong: the new allocation may lie differently relative to a
    // 64-byte boundary, and the bytes would then no longer line up with base(). Copying from base
    // to base keeps every offset valid. std::vector also uses this constructor when it grows, so
    // pointers from data() do not outlive a growth of the vector.
    ArrayBuffer(const ArrayBuffer& other) : ArrayBuffer(other.elemBytes, other.length)
    {
        // The cast is needed only because base() is not const; the source is just read.
        std::memcpy(base(), const_cast<ArrayBuffer&>(other).base(), bytes());
    }
    ArrayBuffer& operator=(const ArrayBuffer&) = delete;

    // The element that a pointer with this element offset (0 or 1) starts at.
    unsigned char* data(size_t offset) { return base() + (guardElements + offset) * elemBytes; }
    // Start of the front guard, not of the elements. Together with bytes() it spans guards,
    // elements and the offset slack.
    const unsigned char* begin() { return base(); }
    // Three floats take 12 + 128 + 32 = 172 bytes, whichever offset is in use.
    size_t bytes() const { return length * elemBytes + 2 * guardElements * elemBytes + maxOffsetBytes; }

private:
    // Copies keep their own storage, so the 64-byte aligned start is found afresh each time.
    unsigned char* base()
    {
        // An address 48 bytes past a boundary moves on by 16. For one already aligned, 64 - 0 = 64
        // is reduced to 0 by the outer remainder.
        const auto address = reinterpret_cast<uintptr_t>(storage.data());
        return storage.data() + (64 - address % 64) % 64;
    }

    size_t elemBytes;
    size_t length;
    std::vector<unsigned char> storage;
};

template <typename T>
std::string describe(T x)
{
    // max_digits10 digits tell any two different finite values apart; the bit pattern adds what
    // decimal text hides, such as the payload of a NaN.
    std::ostringstream s;
    s << std::setprecision(std::numeric_limits<T>::max_digits10) << x << " (0x" << std::hex << bitsOf(x) << ")";
    return s.str();
}

// The scale is the magnitude that rounding errors are measured against and matters only for ulps.
// scaleFromTerms says that it came from the terms of the result rather than from the reference
// value itself.
template <typename T>
bool matches(T got, T ref, Tolerance tolerance, double scale, bool scaleFromTerms)
{
    switch (tolerance.kind)
    {
        // Comparing bits makes +0 and -0 differ, here and in the bitwise case.
        case Tolerance::Kind::exact: return bitsOf(got) == bitsOf(ref);
        case Tolerance::Kind::bitwise: return bitsOf(got) == bitsOf(ref) || (std::isnan(got) && std::isnan(ref));
        case Tolerance::Kind::ulps:
            // The flag is part of the condition because an infinite reference without term
            // magnitudes also has an infinite scale. It must go on to the strict infinity
            // comparison below instead of this lenient branch.
            if (scaleFromTerms && scale > static_cast<double>(std::numeric_limits<T>::max()))
            {
                // A term beyond the type's range: where it is rounded decides between infinity and NaN.
                const double bound = tolerance.ulps * std::numeric_limits<T>::epsilon() * scale;
                // Any infinity or NaN from the back-end passes here, whatever the reference gave.
                // A finite result passes only if the reference is finite too and lies within the
                // bound.
                return !std::isfinite(got) ||
                       (std::isfinite(ref) && std::abs(static_cast<double>(got) - static_cast<double>(ref)) <= bound);
            }
            if (std::isnan(ref) || std::isnan(got))
                return std::isnan(ref) && std::isnan(got);
            // Infinities need their own test: the difference of two equal infinities is NaN, which
            // no bound accepts.
            if (std::isinf(ref) || std::isinf(got))
                return got == ref;
            {
                // With 2 ulps and a float scale of 1 the bound is about 2.4e-7. Adding the
                // smallest normal keeps it above zero when the scale is 0 or subnormal, where the
                // relative part vanishes.
                const double bound =
                    tolerance.ulps * (std::numeric_limits<T>::epsilon() * scale + std::numeric_limits<T>::min());
                return std::abs(static_cast<double>(got) - static_cast<double>(ref)) <= bound;
            }
    }
    return false;
}

// The set sorts the counts and drops duplicates. For a vector length of 4 the steps are 4, 8 and
// 16, and the result is 0, 1, 3, 4, 5, 7, 8, 9, 11, 15, 16, 17, 19, 33, 35. The length must be at
// least 1, as step - 1 would wrap around for 0.
std::vector<uint32_t> standardCounts(uint32_t vectorLength)
{
    std::set<uint32_t> counts = {0, 1, 3, 5, 7, 15, 17, 33};
    for (const uint32_t registers : {1u, 2u, 4u})
    {
        const uint32_t step = registers * vectorLength;
        // Just below, at and just above a full block, then two full blocks with three elements
        // left over.
        counts.insert({step - 1, step, step + 1, 2 * step + 3});
    }
    return {counts.begin(), counts.end()};
}

const char* valueSetName(ValueSet v)
{
    switch (v)
    {
        case ValueSet::finite: return "finite";
        case ValueSet::special: return "special";
        case ValueSet::specialFlushed: return "special+FTZ/DAZ";
    }
    return "?";
}

// Where each array starts: on a 64-byte boundary, one element past it, alternating between the two
// (only some pointers misaligned), 16 bytes past (aligned for 128-bit but not 256-bit registers)
// and 32 bytes past (aligned for 256-bit but not 512-bit registers).
struct OffsetPattern
{
    const char* name;
    // Gives an offset in elements, not bytes, for the array at this position in the entry's list.
    // It must not exceed maxOffsetBytes / elemBytes.
    size_t (*elements)(size_t array, size_t elemBytes);
};
// The byte offsets become 4 and 8 elements for 4-byte types, 2 and 4 for doubles. The position in
// this table also goes into the random seed, so reordering the entries changes the test data.
constexpr OffsetPattern offsetPatterns[] = {
    {"64-byte aligned", [](size_t, size_t) -> size_t { return 0; }},
    {"one element off", [](size_t, size_t) -> size_t { return 1; }},
    {"alternately aligned", [](size_t array, size_t) -> size_t { return array % 2; }},
    {"16 bytes off", [](size_t, size_t elemBytes) -> size_t { return 16 / elemBytes; }},
    {"32 bytes off", [](size_t, size_t elemBytes) -> size_t { return 32 / elemBytes; }},
};
constexpr int offsetPatternCount = static_cast<int>(std::size(offsetPatterns));

struct Configuration
{
    // Passed to the kernel as it is; the length of each array is derived from it by
    // ArrayDecl::length and may differ.
    uint32_t count;
    int offsetPattern; // index into offsetPatterns
    ValueSet values;
    int aliasing; // -1 out of place, else index into the entry's aliasings
};

// Builds the text that identifies a failing call, for example "addF32 count 5, one element off,
// special, out of place".
std::string describe(const KernelCase& entry, const Configuration& c)
{
    std::ostringstream s;
    s << entry.operation;
    if (!entry.scenario.empty())
        s << " [" << entry.scenario << "]";
    s << " count " << c.count << ", " << offsetPatterns[c.offsetPattern].name << ", " << valueSetName(c.values) << ", ";
    if (c.aliasing < 0)
        s << "out of place";
    else
    {
        s << "in place (";
        for (const Alias& a : entry.aliasings[static_cast<size_t>(c.aliasing)])
            s << "array " << a.target << " = array " << a.source << " ";
        s << ")";
    }
    return s.str();
}

// Stops at the first mismatch. The array index and the inputs serve termMagnitude, so for an
// in-place call they must describe the call as if it were out of place.
template <typename T>
::testing::AssertionResult compareElements(const KernelCase& entry, const Tolerance& tolerance, const T* got,
                                           const T* ref, size_t length, int array, void* const* inputs, uint32_t count)
{
    for (size_t k = 0; k < length; ++k)
    {
        // Where terms cancel, the result says little about the rounding error: 1e8 - 1e8 + 1 gives
        // 1, but its terms add up to about 2e8. Without a termMagnitude the reference's own
        // magnitude is the scale.
        const bool fromTerms = tolerance.kind == Tolerance::Kind::ulps && entry.termMagnitude;
        const double scale =
            fromTerms ? entry.termMagnitude(inputs, array, k, count) : std::abs(static_cast<double>(ref[k]));
        if (!matches(got[k], ref[k], tolerance, scale, fromTerms))
            return ::testing::AssertionFailure() << "array " << array << " element " << k << ": got "
                                                 << describe(got[k]) << ", reference " << describe(ref[k]);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult compareArray(const KernelCase& entry, const Tolerance& tolerance, Elem elem,
                                        const unsigned char* got, const unsigned char* want, size_t length, int array,
                                        void* const* inputs, uint32_t count)
{
    switch (elem)
    {
        case Elem::f32:
            return compareElements(entry, tolerance, reinterpret_cast<const float*>(got),
                                   reinterpret_cast<const float*>(want), length, array, inputs, count);
        case Elem::f64:
            return compareElements(entry, tolerance, reinterpret_cast<const double*>(got),
                                   reinterpret_cast<const double*>(want), length, array, inputs, count);
        // Integers have no rounding, so the entry's tolerance is ignored and the bits must be
        // equal.
        case Elem::i32:
            return compareElements(entry, Tolerance::exact(), reinterpret_cast<const int32_t*>(got),
                                   reinterpret_cast<const int32_t*>(want), length, array, inputs, count);
    }
    return ::testing::AssertionFailure() << "unknown element type";
}

// The back-end runs the call as configured, aliasing included; the reference always runs it out of
// place, with each aliased array holding a copy of the array it aliases. So an in-place call must
// give exactly what the out-of-place call gives.
::testing::AssertionResult runConfiguration(const BackendUnderTest& backend, LRKSIMD& simd, ReferenceModel& reference,
                                            const KernelCase& entry, const Configuration& c)
{
    const size_t arrayCount = entry.arrays.size();
    // The seed leaves out the aliasing, so in-place and out-of-place runs of one configuration
    // start from the same random sequence. Repeated runs with the same build get the same data as
    // well. The value set is shifted by 8 bits to keep it apart from the small pattern index.
    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(entry.operation + entry.scenario) ^
                                           (c.count * 2654435761u) ^ (static_cast<uint32_t>(c.values) << 8) ^
                                           static_cast<uint32_t>(c.offsetPattern)));
    FillContext fill{c.values, rng};
    static const std::vector<Alias> noAliases;
    const std::vector<Alias>& aliases = c.aliasing >= 0 ? entry.aliasings[static_cast<size_t>(c.aliasing)] : noAliases;

    std::vector<size_t> lengths(arrayCount), offsets(arrayCount), elemBytes(arrayCount);
    std::vector<ArrayBuffer> pristine;
    for (size_t j = 0; j < arrayCount; ++j)
    {
        const ArrayDecl& a = entry.arrays[j];
        lengths[j] = a.length(c.count);
        elemBytes[j] = elementSize(a.elem);
        offsets[j] = offsetPatterns[c.offsetPattern].elements(j, elemBytes[j]);
        // This may move the buffers already stored, which is why the pointers for the calls are
        // gathered only after the loop.
        pristine.emplace_back(a.elem, lengths[j]);
        // Pure outputs keep the guard bytes, so an element the kernel forgets to write stands out
        // against the reference's result.
        if (a.role != Role::out && lengths[j] > 0)
            a.fill(pristine[j].data(offsets[j]), lengths[j], fill);
    }
    // pristine is never passed to a kernel and serves as the yardstick for untouched memory.
    // inputs holds what an out-of-place caller would pass, and stays available after the back-end
    // has overwritten its own copy.
    std::vector<ArrayBuffer> forBackend = pristine, inputs = pristine;
    for (const Alias& a : aliases)
    {
        const auto t = static_cast<size_t>(a.target), s = static_cast<size_t>(a.source);
        // Copies the source's full length, so an alias target must be at least as long as its
        // source. The two may start at different offsets.
        std::memcpy(inputs[t].data(offsets[t]), pristine[s].data(offsets[s]), lengths[s] * elemBytes[s]);
    }
    // Must follow the loop above, so that the reference sees the aliased contents.
    std::vector<ArrayBuffer> forReference = inputs;

    std::vector<void*> inputPointers(arrayCount), backendPointers(arrayCount), referencePointers(arrayCount);
    for (size_t j = 0; j < arrayCount; ++j)
    {
        inputPointers[j] = inputs[j].data(offsets[j]);
        backendPointers[j] = forBackend[j].data(offsets[j]);
        referencePointers[j] = forReference[j].data(offsets[j]);
    }
    // The target now shares the source's alignment as well; its own offset plays no part in the
    // back-end's call.
    for (const Alias& a : aliases)
        backendPointers[static_cast<size_t>(a.target)] = backendPointers[static_cast<size_t>(a.source)];

    const uint32_t callerMxcsr = _mm_getcsr();
    // Rounding mode and exception masks come from the caller. The flush bits are forced either
    // way, so a caller that already flushes does not influence the ordinary value sets.
    const uint32_t mode = c.values == ValueSet::specialFlushed ? (callerMxcsr | flushBits) : (callerMxcsr & ~flushBits);
    _mm_setcsr(mode);
    entry.call(reference, referencePointers.data(), c.count);
    // Set again so that the back-end starts from the same mode and status flags, whatever the
    // reference call left behind.
    _mm_setcsr(mode);
    entry.call(simd, backendPointers.data(), c.count);
    // Read before anything else runs, then the caller's mode is restored before any message is
    // built.
    const uint32_t modeAfter = _mm_getcsr();
    _mm_setcsr(callerMxcsr);
    if ((modeAfter & ~statusFlagBits) != (mode & ~statusFlagBits))
        return ::testing::AssertionFailure() << describe(entry, c) << ": the kernel changed MXCSR from 0x" << std::hex
                                             << mode << " to 0x" << modeAfter;

    // A case with its own check is judged by that instead of element by element; the guard and
    // input comparisons further down still apply to it.
    if (entry.check)
    {
        _mm_setcsr(mode); // comparisons see subnormals as zero under denormals-are-zero too
        ::testing::AssertionResult checked = entry.check(inputPointers.data(), backendPointers.data(), c.count);
        _mm_setcsr(callerMxcsr);
        if (!checked)
            return ::testing::AssertionFailure() << describe(entry, c) << ": " << checked.message();
    }

    // Where the back-end's result for each array is expected: an aliased pointer was never used on
    // its own buffer, which stays as it was; the aliased buffer holds what the reference wrote to
    // either of the two arrays.
    std::vector<const unsigned char*> expected(arrayCount);
    std::vector<int> resultOf(arrayCount); // the array of the call whose result lands in buffer j
    std::vector<bool> written(arrayCount);
    for (size_t j = 0; j < arrayCount; ++j)
    {
        expected[j] = forReference[j].data(offsets[j]);
        resultOf[j] = static_cast<int>(j);
        written[j] = entry.arrays[j].role != Role::in;
    }
    // Take a call with arrays 0 and 1 as inputs and 2 as output, with 2 aliased to 0. Buffer 0
    // must then hold what the reference wrote to array 2, resultOf[0] becomes 2, and buffer 2 must
    // be unchanged. If the target is only an input, the source keeps its own expectation.
    for (const Alias& a : aliases)
    {
        const auto t = static_cast<size_t>(a.target), s = static_cast<size_t>(a.source);
        if (written[t])
        {
            expected[s] = forReference[t].data(offsets[t]);
            resultOf[s] = a.target;
            written[s] = true;
        }
        expected[t] = pristine[t].data(offsets[t]);
        written[t] = false;
    }

    const Tolerance tolerance = backend.toleranceOverrides.count(entry.operation) != 0
                                    ? backend.toleranceOverrides.at(entry.operation)
                                    : entry.tolerance;
    for (size_t j = 0; j < arrayCount; ++j)
    {
        const unsigned char* got = forBackend[j].begin();
        const unsigned char* untouched = pristine[j].begin();
        // For five floats at offset 1, the data runs from byte 68 to byte 88 of 180. Everything
        // before and after must be unchanged, including the gap that the offset opens up.
        const size_t dataBegin = (guardElements + offsets[j]) * elemBytes[j];
        const size_t dataEnd = dataBegin + lengths[j] * elemBytes[j];
        if (std::memcmp(got, untouched, dataBegin) != 0 ||
            std::memcmp(got + dataEnd, untouched + dataEnd, forBackend[j].bytes() - dataEnd) != 0)
            return ::testing::AssertionFailure()
                   << describe(entry, c) << ": array " << j << " written outside its " << lengths[j] << " elements";
        if (!written[j])
        {
            // Compares bytes, so even a different NaN payload or sign of zero counts as a change.
            if (std::memcmp(got + dataBegin, expected[j], dataEnd - dataBegin) != 0)
                return ::testing::AssertionFailure() << describe(entry, c) << ": input array " << j << " was changed";
            continue;
        }
        if (entry.check)
            continue;
        const ::testing::AssertionResult same =
            compareArray(entry, tolerance, entry.arrays[j].elem, got + dataBegin, expected[j], lengths[j], resultOf[j],
                         inputPointers.data(), c.count);
        if (!same)
            return ::testing::AssertionFailure() << describe(entry, c) << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
}

#if defined(__clang__)
constexpr bool compiledByClang = true;
#else
constexpr bool compiledByClang = false;
#endif

void runKernelCases(const BackendUnderTest& backend, LRKSIMD& simd, ReferenceModel& reference,
                    const std::string& operation)
{
    const std::vector<KernelCase> entries = kernelCases(operation);
    ASSERT_FALSE(entries.empty()) << "no kernel case named " << operation;
    for (const KernelCase& entry : entries)
    {
        // One f64 array is enough: a case that mixes doubles with i32 arrays is stepped by doubles
        // per register.
        const bool isDouble = std::any_of(entry.arrays.begin(), entry.arrays.end(),
                                          [](const ArrayDecl& a) { return a.elem == Elem::f64; });
        const std::vector<uint32_t> counts =
            entry.counts.empty()
                ? standardCounts(static_cast<uint32_t>(isDouble ? backend.vectorLengthF64 : backend.vectorLengthF32))
                : entry.counts;
        // Smaller standard counts, finite data and out-of-place calls come first within their
        // loops, so the first failure tends to be a simple one. The number of aliasings is cast to
        // int because comparing -1 with an unsigned size would end that loop at once.
        for (const uint32_t count : counts)
            for (int offsetPattern = 0; offsetPattern < offsetPatternCount; ++offsetPattern)
                for (const ValueSet values : {ValueSet::finite, ValueSet::special, ValueSet::specialFlushed})
                    for (int aliasing = -1; aliasing < static_cast<int>(entry.aliasings.size()); ++aliasing)
                    {
                        // Compilers assume IEEE arithmetic: under denormals-are-zero, scalar tails
                        // agree with the vector lanes only as the shipping compiler (g++) emits
                        // them; clang (the sanitizer build) may compare the bits as integers.
                        if (values == ValueSet::specialFlushed && compiledByClang)
                            continue;
                        const Configuration c{count, offsetPattern, values, aliasing};
                        const ::testing::AssertionResult result = runConfiguration(backend, simd, reference, entry, c);
                        if (!result)
                        {
                            ADD_FAILURE() << backend.name << ": " << result.message();
                            return; // the first mismatch says enough; the rest would repeat it
                        }
                    }
    }
}

void checkMetadata(const BackendUnderTest& backend, LRKSIMD& simd)
{
    EXPECT_EQ(simd.alignment(), backend.alignmentBytes);
    EXPECT_EQ(simd.vectorLengthF32(), backend.vectorLengthF32);
    EXPECT_EQ(simd.vectorLengthF64(), backend.vectorLengthF64);
    // The back-end must use the same two bits that this harness switches for the flushed value
    // set.
    EXPECT_EQ(simd.denormalFlushMask(), flushBits);

    // Aligned to 64 bytes, so the remainder of the offset alone decides the expected answer for
    // alignments up to 64. With 32 bytes, only offsets 0, 32, 64 and 96 count as aligned.
    alignas(64) static unsigned char block[256];
    const size_t alignmentBytes = static_cast<size_t>(backend.alignmentBytes);
    for (size_t offset = 0; offset < 128; offset += 4)
    {
        const bool aligned = offset % alignmentBytes == 0;
        EXPECT_EQ(simd.isAlignedF32(block + offset), aligned) << "offset " << offset;
        EXPECT_EQ(simd.isAlignedF64(block + offset), aligned) << "offset " << offset;
    }
}

void checkControlRegister(LRKSIMD& simd)
{
    const uint32_t caller = _mm_getcsr();
    const uint32_t towardZero = 0x6000; // rounding control: must survive the flush switches
    // Starting with the flush bits clear makes switching them on visible, and the unusual rounding
    // mode exposes a setter that overwrites the whole register.
    _mm_setcsr((caller & ~flushBits) | towardZero);
    const uint32_t start = _mm_getcsr();
    EXPECT_EQ(simd.getMXCSR(), start);

    simd.setFlushDenormals(true);
    // Each reading is taken right after its call and kept, so that these results are compared only
    // once the caller's mode is back.
    const uint32_t on = _mm_getcsr();
    simd.setFlushDenormals(false);
    const uint32_t off = _mm_getcsr();
    simd.setMXCSR(start | flushBits);
    const uint32_t written = _mm_getcsr();
    simd.setMXCSR(start);
    const uint32_t restored = _mm_getcsr();
    _mm_setcsr(caller);

    EXPECT_EQ(on & ~statusFlagBits, (start | flushBits) & ~statusFlagBits);
    EXPECT_EQ(off & ~statusFlagBits, start & ~statusFlagBits);
    EXPECT_EQ(written & ~statusFlagBits, (start | flushBits) & ~statusFlagBits);
    // Compared in full, status flags included, because setMXCSR is expected to write the whole
    // register.
    EXPECT_EQ(restored, start);
}
} // namespace

std::string unsupportedReason(const BackendUnderTest& backend)
{
    const int32_t level = vLRK::detectInstructionSetLevel();
    if (level < backend.requiredLevel)
        return "needs processor level " + std::to_string(backend.requiredLevel) + ", this one is level " +
               std::to_string(level);
    if (backend.requiresFma && !vLRK::hasFMA3())
        return "needs FMA3, which this processor lacks";
    return {};
}

// The first three names are not kernels of the table; runConformanceCase recognises them by the
// same strings. A name added here without a branch there is looked up as a kernel and fails if the
// table has none.
std::vector<std::string> conformanceOperationNames()
{
    std::vector<std::string> names = {"metadata", "controlRegister", "documentedExamples"};
    const std::vector<std::string> kernels = kernelOperationNames();
    names.insert(names.end(), kernels.begin(), kernels.end());
    return names;
}

void runConformanceCase(const BackendUnderTest& backend, const std::string& operation)
{
    // New objects for each operation, so no state carries over between tests. Call this only when
    // unsupportedReason is empty, as the fixture's SetUp ensures by skipping.
    const std::unique_ptr<LRKSIMD> simd = backend.create();
    const std::unique_ptr<ReferenceModel> reference = backend.createReference();
    // These assertions return from the function, so the dereferences below never see a null
    // pointer.
    ASSERT_NE(simd, nullptr);
    ASSERT_NE(reference, nullptr);
    if (operation == "metadata")
        checkMetadata(backend, *simd);
    else if (operation == "controlRegister")
        checkControlRegister(*simd);
    else if (operation == "documentedExamples")
        checkDocumentedExamples(*simd);
    else
        runKernelCases(backend, *simd, *reference, operation);
}

::testing::internal::ParamGenerator<KernelConformanceParam> conformanceCases(BackendUnderTest backend)
{
    // All parameters share one immutable description instead of each copying its functions and
    // maps. No back-end is created here, so the tests can be listed on a processor that cannot run
    // them.
    const auto shared = std::make_shared<const BackendUnderTest>(std::move(backend));
    std::vector<KernelConformanceParam> params;
    for (const std::string& operation : conformanceOperationNames())
        params.push_back({shared, operation});
    // ValuesIn copies the elements, so the local vector may go out of scope.
    return ::testing::ValuesIn(params);
}

// GoogleTest needs these names to be unique within the suite and made of letters, digits or
// underscores, which therefore binds the operation names too.
std::string conformanceCaseName(const ::testing::TestParamInfo<KernelConformanceParam>& info)
{
    return info.param.operation;
}
} // namespace lrk::test
