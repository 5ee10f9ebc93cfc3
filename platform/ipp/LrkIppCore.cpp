/*
 * Hands out 64-byte-aligned blocks from the C heap and a constant version record, with no state to
 * set up.
 */
#include "platform/ipp/LrkIppCore.h"

#include <cstdlib>

namespace lrk::ipp
{
namespace
{
constexpr std::size_t memoryAlignment = 64;

constexpr LibraryVersion libraryVersion{2021, 7, 0, 0, "lrk::ipp", "2021.7.0 (FFTW)", __DATE__};
} // namespace

Status init() { return ok; }

const LibraryVersion* getLibraryVersion() { return &libraryVersion; }

void* malloc(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    // std::aligned_alloc wants a multiple of the alignment, so 65 bytes become 128.
    const std::size_t rounded = (bytes + memoryAlignment - 1) / memoryAlignment * memoryAlignment;
    return std::aligned_alloc(memoryAlignment, rounded);
}

void free(void* p) { std::free(p); }
} // namespace lrk::ipp
