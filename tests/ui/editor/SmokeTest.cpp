/*
 * Passes once the test program has linked and started.
 */
#include <gtest/gtest.h>

TEST(UiEditorSmoke, LibraryLinks) { SUCCEED(); }
