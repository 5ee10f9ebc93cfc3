#include "platform/ipp/LrkIppRealPass.h"

#include <atomic>

namespace lrk::ipp::realpass
{
namespace
{
std::atomic<Path> forcedPath{Path::automatic};

bool hasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

bool useAvx2()
{
    const Path path = forcedPath.load(std::memory_order_relaxed);
    return path == Path::avx2 || (path == Path::automatic && hasAvx2());
}
} // namespace

const Passes<float>& passesF32() { return useAvx2() ? avx2PassesF32() : baselinePassesF32(); }
const Passes<double>& passesF64() { return useAvx2() ? avx2PassesF64() : baselinePassesF64(); }

bool forcePathForTesting(Path path)
{
    if (path == Path::avx2 && !hasAvx2())
        return false;
    forcedPath.store(path, std::memory_order_relaxed);
    return true;
}
} // namespace lrk::ipp::realpass
