#pragma once

#include "product/tables/LRK0047GPUCheck.h"

#include <optional>
#include <string>

// The display-adapter check behind the default of the GPU-acceleration preference. The record,
// the name classifier, the table of adapters that default to off and the one process-wide record
// are the product's (LRK0047GPU); this adds the adapter probe, which needs a current GL context.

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

// The check itself, on a thread whose GL context is current (the editor's render thread, each
// first frame of a context): when the process's record (LRK0047GPU::cachedGPUInfo) holds no
// adapter yet, probes the context's and stores its record. True when this call stored it. Never
// throws.
bool checkGPUWithCurrentContext() noexcept;
