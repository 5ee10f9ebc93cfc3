/*
 * Passes once the test program links and starts; checks nothing else.
 */
#include <gtest/gtest.h>

TEST(CoreSmoke, LibraryLinks) { SUCCEED(); }
