/*
 * Builds a juce::String and queries it, so the test program links only if JUCE does.
 */
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

TEST(PlatformSmoke, LinksTheJuceLibrary) { EXPECT_TRUE(juce::String("Lrk RV47 3").startsWith("Lrk")); }
