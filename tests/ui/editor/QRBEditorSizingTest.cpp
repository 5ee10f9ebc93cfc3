/*
 * Checks how the editor window gets its size from the UI scale, the advanced pane, the host scale
 * and the plug-in wrapper. A value table drives the static size calculation; the fixture tests
 * then take the same numbers through a live editor, starting from stored preferences, host scale
 * changes, zoom commands and resizes. Results are read back from the editor's bounds, its
 * preferences and a registry that counts writes, so window and storage are held to the same case.
 */
#include "tests/ui/editor/EditorTestSupport.h"

#include <cmath>
#include <limits>

namespace
{
using lrk::test::EditorTest;
using Editor = QRBAudioProcessorEditor;

struct SizeCase
{
    float scale;
    bool paneOpen;
    float hostScale;
    bool aax;
    int width, height;
};

class EditorSizes : public testing::TestWithParam<SizeCase>
{};

// The width is floored first and the height follows from that whole width. At 0.8 the width is 562
// * 0.8 = 449.6, so 449, and the height is 449 / 562 * 340 = 271.6, so 271; scaling 340 directly
// would give 272.
TEST_P(EditorSizes, AreTheCanvasTimesBothScalesFlooredWithTheWrappersMinimumWidth)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(Editor::computeEditorSize(c.scale, c.paneOpen, c.hostScale, c.aax),
              juce::Rectangle<int>(0, 0, c.width, c.height));
}

// The canvas is 562 wide with the pane closed, 902 with it open, and 340 high either way. Both
// scales multiply before flooring: 902 * 1.2 * 2 = 2164.8 gives 2164. Infinity ends at the 400 %
// limit, NaN at the minimum width.
const SizeCase sizeCases[] = {
    {1.0f, false, 1.0f, false, 562, 340},
    {1.0f, true, 1.0f, false, 902, 340},
    {0.8f, false, 1.0f, true, 453, 274}, // 449 raised to the AAX minimum
    {0.8f, false, 1.0f, false, 449, 271},
    {0.8f, true, 1.0f, true, 721, 271},
    {1.4f, false, 1.0f, false, 786, 475},
    {2.0f, true, 1.0f, false, 1804, 680},
    {1.2f, true, 2.0f, false, 2164, 815},
    {1.0f, false, 0.0f, false, 100, 60},     // no host scale: the minimum width
    {1.0f, false, -1.0f, true, 453, 274},    // a negative one likewise
    {50.0f, false, 1.0f, false, 2248, 1360}, // the UI scale is held to 400 %
    {std::numeric_limits<float>::infinity(), true, 1.0f, false, 3608, 1360},
    {std::numeric_limits<float>::quiet_NaN(), false, 1.0f, false, 100, 60},
};

INSTANTIATE_TEST_SUITE_P(Table, EditorSizes, testing::ValuesIn(sizeCases));

// Every editor lives in a block of its own, so it is gone before the next setting changes and the
// next editor starts from the new values.
TEST_F(EditorTest, TheWindowOpensAtTheStoredScaleWithThePaneAsStoredOrAlwaysOpen)
{
    {
        auto editor = makeEditor();
        EXPECT_EQ(editor->getBounds().withZeroOrigin(), juce::Rectangle<int>(0, 0, 562, 340));
        EXPECT_FLOAT_EQ(editor->getUIScale(), 1.0f);
    }
    storePreference("UIScale", 120, true);
    {
        auto editor = makeEditor();
        EXPECT_EQ(editor->getWidth(), 674);
        EXPECT_EQ(editor->getHeight(), 407);
        // The effective scale follows the rounded width.
        EXPECT_FLOAT_EQ(editor->getUIScale(), 674.0f / 562.0f);
    }
    processor->getPluginState().setAdvancedPaneIsOpen(true);
    {
        auto editor = makeEditor();
        EXPECT_TRUE(editor->isAdvancedPaneOpen());
        // The pane is sized with the effective scale, not the stored one: 674 / 562 * 902 = 1081.8
        // gives 1081, while 1.2 * 902 would give 1082.
        EXPECT_EQ(editor->getWidth(), static_cast<int>(std::floor(674.0f / 562.0f * 902.0f)));
    }
    processor->getPluginState().setAdvancedPaneIsOpen(false);
    // The plug-in state says closed here, so the preference alone opens the pane; the open state
    // is also written back to the plug-in state.
    storePreference("AlwaysOpenAdvPane", 1, true);
    {
        auto editor = makeEditor();
        EXPECT_TRUE(editor->isAdvancedPaneOpen());
        EXPECT_TRUE(processor->getPluginState().getAdvancedPaneIsOpen());
    }
}

TEST_F(EditorTest, UnderAAXTheWindowIsAtLeast453Wide)
{
    storePreference("UIScale", 80, true);
    // A JUCE processor takes its wrapper type from this setting while it is constructed. It must
    // be set before the processor is made and reset afterwards, or processors made later on this
    // thread would count as AAX too.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_AAX);
    processor = std::make_unique<QRBAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    auto editor = makeEditor();
    EXPECT_EQ(editor->getWidth(), 453);
    EXPECT_EQ(editor->getHeight(), 274);
}

TEST_F(EditorTest, TheHostScaleSizesTheWindowAndScalesTheContent)
{
    auto editor = makeEditor();
    editor->setScaleFactor(2.0f);
    EXPECT_EQ(editor->getWidth(), 1124);
    EXPECT_EQ(editor->getHeight(), 680);
    EXPECT_EQ(editor->getContentComponent().getTransform(), juce::AffineTransform::scale(2.0f));
    editor->setAdvancedPaneOpen(true, false);
    // 902 * 2. The UI scale stays 1.0 because the host's factor is kept apart from it.
    EXPECT_EQ(editor->getWidth(), 1804);
    EXPECT_FLOAT_EQ(editor->getUIScale(), 1.0f); // opening the pane keeps the scale
    editor->setScaleFactor(0.0f);                // not a usable scale: ignored
    EXPECT_EQ(editor->getWidth(), 1804);
}

TEST_F(EditorTest, ZoomStoresTheRoundedPercentWithinThePreferencesRange)
{
    auto editor = makeEditor();
    const struct
    {
        float percent;
        int stored;
        int width;
    } cases[] = {{139.6f, 140, 786}, {1000.0f, 400, 2248}, {30.0f, 50, 281}, {80.0f, 80, 449}};
    // The cases run on one editor, so each zoom starts from the size the previous one left. Zoom
    // goes down to 50 %, below the 80 % where a drag stops.
    for (const auto& c : cases)
    {
        editor->setUIScalePercent(c.percent);
        EXPECT_EQ(editor->getPrefs().uiScale.value, c.stored) << c.percent;
        EXPECT_EQ(editor->getWidth(), c.width) << c.percent;
        // No message loop runs in between, so the value has to be in the registry when the call
        // returns.
        EXPECT_EQ(registry.dword(QRBUserPrefs::keyPathOf(QRBUserPrefs::PrefScope::Product), "UIScale"),
                  static_cast<uint32_t>(c.stored));
    }
}

TEST_F(EditorTest, AUserResizeSnapsToHundredthsFromEightyToFourHundredPercent)
{
    auto editor = makeEditor();
    const struct
    {
        int proposedWidth;
        int percent;
        int width;
    } cases[] = {
        {281, 80, 449},    // 0.5 is raised to 0.8
        {592, 105, 590},   // 1.0534 snaps to 1.05
        {20000, 400, 2248} // held to 400 %
    };
    for (const auto& c : cases)
    {
        // The proposed height of 340 has no say; the snapped width decides it. A width of 590
        // gives 590 / 562 * 340 = 356.9, so 356.
        editor->applyBoundsToComponent(*editor, {0, 0, c.proposedWidth, 340});
        EXPECT_EQ(editor->getPrefs().uiScale.value, c.percent) << c.proposedWidth;
        EXPECT_EQ(editor->getWidth(), c.width) << c.proposedWidth;
        EXPECT_EQ(editor->getHeight(), static_cast<int>(std::floor(c.width / 562.0f * 340.0f)));
    }
}

TEST_F(EditorTest, AUserResizeWritesThePreferenceOnceAfterItsLastStep)
{
    auto editor = makeEditor();
    // Writes made while the editor was built must not count below.
    registry.clearWrites();
    editor->resizeStart();
    for (int width = 600; width <= 700; width += 10)
        editor->applyBoundsToComponent(*editor, {0, 0, width, 340});
    EXPECT_EQ(writesOf("UIScale"), 0);
    editor->resizeEnd();
    EXPECT_EQ(writesOf("UIScale"), 1);
    // The last step decides: 700 / 562 = 1.2456 snaps to 1.25.
    EXPECT_EQ(registry.dword(QRBUserPrefs::keyPathOf(QRBUserPrefs::PrefScope::Product), "UIScale"), 125u);

    // Without an end of the resize (a host that sets the bounds itself) the write follows the delay.
    editor->applyBoundsToComponent(*editor, {0, 0, 800, 340});
    // Two steps, one write: the second total is 2, and the stored value is that of the later step,
    // 810 / 562 = 1.441, so 144.
    editor->applyBoundsToComponent(*editor, {0, 0, 810, 340});
    EXPECT_EQ(writesOf("UIScale"), 1);
    EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return writesOf("UIScale") == 2; }));
    EXPECT_EQ(registry.dword(QRBUserPrefs::keyPathOf(QRBUserPrefs::PrefScope::Product), "UIScale"), 144u);
}
} // namespace
