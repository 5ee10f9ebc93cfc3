#include <cstdlib>

namespace
{
// Before any GL work of the test program: Mesa's software rasteriser then draws on the calling
// thread and keeps no shader-cache thread, so the tests' GL work runs on the test thread alone.
// ThreadSanitizer cannot see the synchronisation inside Mesa's own worker threads and would report
// it as races. (The benchmarks leave Mesa its threads.)
[[maybe_unused]] const bool mesaOnTheCallingThread = [] {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return true;
}();
} // namespace
