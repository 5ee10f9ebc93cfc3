#pragma once

#include <cstdint>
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

// Fills the record from the primary display adapter. This platform has no adapter probe yet:
// the record keeps its initial values (no adapter found), so acceleration defaults to on.
void probePrimaryAdapter(GPUInfo& info);

// The process-wide record, probed on first use (thread-safe static initialisation).
const GPUInfo& cachedGPUInfo();

// isDefaultOnFor(cachedGPUInfo()), computed once per process.
bool isGPUAccelerationDefaultOn();
} // namespace LRK0047GPU
