#pragma once

#include "vector/LRKSIMD.h"

#include <atomic>
#include <cstdint>
#include <string_view>

// Choice of the one vector back-end of the process, and the flush-to-zero guard.
//
// Processor levels: 0 nothing usable, 1 SSE, 2 SSE2, 3 SSE3, 4 SSSE3, 5 SSE4.1, 6 SSE4.2 + POPCNT,
// 7 AVX with OS support, 8 AVX2, 9 AVX-512F/DQ/VL with OS support for the opmask and ZMM state.
// Levels below 5 have no back-end.
//
// This file is compiled for baseline x86-64: it runs before anything knows what the CPU can do.
namespace vLRK
{
struct CpuidRegisters
{
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

// Source of CPUID and XGETBV results; tests inject fake register values through it.
class CpuFeatureReader
{
public:
    virtual ~CpuFeatureReader() = default;
    virtual CpuidRegisters cpuid(uint32_t leaf, uint32_t subleaf) const = 0;
    // Only called after CPUID leaf 1 reported OSXSAVE.
    virtual uint64_t xgetbv(uint32_t xcr) const = 0;
};

// The executing processor.
const CpuFeatureReader& hardwareCpuFeatureReader();

// Grades the processor. cache < 0 means not yet detected; detection writes the level proven so far
// into cache before each further test, and a cache of 0 or more is returned without any CPUID.
int32_t detectInstructionSetLevel(const CpuFeatureReader& reader, std::atomic<int32_t>& cache);
bool hasFMA3(const CpuFeatureReader& reader, std::atomic<int32_t>& cache);

// The same on the executing processor, through the process-wide cache.
int32_t detectInstructionSetLevel();
bool hasFMA3();

// New back-end object for the level, owned by the caller; nullptr below level 5.
LRKSIMD* createSIMD(int32_t level, bool fma);

// Names accepted by the LRK_SIMD_BACKEND environment variable, which forces a back-end (tests run
// the DSP on each back-end that way). Each names the lowest level and FMA need of its back-end.
struct ForcedBackend
{
    std::string_view name;
    int32_t level;
    bool fma;
};
const ForcedBackend* findForcedBackend(std::string_view name);

// The initializer's decision: the forced back-end when forcedName is not empty, else the one for
// the level. Throws std::runtime_error "vLRK: CPU does not support SSE3" below level 5, and a
// "vLRK: LRK_SIMD_BACKEND ..." error for an unknown name or one the processor cannot run.
LRKSIMD* chooseSIMD(int32_t level, bool fma, const char* forcedName);

// Set once by chooseActiveBackend; read inline by every kernel call.
extern std::atomic<LRKSIMD*> chosenBackend;
// The one-time choice behind activeBackend.
LRKSIMD* chooseActiveBackend();

// The back-end of the process: chosen on first use (at the latest by the module-load initializer),
// never replaced and never deleted, so the pointer can neither dangle nor be null. Any thread.
[[gnu::always_inline]] inline LRKSIMD* activeBackend()
{
    if (LRKSIMD* backend = chosenBackend.load(std::memory_order_acquire)) [[likely]]
        return backend;
    return chooseActiveBackend();
}

// Module-load initializer: makes the choice now, so an unusable CPU fails the load.
void initActiveSIMD();

// vLRK::activeSIMD->addF32(...): every kernel call of the system goes through this.
struct ActiveSIMD
{
    [[gnu::always_inline]] LRKSIMD* operator->() const { return activeBackend(); }
    [[gnu::always_inline]] LRKSIMD& operator*() const { return *activeBackend(); }
    [[gnu::always_inline]] operator LRKSIMD*() const { return activeBackend(); }
};
inline constexpr ActiveSIMD activeSIMD{};
} // namespace vLRK

// Sets flush-to-zero and denormals-are-zero on the calling thread for its scope and then puts back
// the register value read at entry. Construct and destroy on the same thread (audio or render).
class LRKScopedNoDenormals
{
public:
    LRKScopedNoDenormals();
    ~LRKScopedNoDenormals();

    LRKScopedNoDenormals(const LRKScopedNoDenormals&) = delete;
    LRKScopedNoDenormals& operator=(const LRKScopedNoDenormals&) = delete;

private:
    uint32_t saved;
    uint32_t set;
};
