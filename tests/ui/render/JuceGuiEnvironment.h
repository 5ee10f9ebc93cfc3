#pragma once

#include <cstdlib>

namespace lrk::test
{
// Makes X protocol errors harmless for the whole program (see XErrorHandling.cpp).
void ignoreXErrors();

// True when an X display is there (the test command runs the ui tests under Xvfb). Cases that need
// a real desktop (peers, keyboard focus, displays, GL contexts) skip without one.
inline bool hasDesktop()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}
} // namespace lrk::test

#define LRK_REQUIRE_DESKTOP()                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!lrk::test::hasDesktop())                                                                                  \
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";                                                 \
    } while (false)
