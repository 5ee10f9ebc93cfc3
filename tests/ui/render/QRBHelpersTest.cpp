/*
 * Checks the small helpers that painting leans on: splitting an OS type code, computing a
 * component's pixel scale, handing keyboard focus back to an editor, reading a layer's level and
 * making a deferred call. The arithmetic is driven by tables of cases, while the parts that depend
 * on a window put real components on the desktop and take them off again afterwards. Those tests
 * share juce's process-wide desktop state, so what they change there has to be put back.
 */
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/RenderTestSupport.h"

#include "ui/render/QRBHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// The plain split takes the low byte as the version and the rest as the family, so 0x208 gives
// {0x200, 8}. The adjusted pair differs from it only where 0xFF replaces the version.
struct OsCase
{
    int32_t type;
    QRBOsVersionPair unadjusted;
    QRBOsVersionPair adjusted;
};

class OsVersionPair : public testing::TestWithParam<OsCase>
{};

TEST_P(OsVersionPair, SplitsTheTypeIntoFamilyAndVersion)
{
    const OsCase& c = GetParam();
    EXPECT_EQ(makeOsVersionPair(c.type), c.unadjusted);
    EXPECT_EQ(osVersionPairFor(c.type), c.adjusted);
}

// 0x106 and 0x107 sit on either side of the macOS limit: version 6 turns into 0xFF, 7 passes
// through unchanged.
const OsCase osCases[] = {
    {0x200, {0x200, 0}, {0x200, 0xFF}},                                     // Windows without a version
    {0x208, {0x200, 8}, {0x200, 8}},                                        // Windows 11
    {0x207, {0x200, 7}, {0x200, 7}},    {0x105, {0x100, 5}, {0x100, 0xFF}}, // macOS below 10.7
    {0x106, {0x100, 6}, {0x100, 0xFF}}, {0x107, {0x100, 7}, {0x100, 7}},
    {0x10D, {0x100, 13}, {0x100, 13}},  {0x400, {0x400, 0}, {0x400, 0}}, // Linux: no version, none made up
    {0x800, {0x800, 0}, {0x800, 0}},    {0, {0, 0}, {0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Types, OsVersionPair, testing::ValuesIn(osCases));

TEST(OsVersionPair, LinuxHasItsOwnFamily) { EXPECT_EQ(getOsVersionPair(), (QRBOsVersionPair{0x400, 0})); }

// The expected scale is ceil(widthInTopLevel * displayScale) / width. For 101 at 1.5 that is
// 151.5, rounded up to 152, over 101; for 150 at 1.25 it is 187.5, rounded up to 188, over 100.
struct ScaleCase
{
    float widthInTopLevel;
    int width;
    double displayScale;
    float expected;
};

class PixelScaleFormula : public testing::TestWithParam<ScaleCase>
{};

TEST_P(PixelScaleFormula, RoundsThePhysicalWidthUp)
{
    const ScaleCase& c = GetParam();
    EXPECT_FLOAT_EQ(pixelScaleForWidth(c.widthInTopLevel, c.width, c.displayScale), c.expected);
}

// The last row matters because the plain division would be 0 / 0, which is NaN and not 0.
const ScaleCase scaleCases[] = {
    {100, 100, 1.0, 1.0f},
    {100, 100, 1.5, 1.5f},
    {101, 101, 1.5, 152.0f / 101.0f},
    {200, 100, 1.0, 2.0f},
    {150, 100, 1.25, 188.0f / 100.0f},
    {0, 0, 2.0, 0.0f}, // no width, no scale
};

INSTANTIATE_TEST_SUITE_P(Widths, PixelScaleFormula, testing::ValuesIn(scaleCases));

TEST(PixelScale, IsZeroWithoutAComponentOrANativeWindow)
{
    EXPECT_EQ(getComponentPixelScale(nullptr), 0.0f);
    juce::Component alone;
    alone.setSize(100, 100);
    EXPECT_EQ(getComponentPixelScale(&alone), 0.0f);
    juce::Component parent, child;
    parent.addAndMakeVisible(child);
    child.setSize(10, 10);
    EXPECT_EQ(getComponentPixelScale(&child), 0.0f) << "the parent has no window either";
}

TEST(PixelScale, FollowsTheDisplayScaleAndAncestorTransforms)
{
    LRK_REQUIRE_DESKTOP();
    juce::Desktop::getInstance().setGlobalScaleFactor(1.5f);

    juce::Component window, scaled, wide, odd;
    window.setBounds(0, 0, 400, 300);
    window.addAndMakeVisible(odd);
    odd.setBounds(0, 0, 101, 10);
    window.addAndMakeVisible(scaled);
    scaled.setBounds(0, 50, 200, 100);
    // The transform doubles what lies inside: wide is 100 units across but covers 200 in the
    // window, which is 300 pixels at 1.5, hence the scale of 3.0 expected below.
    scaled.setTransform(juce::AffineTransform::scale(2.0f));
    scaled.addAndMakeVisible(wide);
    wide.setBounds(0, 0, 100, 10);
    window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    window.setVisible(true);

    EXPECT_FLOAT_EQ(getComponentPixelScale(&window), 1.5f);
    EXPECT_FLOAT_EQ(getComponentPixelScale(&odd), 152.0f / 101.0f);
    EXPECT_FLOAT_EQ(getComponentPixelScale(&wide), 3.0f);

    window.removeFromDesktop();
    // The desktop object outlives this test, so a factor left at 1.5 would change the sizes later
    // tests see.
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);
}

// Each test starts with the focus on control, asserted in SetUp, so a later loss of focus is known
// to come from the call under test.
class FocusReturn : public testing::Test
{
protected:
    void SetUp() override
    {
        LRK_REQUIRE_DESKTOP();
        editor.addAndMakeVisible(control);
        control.setBounds(10, 10, 50, 50);
        control.setWantsKeyboardFocus(true);
        editor.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible(true);
        // juce gives the focus only to a component that is showing, so the window must be on the
        // desktop and visible first.
        control.grabKeyboardFocus();
        ASSERT_TRUE(control.hasKeyboardFocus(false));
    }
    void TearDown() override { editor.removeFromDesktop(); }

    // The editor is built from the processor, so the processor has to be declared before it and is
    // destroyed after it.
    lrk::test::NullProcessor processor;
    lrk::test::NullEditor editor{processor};
    juce::Component control;
};

TEST_F(FocusReturn, TheEditorTakesTheFocusWhenItWantsIt)
{
    editor.setWantsKeyboardFocus(true);
    returnKeyboardFocusToEditor(&control);
    EXPECT_TRUE(editor.hasKeyboardFocus(false));
}

TEST_F(FocusReturn, OtherwiseTheFocusedComponentGivesItAway)
{
    editor.setWantsKeyboardFocus(false);
    returnKeyboardFocusToEditor(&control);
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
}

TEST_F(FocusReturn, ADisabledEditorDoesNotTakeIt)
{
    editor.setWantsKeyboardFocus(true);
    juce::Component other;
    editor.addAndMakeVisible(other);
    // The editor still wants the focus here, so being disabled is the one thing that can keep it
    // from taking it.
    editor.setEnabled(false);
    returnKeyboardFocusToEditor(&other);
    EXPECT_FALSE(editor.hasKeyboardFocus(false));
}

TEST_F(FocusReturn, NothingHappensOutsideAnEditor)
{
    juce::Component stranger;
    returnKeyboardFocusToEditor(&stranger);
    returnKeyboardFocusToEditor(nullptr);
    EXPECT_TRUE(control.hasKeyboardFocus(false));
}

class TwoLayers : public QRBSkiaComponent::PainterBase
{
public:
    TwoLayers() : PainterBase(2) {}
    void paint(SkCanvas*) override {}
};

TEST(PainterLayerAlpha, ReadsTheLevelAndChecksTheIndex)
{
    TwoLayers painter;
    // Only layer 1 is changed; layer 0 still has its starting level of 1.0, which shows that the
    // index is honoured.
    painter.layers[1].level.store(0.25f);
    EXPECT_EQ(painterLayerAlpha(painter.layers, 1), 0.25f);
    EXPECT_EQ(painterLayerAlpha(painter.layers, 0), 1.0f);
    EXPECT_THROW(painterLayerAlpha(painter.layers, 2), std::out_of_range);
}

TEST(AsyncFunction, RunsItsCallOnceWhenItsTimerFiresAndStops)
{
    int calls = 0;
    QRBHelpers::AsyncFunction deferred([&] { ++calls; });
    EXPECT_FALSE(deferred.isTimerRunning());
    deferred.startTimer(300);
    EXPECT_TRUE(deferred.isTimerRunning());
    EXPECT_EQ(calls, 0);
    // The test fires the callback by hand and does not wait out the 300 ms. The callback must stop
    // the timer itself, or the call would repeat.
    deferred.timerCallback();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(deferred.isTimerRunning());

    // With nothing to call, the callback must still stop the timer and return normally.
    QRBHelpers::AsyncFunction empty({});
    empty.startTimer(10);
    empty.timerCallback();
    EXPECT_FALSE(empty.isTimerRunning());
}
} // namespace
