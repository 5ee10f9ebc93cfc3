/*
 * Checks that the current sound can be copied as an address and pasted back. Each test builds a
 * QRBSettingsUrlActions on the fixture's processor, changes parameters by index and compares the
 * address, the values and the undo position. The first test goes through the real system
 * clipboard, the other two through a string held by the fixture. A paste that is applied must cost
 * exactly one undo step, a refused one none.
 */
#include "ui/editor/QRBSettingsUrlActions.h"

#include "core/settingsurl/QRBSettingsUrl.h"
#include "tests/ui/editor/EditorActionsTestSupport.h"
#include "tests/ui/render/JuceGuiEnvironment.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

using namespace lrk::test;

namespace
{
// Indices into the parameter table. In the addresses below aTime is written as at, bTime as bt and
// feedback as fb.
constexpr int power = 0;
constexpr int aTime = 2;
constexpr int bTime = 7;
constexpr int feedback = 16;
constexpr int mix = 18;

float tableDefault(int i) { return LRK0047Params::parameterSpec(static_cast<unsigned>(i)).defaultValue; }

class SettingsUrlActionsTest : public EditorActionsTest
{
protected:
    // A clipboard of the test's own.
    QRBSettingsUrlActions::Clipboard fakeClipboard()
    {
        // The writer comes first, the reader second. Both capture this, so actions built from them
        // may be used only while the fixture lives.
        return {[this](const juce::String& text) { clipboardText = text; }, [this] { return clipboardText; }};
    }
    std::uint32_t undoPosition() { return processor->getUndoManager().getPosition(); }

    juce::String clipboardText;
};
} // namespace

TEST_F(SettingsUrlActionsTest, TheAddressGoesThroughTheSystemClipboardAndBackInOneUndoStep)
{
    LRK_REQUIRE_DESKTOP();
    QRBSettingsUrlActions actions(*processor);
    set(aTime, 500.0f);
    set(feedback, 45.0f);
    actions.copyToClipboard();
    // Parameters still at their defaults are left out: only 500 and 45 were set, so only at and fb
    // appear.
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "https://larkspire.com/rv47/3.11.0?at=500&fb=45");
    EXPECT_TRUE(actions.canPaste());

    // Another sound, then the copied one back.
    set(aTime, 250.0f);
    set(mix, 75.0f);
    set(power, 0.0f);
    // Taken after the second round of changes, so the undo at the end must bring back 250, 75 and
    // 0, not the copied sound.
    const auto changed = allValues();
    const auto position = undoPosition();
    ASSERT_TRUE(actions.pasteFromClipboard());
    EXPECT_EQ(undoPosition(), position + 1);
    EXPECT_FLOAT_EQ(plain(aTime), 500.0f);
    EXPECT_FLOAT_EQ(plain(feedback), 45.0f);
    // The address names neither mix nor power, yet both must return to their defaults: a paste
    // replaces the whole sound.
    EXPECT_FLOAT_EQ(plain(mix), tableDefault(mix));
    EXPECT_FLOAT_EQ(plain(power), tableDefault(power));
    EXPECT_EQ(actions.getSettingsUrl(), "https://larkspire.com/rv47/3.11.0?at=500&fb=45");

    processor->getUndoManager().undo();
    EXPECT_EQ(allValues(), changed);
}

TEST_F(SettingsUrlActionsTest, OnlyOurAddressIsPastedAndARefusedTextChangesNothing)
{
    const struct
    {
        const char* description;
        const char* clipboard;
        // offered is the expected canPaste(), applied the expected pasteFromClipboard(). They
        // differ in the last three rows, where the address is recognised but a value is refused.
        bool offered;
        bool applied;
    } cases[] = {
        {"our address", "see https://larkspire.com/rv47/3.11.0?bt=300 here", true, true},
        {"our address in the second grammar", "https://larkspire.com/rv47/3.11.0?bt:300", true, true},
        {"a query alone", "?bt=300", false, false},
        {"another site", "https://example.com/rv47/3.11.0?bt=300", false, false},
        {"plain text", "hello", false, false},
        {"an empty clipboard", "", false, false},
        {"a value that is not a number", "https://larkspire.com/rv47/3.11.0?bt=300&fb=nan", true, false},
        {"an infinite value", "https://larkspire.com/rv47/3.11.0?bt:inf", true, false},
        {"a value beyond the float range", "https://larkspire.com/rv47/3.11.0?bt=1e39", true, false},
    };
    QRBSettingsUrlActions actions(*processor, fakeClipboard());
    // The sound is set anew for each row. Otherwise the second row would find bTime at 300 already
    // and prove nothing.
    for (const auto& c : cases)
    {
        set(mix, 75.0f);
        set(feedback, 120.0f);
        set(bTime, 250.0f);
        const auto before = allValues();
        const auto position = undoPosition();
        clipboardText = c.clipboard;

        EXPECT_EQ(actions.canPaste(), c.offered) << c.description;
        EXPECT_EQ(actions.pasteFromClipboard(), c.applied) << c.description;
        if (c.applied)
        {
            EXPECT_EQ(undoPosition(), position + 1) << c.description;
            EXPECT_FLOAT_EQ(plain(bTime), 300.0f) << c.description;
            EXPECT_FLOAT_EQ(plain(mix), tableDefault(mix)) << c.description;
        }
        else
        {
            // In the nan row a good bt=300 precedes the bad fb, and bTime must still be 250: one
            // bad value rejects the whole address.
            EXPECT_EQ(allValues(), before) << c.description;
            EXPECT_EQ(undoPosition(), position) << c.description;
        }
        EXPECT_FALSE(processor->getParameterManager().hasOpenAction()) << c.description;
    }
}

TEST_F(SettingsUrlActionsTest, CopyingPutsTheCurrentAddressOnTheClipboardAndChangesNothing)
{
    QRBSettingsUrlActions actions(*processor, fakeClipboard());
    actions.copyToClipboard();
    EXPECT_EQ(clipboardText, "https://larkspire.com/rv47/3.11.0");
    set(feedback, 45.0f);
    const auto position = undoPosition();
    actions.copyToClipboard();
    EXPECT_EQ(clipboardText, "https://larkspire.com/rv47/3.11.0?fb=45");
    EXPECT_EQ(undoPosition(), position);
    EXPECT_TRUE(actions.canPaste());
}
