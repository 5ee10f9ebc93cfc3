/*
 * Ends the process at a failed check, after naming it on stderr.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace lrk::fuzz
{
void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what);
    std::abort();
}
} // namespace lrk::fuzz
