#include "ui/controls/QRBHUDControl.h"
#include "KindHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lrk::test;

namespace
{
// A button that advances on click() as the strip's buttons do, and records what the strip sets.
class FakeButton : public QRBComponent, public QRBHUDControl::Button
{
public:
    FakeButton(int buttonId, unsigned count) : id(buttonId), states(count), drawings(count) {}

    juce::Component& component() override { return *this; }
    void setState(unsigned s, bool) override { state = s; }
    void setDrawingForState(unsigned s, const QRBVectorDrawing& d) override { drawings.at(s) = d; }
    void setTooltip(const juce::String& text) override { tooltip = text; }
    void setTooltipOnHover(bool on) override { tooltipOnHover = on; }
    bool updateFrame(bool) override
    {
        ++frames;
        return false;
    }
    QRBSignals::Signal<void(unsigned, unsigned)>& clicked() override { return clickedSignal; }

    void click()
    {
        state = (state + 1) % states;
        clickedSignal.emit(static_cast<unsigned>(id), state);
    }

    int id;
    unsigned states;
    unsigned state = 0;
    std::vector<QRBVectorDrawing> drawings;
    juce::String tooltip;
    bool tooltipOnHover = true;
    int frames = 0;
    QRBSignals::Signal<void(unsigned, unsigned)> clickedSignal;
};

// Two entries: feedback with a remembered special value of 0 % (a "kill" button: items 50 %, 0 %),
// and the ping-pong mode by choice index.
QRBHUDControl::Description strip()
{
    QRBHUDControl::Description d;
    d.bounds = {100.0f, 10.0f, 60.0f, 20.0f};
    d.entries.push_back(
        {true, static_cast<int32_t>(Feedback), {102.0f, 12.0f, 16.0f, 16.0f}, {{50.0f, ""}, {0.0f, "Off"}}});
    d.entries.push_back({false,
                         static_cast<int32_t>(PingPong),
                         {120.5f, 12.0f, 16.0f, 16.0f},
                         {{0.0f, "Straight"}, {1.0f, ""}, {2.0f, "Wide"}}});
    return d;
}

// The strip as the editor wires it: requests set the parameter, parameter changes come back.
struct StripRig
{
    StripRig()
        : hud(strip(), [this](int id, unsigned count) {
              auto b = std::make_unique<FakeButton>(id, count);
              fakes.push_back(b.get());
              return b;
          })
    {
        hud.valueRequested.connect(receiver, [this](unsigned index, float normalised) {
            requests.push_back({index, normalised});
            processor.parameter(index).setValue(normalised);
            hud.showParameterValue(index, processor.parameter(index).getPlainValue());
        });
    }

    void setPlain(unsigned index, float plain)
    {
        processor.parameter(index).setValue(normalisedOf(index, plain));
        hud.showParameterValue(index, processor.parameter(index).getPlainValue());
    }
    float plain(unsigned index) { return processor.parameter(index).getPlainValue(); }

    TestProcessor processor;
    std::vector<FakeButton*> fakes;
    QRBSignals::Trackable receiver;
    QRBHUDControl hud;
    std::vector<std::pair<unsigned, float>> requests;
};
} // namespace

TEST(HUDControl, ButtonsSitInTheStripWithTheirStates)
{
    StripRig rig;
    ASSERT_EQ(rig.fakes.size(), 2u);
    EXPECT_EQ(rig.fakes[0]->getBounds(), juce::Rectangle<int>(2, 2, 16, 16));
    EXPECT_EQ(rig.fakes[1]->getBounds(), juce::Rectangle<int>(20, 2, 16, 16)); // truncated, not rounded
    EXPECT_EQ(rig.fakes[1]->states, 3u);
    EXPECT_TRUE(rig.fakes[0]->isVisible());
    EXPECT_EQ(rig.fakes[0]->getParentComponent(), &rig.hud);
    EXPECT_EQ(rig.hud.getRemembered(0), 50.0f);

    QRBHUDControl::Description bad = strip();
    bad.entries[1].parameterIndex = 69;
    EXPECT_THROW(QRBHUDControl(bad, [](int id, unsigned n) { return std::make_unique<FakeButton>(id, n); }),
                 std::out_of_range);
}

// From any value other than the special one a click goes to it; the next click goes back to the
// last value shown before it, not to item 0's value (unless that was the value).
TEST(HUDControl, RememberingEntryReturnsToTheLastOtherValue)
{
    struct Case
    {
        float start;
        float back;
    };
    for (const Case c : {Case{120.0f, 120.0f}, Case{50.0f, 50.0f}, Case{7.0f, 7.0f}})
    {
        StripRig rig;
        rig.setPlain(Feedback, c.start);
        EXPECT_EQ(rig.fakes[0]->state, 0u);
        rig.fakes[0]->click();
        EXPECT_EQ(rig.plain(Feedback), 0.0f) << c.start;
        EXPECT_EQ(rig.fakes[0]->state, 1u);
        rig.fakes[0]->click();
        EXPECT_EQ(rig.plain(Feedback), c.back) << c.start;
        EXPECT_EQ(rig.fakes[0]->state, 0u);
        EXPECT_EQ(rig.requests.size(), 2u);
    }

    // A value set elsewhere while in the special state is remembered in its place.
    StripRig rig;
    rig.setPlain(Feedback, 80.0f);
    rig.setPlain(Feedback, 0.0f);
    EXPECT_EQ(rig.fakes[0]->state, 1u);
    rig.setPlain(Feedback, 30.0f);
    EXPECT_EQ(rig.fakes[0]->state, 0u);
    rig.fakes[0]->click();
    rig.fakes[0]->click();
    EXPECT_EQ(rig.plain(Feedback), 30.0f);
}

// A plain entry shows its value as the state and requests the item's value.
TEST(HUDControl, ChoiceEntryFollowsItsValue)
{
    StripRig rig;
    rig.setPlain(PingPong, 2.0f);
    EXPECT_EQ(rig.fakes[1]->state, 2u);
    rig.fakes[1]->click(); // wraps to state 0
    EXPECT_EQ(rig.plain(PingPong), 0.0f);
    ASSERT_EQ(rig.requests.size(), 1u);
    EXPECT_EQ(rig.requests[0].first, static_cast<unsigned>(PingPong));
    EXPECT_EQ(rig.requests[0].second, normalisedOf(PingPong, 0.0f));
}

// The tooltip is the parameter's name and the state's label, or the name alone without a label.
TEST(HUDControl, TooltipsNameTheParameterAndTheState)
{
    StripRig rig;
    rig.setPlain(PingPong, 0.0f);
    EXPECT_EQ(rig.fakes[1]->tooltip, juce::String::fromUTF8("Ping Pong \xe2\x80\x94 Straight"));
    rig.setPlain(PingPong, 1.0f);
    EXPECT_EQ(rig.fakes[1]->tooltip, "Ping Pong");
    rig.hud.updateTooltip(1, 0);
    EXPECT_EQ(rig.fakes[0]->tooltip, juce::String::fromUTF8("Feedback \xe2\x80\x94 Off"));
    rig.hud.setTooltipsOnHover(false);
    EXPECT_FALSE(rig.fakes[0]->tooltipOnHover);
}

// Clicks that name no entry or no item change nothing.
TEST(HUDControl, UnknownButtonsAndStatesAreIgnored)
{
    StripRig rig;
    rig.hud.onButtonClicked(7, 0);
    rig.hud.onButtonClicked(1, 3);
    EXPECT_TRUE(rig.requests.empty());
}

TEST(HUDControl, FramesReachEveryButtonAndThePanelIsFaint)
{
    StripRig rig;
    rig.hud.setBounds(100, 10, 60, 20);
    EXPECT_FALSE(rig.hud.updateFrame(false));
    EXPECT_EQ(rig.fakes[0]->frames, 1);
    EXPECT_EQ(rig.fakes[1]->frames, 1);

    Raster picture(60, 20);
    rig.hud.getStripPainter()->paint(picture.canvas());
    EXPECT_EQ(picture.alpha(30, 10), 0x0D); // the fill
    EXPECT_GT(picture.alpha(30, 0), 0x0D);  // the soft outline
    EXPECT_LT(picture.alpha(30, 0), 0x2B + 0x0D);
}
