/*
 * Runs the conformance harness against kernels that are wrong on purpose and checks that it
 * reports them. Each faulty model derives from ReferenceModel and overrides one kernel; faulty()
 * pairs it with a plain ReferenceModel as the reference. failuresOf() runs one conformance case
 * while it intercepts the failures, so an expected failure is counted and does not fail the test
 * that asked for it. The tests want a count above zero for a fault and exactly zero where the
 * result must be accepted.
 */
#include "tests/vector/KernelHarness.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <xmmintrin.h>

// The harness must catch each kind of fault a kernel can have; each model below has exactly one.
namespace lrk::test
{
namespace
{
struct WritesPastTheEnd : ReferenceModel
{
    void addF32(const float* a, const float* b, float* out, uint32_t n) override
    {
        ReferenceModel::addF32(a, b, out, n);
        // All n results are right; the extra store at index n hits the element just behind the
        // output, which shows only if that memory is checked too.
        out[n] = 0.0f;
    }
};

struct OneLerpFormEverywhere : ReferenceModel
{
    void lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t n) override
    {
        // For a = b the remainder form (t*a - t*b) + b returns b exactly, while this form keeps
        // the rounding error of t*a + b.
        for (uint32_t k = 0; k < n; ++k)
            out[k] = (a[k] * t[k] + b[k]) - b[k] * t[k];
    }
};

struct SequentialSum : ReferenceModel
{
    void sumOfSquaresF32(const float* in, float* out, uint32_t n) override
    {
        // Adding from first to last loses small terms behind a large one: the inputs 4096, 1, 1
        // give 16777216 + 1 + 1 = 16777216 in float, whereas adding the two ones first gives
        // 16777218.
        float sum = 0.0f;
        for (uint32_t k = 0; k < n; ++k)
            sum += in[k] * in[k];
        *out = sum;
    }
};

struct NotSafeInPlace : ReferenceModel
{
    void subtractF32(const float* a, const float* b, float* out, uint32_t n) override
    {
        for (uint32_t k = 0; k < n; ++k)
        {
            // Right with separate buffers. When out is b, this store destroys b[k] before the next
            // line reads it: a = 5, b = 3 gives 5 - 5 = 0 instead of 2.
            out[k] = a[k];
            out[k] = out[k] - b[k];
        }
    }
};

struct ReadsBeyondTable : ReferenceModel
{
    void tableLookupF32(const float* in, float scale, float offset, const float* t, uint32_t size, float* out,
                        uint32_t n) override
    {
        for (uint32_t k = 0; k < n; ++k)
        {
            // The clamp lets p reach size - 1, so t[i + 1] is then t[size]: with size 4 and
            // position 9, p = 3, i = 3 and t[4] is read. Its weight p - i is 0, so a finite value
            // there leaves the result right.
            const float p = std::min(std::max(scale * in[k] + offset, 0.0f), static_cast<float>(size - 1));
            const auto i = static_cast<uint32_t>(p);
            out[k] = t[i] + (p - static_cast<float>(i)) * (t[i + 1] - t[i]);
        }
    }
};

struct ChangesItsInput : ReferenceModel
{
    void absF32(const float* in, float* out, uint32_t n) override
    {
        ReferenceModel::absF32(in, out, n);
        // In place, the write would spoil the output and not just the input, so it is left out
        // there; n > 0 keeps an empty call from touching memory.
        if (n > 0 && in != out)
            const_cast<float*>(in)[0] = 1.0f;
    }
};

// The reciprocal estimate with one Newton step: NaN instead of infinity for a zero divisor.
struct EstimatedDivision : ReferenceModel
{
    void divideF32(const float* a, const float* b, float* out, uint32_t n) override
    {
        for (uint32_t k = 0; k < n; ++k)
        {
            // For b = 0 the estimate is infinite and b * (y * y) is 0 * infinity, NaN; for an
            // infinite b the estimate is 0 and the same product is again NaN.
            const float y = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(b[k])));
            out[k] = a[k] * (y * 2.0f - b[k] * (y * y));
        }
    }
};

struct NaNFirst : ReferenceModel
{
    void argsortF32(const float* values, int32_t* indices, uint32_t n, bool ascending) override
    {
        std::iota(indices, indices + n, 0);
        std::sort(indices, indices + n, [&](int32_t p, int32_t q) {
            // NaN ranks before every number and two NaNs are equivalent, so this is still the
            // strict weak order std::sort requires; only the place of the NaNs differs from the
            // reference.
            if (std::isnan(values[p]) || std::isnan(values[q]))
                return std::isnan(values[p]) && !std::isnan(values[q]);
            return ascending ? values[p] < values[q] : values[p] > values[q];
        });
    }
};

struct LeavesFlushOn : ReferenceModel
{
    void multiplyF32(const float* a, const float* b, float* out, uint32_t n) override
    {
        ReferenceModel::multiplyF32(a, b, out, n);
        // Sets 0x8000 and 0x0040, flush-to-zero and denormals-are-zero, and leaves them on for
        // whatever the thread runs next. The products themselves are right.
        _mm_setcsr(_mm_getcsr() | 0x8040);
    }
};

// Not a fault where products may be fused: one rounding instead of two.
struct FusedMultiplyAdd : ReferenceModel
{
    void multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t n) override
    {
        for (uint32_t k = 0; k < n; ++k)
            out[k] = std::fma(a[k], b[k], c[k]);
    }
};

template <typename Model>
BackendUnderTest faulty()
{
    // The two sides differ only in what Model overrides, so with Model = ReferenceModel they are
    // identical.
    BackendUnderTest backend;
    backend.name = "Faulty";
    backend.requiredLevel = 2;
    backend.create = [] { return std::make_unique<Model>(); };
    backend.createReference = [] { return std::make_unique<ReferenceModel>(); };
    return backend;
}

int failuresOf(const BackendUnderTest& backend, const std::string& operation)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The reporter intercepts until its scope ends, and only on this thread: a failure raised
        // on another thread would not be counted.
        runConformanceCase(backend, operation);
    }
    return results.size();
}

struct FaultCase
{
    const char* fault;
    // A factory and not a finished object, so each back-end is built when its row is run.
    std::function<BackendUnderTest()> backend;
    const char* operation;
};
} // namespace

TEST(KernelHarness, CatchesEveryKindOfFault)
{
    const FaultCase cases[] = {
        {"write past the end", faulty<WritesPastTheEnd>, "addF32"},
        {"main-loop form in the remainder", faulty<OneLerpFormEverywhere>, "lerpF32"},
        {"wrong summation order", faulty<SequentialSum>, "sumOfSquaresF32"},
        {"output written before its input is read", faulty<NotSafeInPlace>, "subtractF32"},
        {"read beyond the table", faulty<ReadsBeyondTable>, "tableLookupF32"},
        {"input changed", faulty<ChangesItsInput>, "absF32"},
        {"estimated division", faulty<EstimatedDivision>, "divideF32"},
        {"NaN sorted first", faulty<NaNFirst>, "argsortF32"},
        {"control register changed", faulty<LeavesFlushOn>, "multiplyF32"},
    };
    for (const FaultCase& c : cases)
        EXPECT_GT(failuresOf(c.backend(), c.operation), 0) << c.fault;
}

TEST(KernelHarness, EstimatedDivisionFailsEvenWithAnUlpAllowance)
{
    // Finite quotients would pass 3 ulps; a zero or infinite divisor gives NaN and must not.
    BackendUnderTest backend = faulty<EstimatedDivision>();
    backend.toleranceOverrides["divideF32"] = Tolerance::withinUlps(3);
    EXPECT_GT(failuresOf(backend, "divideF32"), 0);
}

TEST(KernelHarness, UlpBoundScalesWithTheTermsNotTheResult)
{
    // Where a*b + c cancels, the fused result differs from the rounded one by far more than an ulp
    // of the result, but by less than an ulp of |a*b| + |c|.
    BackendUnderTest backend = faulty<FusedMultiplyAdd>();
    // For example a = b = 1 + 2^-12 and c = -(1 + 2^-11): rounding the product first gives 0, the
    // fused form 2^-24. An ulp of |a*b| + |c|, about 2, is 2^-22, so the second run accepts it.
    EXPECT_GT(failuresOf(backend, "multiplyAddF32"), 0) << "bit-exact comparison must see the fusion";
    backend.toleranceOverrides["multiplyAddF32"] = Tolerance::withinUlps(1);
    EXPECT_EQ(failuresOf(backend, "multiplyAddF32"), 0);
}

TEST(KernelHarness, ReferenceModelPassesAgainstItself)
{
    // The control for the tests above: a harness that reported failures for everything would
    // satisfy them, but not this one.
    EXPECT_EQ(failuresOf(faulty<ReferenceModel>(), "lerpF32"), 0);
    EXPECT_EQ(failuresOf(faulty<ReferenceModel>(), "tableLookupExtrapolateF64"), 0);
}

// The expected count is 141 - 9 + 3 = 135. It is written out by hand, so adding an operation to
// the interface means changing it here as well as adding the case.
TEST(KernelHarness, EveryInterfaceOperationHasACase)
{
    // 141 operations: 5 metadata and 4 control-register queries are covered by two cases; one more
    // case holds the worked examples.
    EXPECT_EQ(conformanceOperationNames().size(), 141u - 9u + 3u);
}
} // namespace lrk::test
