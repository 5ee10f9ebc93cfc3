#include "ui/render/QRBLookAndFeelWrapper.h"

#include "tests/ui/render/JuceGuiEnvironment.h"
#include "ui/render/QRBSkiaComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
bool jucesDefaultIsOurs()
{
    return dynamic_cast<QRBLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
}

// A window that counts the look-and-feel changes juce tells it of.
struct CountingWindow : juce::Component
{
    void lookAndFeelChanged() override { ++changes; }
    int changes = 0;
};

TEST(LookAndFeelWrapper, TheLastUserLettingGoGivesJucesDefaultBackAndTellsEveryWindow)
{
    LRK_REQUIRE_DESKTOP();
    CountingWindow window;
    window.setSize(10, 10);
    window.addToDesktop(0);
    {
        const auto wrapper = getCurrentLookAndFeel();
        EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &wrapper->lookAndFeel);
        window.changes = 0;
    }
    EXPECT_FALSE(jucesDefaultIsOurs());
    EXPECT_EQ(window.changes, 1);
    window.removeFromDesktop();
}

// Users keep it alive (a component's scaffold as much as a wrapper's holder); after the last one
// the next demand makes a fresh one in the light theme at 100 %.
TEST(LookAndFeelWrapper, IsSharedWhileHeldAndMadeAfreshAfterTheLastUser)
{
    auto wrapper = getCurrentLookAndFeel();
    wrapper->lookAndFeel.darkModeValue.store(1);
    wrapper->lookAndFeel.uiScalePercent.store(150);
    auto scaffold = std::make_unique<QRBSkiaComponent::Scaffold>();
    EXPECT_EQ(scaffold->lookAndFeel.get(), &wrapper->lookAndFeel);

    const std::weak_ptr<QRBLookAndFeelWrapper> gone = wrapper;
    wrapper.reset();
    ASSERT_FALSE(gone.expired()) << "the scaffold holds it";
    EXPECT_EQ(getCurrentLookAndFeel()->lookAndFeel.darkModeValue.load(), 1);
    EXPECT_TRUE(jucesDefaultIsOurs());

    scaffold.reset();
    EXPECT_TRUE(gone.expired());
    const auto fresh = getCurrentLookAndFeel();
    EXPECT_EQ(fresh->lookAndFeel.darkModeValue.load(), 2);
    EXPECT_EQ(fresh->lookAndFeel.uiScalePercent.load(), 100);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &fresh->lookAndFeel);
}
} // namespace
