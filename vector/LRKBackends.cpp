#include "vector/LRKBackends.h"

#include "vector/avx/LRKAVX.h"
#include "vector/avx2fma/LRKAVX2FMA.h"
#include "vector/avx512/LRKAVX512F.h"
#include "vector/avxfma/LRKAVXFMA.h"
#include "vector/sse41/LRKSSE41.h"

#include <cpuid.h>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vLRK
{
namespace
{
constexpr uint32_t bit(int n) { return uint32_t{1} << n; }

class HardwareCpuFeatureReader final : public CpuFeatureReader
{
public:
    CpuidRegisters cpuid(uint32_t leaf, uint32_t subleaf) const override
    {
        CpuidRegisters r;
        __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
        return r;
    }

    uint64_t xgetbv(uint32_t xcr) const override
    {
        // Encoded by hand: this file is built without -mxsave.
        uint32_t lo = 0, hi = 0;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(xcr));
        return (uint64_t{hi} << 32) | lo;
    }
};

int32_t gradeProcessor(const CpuFeatureReader& reader, std::atomic<int32_t>& cache)
{
    const auto proven = [&cache](int32_t level) { cache.store(level, std::memory_order_relaxed); };

    proven(0);
    const uint32_t highestLeaf = reader.cpuid(0, 0).eax;
    if (highestLeaf == 0)
        return 0;

    const CpuidRegisters leaf1 = reader.cpuid(1, 0);
    const uint32_t baseEdx = bit(0) | bit(23) | bit(15) | bit(24) | bit(25); // x87, MMX, CMOV, FXSR, SSE
    if ((leaf1.edx & baseEdx) != baseEdx)
        return 0;

    proven(1);
    if ((leaf1.edx & bit(26)) == 0) // SSE2
        return 1;
    proven(2);
    if ((leaf1.ecx & bit(0)) == 0) // SSE3
        return 2;
    proven(3);
    if ((leaf1.ecx & bit(9)) == 0) // SSSE3
        return 3;
    proven(4);
    if ((leaf1.ecx & bit(19)) == 0) // SSE4.1
        return 4;
    proven(5);
    if ((leaf1.ecx & bit(23)) == 0 || (leaf1.ecx & bit(20)) == 0) // POPCNT, SSE4.2
        return 5;

    proven(6);
    if ((leaf1.ecx & bit(27)) == 0) // OSXSAVE: XGETBV may not be executed without it
        return 6;
    const uint64_t xcr0 = reader.xgetbv(0);
    if ((xcr0 & 0x6) != 0x6) // SSE and AVX register state enabled by the OS
        return 6;
    if ((leaf1.ecx & bit(28)) == 0) // AVX
        return 6;

    proven(7);
    if (highestLeaf < 7)
        return 7;
    const CpuidRegisters leaf7 = reader.cpuid(7, 0);
    if ((leaf7.ebx & bit(5)) == 0) // AVX2
        return 7;

    proven(8);
    if (highestLeaf < 0xD)
        return 8;
    const CpuidRegisters leafD = reader.cpuid(0xD, 0);
    const bool cpuHasZmmState = (leafD.eax & 0x60) == 0x60;         // opmask, upper ZMM0-15
    const uint32_t avx512Ebx = bit(16) | bit(17) | bit(31);         // F, DQ, VL: all executed
    const bool cpuHasAvx512 = (leaf7.ebx & avx512Ebx) == avx512Ebx; // by the 512-bit back-end
    const bool osHasZmmState = (xcr0 & 0xE0) == 0xE0;               // opmask, ZMM0-15, ZMM16-31
    if (!cpuHasZmmState || !cpuHasAvx512 || !osHasZmmState)
        return 8;

    proven(9);
    return 9;
}

std::atomic<int32_t> processLevelCache{-1};

constexpr ForcedBackend forcedBackends[] = {
    {"sse41", 5, false}, {"avx", 7, false}, {"avxfma", 7, true}, {"avx2fma", 8, true}, {"avx512", 9, true},
};
} // namespace

const CpuFeatureReader& hardwareCpuFeatureReader()
{
    static const HardwareCpuFeatureReader reader;
    return reader;
}

int32_t detectInstructionSetLevel(const CpuFeatureReader& reader, std::atomic<int32_t>& cache)
{
    const int32_t cached = cache.load(std::memory_order_relaxed);
    if (cached >= 0)
        return cached;
    return gradeProcessor(reader, cache);
}

bool hasFMA3(const CpuFeatureReader& reader, std::atomic<int32_t>& cache)
{
    if (detectInstructionSetLevel(reader, cache) < 7)
        return false;
    return (reader.cpuid(1, 0).ecx & bit(12)) != 0;
}

int32_t detectInstructionSetLevel() { return detectInstructionSetLevel(hardwareCpuFeatureReader(), processLevelCache); }

bool hasFMA3() { return hasFMA3(hardwareCpuFeatureReader(), processLevelCache); }

LRKSIMD* createSIMD(int32_t level, bool fma)
{
    // The one map from level to class.
    switch (level >= 9 ? 9 : level)
    {
        case 9: return fma ? static_cast<LRKSIMD*>(new LRKAVX512F) : new LRKAVX;
        case 8: return fma ? static_cast<LRKSIMD*>(new LRKAVX2FMA) : new LRKAVX;
        case 7: return fma ? static_cast<LRKSIMD*>(new LRKAVXFMA) : new LRKAVX;
        case 6:
        case 5: return new LRKSSE41;
        default: return nullptr;
    }
}

const ForcedBackend* findForcedBackend(std::string_view name)
{
    for (const ForcedBackend& backend : forcedBackends)
        if (backend.name == name)
            return &backend;
    return nullptr;
}

LRKSIMD* chooseSIMD(int32_t level, bool fma, const char* forcedName)
{
    if (forcedName != nullptr && *forcedName != '\0')
    {
        const ForcedBackend* forced = findForcedBackend(forcedName);
        if (forced == nullptr)
            throw std::runtime_error(std::string("vLRK: LRK_SIMD_BACKEND \"") + forcedName +
                                     "\" is not one of sse41, avx, avxfma, avx2fma, avx512");
        if (level < forced->level || (forced->fma && !fma))
            throw std::runtime_error(std::string("vLRK: LRK_SIMD_BACKEND \"") + forcedName +
                                     "\" is not supported by this CPU");
        return createSIMD(forced->level, forced->fma);
    }

    LRKSIMD* backend = createSIMD(level, fma);
    if (backend == nullptr)
        throw std::runtime_error("vLRK: CPU does not support SSE3");
    return backend;
}

// Constant-initialized, so it reads null rather than garbage before any initializer has run.
constinit std::atomic<LRKSIMD*> chosenBackend{nullptr};

LRKSIMD* chooseActiveBackend()
{
    // Thread-safe one-time choice; a throw leaves it unchosen. The object is never deleted: it is
    // stateless, and code running during exit may still call kernels.
    static LRKSIMD* const backend = chooseSIMD(detectInstructionSetLevel(), hasFMA3(), std::getenv("LRK_SIMD_BACKEND"));
    chosenBackend.store(backend, std::memory_order_release);
    return backend;
}

void initActiveSIMD() { (void)activeBackend(); }

namespace
{
// Runs while the module loads; on a CPU without a back-end the exception ends the load.
[[maybe_unused]] const bool activeSIMDChosenAtLoad = (initActiveSIMD(), true);
} // namespace
} // namespace vLRK

LRKScopedNoDenormals::LRKScopedNoDenormals()
    : saved(vLRK::activeSIMD->getMXCSR()), set(saved | vLRK::activeSIMD->denormalFlushMask())
{
    if (set != saved)
        vLRK::activeSIMD->setMXCSR(set);
}

LRKScopedNoDenormals::~LRKScopedNoDenormals()
{
    if (saved != set)
        vLRK::activeSIMD->setMXCSR(saved);
}
