#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Which graphics adapters get GPU acceleration off by default. The adapter probe fills a
// GPUInfo; the classifier and the default rule are pure and testable with any adapter name.
namespace LRK0047GPU
{
enum class GPUVendor : int32_t
{
    NVIDIA = 0,
    AMD = 1,
    Intel = 2,
    Other = 4,
};

struct GPUInfo
{
    std::string name;                  // the adapter's description, as reported
    std::string driverVersion = "1.0"; // the driver's version text
    int32_t model = 1;                 // first decimal number in the name
    GPUVendor vendor = GPUVendor::Other;
};

// Sets name, model and vendor from an adapter description. A name without digits, or whose
// first digit run does not fit 32 unsigned bits, keeps the model; the vendor is looked for in
// the upper-case name, NVIDIA before AMD before INTEL.
void classifyAdapterName(GPUInfo& info, const std::string& name);

// False for Intel adapters whose name contains "UHD" (case-sensitive) and for the models
// 5450 (AMD) and 620, 630, 770, 3000 (Intel); true otherwise.
bool isDefaultOnFor(const GPUInfo& info);

// The process-wide record. It keeps its initial values (no adapter known, so acceleration defaults
// to on) until the first check that found an adapter has stored its record; from then on that one,
// for the rest of the process. Any thread.
const GPUInfo& cachedGPUInfo();

// Stores the checked record unless one was stored before (the first check wins). True when this
// call stored it. Any thread.
bool storeCheckedGPUInfo(const GPUInfo& info);

// Whether an adapter's record is stored.
bool isGPUChecked();

// isDefaultOnFor(cachedGPUInfo()): on until the adapter is known.
bool isGPUAccelerationDefaultOn();

// For tests: while it lives, the process's record is this one, as if the check had stored it, or
// none yet (nullopt: the initial values, not checked). Message thread; scopes do not nest.
class ScopedGPUInfo
{
public:
    explicit ScopedGPUInfo(std::optional<GPUInfo> info);
    ~ScopedGPUInfo();
    ScopedGPUInfo(const ScopedGPUInfo&) = delete;
    ScopedGPUInfo& operator=(const ScopedGPUInfo&) = delete;

private:
    std::optional<GPUInfo> record;
};
} // namespace LRK0047GPU
