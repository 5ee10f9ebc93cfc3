#pragma once

#include <cstddef>

// Large blocks of zeroed memory whose pages are all resident when handed out, so that the audio
// thread never takes a page fault on a first write (the long delay rings).
//
// A new block is mapped from the system with its start on a 2 MiB boundary and marked for huge
// pages, then populated: where the kernel backs it with huge pages (transparent huge pages on
// "always" or "madvise"), populating takes one fault per 2 MiB instead of one per 4 KiB, by far
// the largest part of an engine's set-up otherwise. Blocks given back are cleared and kept for the
// next block of the same size (up to cacheLimitBytes in all, as when an engine is replaced by one
// of the same layout or an instance by another), and all go back to the system with the last
// block in use.
//
// Set-up threads (acquire and release map, clear and unmap); never the audio thread.
namespace LRKResidentBlocks
{
inline constexpr std::size_t cacheLimitBytes = std::size_t(32) << 20;

// bytes > 0, rounded up to whole pages. Throws std::bad_alloc.
void* acquire(std::size_t bytes);
// A block from acquire with the same byte count.
void release(void* block, std::size_t bytes) noexcept;

// Blocks in use and bytes kept for reuse now.
std::size_t blocksInUse();
std::size_t cachedBytes();
} // namespace LRKResidentBlocks
