#pragma once

#include "product/tables/LRK0047GPUCheck.h"

#include <optional>
#include <string>

// The display-adapter check behind the default of the GPU-acceleration preference. The record,
// the name classifier and the table of adapters that default to off are the product's
// (LRK0047GPU); this adds the adapter probe and the guarded, once-per-process check.

// What the probe reads of the adapter.
struct QRBAdapterProbe
{
    std::string renderer; // GL_RENDERER, e.g. "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"
    std::string version;  // GL_VERSION, the driver's version text
};

// The adapter of the OpenGL context current on the calling thread, or nothing ("no adapter") when
// no context is current. Any thread.
std::optional<QRBAdapterProbe> probeCurrentGLAdapter();

// Fills the record from a probe result: name, model and vendor from the renderer, driverVersion
// from the version text. Without an adapter the record keeps its initial values (empty name,
// version "1.0", model 1, vendor other), so acceleration defaults to on. Never throws: any failure
// leaves the initial values.
void runGPUCheck(LRK0047GPU::GPUInfo& info, const std::optional<QRBAdapterProbe>& adapter) noexcept;

// runGPUCheck with probeCurrentGLAdapter.
void runGPUCheck(LRK0047GPU::GPUInfo& info) noexcept;

// The process-wide record, checked on first use (thread-safe static initialisation, never throws).
// The diagnostics show its name.
const LRK0047GPU::GPUInfo& cachedGPUInfo();

// Whether GPU acceleration is recommended here, from cachedGPUInfo, once per process. Never throws;
// on any failure the answer is true.
bool isGPUAccelerationDefaultOn();
