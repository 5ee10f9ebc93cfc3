/*
 * Passes once the test program links and starts; checks nothing more.
 */
#include <gtest/gtest.h>

TEST(UiControlsSmoke, LibraryLinks) { SUCCEED(); }
