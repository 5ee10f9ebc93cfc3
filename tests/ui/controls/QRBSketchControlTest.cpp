#include "ui/controls/QRBSketchControl.h"
#include "ControlHarness.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "tests/ui/render/sketch/SketchTestSupport.h"
#include "ui/render/sketch/QRBSketchPublic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

using namespace lrk::test;

namespace
{
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

// The editor's arrangement: the sketch host over the whole canvas and a sketch control above it,
// both children of one parent, the host with the default sketch and a probe element over the
// first timing diagram (64, 22, 262 x 66). The host's listener sees every parameter's values and
// gestures.
class SketchControlRig : public juce::AudioProcessorParameter::Listener
{
public:
    explicit SketchControlRig(unsigned parameterIndex)
        : scopedSeams(world.seams()), index(parameterIndex),
          control(&processor.parameter(parameterIndex), parameterIndex, &host)
    {
        parent.setBounds(0, 0, 902, 340);
        parent.addAndMakeVisible(host);
        parent.addAndMakeVisible(control);
        host.setBounds(0, 0, 902, 340);
        control.setBounds(100, 20, 80, 40);
        QRBSketchRenderContext context;
        host.renderSketch(context);
        host.getSketch()->insertElement(probe);
        for (unsigned i = 0; i < parameterCount; ++i)
            processor.parameter(i).addListener(this);
    }
    ~SketchControlRig() override
    {
        for (unsigned i = 0; i < parameterCount; ++i)
            processor.parameter(i).removeListener(this);
        parent.removeAllChildren();
    }

    void parameterValueChanged(int i, float v) override { values[i].push_back(v); }
    void parameterGestureChanged(int i, bool starting) override { ++(starting ? begins : ends)[i]; }

    FakeWorld world;
    QRBScopedControlSeams scopedSeams;
    TestProcessor processor;
    unsigned index;
    QRBSketchPublic host{processor, false};
    QRBSketchControl control;
    juce::Component parent;
    std::shared_ptr<ProbeElement> probe = std::make_shared<ProbeElement>();
    std::map<int, std::vector<float>> values;
    std::map<int, int> begins, ends;
};
} // namespace

TEST(SketchControl, IndexPastTheTableIsOutOfRange)
{
    TestProcessor processor;
    juce::Component sketch;
    EXPECT_THROW(QRBSketchControl(&processor.parameter(0), 69, &sketch), std::out_of_range);
}

TEST(SketchControl, OptionsFollowTheUnit)
{
    struct Case
    {
        unsigned index;
        int32_t mode;
        uint8_t wrap, tapTempo, clickTaps;
    };
    const Case cases[] = {
        {FilterFreq, 3, 0, 0, 0}, // hertz: numbers or note names
        {PingPong, 2, 1, 0, 0},   // choices
        {Feedback, 1, 0, 0, 0},
        {TempoBPM, 1, 0, 1, 1}, // a tap factor; control kind 6 also taps on clicks
    };
    for (const Case& c : cases)
    {
        TestProcessor processor;
        juce::Component sketch;
        QRBSketchControl control(&processor.parameter(c.index), c.index, &sketch);
        const auto& o = control.getOptions();
        EXPECT_EQ(o.mode, c.mode) << c.index;
        EXPECT_EQ(o.wrap, c.wrap) << c.index;
        EXPECT_EQ(o.gestureOnPress, 1);
        EXPECT_EQ(o.tapTempo, c.tapTempo) << c.index;
        EXPECT_EQ(o.clickTaps, c.clickTaps) << c.index;
        EXPECT_EQ(control.getRingData()->outset, 2.0f);
    }
}

// A drag on the control reaches the sketch in the sketch's coordinates; the sketch's edits become
// parameter values inside one mouse gesture per parameter, closed at the release.
TEST(SketchControl, MouseEditsBecomeParameterChangesInsideHostGestures)
{
    SketchControlRig rig(ATime);
    rig.probe->edits = {{ATime, 0.5f}, {Feedback, 0.25f}};
    auto& c = rig.control;
    c.mouseDown(mouseEvent(c, {10, 20}, leftButton, rig.world.wallMs));
    // (110, 40) on the host, which the element sees from its own origin (64, 22)
    EXPECT_EQ(rig.probe->positions.back(), juce::Point<float>(46, 18));
    EXPECT_TRUE(rig.processor.parameter(ATime).isInGesture());
    rig.probe->edits = {{ATime, 0.75f}, {Feedback, 0.25f}};
    c.mouseDrag(mouseEvent(c, {30, 20}, leftButton, rig.world.wallMs + 10, 1, juce::Point<float>{10, 20}));
    EXPECT_EQ(rig.probe->positions.back(), juce::Point<float>(66, 18));
    c.mouseUp(mouseEvent(c, {30, 20}, 0, rig.world.wallMs + 20, 1, juce::Point<float>{10, 20}));

    EXPECT_EQ(rig.probe->actions, (std::vector<int32_t>{sketchMouseDown, sketchMouseDrag, sketchMouseUp}));
    for (const unsigned i : {ATime, Feedback})
    {
        EXPECT_EQ(rig.begins[static_cast<int>(i)], 1) << i;
        EXPECT_EQ(rig.ends[static_cast<int>(i)], 1) << i;
        for (int source = 0; source < 3; ++source)
            EXPECT_EQ(rig.processor.parameter(i).getGestureCount(source), 0) << i;
    }
    const float expectedTime = LRK0047Params::toNormalised(ATime, LRK0047Params::fromNormalised(ATime, 0.75f));
    EXPECT_EQ(rig.processor.parameter(ATime).getValue(), expectedTime);
    EXPECT_FALSE(rig.values[static_cast<int>(ATime)].empty());
    EXPECT_EQ(rig.control.getOwnGestureCount(QRBAudioParameter::sourceMouse), 0)
        << "the control opens no gesture of its own";
}

// A single press takes the focus only with single-click key entry; with the double-click
// preference it needs a double click. The press reaches the sketch either way.
TEST(SketchControl, FocusOnPressFollowsTheKeyEntryPreference)
{
    struct Case
    {
        int32_t keyEntryMode;
        int clicks;
        bool focused;
    };
    const Case cases[] = {{0, 1, true}, {1, 1, false}, {1, 2, true}};
    for (const Case& c : cases)
    {
        SketchControlRig rig(ATime);
        rig.world.focused = nullptr;
        rig.control.keyEntryMode = c.keyEntryMode;
        rig.control.mouseDown(mouseEvent(rig.control, {10, 20}, leftButton, rig.world.wallMs, c.clicks));
        EXPECT_EQ(rig.world.focused == &rig.control, c.focused) << c.keyEntryMode << " clicks " << c.clicks;
        EXPECT_EQ(rig.probe->actions.size(), 1u);
        rig.control.mouseUp(mouseEvent(rig.control, {10, 20}, 0, rig.world.wallMs, c.clicks));
    }
}

TEST(SketchControl, HoverShowsTheTooltipWhenEnabled)
{
    SketchControlRig rig(Feedback);
    rig.control.tooltipsEnabled = true;
    rig.control.mouseEnter(mouseEvent(rig.control, {10, 20}, 0, rig.world.wallMs));
    EXPECT_EQ(rig.control.getTooltip(), "Feedback");
    EXPECT_EQ(rig.probe->actions.back(), sketchMouseEnter);
    rig.control.mouseExit(mouseEvent(rig.control, {10, 20}, 0, rig.world.wallMs));
    EXPECT_EQ(rig.control.getTooltip(), "");
    EXPECT_FALSE(rig.control.hovered);

    rig.control.valueInTooltip = true;
    rig.control.updateFrame(true);
    const float plain = rig.processor.parameter(Feedback).getPlainValue();
    EXPECT_EQ(rig.control.getStoredTooltip(), "Feedback: " + rig.processor.parameter(Feedback).getTextWithUnit(plain));
}

// The control is hit only inside its hit box (rounded, 1 px of tolerance) and, unless told
// otherwise, not while its box is hidden.
TEST(SketchControl, HitTestFollowsTheHitBox)
{
    SketchControlRig rig(ATime);
    auto& painter = *rig.control.getSketchPainter();
    EXPECT_FALSE(rig.control.hitTest(10, 10)) << "no hit box yet";

    painter.setHitBox({10, 10, 40, 20});
    painter.cornerRadius = 8.0f;
    struct Case
    {
        int x, y;
        bool hit;
    };
    // grown by the tolerance: 9..51 x 9..31 with corners of radius 9
    const Case cases[] = {{30, 20, true}, {10, 20, true},  {50, 20, true},  {8, 20, false}, {52, 20, false},
                          {30, 30, true}, {30, 33, false}, {10, 10, false}, {13, 13, true}};
    for (const Case& c : cases)
        EXPECT_EQ(rig.control.hitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;

    painter.hidden = true;
    EXPECT_FALSE(rig.control.hitTest(30, 20)) << "hidden";
    rig.control.hitOnlyWhenShown = false;
    EXPECT_TRUE(rig.control.hitTest(30, 20)) << "hidden, but hit anyway";
}

// The read-out box draws the value text clipped to its rounded shape; a hidden box, or one of no
// width, draws nothing.
TEST(SketchControl, TheBoxDrawsOnlyWhenShownAndNotEmpty)
{
    SketchControlRig rig(Feedback);
    rig.control.updateFrame(true);
    auto& painter = *rig.control.getSketchPainter();
    auto picture = [&painter] {
        Raster r(80, 40);
        painter.paint(r.canvas());
        return r;
    };
    const Raster without = picture(); // the common painter's drawings alone

    // The box around the pixels that differ from the picture without the box.
    auto changed = [&without](const Raster& r) {
        Raster::Box box{r.width(), r.height(), 0, 0};
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                if (r.pixel(x, y) != without.pixel(x, y))
                {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    };

    painter.setDrawingBox({4, 8, 70, 28});
    painter.cornerRadius = 4.0f;
    const Raster::Box text = changed(picture());
    ASSERT_FALSE(text.empty());
    EXPECT_GE(text.left, 4);
    EXPECT_LE(text.right, 74);
    EXPECT_GE(text.top, 8);
    EXPECT_LE(text.bottom, 36);

    painter.hidden = true;
    EXPECT_TRUE(changed(picture()).empty()) << "hidden";
    painter.hidden = false;
    painter.setDrawingBox({4, 8, 0, 28});
    EXPECT_TRUE(changed(picture()).empty()) << "no width";

    painter.setDrawingBox({4, 8, 70, 28});
    painter.angle = juce::MathConstants<float>::halfPi;
    const Raster::Box turned = changed(picture());
    EXPECT_GT(turned.bottom - turned.top, text.bottom - text.top) << "a quarter turn stands the text up";
    EXPECT_LT(turned.right - turned.left, text.right - text.left);
}
