/*
 * Provides the raw memory behind the vector arrays, aligned as the active back-end asks.
 */
#include "vector/LRKArray.h"

#include "vector/LRKBackends.h"

#include <cstdlib>

namespace vLRK
{
uint32_t activeAlignmentBytes() { return uint32_t(activeSIMD->alignment()); }

void* allocateAligned(std::size_t bytes)
{
    const std::size_t alignment = activeAlignmentBytes();
    // aligned_alloc wants a whole number of alignment units.
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    void* p = rounded != 0 ? std::aligned_alloc(alignment, rounded) : nullptr;
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void freeAligned(void* p) noexcept { std::free(p); }
} // namespace vLRK
