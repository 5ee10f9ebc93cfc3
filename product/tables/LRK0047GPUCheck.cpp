#include "product/tables/LRK0047GPUCheck.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <mutex>
#include <regex>

namespace LRK0047GPU
{
void classifyAdapterName(GPUInfo& info, const std::string& name)
{
    info.name = name;

    // The conversion is 32-bit unsigned, whatever the width of unsigned long: a digit run above
    // 4294967295 keeps the model instead of wrapping onto a listed one.
    std::smatch digits;
    if (std::regex_search(name, digits, std::regex("\\d+")))
    {
        const std::string run = digits.str();
        uint32_t value = 0;
        if (std::from_chars(run.data(), run.data() + run.size(), value).ec == std::errc())
            info.model = static_cast<int32_t>(value);
    }

    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find("NVIDIA") != std::string::npos)
        info.vendor = GPUVendor::NVIDIA;
    else if (upper.find("AMD") != std::string::npos)
        info.vendor = GPUVendor::AMD;
    else if (upper.find("INTEL") != std::string::npos)
        info.vendor = GPUVendor::Intel;
    else
        info.vendor = GPUVendor::Other;
}

bool isDefaultOnFor(const GPUInfo& info)
{
    if (info.vendor == GPUVendor::Intel && info.name.find("UHD") != std::string::npos)
        return false;

    struct Adapter
    {
        int32_t model;
        GPUVendor vendor;
    };
    constexpr Adapter slowAdapters[] = {
        {5450, GPUVendor::AMD},  {620, GPUVendor::Intel},  {630, GPUVendor::Intel},
        {770, GPUVendor::Intel}, {3000, GPUVendor::Intel},
    };
    for (const Adapter& adapter : slowAdapters)
        if (adapter.model == info.model && adapter.vendor == info.vendor)
            return false;
    return true;
}

namespace
{
// The adapter is known only to a thread with a GL context current (the editor's render thread),
// long after the first reader: the record is stored once and published through the flag.
struct CheckedRecord
{
    std::mutex storing;
    GPUInfo info;
    std::atomic<bool> stored{false};
};

CheckedRecord& checked()
{
    static CheckedRecord record;
    return record;
}

const GPUInfo& initialRecord()
{
    static const GPUInfo initial;
    return initial;
}

// A test's record in place of the checked one; checkedByTest tells whether it counts as checked.
std::atomic<const GPUInfo*> testRecord{nullptr};
std::atomic<bool> checkedByTest{false};
} // namespace

const GPUInfo& cachedGPUInfo()
{
    if (const GPUInfo* overridden = testRecord.load(std::memory_order_acquire))
        return *overridden;
    CheckedRecord& record = checked();
    if (record.stored.load(std::memory_order_acquire))
        return record.info;
    return initialRecord();
}

bool storeCheckedGPUInfo(const GPUInfo& info)
{
    CheckedRecord& record = checked();
    const std::lock_guard<std::mutex> guard(record.storing);
    if (record.stored.load(std::memory_order_relaxed))
        return false;
    record.info = info;
    record.stored.store(true, std::memory_order_release);
    return true;
}

bool isGPUChecked()
{
    if (testRecord.load(std::memory_order_acquire) != nullptr)
        return checkedByTest.load(std::memory_order_acquire);
    return checked().stored.load(std::memory_order_acquire);
}

bool isGPUAccelerationDefaultOn() { return isDefaultOnFor(cachedGPUInfo()); }

ScopedGPUInfo::ScopedGPUInfo(std::optional<GPUInfo> info) : record(std::move(info))
{
    checkedByTest.store(record.has_value(), std::memory_order_release);
    testRecord.store(record ? &*record : &initialRecord(), std::memory_order_release);
}

ScopedGPUInfo::~ScopedGPUInfo() { testRecord.store(nullptr, std::memory_order_release); }
} // namespace LRK0047GPU
