/*
 * Checks how host facts become the numbers and records the plug-in keeps. The first two tests call
 * the static code tables of QRBHostData directly, while the fixture tests set a play-head
 * position, process a block and read the result from the processor's transport record or its two
 * editor queues. Those queues refuse items until their gates are opened, and their counts add up
 * from block to block until they are drained.
 */
#include "tests/core/ProcessorHarness.h"

#include "core/processor/QRBHostData.h"

using namespace lrk::test;

namespace
{
juce::AudioPlayHead::FrameRate rate(int base, bool pullDown, bool drop)
{
    // Each with-call returns a changed copy, so the three settings have to be chained to end up in
    // one rate.
    return juce::AudioPlayHead::FrameRate().withBaseRate(base).withPullDown(pullDown).withDrop(drop);
}
} // namespace

// Pull-down and drop matter only at some base rates: 24 with pull-down is 1 with or without drop,
// and 25 gives 3 in both rows, but 30 has four codes, 4 to 7. A base rate outside the table, such
// as 75 or 0, gives 0.
TEST(HostData, FrameRatesHaveTheirCodes)
{
    struct Case
    {
        int base;
        bool pull, drop;
        int code;
    };
    const Case cases[] = {
        {24, true, false, 1},    {24, true, true, 1},    {24, false, false, 2},  {24, false, true, 2},
        {25, false, false, 3},   {25, true, true, 3},    {30, true, false, 4},   {30, true, true, 5},
        {30, false, false, 6},   {30, false, true, 7},   {48, true, false, 8},   {48, false, true, 9},
        {50, false, false, 10},  {60, true, false, 11},  {60, true, true, 12},   {60, false, false, 13},
        {60, false, true, 14},   {100, false, true, 15}, {120, true, false, 16}, {120, true, true, 17},
        {120, false, false, 18}, {120, false, true, 19}, {75, false, false, 0},  {0, false, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QRBHostData::frameRateCode(rate(c.base, c.pull, c.drop)), c.code)
            << c.base << " " << c.pull << " " << c.drop;
}

// Channel codes are not a plain cast of JUCE's enum: 24 stays 24, but the next three rotate, 25 to
// 26, 26 to 27 and 27 to 25. Types without a code, discrete channels among them, give 0, as does a
// wrapper value past LV2.
TEST(HostData, ChannelAndWrapperCodes)
{
    using C = juce::AudioChannelSet;
    EXPECT_EQ(QRBHostData::channelTypeCode(C::left), 1);
    EXPECT_EQ(QRBHostData::channelTypeCode(C::centre), 3);
    EXPECT_EQ(QRBHostData::channelTypeCode(static_cast<C::ChannelType>(24)), 24);
    EXPECT_EQ(QRBHostData::channelTypeCode(static_cast<C::ChannelType>(25)), 26);
    EXPECT_EQ(QRBHostData::channelTypeCode(static_cast<C::ChannelType>(26)), 27);
    EXPECT_EQ(QRBHostData::channelTypeCode(static_cast<C::ChannelType>(27)), 25);
    EXPECT_EQ(QRBHostData::channelTypeCode(C::topSideLeft), 0);
    EXPECT_EQ(QRBHostData::channelTypeCode(C::discreteChannel0), 0);
    EXPECT_EQ(QRBHostData::channelTypeCode(C::unknown), 0);

    using P = juce::AudioProcessor;
    EXPECT_EQ(QRBHostData::wrapperTypeCode(P::wrapperType_Undefined), 0);
    EXPECT_EQ(QRBHostData::wrapperTypeCode(P::wrapperType_VST), 1);
    EXPECT_EQ(QRBHostData::wrapperTypeCode(P::wrapperType_AAX), 5);
    EXPECT_EQ(QRBHostData::wrapperTypeCode(P::wrapperType_LV2), 8);
    EXPECT_EQ(QRBHostData::wrapperTypeCode(static_cast<P::WrapperType>(9)), 0);
}

TEST_F(ProcessorTest, TheTransportRecordHoldsOnlyWhatThePlayHeadGave)
{
    prepare(48000.0, 64);
    juce::AudioPlayHead::PositionInfo info;
    info.setTimeInSeconds(3.5);
    info.setBpm(90.0); // a tempo without a position is not taken
    playHead.position = info;
    processBlock(64);
    const auto& t = processor->getTransport();
    EXPECT_TRUE(t.hostIsPlaying.isValid());
    EXPECT_FALSE(t.hostIsPlaying.get());
    EXPECT_DOUBLE_EQ(t.hostTimeInSeconds.get(), 3.5);
    EXPECT_FALSE(t.hostTempo.isValid());
    EXPECT_FALSE(t.hostPpqPosition.isValid());
    // No frame rate was set in the position, so its code is invalid rather than 0, which is what
    // an unlisted rate gives.
    EXPECT_FALSE(t.hostFrameRateCode.isValid());

    // Without a position even the playing flag turns invalid, and the 3.5 seconds of the block
    // before are not carried over.
    playHead.position = {};
    processBlock(64);
    EXPECT_FALSE(processor->getTransport().hostIsPlaying.isValid());
    EXPECT_FALSE(processor->getTransport().hostTimeInSeconds.isValid());
}

TEST_F(ProcessorTest, TransportChangesArePostedToAnOpenEditorOnly)
{
    prepare(48000.0, 64);
    auto& timerQueue = processor->getEditorTimerQueue();
    auto& renderQueue = processor->getEditorRenderQueue();

    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying(true);
    info.setBpm(120.0);
    info.setPpqPosition(0.0);
    playHead.position = info;
    processBlock(64);
    EXPECT_EQ(timerQueue.getNumWaiting() + renderQueue.getNumWaiting(), 0); // no editor: refused

    timerQueue.openGate();
    renderQueue.openGate();
    info.setIsPlaying(false);
    playHead.position = info;
    processBlock(64); // stop: one playing-state item, plus tempo to both queues
    EXPECT_EQ(timerQueue.getNumWaiting(), 1);
    EXPECT_EQ(renderQueue.getNumWaiting(), 2);
    processBlock(64); // no change of the playing state
    EXPECT_EQ(timerQueue.getNumWaiting(), 2);
    EXPECT_EQ(renderQueue.getNumWaiting(), 3);

    info.setIsPlaying(true);
    playHead.position = info;
    processBlock(64);
    // Starting again adds two items here, playing state and tempo, to the 3 still waiting.
    EXPECT_EQ(renderQueue.getNumWaiting(), 5);

    // Emptied first, so that each count of 1 below comes from updateAudioSettings alone.
    timerQueue.drain(nullptr);
    renderQueue.drain(nullptr);
    processor->updateAudioSettings(false);
    EXPECT_EQ(timerQueue.getNumWaiting(), 1);
    EXPECT_EQ(renderQueue.getNumWaiting(), 1);
}
