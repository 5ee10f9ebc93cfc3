/*
 * Runs parameters from several threads at once: a writer against polling readers, two converters
 * sharing a memo entry, and linked updates against a polling reader. Expected values are worked
 * out through the law beforehand or after the writer has been joined, so the checks do not depend
 * on how the threads interleave.
 */
#include "tests/core/parameters/ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace lrk::test;

// Parameter values cross threads through atomics only. These tests are meant for the
// ThreadSanitizer build as much as for the result checks.

TEST(ParameterThreads, ReadersSeeOnlyValuesThatWereStored)
{
    ParameterSet p;
    auto& feedback = p[Feedback];
    const std::vector<float> written{0.1f, 0.5f, 0.9f};

    // Starts with the initial value, since a reader may run before the first store. The others
    // repeat the conversion done by a store, so they can be compared exactly.
    std::vector<float> allowed{feedback.getValue()};
    for (float n : written)
        allowed.push_back(LRK0047Params::toNormalised(
            Feedback, LRK0047Params::constrain(Feedback, LRK0047Params::fromNormalisedUnclamped(Feedback, n))));

    std::atomic<bool> stop{false};
    std::atomic<int> strayReads{0};

    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i)
            feedback.setValue(written[static_cast<std::size_t>(i) % written.size()]);
        stop = true;
    });

    auto reader = [&] {
        while (!stop.load())
        {
            const float v = feedback.getValue();
            if (std::find(allowed.begin(), allowed.end(), v) == allowed.end())
                ++strayReads;
            float current = 0, previous = 0;
            // Both readers compete for the same change report, so either may get it and the result
            // is not checked.
            feedback.pollValueChange(current, previous);
        }
    };
    std::thread readerA(reader), readerB(reader);
    // The writer sets stop, so the readers finish only after it has.
    writer.join();
    readerA.join();
    readerB.join();
    EXPECT_EQ(strayReads.load(), 0);
}

// Two threads share one memo entry with different inputs: a reader must never combine one
// thread's input with the other's result.
TEST(ParameterThreads, MemoEntriesNeverMixTwoConversions)
{
    ParameterSet p;
    auto& freq = p[FilterFreq];
    std::atomic<int> mismatches{0};

    auto convert = [&](float first, float second) {
        // Computed without the memo, so a mixed-up entry shows as a mismatch.
        const float a = LRK0047Params::toNormalised(FilterFreq, first);
        const float b = LRK0047Params::toNormalised(FilterFreq, second);
        for (int i = 0; i < 50000; ++i)
        {
            if (freq.convertValue(first, QRBAudioParameter::conversionNormalise) != a)
                ++mismatches;
            if (freq.convertValue(second, QRBAudioParameter::conversionNormalise) != b)
                ++mismatches;
        }
    };
    // Four different inputs for one conversion kind keep replacing each other in the entry.
    std::thread one(convert, 100.0f, 200.0f), two(convert, 5000.0f, 20000.0f);
    one.join();
    two.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(ParameterThreads, LinkedUpdatesFromTheAudioThreadWhileTheUIReads)
{
    ParameterSet p;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        // Sweeps 0 to 1 in hundredths, both ends included.
        for (int i = 0; i < 20000; ++i)
            p[APanner].setValue(static_cast<float>(i % 101) / 100.0f);
        stop = true;
    });

    while (!stop.load())
    {
        float current = 0, previous = 0;
        if (p[BPanner].pollValueChange(current, previous))
        {
            EXPECT_GE(current, 0.0f);
            EXPECT_LE(current, 1.0f);
        }
    }
    audio.join();
    // With the audio thread joined, the outcome is fixed: A at -60 gives B 60.
    p[APanner].setValue(0.2f);
    EXPECT_FLOAT_EQ(p[BPanner].getPlainValue(), 60.0f);
}
