/*
 * Tests the focus ring from its stored data to the screen, and the Tab order that decides which
 * control gets it. A control holds its own ring data; QRBFocusRingParent takes over the data of
 * the focused control, places itself around that control and draws the ring through its painter.
 * The traverser works separately on an array of controls and the order list.
 */
#include "ControlHarness.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "ui/controls/QRBControlFocusTraverser.h"
#include "ui/controls/QRBFocusRingParent.h"

#include "product/tables/LRK0047Layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace lrk::test;

TEST(FocusRing, SetRingStoresTheRectangleAndColour)
{
    struct Owner : QRBFocusRing
    {
        Owner() : QRBFocusRing(makeData(7)) {}
    };
    for (int32_t shape : {0, 1, 2})
    {
        Owner owner;
        owner.getRingData()->shape = shape;
        owner.setRing({10.0f, 20.0f, 30.0f, 40.0f}, 5.0f, 0x80FF0000u);
        const QRBFocusRing::Data& ring = *owner.getRingData();
        EXPECT_EQ(ring.id, 7);
        EXPECT_EQ(ring.y, shape == 1 ? 19.0f : 20.0f) << shape; // lines are raised by 1 px
        EXPECT_EQ(ring.cornerRadius, 5.0f);
        // The packed colour is ARGB: 0x80 is the alpha, 128 / 255, and the ring stores it last,
        // after red, green and blue.
        EXPECT_EQ(ring.colour, (QRBFocusRing::Colour{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
        EXPECT_TRUE(ring.visible);
    }
}

// Dash fitting: a whole number of periods around the ring; none fits: solid.
TEST(FocusRing, DashFitting)
{
    struct Case
    {
        float length;
        bool dashed;
        float dash;
    };
    // Dash 4 and gap 3 make a period of 7. The count is length / 7 rounded, and both parts are
    // stretched to fit: 10 / 7 rounds to 1, so the dash becomes 4 * 10 / 7. 703.5 / 7 is 100.5 and
    // rounds up to 101 periods, or 707, which shrinks the dash slightly.
    const Case cases[] = {{2.0f, false, 0.0f}, // n = 0
                          {7.0f, true, 4.0f},  // n = 1
                          {10.0f, true, 40.0f / 7.0f},
                          {700.0f, true, 4.0f}, // many
                          {703.5f, true, 4.0f * 703.5f / 707.0f}};
    for (const Case& c : cases)
    {
        const auto fit = QRBFocusRingParent::Painter::fitDashes(c.length, 4.0f, 3.0f, 0.5f);
        EXPECT_EQ(fit.dashed, c.dashed) << c.length;
        if (c.dashed)
        {
            EXPECT_NEAR(fit.dash, c.dash, 1e-4f) << c.length;
            const float periods = c.length / (fit.dash + fit.gap);
            EXPECT_NEAR(periods, std::round(periods), 1e-4f);
            // The phase is given as a fraction of a period, so it scales with the fitted one.
            EXPECT_NEAR(fit.phase, 0.5f * (fit.dash + fit.gap), 1e-4f);
        }
    }
    // Dash and gap of zero give no period to divide by, so the ring is solid.
    EXPECT_FALSE(QRBFocusRingParent::Painter::fitDashes(100.0f, 0.0f, 0.0f, 0.0f).dashed);
}

TEST(FocusRing, PathBoundsPerShape)
{
    QRBFocusRing::Data ring;
    ring.x = 10.0f;
    ring.y = 10.0f;
    ring.width = 40.0f;
    ring.height = 20.0f;
    ring.cornerRadius = 4.0f;
    ring.shape = 0;
    // The default outset of 3 widens 10..50 by 10..30 to 7..53 by 7..33. Shape 2 keeps its left
    // edge at 10, and shape 1 ignores the outset.
    EXPECT_EQ(QRBFocusRingParent::Painter::ringPath(ring).getBounds(), SkRect::MakeLTRB(7, 7, 53, 33));
    ring.shape = 2;
    EXPECT_EQ(QRBFocusRingParent::Painter::ringPath(ring).getBounds(), SkRect::MakeLTRB(10, 7, 53, 33));
    ring.shape = 1;
    EXPECT_EQ(QRBFocusRingParent::Painter::ringPath(ring).getBounds(), SkRect::MakeLTRB(10, 10, 50, 30));
}

TEST(FocusRing, PainterDrawsTheVisibleRingInsideTheMarginAndTinyRingsSolid)
{
    QRBFocusRingParent parent;
    QRBFocusRing::Data ring = QRBFocusRingParent::noRing();
    ring.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    ring.x = 4.0f;
    ring.y = 4.0f;
    ring.width = 30.0f;
    ring.height = 10.0f;
    {
        Raster raster(64, 40);
        parent.getRingPainter()->paint(raster.canvas());
        EXPECT_TRUE(raster.ink().empty()); // not visible
    }
    ring.visible = true;
    parent.setRingStyle(ring);
    {
        Raster raster(64, 40);
        parent.getRingPainter()->paint(raster.canvas());
        const auto box = raster.ink();
        // Outset 3, stroke 2, margin 8: the ring spans x 8 + 4 - 3 - 1 .. 8 + 34 + 3 + 1.
        EXPECT_NEAR(box.left, 8, 1);
        EXPECT_NEAR(box.right, 46, 1);
        EXPECT_NEAR(box.top, 8, 1);
        EXPECT_NEAR(box.bottom, 26, 1);
    }
    ring.width = 0.2f;
    ring.height = 0.0f;
    ring.outset = 0.0f;
    ring.shape = 1;
    parent.setRingStyle(ring);
    Raster raster(64, 40);
    parent.getRingPainter()->paint(raster.canvas()); // no dash of infinite length
    EXPECT_LE(raster.ink().right - raster.ink().left, 4);
}

TEST(FocusRing, ParentFollowsTheFocusedControl)
{
    ControlRig rig(Mix);
    juce::Component editor;
    editor.setBounds(0, 0, 900, 340);
    QRBFocusRingParent parent;
    editor.addAndMakeVisible(parent);
    editor.addAndMakeVisible(rig.control);
    rig.control.setBounds(100, 50, 140, 44);

    parent.setFocusedComponent(&rig.control);
    EXPECT_EQ(parent.getFocusedRingData(), rig.control.getRingData());
    // The parent is 8 larger than the control on every side, leaving room for the outset and the
    // stroke: 100 - 8 = 92 and 140 + 16 = 156.
    EXPECT_EQ(parent.getBounds(), juce::Rectangle<int>(92, 42, 156, 60));
    EXPECT_TRUE(parent.updateFrame(false));
    EXPECT_TRUE(parent.updateFrame(false)); // every frame while a ring is shown

    juce::Component plain;
    // A component without a ring clears the shown one, and a single further frame wipes it from
    // the screen.
    parent.setFocusedComponent(&plain);
    EXPECT_EQ(parent.getFocusedRingData(), nullptr);
    EXPECT_TRUE(parent.updateFrame(false)); // once, for the change
    EXPECT_FALSE(parent.updateFrame(false));
    editor.removeAllChildren();
}

// Tab order: the control order list, wrapping, skipping hidden, disabled and closed-pane controls;
// one cycle at most.
TEST(FocusRing, TraversalSkipsControlsThatCannotTakeTheFocus)
{
    TestProcessor processor;
    FakeWorld world;
    // Declared before the controls, so it is destroyed after them and stays in place for their
    // whole life.
    QRBScopedControlSeams seams(world.seams());
    juce::Component editor;
    std::vector<std::unique_ptr<TestControl>> owned;
    std::array<QRBControl*, 69> controls{};
    for (unsigned i = 0; i < 69; ++i)
    {
        owned.push_back(std::make_unique<TestControl>(processor.parameter(i), i, QRBControlOptions{}));
        controls[i] = owned.back().get();
        editor.addAndMakeVisible(*controls[i]);
    }
    const auto& order = LRK0047Params::controlOrder();
    QRBControlFocusTraverser closed(editor, controls, false);
    // The order list holds parameter indices by Tab position, hence the double lookup.
    EXPECT_EQ(closed.getNextComponent(controls[order[0]]), controls[order[1]]);
    EXPECT_EQ(closed.getPreviousComponent(controls[order[0]]), controls[order[42]]); // past the closed pane

    // One control is hidden and the next disabled, so that both reasons for skipping are met in a
    // row, in both directions.
    controls[order[1]]->setVisible(false);
    controls[order[2]]->setEnabled(false);
    EXPECT_EQ(closed.getNextComponent(controls[order[0]]), controls[order[3]]);
    EXPECT_EQ(closed.getPreviousComponent(controls[order[3]]), controls[order[0]]);

    // Position 42 is the power button; 43..68 lie in the advanced pane.
    EXPECT_EQ(closed.getNextComponent(controls[order[42]]), controls[order[0]]);
    QRBControlFocusTraverser open(editor, controls, true);
    EXPECT_EQ(open.getNextComponent(controls[order[42]]), controls[order[43]]);

    for (auto* c : controls)
        c->setVisible(false);
    controls[order[5]]->setVisible(true);
    // The search ends after one cycle with nullptr; it does not offer the starting control as its
    // own neighbour.
    EXPECT_EQ(open.getNextComponent(controls[order[5]]), nullptr);
    EXPECT_EQ(open.getPreviousComponent(controls[order[5]]), nullptr);
    // A component that is not among the controls has no position to start from.
    juce::Component other;
    EXPECT_EQ(open.getNextComponent(&other), nullptr);
    editor.removeAllChildren();
}
