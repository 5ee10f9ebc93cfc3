#pragma once

#include <cstddef>
#include <cstdint>

// Our signal-processing platform layer: the subset of a vendor performance library that the vector
// library and the DSP host call, built on FFTW and plain loops. Every function returns a status;
// callers of this system do not check it.
namespace lrk::ipp
{
using Status = int;
inline constexpr Status ok = 0;
inline constexpr Status nullPointerError = -8;
inline constexpr Status sizeError = -6;
inline constexpr Status orderError = -44;
inline constexpr Status memoryError = -9;

// Version record of the layer. It reports 2021.7, the library generation the DSP host accepts.
struct LibraryVersion
{
    int major;
    int minor;
    int majorBuild;
    int build;
    const char* name;
    const char* version;
    const char* buildDate;
};

// Prepares the layer; negative on failure. Any thread, any number of times.
Status init();
// Never null.
const LibraryVersion* getLibraryVersion();

// Memory for the layer's own structures and for data handed to it, aligned to 64 bytes.
// Returns null on failure or for 0 bytes. free accepts null.
void* malloc(std::size_t bytes);
void free(void* p);
} // namespace lrk::ipp
