/*
 * Replaces the global operator new and delete so that each thread counts its own allocations, made
 * through malloc and aligned_alloc. An AllocationCounter remembers the count at its construction
 * and reports the growth since, so it has to be read on the thread that made it. Releases are not
 * counted.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
// Constant-initialised, so touching it inside operator new cannot itself allocate.
thread_local std::size_t allocationsOnThisThread = 0;

void* allocate(std::size_t size)
{
    ++allocationsOnThisThread;
    // malloc(0) may return null, which would look like exhausted memory, so one byte is requested
    // instead.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++allocationsOnThisThread;
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc expects a multiple of the alignment: 20 bytes at 16 become 32. Zero stays zero
    // and is replaced by one full alignment step.
    const auto rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace lrk::test
{
std::size_t threadAllocationCount() { return allocationsOnThisThread; }
AllocationCounter::AllocationCounter() : start(allocationsOnThisThread) {}
std::size_t AllocationCounter::allocations() const { return allocationsOnThisThread - start; }
} // namespace lrk::test

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The exception must not leave a noexcept function, which would end the program; it becomes
    // the null result the nothrow form promises.
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// Memory from malloc and from aligned_alloc is released by the same free, so all forms of delete
// can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
