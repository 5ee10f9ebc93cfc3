#include "ui/render/QRBGPUCheck.h"

void runGPUCheck(LRK0047GPU::GPUInfo& info, const std::optional<QRBAdapterProbe>& adapter) noexcept
{
    try
    {
        if (!adapter)
            return;
        LRK0047GPU::GPUInfo checked;
        LRK0047GPU::classifyAdapterName(checked, adapter->renderer);
        checked.driverVersion = adapter->version;
        info = std::move(checked);
    }
    catch (...)
    {
        // This runs during module load: nothing may escape it.
        info = LRK0047GPU::GPUInfo{};
    }
}

void runGPUCheck(LRK0047GPU::GPUInfo& info) noexcept
{
    std::optional<QRBAdapterProbe> adapter;
    try
    {
        adapter = probeCurrentGLAdapter();
    }
    catch (...)
    {
        adapter.reset();
    }
    runGPUCheck(info, adapter);
}

const LRK0047GPU::GPUInfo& cachedGPUInfo()
{
    static const LRK0047GPU::GPUInfo info = [] {
        LRK0047GPU::GPUInfo checked;
        runGPUCheck(checked);
        return checked;
    }();
    return info;
}

bool isGPUAccelerationDefaultOn()
{
    static const bool defaultOn = [] {
        try
        {
            return LRK0047GPU::isDefaultOnFor(cachedGPUInfo());
        }
        catch (...)
        {
            return true;
        }
    }();
    return defaultOn;
}
