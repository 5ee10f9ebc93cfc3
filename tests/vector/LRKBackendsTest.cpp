/*
 * Tests how a processor is graded, how a grade becomes a back-end and how the denormal guard
 * treats the MXCSR register. FakeCpu feeds the grading with chosen CPUID and XCR0 values, and each
 * new processor gets its own cache starting at -1, because a filled cache is returned without
 * asking the processor. Back-ends are compared by dynamic type with what createSIMD builds for the
 * same level and FMA flag. The active back-end is shared by the whole process, so its tests only
 * observe it, and they depend on two environment variables.
 */
#include "vector/LRKBackends.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <xmmintrin.h>

namespace
{
// Valid for n from 0 to 31; a shift by 32 would be undefined.
constexpr uint32_t bit(int n) { return uint32_t{1} << n; }

// CPUID leaf 1 of processors by generation.
constexpr uint32_t baseEdx = bit(0) | bit(15) | bit(23) | bit(24) | bit(25) | bit(26); // x87 CMOV MMX FXSR SSE SSE2
constexpr uint32_t sse42Ecx = bit(0) | bit(9) | bit(19) | bit(20) | bit(23); // SSE3 SSSE3 SSE4.1 SSE4.2 POPCNT
// Both added bits are needed: AVX says that the instructions exist, OSXSAVE that XGETBV may be
// executed to ask whether the system saves their registers.
constexpr uint32_t avxEcx = sse42Ecx | bit(27) | bit(28);                    // OSXSAVE AVX
constexpr uint32_t avx512Ebx = bit(5) | bit(16) | bit(17) | bit(31);         // AVX2 F DQ VL
// 0xE7 is 0x7 for the x87, SSE and AVX state plus 0xE0 for the three AVX-512 components, bits 5 to
// 7.
constexpr uint64_t avx512Xcr0 = 0xE7;                                        // x87 SSE AVX opmask ZMM

// A processor made of plain register values. The defaults grade as SSE2: the OS state is fully
// enabled, but leaf 1 ECX and leaf 7 EBX report nothing, so a test switches on just what it needs.
// The counters are mutable because the reader's interface is const.
class FakeCpu final : public vLRK::CpuFeatureReader
{
public:
    uint32_t highestLeaf = 0xD;
    // Leaf 0xD lists the state components the processor supports, xcr0 those the system has
    // enabled. The default 0x67 has bits 5 and 6 but not bit 7, which is enough here for level 9.
    uint32_t leaf1Ecx = 0, leaf1Edx = baseEdx, leaf7Ebx = 0, leafDEax = 0x60 | 0x7;
    uint64_t xcr0 = avx512Xcr0;
    // Called in the middle of a detection, so a test can look at the cache at that moment.
    std::function<void()> onXgetbv;
    mutable int cpuidCalls = 0;
    mutable int xgetbvCalls = 0;

    vLRK::CpuidRegisters cpuid(uint32_t leaf, uint32_t subleaf) const override
    {
        ++cpuidCalls;
        EXPECT_EQ(subleaf, 0u);
        vLRK::CpuidRegisters r;
        // Hides leaves the processor does not have: with highestLeaf = 6 the AVX2 bit stored in
        // leaf7Ebx stays invisible.
        if (leaf > highestLeaf)
            return r;
        switch (leaf)
        {
            case 0: r.eax = highestLeaf; break;
            case 1:
                r.ecx = leaf1Ecx;
                r.edx = leaf1Edx;
                break;
            case 7: r.ebx = leaf7Ebx; break;
            case 0xD: r.eax = leafDEax; break;
            default: break;
        }
        return r;
    }

    uint64_t xgetbv(uint32_t xcr) const override
    {
        ++xgetbvCalls;
        EXPECT_EQ(xcr, 0u);
        // A real processor raises an invalid-opcode fault in this case; the fake reports a test
        // failure instead.
        EXPECT_NE(leaf1Ecx & bit(27), 0u) << "XGETBV executed without OSXSAVE";
        if (onXgetbv)
            onXgetbv();
        return xcr0;
    }
};

// One row of the grading table. The rows are initialised by position, so the order of the fields
// matters.
struct Profile
{
    const char* processor;
    uint32_t highestLeaf, leaf1Ecx, leaf1Edx, leaf7Ebx, leafDEax;
    uint64_t xcr0;
    int32_t expectedLevel;
};

int32_t levelOf(const FakeCpu& cpu)
{
    // A fresh cache for every call; a shared one would return the first processor's level for all
    // the others.
    std::atomic<int32_t> cache{-1};
    return vLRK::detectInstructionSetLevel(cpu, cache);
}

FakeCpu fakeFrom(const Profile& p)
{
    FakeCpu cpu;
    cpu.highestLeaf = p.highestLeaf;
    cpu.leaf1Ecx = p.leaf1Ecx;
    cpu.leaf1Edx = p.leaf1Edx;
    cpu.leaf7Ebx = p.leaf7Ebx;
    cpu.leafDEax = p.leafDEax;
    cpu.xcr0 = p.xcr0;
    return cpu;
}
} // namespace

TEST(BackendSelection, GradesEveryProcessorGeneration)
{
    const uint32_t fma = bit(12);
    // Levels build on each other, so most rows take one feature away from a richer processor and
    // expect the level below. Without CMOV or FXSR the grade is 0 in spite of the SSE4.2 bits. AVX
    // needs XCR0 bits 1 and 2 together: 0x3 and 0x5 each lack one and stay at level 6, 0x7 reaches
    // 7. Level 9 needs all of 0xE0 in XCR0, so 0x67, without bit 7, stays at 8.
    const Profile profiles[] = {
        {"no CPUID leaf 1", 0, 0, 0, 0, 0, 0, 0},
        {"no CMOV", 1, sse42Ecx, baseEdx & ~bit(15), 0, 0, 0, 0},
        {"no FXSR", 1, sse42Ecx, baseEdx & ~bit(24), 0, 0, 0, 0},
        {"SSE only", 1, 0, baseEdx & ~bit(26), 0, 0, 0, 1},
        {"SSE2", 1, 0, baseEdx, 0, 0, 0, 2},
        {"SSE3", 1, bit(0), baseEdx, 0, 0, 0, 3},
        {"SSSE3 (Conroe)", 1, bit(0) | bit(9), baseEdx, 0, 0, 0, 4},
        {"SSE4.1 without POPCNT (Penryn)", 0xD, bit(0) | bit(9) | bit(19), baseEdx, 0, 0, 0, 5},
        {"SSE4.1 and POPCNT without SSE4.2", 0xD, bit(0) | bit(9) | bit(19) | bit(23), baseEdx, 0, 0, 0, 5},
        {"SSE4.2 without OSXSAVE (Nehalem)", 0xD, sse42Ecx | bit(28), baseEdx, 0, 0, avx512Xcr0, 6},
        {"AVX state not enabled by the OS", 0xD, avxEcx, baseEdx, avx512Ebx, 0x67, 0x3, 6},
        {"SSE state not enabled by the OS", 0xD, avxEcx, baseEdx, avx512Ebx, 0x67, 0x5, 6},
        {"OSXSAVE without AVX", 0xD, avxEcx & ~bit(28), baseEdx, avx512Ebx, 0x67, avx512Xcr0, 6},
        {"AVX (Sandy Bridge)", 0xD, avxEcx, baseEdx, 0, 0x67, 0x7, 7},
        {"AVX without leaf 7", 6, avxEcx | fma, baseEdx, avx512Ebx, 0x67, avx512Xcr0, 7},
        {"AVX2 (Haswell)", 0xD, avxEcx | fma, baseEdx, bit(5), 0x7, 0x7, 8},
        {"AVX2 without leaf 0xD", 7, avxEcx | fma, baseEdx, avx512Ebx, 0, avx512Xcr0, 8},
        {"AVX-512 state reported, no AVX-512F", 0xD, avxEcx | fma, baseEdx, bit(5) | bit(17) | bit(31), 0x67,
         avx512Xcr0, 8},
        {"AVX-512F without DQ", 0xD, avxEcx | fma, baseEdx, avx512Ebx & ~bit(17), 0x67, avx512Xcr0, 8},
        {"AVX-512F without VL", 0xD, avxEcx | fma, baseEdx, avx512Ebx & ~bit(31), 0x67, avx512Xcr0, 8},
        {"AVX-512 without opmask state component", 0xD, avxEcx | fma, baseEdx, avx512Ebx, 0x47, avx512Xcr0, 8},
        {"AVX-512 state not enabled by the OS", 0xD, avxEcx | fma, baseEdx, avx512Ebx, 0x67, 0x67, 8},
        {"AVX-512F, DQ, VL (Skylake-SP)", 0xD, avxEcx | fma, baseEdx, avx512Ebx, 0x67, avx512Xcr0, 9},
    };
    for (const Profile& p : profiles)
        EXPECT_EQ(levelOf(fakeFrom(p)), p.expectedLevel) << p.processor;
}

TEST(BackendSelection, FusedMultiplyAddCountsOnlyWithAVX)
{
    FakeCpu cpu;
    cpu.leaf1Ecx = avxEcx | bit(12);
    cpu.leaf7Ebx = avx512Ebx;
    std::atomic<int32_t> cache{-1};
    EXPECT_TRUE(vLRK::hasFMA3(cpu, cache));

    // Each copy of the complete processor changes one thing and gets its own cache, as the first
    // cache already holds level 9.
    FakeCpu noFma = cpu;
    noFma.leaf1Ecx = avxEcx;
    std::atomic<int32_t> noFmaCache{-1};
    EXPECT_FALSE(vLRK::hasFMA3(noFma, noFmaCache));

    FakeCpu avxDisabled = cpu;
    avxDisabled.xcr0 = 0x3; // FMA3 reported, but the OS saves no AVX state: level 6
    std::atomic<int32_t> disabledCache{-1};
    EXPECT_FALSE(vLRK::hasFMA3(avxDisabled, disabledCache));
    // hasFMA3 stores the level it graded on the way in the cache it was given.
    EXPECT_EQ(disabledCache.load(), 6);
}

TEST(BackendSelection, CachesTheLevelAndWritesEachProvenStep)
{
    FakeCpu cpu;
    cpu.leaf1Ecx = avxEcx;
    std::atomic<int32_t> cache{-1};
    int32_t cachedAtXgetbv = -1;
    // Runs while XGETBV is being executed. The cache began at -1, so reading 6 proves that the
    // level was stored before that call.
    cpu.onXgetbv = [&] { cachedAtXgetbv = cache.load(); };

    EXPECT_EQ(vLRK::detectInstructionSetLevel(cpu, cache), 7);
    EXPECT_EQ(cachedAtXgetbv, 6) << "level 6 is proven before XGETBV runs";
    EXPECT_EQ(cache.load(), 7);

    // Taken after the first detection: the second must be answered from the cache, so neither
    // counter may move.
    const int cpuidCalls = cpu.cpuidCalls, xgetbvCalls = cpu.xgetbvCalls;
    EXPECT_EQ(vLRK::detectInstructionSetLevel(cpu, cache), 7);
    EXPECT_EQ(cpu.cpuidCalls, cpuidCalls);
    EXPECT_EQ(cpu.xgetbvCalls, xgetbvCalls);
}

TEST(BackendSelection, CreatesABackEndFromLevelFive)
{
    // Runs one past both ends of the graded range 0 to 9: -1 must give no back-end, 10 must still
    // give one.
    for (int32_t level = -1; level <= 10; ++level)
        for (const bool fma : {false, true})
        {
            // Built without asking whether this machine can run the level, so the constructors and
            // the length queries must not need its instructions.
            const std::unique_ptr<LRKSIMD> simd(vLRK::createSIMD(level, fma));
            if (level < 5)
            {
                EXPECT_EQ(simd, nullptr) << "level " << level;
                continue;
            }
            ASSERT_NE(simd, nullptr) << "level " << level;
            if (level <= 6)
            {
                EXPECT_EQ(simd->alignment(), 16);
                EXPECT_EQ(simd->vectorLengthF32(), 4);
            }
            EXPECT_GE(simd->alignment(), 16);
            // The alignment is one whole register in bytes: 32 bytes go with 8 floats or 4
            // doubles.
            EXPECT_EQ(simd->alignment(), simd->vectorLengthF32() * 4);
            EXPECT_EQ(simd->alignment(), simd->vectorLengthF64() * 8);
        }
}

TEST(BackendSelection, RefusesProcessorsBelowSSE41WithTheSSE3Message)
{
    for (const int32_t level : {0, 2, 4})
    {
        try
        {
            // The null name forces nothing. delete releases the object if one is returned after
            // all.
            delete vLRK::chooseSIMD(level, false, nullptr);
            ADD_FAILURE() << "level " << level << " was accepted";
        }
        catch (const std::runtime_error& e)
        {
            // Compared word for word. The text names SSE3 at level 4 too, although the lowest
            // level accepted is 5, SSE4.1.
            EXPECT_STREQ(e.what(), "vLRK: CPU does not support SSE3");
        }
    }
}

TEST(BackendSelection, ForcedBackEndMustBeKnownAndRunnable)
{
    struct Case
    {
        const char* name;
        int32_t level;
        bool fma;
        const char* error; // null: accepted
    };
    // Forcing may go down but not up: sse41 is accepted at level 9 and refused at 4. avxfma is
    // refused at level 8 when FMA is missing, so the level alone does not decide. Names must match
    // whole and in lower case.
    const Case cases[] = {
        {"sse41", 9, true, nullptr},
        {"sse41", 5, false, nullptr},
        {"avx", 7, false, nullptr},
        {"avxfma", 7, true, nullptr},
        {"avx2fma", 9, true, nullptr},
        {"avx512", 9, true, nullptr},
        {"sse41", 4, false, "vLRK: LRK_SIMD_BACKEND \"sse41\" is not supported by this CPU"},
        {"avx", 6, false, "vLRK: LRK_SIMD_BACKEND \"avx\" is not supported by this CPU"},
        {"avxfma", 8, false, "vLRK: LRK_SIMD_BACKEND \"avxfma\" is not supported by this CPU"},
        {"avx512", 8, true, "vLRK: LRK_SIMD_BACKEND \"avx512\" is not supported by this CPU"},
        {"avx512f", 9, true, "vLRK: LRK_SIMD_BACKEND \"avx512f\" is not one of sse41, avx, avxfma, avx2fma, avx512"},
        {"SSE41", 9, true, "vLRK: LRK_SIMD_BACKEND \"SSE41\" is not one of sse41, avx, avxfma, avx2fma, avx512"},
    };
    for (const Case& c : cases)
    {
        try
        {
            const std::unique_ptr<LRKSIMD> simd(vLRK::chooseSIMD(c.level, c.fma, c.name));
            EXPECT_EQ(c.error, nullptr) << c.name << " at level " << c.level << " was accepted";
            ASSERT_NE(simd, nullptr);
            const vLRK::ForcedBackend* forced = vLRK::findForcedBackend(c.name);
            ASSERT_NE(forced, nullptr);
            // The type must follow from the forced name's own level and FMA flag, not from the
            // processor's: sse41 at level 9 must give the sse41 back-end.
            const std::unique_ptr<LRKSIMD> expected(vLRK::createSIMD(forced->level, forced->fma));
            EXPECT_EQ(typeid(*simd), typeid(*expected)) << c.name;
        }
        catch (const std::runtime_error& e)
        {
            ASSERT_NE(c.error, nullptr) << c.name << " refused: " << e.what();
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // An empty variable forces nothing.
    const std::unique_ptr<LRKSIMD> unforced(vLRK::chooseSIMD(6, false, ""));
    EXPECT_NE(unforced, nullptr);
}

TEST(ActiveBackend, IsChosenOnceAndNeverNull)
{
    LRKSIMD* first = vLRK::activeSIMD;
    ASSERT_NE(first, nullptr);
    // Conversion, activeBackend(), dereferencing and the arrow must all lead to the same object.
    EXPECT_EQ(static_cast<LRKSIMD*>(vLRK::activeSIMD), first);
    EXPECT_EQ(vLRK::activeBackend(), first);
    EXPECT_EQ(&*vLRK::activeSIMD, first);
    EXPECT_EQ(vLRK::activeSIMD->denormalFlushMask(), 0x8040u);

    LRKSIMD* fromAnotherThread = nullptr;
    // join() makes the other thread's write visible before it is read below.
    std::thread([&] { fromAnotherThread = vLRK::activeSIMD; }).join();
    EXPECT_EQ(fromAnotherThread, first);
}

TEST(ActiveBackend, FollowsTheProcessorOrTheForcingVariable)
{
    const char* forcedName = std::getenv("LRK_SIMD_BACKEND");
    // A variable that is set but empty counts as not set, as with chooseSIMD above.
    const vLRK::ForcedBackend* forced =
        forcedName != nullptr && *forcedName != '\0' ? vLRK::findForcedBackend(forcedName) : nullptr;
    const std::unique_ptr<LRKSIMD> expected(forced != nullptr
                                                ? vLRK::createSIMD(forced->level, forced->fma)
                                                : vLRK::createSIMD(vLRK::detectInstructionSetLevel(), vLRK::hasFMA3()));
    ASSERT_NE(expected, nullptr);
    // expected is a second instance, so the types are compared and not the addresses.
    EXPECT_EQ(typeid(*vLRK::activeSIMD), typeid(*expected));
}

// Run by the CPU-model suites, which say which level the emulated processor must grade as.
TEST(ActiveBackend, ThisProcessorGradesAsExpected)
{
    const char* expected = std::getenv("LRK_EXPECTED_SIMD_LEVEL");
    if (expected == nullptr)
        GTEST_SKIP() << "LRK_EXPECTED_SIMD_LEVEL not set";
    EXPECT_EQ(vLRK::detectInstructionSetLevel(), std::atoi(expected));
    // Also demands a 16-byte back-end, so the test fails if the variable is set where a wider one
    // is active.
    EXPECT_EQ(vLRK::activeSIMD->alignment(), 16);
}

namespace
{
constexpr uint32_t flushToZero = 0x8000, denormalsAreZero = 0x0040, roundTowardZero = 0x6000;

// Saves the MXCSR before each test and writes it back afterwards, even when an assertion ends the
// test early, so flags or a rounding mode set here do not reach later tests on this thread.
class ScopedNoDenormals : public ::testing::Test
{
protected:
    void SetUp() override { callerMxcsr = _mm_getcsr(); }
    void TearDown() override { _mm_setcsr(callerMxcsr); }
    uint32_t callerMxcsr = 0;
};

float decayToSilence(float start, int steps)
{
    // volatile makes every product happen at run time under the current MXCSR; a result folded by
    // the compiler would ignore the flags.
    volatile float x = start;
    for (int i = 0; i < steps; ++i)
        x = x * 0.5f;
    return x;
}
} // namespace

TEST_F(ScopedNoDenormals, FlushesASubnormalTailToZeroAndRestores)
{
    // Clears both flags first, in case the thread already runs with them on. 1e-30 halved 30 times
    // is about 9.3e-40: below the smallest normal float, 1.18e-38, but not yet zero.
    _mm_setcsr(callerMxcsr & ~(flushToZero | denormalsAreZero));
    EXPECT_GT(decayToSilence(1e-30f, 30), 0.0f) << "a decaying tail goes subnormal without the guard";
    {
        const LRKScopedNoDenormals guard;
        EXPECT_EQ(_mm_getcsr() & (flushToZero | denormalsAreZero), flushToZero | denormalsAreZero);
        // The 27th halving gives about 7.5e-39, the first subnormal result, which is flushed to 0
        // and stays 0.
        EXPECT_EQ(decayToSilence(1e-30f, 30), 0.0f);
    }
    EXPECT_EQ(_mm_getcsr() & (flushToZero | denormalsAreZero), 0u);
}

TEST_F(ScopedNoDenormals, RestoresExactlyTheValueReadAtEntry)
{
    // Flush-to-zero on, denormals-are-zero off; the scope also changes the rounding.
    _mm_setcsr((callerMxcsr & ~denormalsAreZero) | flushToZero);
    const uint32_t entry = _mm_getcsr();
    {
        const LRKScopedNoDenormals guard;
        EXPECT_EQ(_mm_getcsr(), entry | denormalsAreZero);
        // The guard must write back the whole register at exit; clearing just the flag it added
        // would leave this rounding mode behind.
        _mm_setcsr(_mm_getcsr() | roundTowardZero);
    }
    EXPECT_EQ(_mm_getcsr(), entry);
}

TEST_F(ScopedNoDenormals, WritesNothingWhenBothFlagsAreAlreadyOn)
{
    _mm_setcsr(callerMxcsr | flushToZero | denormalsAreZero);
    const uint32_t entry = _mm_getcsr();
    {
        const LRKScopedNoDenormals guard;
        EXPECT_EQ(_mm_getcsr(), entry);
        // Here the rounding change must survive the scope, unlike in the test before, where the
        // guard had set a flag.
        _mm_setcsr(entry | roundTowardZero);
    }
    EXPECT_EQ(_mm_getcsr(), entry | roundTowardZero) << "nothing was set, so nothing is restored";
}

TEST_F(ScopedNoDenormals, ActsOnlyOnItsOwnThread)
{
    _mm_setcsr(callerMxcsr & ~(flushToZero | denormalsAreZero));
    uint32_t insideOtherThread = 0;
    uint32_t hereMeanwhile = 0;
    std::thread([&] {
        const LRKScopedNoDenormals guard;
        insideOtherThread = _mm_getcsr();
        // Shows that the thread's body ran to its end, so the check of this thread's flags below
        // is not an empty one.
        hereMeanwhile = 1;
    }).join();
    EXPECT_EQ(hereMeanwhile, 1u);
    EXPECT_EQ(insideOtherThread & (flushToZero | denormalsAreZero), flushToZero | denormalsAreZero);
    EXPECT_EQ(_mm_getcsr() & (flushToZero | denormalsAreZero), 0u);
}
