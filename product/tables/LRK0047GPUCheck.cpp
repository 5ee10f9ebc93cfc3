#include "product/tables/LRK0047GPUCheck.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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

void probePrimaryAdapter(GPUInfo&) {}

const GPUInfo& cachedGPUInfo()
{
    static const GPUInfo info = [] {
        GPUInfo probed;
        probePrimaryAdapter(probed);
        return probed;
    }();
    return info;
}

bool isGPUAccelerationDefaultOn()
{
    static const bool defaultOn = isDefaultOnFor(cachedGPUInfo());
    return defaultOn;
}
} // namespace LRK0047GPU
