#include "tests/vector/KernelHarness.h"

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

namespace lrktest
{
namespace
{
constexpr size_t guardElements = 16;      // untouchable elements before and after every array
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
        storage.assign(bytes() + 64, guardByte);
    }

    ArrayBuffer(const ArrayBuffer& other) : ArrayBuffer(other.elemBytes, other.length)
    {
        std::memcpy(base(), const_cast<ArrayBuffer&>(other).base(), bytes());
    }
    ArrayBuffer& operator=(const ArrayBuffer&) = delete;

    // The element that a pointer with this element offset (0 or 1) starts at.
    unsigned char* data(size_t offset) { return base() + (guardElements + offset) * elemBytes; }
    const unsigned char* begin() { return base(); }
    size_t bytes() const { return length * elemBytes + 2 * guardElements * elemBytes + maxOffsetBytes; }

private:
    // Copies keep their own storage, so the 64-byte aligned start is found afresh each time.
    unsigned char* base()
    {
        const auto address = reinterpret_cast<uintptr_t>(storage.data());
        return storage.data() + (64 - address % 64) % 64;
    }

    size_t elemBytes;
    size_t length;
    std::vector<unsigned char> storage;
};

template <typename T>
auto bitsOf(T x)
{
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<uint32_t>(x);
    else
        return std::bit_cast<uint64_t>(x);
}

template <typename T>
std::string describe(T x)
{
    std::ostringstream s;
    s << std::setprecision(std::numeric_limits<T>::max_digits10) << x << " (0x" << std::hex << bitsOf(x) << ")";
    return s.str();
}

template <typename T>
bool matches(T got, T ref, Tolerance tolerance, double scale, bool scaleFromTerms)
{
    switch (tolerance.kind)
    {
    case Tolerance::Kind::exact: return bitsOf(got) == bitsOf(ref);
    case Tolerance::Kind::bitwise: return bitsOf(got) == bitsOf(ref) || (std::isnan(got) && std::isnan(ref));
    case Tolerance::Kind::ulps:
        if (scaleFromTerms && scale > static_cast<double>(std::numeric_limits<T>::max()))
        {
            // A term beyond the type's range: where it is rounded decides between infinity and NaN.
            const double bound = tolerance.ulps * std::numeric_limits<T>::epsilon() * scale;
            return !std::isfinite(got) || (std::isfinite(ref) && std::abs(static_cast<double>(got) - static_cast<double>(ref)) <= bound);
        }
        if (std::isnan(ref) || std::isnan(got))
            return std::isnan(ref) && std::isnan(got);
        if (std::isinf(ref) || std::isinf(got))
            return got == ref;
        {
            const double bound = tolerance.ulps * (std::numeric_limits<T>::epsilon() * scale + std::numeric_limits<T>::min());
            return std::abs(static_cast<double>(got) - static_cast<double>(ref)) <= bound;
        }
    }
    return false;
}

std::vector<uint32_t> standardCounts(uint32_t vectorLength)
{
    std::set<uint32_t> counts = {0, 1, 3, 5, 7, 15, 17, 33};
    for (const uint32_t registers : {1u, 2u, 4u})
    {
        const uint32_t step = registers * vectorLength;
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
    size_t (*elements)(size_t array, size_t elemBytes);
};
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
    uint32_t count;
    int offsetPattern; // index into offsetPatterns
    ValueSet values;
    int aliasing;      // -1 out of place, else index into the entry's aliasings
};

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

template <typename T>
::testing::AssertionResult compareElements(const KernelCase& entry, const Tolerance& tolerance, const T* got, const T* ref,
                                           size_t length, int array, void* const* inputs, uint32_t count)
{
    for (size_t k = 0; k < length; ++k)
    {
        const bool fromTerms = tolerance.kind == Tolerance::Kind::ulps && entry.termMagnitude;
        const double scale = fromTerms ? entry.termMagnitude(inputs, array, k, count) : std::abs(static_cast<double>(ref[k]));
        if (!matches(got[k], ref[k], tolerance, scale, fromTerms))
            return ::testing::AssertionFailure() << "array " << array << " element " << k << ": got " << describe(got[k])
                                                 << ", reference " << describe(ref[k]);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult runConfiguration(const BackendUnderTest& backend, LRKSIMD& simd, ReferenceModel& reference,
                                            const KernelCase& entry, const Configuration& c)
{
    const size_t arrayCount = entry.arrays.size();
    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(entry.operation + entry.scenario) ^ (c.count * 2654435761u)
                                           ^ (static_cast<uint32_t>(c.values) << 8) ^ static_cast<uint32_t>(c.offsetPattern)));
    FillContext fill{c.values, rng};

    std::vector<size_t> lengths(arrayCount), offsets(arrayCount);
    std::vector<ArrayBuffer> pristine;
    for (size_t j = 0; j < arrayCount; ++j)
    {
        const ArrayDecl& a = entry.arrays[j];
        lengths[j] = a.length(c.count);
        offsets[j] = offsetPatterns[c.offsetPattern].elements(j, elementSize(a.elem));
        pristine.emplace_back(a.elem, lengths[j]);
        if (a.role != Role::out && lengths[j] > 0)
            a.fill(pristine[j].data(offsets[j]), lengths[j], fill);
    }
    std::vector<ArrayBuffer> forBackend = pristine, forReference = pristine;

    const auto pointers = [&](std::vector<ArrayBuffer>& buffers) {
        std::vector<void*> p(arrayCount);
        for (size_t j = 0; j < arrayCount; ++j)
            p[j] = buffers[j].data(offsets[j]);
        if (c.aliasing >= 0)
            for (const Alias& a : entry.aliasings[static_cast<size_t>(c.aliasing)])
                p[static_cast<size_t>(a.target)] = p[static_cast<size_t>(a.source)];
        return p;
    };
    std::vector<void*> inputs = pointers(pristine), backendPointers = pointers(forBackend),
                       referencePointers = pointers(forReference);

    const uint32_t callerMxcsr = _mm_getcsr();
    const uint32_t mode = c.values == ValueSet::specialFlushed ? (callerMxcsr | flushBits) : (callerMxcsr & ~flushBits);
    _mm_setcsr(mode);
    entry.call(reference, referencePointers.data(), c.count);
    _mm_setcsr(mode);
    entry.call(simd, backendPointers.data(), c.count);
    const uint32_t modeAfter = _mm_getcsr();
    _mm_setcsr(callerMxcsr);
    if ((modeAfter & ~statusFlagBits) != (mode & ~statusFlagBits))
        return ::testing::AssertionFailure() << describe(entry, c) << ": the kernel changed MXCSR from 0x" << std::hex << mode
                                             << " to 0x" << modeAfter;

    // Arrays the call writes: its outputs, and inputs that an in-place variant writes through.
    std::vector<bool> written(arrayCount);
    for (size_t j = 0; j < arrayCount; ++j)
        written[j] = entry.arrays[j].role != Role::in;
    if (c.aliasing >= 0)
        for (const Alias& a : entry.aliasings[static_cast<size_t>(c.aliasing)])
            if (entry.arrays[static_cast<size_t>(a.target)].role != Role::in)
                written[static_cast<size_t>(a.source)] = true;

    if (entry.check)
    {
        _mm_setcsr(mode); // comparisons see subnormals as zero under denormals-are-zero too
        ::testing::AssertionResult checked = entry.check(inputs.data(), backendPointers.data(), c.count);
        _mm_setcsr(callerMxcsr);
        if (!checked)
            return ::testing::AssertionFailure() << describe(entry, c) << ": " << checked.message();
    }

    const Tolerance tolerance = backend.toleranceOverrides.count(entry.operation) != 0
                                    ? backend.toleranceOverrides.at(entry.operation)
                                    : entry.tolerance;
    for (size_t j = 0; j < arrayCount; ++j)
    {
        const unsigned char* got = forBackend[j].begin();
        const unsigned char* ref = forReference[j].begin();
        const size_t elemBytes = elementSize(entry.arrays[j].elem);
        const size_t dataBegin = (guardElements + offsets[j]) * elemBytes;
        const size_t dataEnd = dataBegin + lengths[j] * elemBytes;
        if (std::memcmp(got, ref, dataBegin) != 0 || std::memcmp(got + dataEnd, ref + dataEnd, forBackend[j].bytes() - dataEnd) != 0)
            return ::testing::AssertionFailure() << describe(entry, c) << ": array " << j << " written outside its " << lengths[j]
                                                 << " elements";
        if (!written[j])
        {
            if (std::memcmp(got + dataBegin, ref + dataBegin, dataEnd - dataBegin) != 0)
                return ::testing::AssertionFailure() << describe(entry, c) << ": input array " << j << " was changed";
            continue;
        }
        if (entry.check)
            continue;
        ::testing::AssertionResult same = ::testing::AssertionSuccess();
        switch (entry.arrays[j].elem)
        {
        case Elem::f32:
            same = compareElements(entry, tolerance, reinterpret_cast<const float*>(got + dataBegin),
                                   reinterpret_cast<const float*>(ref + dataBegin), lengths[j], static_cast<int>(j), inputs.data(), c.count);
            break;
        case Elem::f64:
            same = compareElements(entry, tolerance, reinterpret_cast<const double*>(got + dataBegin),
                                   reinterpret_cast<const double*>(ref + dataBegin), lengths[j], static_cast<int>(j), inputs.data(), c.count);
            break;
        case Elem::i32:
            same = compareElements(entry, Tolerance::exact(), reinterpret_cast<const int32_t*>(got + dataBegin),
                                   reinterpret_cast<const int32_t*>(ref + dataBegin), lengths[j], static_cast<int>(j), inputs.data(), c.count);
            break;
        }
        if (!same)
            return ::testing::AssertionFailure() << describe(entry, c) << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
}

void runKernelCases(const BackendUnderTest& backend, LRKSIMD& simd, ReferenceModel& reference, const std::string& operation)
{
    const std::vector<KernelCase> entries = kernelCases(operation);
    ASSERT_FALSE(entries.empty()) << "no kernel case named " << operation;
    for (const KernelCase& entry : entries)
    {
        const bool isDouble = std::any_of(entry.arrays.begin(), entry.arrays.end(), [](const ArrayDecl& a) { return a.elem == Elem::f64; });
        const std::vector<uint32_t> counts =
            entry.counts.empty() ? standardCounts(static_cast<uint32_t>(isDouble ? backend.vectorLengthF64 : backend.vectorLengthF32))
                                : entry.counts;
        for (const uint32_t count : counts)
            for (int offsetPattern = 0; offsetPattern < offsetPatternCount; ++offsetPattern)
                for (const ValueSet values : {ValueSet::finite, ValueSet::special, ValueSet::specialFlushed})
                    for (int aliasing = -1; aliasing < static_cast<int>(entry.aliasings.size()); ++aliasing)
                    {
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
    EXPECT_EQ(simd.denormalFlushMask(), flushBits);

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
    _mm_setcsr((caller & ~flushBits) | towardZero);
    const uint32_t start = _mm_getcsr();
    EXPECT_EQ(simd.getMXCSR(), start);

    simd.setFlushDenormals(true);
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
    EXPECT_EQ(restored, start);
}
} // namespace

std::string unsupportedReason(const BackendUnderTest& backend)
{
    const int32_t level = vLRK::detectInstructionSetLevel();
    if (level < backend.requiredLevel)
        return "needs processor level " + std::to_string(backend.requiredLevel) + ", this one is level " + std::to_string(level);
    if (backend.requiresFma && !vLRK::hasFMA3())
        return "needs FMA3, which this processor lacks";
    return {};
}

std::vector<std::string> conformanceOperationNames()
{
    std::vector<std::string> names = {"metadata", "controlRegister", "documentedExamples"};
    const std::vector<std::string> kernels = kernelOperationNames();
    names.insert(names.end(), kernels.begin(), kernels.end());
    return names;
}

void runConformanceCase(const BackendUnderTest& backend, const std::string& operation)
{
    const std::unique_ptr<LRKSIMD> simd = backend.create();
    const std::unique_ptr<ReferenceModel> reference = backend.createReference();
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
    const auto shared = std::make_shared<const BackendUnderTest>(std::move(backend));
    std::vector<KernelConformanceParam> params;
    for (const std::string& operation : conformanceOperationNames())
        params.push_back({shared, operation});
    return ::testing::ValuesIn(params);
}

std::string conformanceCaseName(const ::testing::TestParamInfo<KernelConformanceParam>& info) { return info.param.operation; }
} // namespace lrktest
