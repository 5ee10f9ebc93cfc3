/*
 * Passes without checking a value, once the test program links and starts.
 */
#include <gtest/gtest.h>

TEST(VectorSmoke, LibraryLinks) { SUCCEED(); }
