#pragma once

// The build the diagnostics name: the source tree's abbreviated git commit when the build was
// configured, or "unknown" when it was not configured in a git checkout.
const char* buildId() noexcept;
