/*
 * Turns the current GL adapter's texts into the process-wide GPU record: the probe reads them,
 * runGPUCheck classifies them and the result is stored.
 */
#include "ui/render/QRBGPUCheck.h"

void runGPUCheck(LRK0047GPU::GPUInfo& info, const std::optional<QRBAdapterProbe>& adapter) noexcept
{
    try
    {
        if (!adapter)
            return;
        // Filled apart and moved over at the end, so info never holds a half-classified adapter.
        LRK0047GPU::GPUInfo checked;
        LRK0047GPU::classifyAdapterName(checked, adapter->renderer);
        checked.driverVersion = adapter->version;
        info = std::move(checked);
    }
    catch (...)
    {
        // This runs inside a host's render callback: nothing may escape it.
        info = LRK0047GPU::GPUInfo{};
    }
}

bool checkGPUWithCurrentContext() noexcept
{
    if (LRK0047GPU::isGPUChecked())
        return false;
    try
    {
        // Without an adapter nothing is stored, so this call leaves the check open for a later
        // one.
        const std::optional<QRBAdapterProbe> adapter = probeCurrentGLAdapter();
        if (!adapter)
            return false;
        LRK0047GPU::GPUInfo info;
        runGPUCheck(info, adapter);
        return LRK0047GPU::storeCheckedGPUInfo(info);
    }
    catch (...)
    {
        return false;
    }
}
