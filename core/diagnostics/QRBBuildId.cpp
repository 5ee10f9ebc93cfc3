/*
 * Supplies the build text from LRK_BUILD_ID, falling back to "unknown" when undefined.
 */
#include "core/diagnostics/QRBBuildId.h"

#ifndef LRK_BUILD_ID
#define LRK_BUILD_ID "unknown"
#endif

const char* buildId() noexcept { return LRK_BUILD_ID; }
