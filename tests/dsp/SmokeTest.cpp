/*
 * Passes as soon as the test program links and runs; nothing is computed.
 */
#include <gtest/gtest.h>

TEST(DspSmoke, LibraryLinks) { SUCCEED(); }
