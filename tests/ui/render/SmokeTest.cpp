/*
 * Passes whenever the test program links and starts; it checks no behaviour.
 */
#include <gtest/gtest.h>

TEST(UiRenderSmoke, LibraryLinks) { SUCCEED(); }
