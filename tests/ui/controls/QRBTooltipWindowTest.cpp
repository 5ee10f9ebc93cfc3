/*
 * Checks where a QRBTooltipWindow places itself inside a parent component and which of its pixels
 * react to the mouse. A global environment keeps juce's GUI running for the whole program, and the
 * fixture gives each test a fresh look and feel, editor and window. The expected bounds come from
 * the same look and feel that the window uses, so the placement test also checks independently
 * that the tip stays in the editor and off the pointer.
 */
#include "ui/controls/QRBTooltipWindow.h"

#include "ui/render/QRBLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The tooltip window needs juce's message thread: the program runs inside one GUI initialiser.
class JuceGui : public testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// object, hence the plain new.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new JuceGui);

class TooltipWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        editor.setSize(1000, 800);
        window = std::make_unique<QRBTooltipWindow>(&editor);
    }
    void TearDown() override
    {
        // The window goes first, while its parent and the look and feel still exist; the default
        // is then reset because lookAndFeel dies with the fixture.
        window.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    QRBLookAndFeel lookAndFeel;
    juce::Component editor;
    std::unique_ptr<QRBTooltipWindow> window;
};

TEST_F(TooltipWindow, IsPlacedByTheLookAndFeelBesideThePointerAndInsideTheEditor)
{
    EXPECT_EQ(window->getParentComponent(), &editor);

    struct Case
    {
        juce::Point<int> pointer;
        int32_t percent;
    };
    // Pointers near the right edge, the bottom edge and the corner force the tip to the other
    // side. The last case does the same at 200 %, where the area is only 500 x 400.
    for (const Case c : {Case{{100, 100}, 100}, Case{{995, 100}, 100}, Case{{100, 795}, 100}, Case{{995, 795}, 100},
                         Case{{480, 390}, 200}})
    {
        lookAndFeel.uiScalePercent = c.percent;
        window->displayTip(c.pointer, "Feedback");
        const juce::Rectangle<int> expected =
            lookAndFeel.getTooltipBounds("Feedback", c.pointer, editor.getLocalBounds());
        EXPECT_EQ(window->getBounds(), expected) << c.pointer.toString() << " at " << c.percent << " %";
        // Window bounds are in unscaled units, so the editor's size is divided by the scale: 1000
        // x 800 at 200 % becomes 500 x 400.
        const juce::Rectangle<int> area = editor.getLocalBounds() / (static_cast<float>(c.percent) / 100.0f);
        EXPECT_TRUE(area.contains(window->getBounds())) << c.pointer.toString() << " at " << c.percent << " %";
        EXPECT_FALSE(window->getBounds().contains(c.pointer)) << "never under the pointer";
        window->hideTip();
    }
}

TEST_F(TooltipWindow, TheTwelvePixelMarginIsNotPartOfTheWindow)
{
    window->setSize(100, 40);
    struct Case
    {
        int x, y;
        bool hit;
    };
    // In a 100 x 40 window the hit area spans x from 12 to 87 and y from 12 to 27, both ends
    // included.
    for (const Case c : {Case{11, 20, false}, Case{12, 20, true}, Case{87, 20, true}, Case{88, 20, false},
                         Case{50, 11, false}, Case{50, 12, true}, Case{50, 27, true}, Case{50, 28, false}})
        EXPECT_EQ(window->hitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;

    // Two margins of 12 use up all 24 pixels, so one side of that size leaves no hit area, however
    // long the other is.
    for (const juce::Point<int> size : {juce::Point<int>{24, 100}, juce::Point<int>{100, 24}})
    {
        window->setSize(size.x, size.y);
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y)
                ASSERT_FALSE(window->hitTest(x, y)) << size.toString();
    }
    window->setSize(25, 25);
    EXPECT_TRUE(window->hitTest(12, 12)) << "the smallest window with a hit area";
    EXPECT_FALSE(window->hitTest(13, 12));
}
} // namespace
