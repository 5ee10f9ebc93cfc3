/*
 * Checks the contract of the engine base class through a stub that copies its input: setters store
 * values and raise edge flags, beginBlock acts on them and endBlock lowers them again. Many tests
 * first run one empty block, because a new engine starts with flags raised that would hide the
 * edges under test. After that they call setters, read the flags, run a block and read them once
 * more. Further tests follow the same state from a parent to its children and from an old engine
 * to a fresh one, and count the heap allocations of the calls made per block.
 */
#include "dsp/engine/LRKAbstractDSP.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The engine reads only the default of each range record.
struct StubRecord
{
    int32_t index;
    float minValue, maxValue, defaultValue;
};
// The defaults 1, 25 and 0 are the values the edges are worked out from: parameter 1 starts at 25,
// so a store of 30 is a rise and one of 20 a fall.
const StubRecord stubTable[] = {{0, 0, 1, 1}, {1, 0, 100, 25}, {2, -60, 12, 0}};

// Test engine: copies input to output, counts reseeds, and can carry a latency and children.
class StubEngine : public LRKAbstractDSP
{
public:
    // A divisor of 2 makes the base report 256 / 2 = 128 frames and 48000 / 2 = 24000 Hz. The
    // first mapping rounds to a whole number and is the one setParameterValue applies when its
    // last argument is true.
    explicit StubEngine(int32_t latency = 0, uint32_t divisor = 0)
        : LRKAbstractDSP(
              256, 48000.0, 2, 2, 0, divisor, stubTable, 3, 4, [](unsigned, float v) { return std::round(v); },
              [](unsigned, float v) { return v; })
    {
        if (latency != 0)
            setOwnLatency(latency);
    }

    void adopt(std::shared_ptr<LRKAbstractDSP> child) { addChild(std::move(child)); }

    void process(const LRKAudioBuffer<float>& in, LRKAudioBuffer<float>& out, const LRKAudioBuffer<float>*, uint32_t n,
                 bool) override
    {
        out.copyFrom(in, n);
    }
    void reseed() override { ++reseeds; }

    int reseeds = 0;
};

// Runs a whole block without audio. Afterwards the parameter, tempo and playing flags are low
// until a setter raises them again.
void runBlock(LRKAbstractDSP& engine)
{
    engine.beginBlock();
    engine.endBlock();
}
} // namespace

TEST(EngineInterface, ConstructionTakesDefaultsAndReportsEverythingChangedOnce)
{
    StubEngine e(0, 2);
    ASSERT_EQ(e.getParameterStates().size(), 3u);
    EXPECT_EQ(e.getParameterStates()[1].value, 25.0f);
    EXPECT_EQ(e.getParameterStates()[1].previous, 25.0f);
    // Nothing has been stored yet, but each record still reports a change, so code that reacts to
    // the flags picks up the defaults in the first block.
    for (const auto& s : e.getParameterStates())
        EXPECT_EQ(s.changed, 1);
    EXPECT_EQ(e.getBaseBlockSize(), 128u);
    EXPECT_EQ(e.getBaseSampleRate(), 24000.0);
    EXPECT_TRUE(e.isOversampled());
    EXPECT_TRUE(e.hasTempoChanged());
    EXPECT_EQ(e.getPlaying().changed, 1);
    EXPECT_EQ(e.getMeterActive().changed, 1);
    ASSERT_NE(e.getMeterHub(), nullptr);
    EXPECT_EQ(e.getMeterHub()->getSlotCount(), 46u);
    EXPECT_EQ(e.getMeterHub()->getMeterCount(), 4u);
    runBlock(e);
    for (const auto& s : e.getParameterStates())
        EXPECT_EQ(s.changed, 0);
    EXPECT_FALSE(e.hasTempoChanged());
}

TEST(EngineInterface, ParameterEdgeFlagsWithinOneBlock)
{
    struct Case
    {
        std::vector<float> values;
        bool changed, rose, fell;
        float previous;
    };
    // Each case starts at 25 with lowered flags. Flags add up within a block, while previous holds
    // the value before the latest change: 25 to 30 to 25 leaves both rose and fell set and
    // previous at 30. NaN differs from 25 but is neither above nor below it, so only changed is
    // set.
    const Case cases[] = {
        {{25.0f}, false, false, false, 25.0f}, // same value: nothing
        {{30.0f}, true, true, false, 25.0f},
        {{20.0f}, true, false, true, 25.0f},
        {{30.0f, 25.0f}, true, true, true, 30.0f}, // up then back down
        {{std::numeric_limits<float>::quiet_NaN()}, true, false, false, 25.0f},
    };
    for (const auto& c : cases)
    {
        StubEngine e;
        runBlock(e);
        for (float v : c.values)
            e.setParameterValue(1, v, false);
        // A reference into the engine's own states, so the checks after runBlock see the lowered
        // flags and not a snapshot.
        const auto& s = e.getParameterStates()[1];
        EXPECT_EQ(s.changed != 0, c.changed);
        EXPECT_EQ(s.rose != 0, c.rose);
        EXPECT_EQ(s.fell != 0, c.fell);
        EXPECT_EQ(s.previous, c.previous);
        runBlock(e);
        EXPECT_EQ(s.changed | s.rose | s.fell, 0);
        // NaN never compares equal, not even to itself, so the check that previous has caught up
        // with value cannot be made for it.
        if (!std::isnan(s.value))
        {
            EXPECT_EQ(s.previous, s.value);
        }
    }
}

TEST(EngineInterface, MappedValuesAndIndexesOutsideTheTable)
{
    StubEngine e;
    runBlock(e);
    e.setParameterValue(1, 25.4f, true); // maps to 25: no change
    EXPECT_EQ(e.getParameterStates()[1].changed, 0);
    e.setParameterValue(1, 26.6f, true);
    EXPECT_EQ(e.getParameterStates()[1].value, 27.0f);
    // Indexes outside the table are ignored: no record changes, none is added.
    const auto before = e.getParameterStates();
    // With 3 records the valid indexes are 0 to 2, so 3 is the first one outside. The copy in
    // before has to be taken ahead of both stores, as after only refers to the live states.
    e.setParameterValue(3, 1.0f, false);
    e.setParameterValue(99999, 1.0f, false);
    const auto& after = e.getParameterStates();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        EXPECT_EQ(after[i].value, before[i].value) << "parameter " << i;
        EXPECT_EQ(after[i].previous, before[i].previous) << "parameter " << i;
        EXPECT_EQ(after[i].changed, before[i].changed) << "parameter " << i;
    }
}

TEST(EngineInterface, PlayingEdgesAndReseed)
{
    StubEngine e;
    runBlock(e);
    // A new engine has its playing change flag raised, but that alone is not a start, so the first
    // block must not reseed.
    EXPECT_EQ(e.reseeds, 0);

    e.setIsPlaying(true);
    EXPECT_EQ(e.getPlaying().started, 1);
    EXPECT_EQ(e.getPlaying().changed, 1);
    // The two halves of the block are called apart: the reseed has to be counted by the end of
    // beginBlock, and the started flag has to be gone after endBlock.
    e.beginBlock();
    EXPECT_EQ(e.reseeds, 1);
    e.endBlock();
    EXPECT_EQ(e.getPlaying().started, 0);

    e.setIsPlaying(true); // unchanged: no flags
    EXPECT_EQ(e.getPlaying().changed, 0);
    runBlock(e);
    EXPECT_EQ(e.reseeds, 1);

    e.setIsPlaying(false);
    EXPECT_EQ(e.getPlaying().stopped, 1);
    runBlock(e);

    // From here on a start no longer reseeds. The final count of 1 also covers the stop above,
    // which must not reseed either.
    e.setNoReseedOnPlay(true);
    e.setIsPlaying(true);
    runBlock(e);
    EXPECT_EQ(e.reseeds, 1);
}

TEST(EngineInterface, TempoChangeIsReportedUntilTheEndOfTheBlock)
{
    StubEngine e;
    runBlock(e);
    e.setBeatPositionAndTempo(4.0, 120.0);
    e.setBeatPositionAndTempo(4.5, 120.0); // same tempo again before the block
    // The second store brings no new tempo, yet it must not lower the flag raised by the first, or
    // the block would miss the change.
    EXPECT_TRUE(e.hasTempoChanged());
    runBlock(e);
    EXPECT_FALSE(e.hasTempoChanged());
    // NaN is unequal to the 120 held before, so it counts as a change of tempo, just as a NaN
    // counts as a change of a parameter.
    e.setBeatPositionAndTempo(5.0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(e.hasTempoChanged());
}

TEST(EngineInterface, MeterActiveFollowsTheHub)
{
    StubEngine e;
    runBlock(e);
    e.getMeterHub()->addListenerIndexZero([](const MeterData&) {}, 4);
    // The edges are checked between beginBlock and endBlock, so runBlock cannot be used here: its
    // endBlock would lower them before they are read.
    e.beginBlock();
    EXPECT_EQ(e.getMeterActive().rose, 1);
    EXPECT_EQ(e.getMeterActive().current, 1);
    e.endBlock();
    e.getMeterHub()->removeAllListeners();
    e.beginBlock();
    EXPECT_EQ(e.getMeterActive().fell, 1);
    e.endBlock();
    EXPECT_EQ(e.getMeterActive().changed, 0);
}

TEST(EngineInterface, ChildrenReceiveEverySetterAndSumTheirLatency)
{
    auto parent = std::make_shared<StubEngine>(3);
    auto childA = std::make_shared<StubEngine>(64);
    auto childB = std::make_shared<StubEngine>(7);
    parent->adopt(childA);
    parent->adopt(childB);
    // The parent adds its own latency to that of its children: 3 + 64 + 7 = 74. The tail is
    // expected to have the same length.
    EXPECT_EQ(parent->getLatencySamples(), 74);
    EXPECT_EQ(parent->getTailSamples(), 74);

    // The setters are called on the parent alone, so the values read from the children below can
    // only have arrived by forwarding.
    parent->setBeatPositionAndTempo(2.0, 90.0);
    parent->setTimeInSeconds(1.5);
    parent->setFrameRate(7);
    parent->setWrapperType(2);
    parent->setChannelTypes({1, 2});
    parent->setIsPlaying(true);
    for (const auto& child : {childA, childB})
    {
        EXPECT_EQ(child->getTempo(), 90.0);
        EXPECT_EQ(child->getTimeInSeconds(), 1.5);
        EXPECT_EQ(child->getFrameRate(), 7);
        EXPECT_EQ(child->getWrapperType(), 2);
        EXPECT_EQ(child->getChannelTypes(), LRKChannelTypeList({1, 2}));
        EXPECT_EQ(child->getPlaying().current, 1);
    }
    // Block calls are forwarded too: the children got the start from the parent's setter, reseed
    // in its beginBlock and have their flags lowered by its endBlock.
    parent->beginBlock();
    EXPECT_EQ(childA->reseeds, 1);
    parent->endBlock();
    EXPECT_EQ(childB->getPlaying().started, 0);
    parent->reset();
    // One reseed comes from the start of playback and one from reset, in the parent and the child
    // alike.
    EXPECT_EQ(parent->reseeds, 2);
    EXPECT_EQ(childA->reseeds, 2);
}

TEST(EngineInterface, ResetRunsCallbacksAndEmptyOneThrows)
{
    StubEngine e;
    int runs = 0;
    e.getResetCallbacks().push_back([&] { ++runs; });
    e.reset();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(e.reseeds, 1);
    // An empty entry is not skipped: calling an empty std::function throws, and reset lets the
    // exception through to its caller.
    e.getResetCallbacks().push_back({});
    EXPECT_THROW(e.reset(), std::bad_function_call);
}

TEST(EngineInterface, EmptyMappingThrowsWhenMappingIsAsked)
{
    // An engine with no table and two empty mappings still gets its records, with 0 in place of a
    // default. The cast gives the null pointer a record type, which a bare nullptr could not
    // supply to the constructor.
    struct Unmapped : LRKAbstractDSP
    {
        Unmapped() : LRKAbstractDSP(64, 44100.0, 1, 2, 0, 0, static_cast<const StubRecord*>(nullptr), 2, 1, {}, {}) {}
        void process(const LRKAudioBuffer<float>&, LRKAudioBuffer<float>&, const LRKAudioBuffer<float>*, uint32_t,
                     bool) override
        {}
    } e;
    EXPECT_EQ(e.getParameterStates()[0].value, 0.0f);
    // A store without mapping does not touch the empty function. The next one asks for mapping and
    // therefore throws.
    e.setParameterValue(0, 1.0f, false);
    EXPECT_THROW(e.setParameterValue(1, 1.0f, true), std::bad_function_call);
}

TEST(EngineInterface, HandOverCopiesStateAndMarksEveryParameterChanged)
{
    StubEngine old;
    old.setChannelTypes({1, 2});
    old.setBeatPositionAndTempo(8.0, 133.0);
    old.setIsPlaying(true);
    runBlock(old);
    old.setParameterValue(2, -6.0f, false);
    runBlock(old);

    StubEngine fresh;
    fresh.setChannelTypes({3, 4});
    runBlock(fresh);
    // Counting starts once both engines are set up. By then fresh holds a channel list as long as
    // the one it takes over.
    lrk::test::AllocationCounter counter;
    fresh.copyParameterStatesFrom(old);
    fresh.copyTransportFrom(old);
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(fresh.getParameterStates()[2].value, -6.0f);
    // The last block of old lowered its flags, and parameters 0 and 1 have equal values in both
    // engines. They are marked all the same, so the hand-over itself must raise the flags without
    // comparing values.
    for (const auto& s : fresh.getParameterStates())
        EXPECT_EQ(s.changed, 1);
    EXPECT_EQ(fresh.getTempo(), 133.0);
    EXPECT_EQ(fresh.getPlaying().current, 1);
    EXPECT_EQ(fresh.getChannelTypes(), LRKChannelTypeList({1, 2}));
}

TEST(EngineInterface, EveryRaisedRecordIsReportedAndLoweredAtTheEndOfItsBlock)
{
    struct Store
    {
        uint32_t index;
        float value;
    };
    struct Block
    {
        std::vector<Store> stores;
        bool handOverFirst; // the states of a second engine taken over before the stores
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The blocks run in order on one engine, so a flag left over from one would show up in the
    // next. A second NaN in a row still counts as a change. The last store writes 0 to parameter
    // 2, which the hand-over before it already set to 0, so that block must report nothing.
    const Block blocks[] = {
        {{}, false},
        {{{1, 30.0f}, {1, 31.0f}, {1, 30.0f}}, false}, // one record raised three times
        {{}, false},
        {{{0, 0.0f}, {1, 10.0f}, {2, -3.0f}, {2, 4.0f}, {0, 1.0f}}, false}, // every record
        {{{2, nan}, {2, nan}}, false},
        {{{2, 1.0f}}, true},
        {{{1, 2.0f}}, true},
        {{}, false},
        {{{2, 0.0f}}, false},
    };
    StubEngine e;
    StubEngine other;
    other.setParameterValue(1, 70.0f, false);
    runBlock(e);
    int blockIndex = 0;
    for (const Block& block : blocks)
    {
        if (block.handOverFirst)
            e.copyParameterStatesFrom(other);
        for (const Store& store : block.stores)
            e.setParameterValue(store.index, store.value, false);
        bool raised = false;
        // The expected answer comes from a scan of all records, so the engine's summary has to
        // agree with them after stores and hand-overs alike.
        for (const auto& s : e.getParameterStates())
            raised = raised || s.changed != 0;
        EXPECT_EQ(e.anyParameterChangedThisBlock(), raised) << "block " << blockIndex;
        runBlock(e);
        EXPECT_FALSE(e.anyParameterChangedThisBlock()) << "block " << blockIndex;
        for (const auto& s : e.getParameterStates())
        {
            EXPECT_EQ(s.changed | s.rose | s.fell, 0) << "block " << blockIndex;
            if (!std::isnan(s.value))
                EXPECT_EQ(s.previous, s.value) << "block " << blockIndex;
        }
        ++blockIndex;
    }
}

TEST(EngineInterface, PerBlockCallsAllocateNothing)
{
    auto parent = std::make_shared<StubEngine>();
    parent->adopt(std::make_shared<StubEngine>());
    LRKAudioBuffer<float> in(2, 256), out(2, 256);
    // Engines and buffers are built before counting starts. Playback starts in block 4, where
    // block > 3 first holds, so the reseed on a start is counted too, and the child brings the
    // forwarding into the count.
    lrk::test::AllocationCounter counter;
    for (int block = 0; block < 10; ++block)
    {
        for (uint32_t i = 0; i < 3; ++i)
            parent->setParameterValue(i, float(block), false);
        parent->setBeatPositionAndTempo(block, 120.0);
        parent->setIsPlaying(block > 3);
        parent->beginBlock();
        parent->process(in, out, nullptr, 256, false);
        parent->postProcess(out, 256);
        parent->endBlock();
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(EngineInterface, ResetMakesEveryRegisteredSmootherJump)
{
    StubEngine e;
    // Each smoother is given the engine's callback list, which is how e.reset() reaches it. A
    // block is computed first so that the targets set next start ramps. After the reset a new
    // target must be taken at once, with no ramp left from the earlier one.
    LRKEasingFloat<float> gain(256, e.getSampleRate(), e.getResetCallbacks());
    LRKEasingFloat<double> pan(256, e.getSampleRate(), e.getResetCallbacks());
    gain.computeBlock(256);
    pan.computeBlock(256);
    gain.setTarget(1.0f);
    pan.setTarget(-1.0);
    EXPECT_TRUE(gain.isRamping());
    EXPECT_TRUE(pan.isRamping());
    e.reset();
    gain.setTarget(0.5f);
    pan.setTarget(0.25);
    EXPECT_FALSE(gain.isRamping());
    EXPECT_FALSE(pan.isRamping());
    EXPECT_EQ(gain.getCurrent(), 0.5f);
    EXPECT_EQ(pan.getCurrent(), 0.25);
}
