/*
 * Builds the toolbars and the task button column, drives them through their setters and through
 * mouse events passed straight to a button, and reads the outcome from states, labels, tooltips
 * and bounds. Buttons are found by number, so these numbers are part of what is tested. No toolbar
 * is shared between tests. Setters take effect at once except for the turn to a modified preset
 * name, which waits for a delayed refresh and needs the message loop pumped.
 */
#include "ui/widgets/QRBToolbar.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"
#include "tests/ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/QRBTaskButtons.h"

#include <gtest/gtest.h>

#include <vector>

using lrk::test::mouseAt;

namespace
{
// Keeps the container's own iteration order; callers compare whole vectors, so an extra, missing
// or reordered button fails.
std::vector<int> ids(const QRBToolbar& toolbar)
{
    std::vector<int> out;
    for (const auto& [id, b] : toolbar.buttons)
        out.push_back(id);
    return out;
}

// One scale with its wanted result. The two flags say whether a larger and a smaller step exist;
// then come the step snapped to, the next smaller and the next larger. At either end the missing
// neighbour repeats the step itself, as in 200, 140, 200.
struct ZoomCase
{
    int percent;
    QRBZoomSteps expected;
};

TEST(Toolbar, ZoomStepsTable)
{
    // The steps are 80, 100, 120, 140 and 200. A scale halfway between two goes to the lower: 110
    // gives 100 and 170 gives 140, while 171 gives 200. 50 and 400 take the nearest end.
    const std::vector<ZoomCase> cases = {
        {110, {true, true, 100, 80, 120}},  {80, {true, false, 80, 80, 100}},   {200, {false, true, 200, 140, 200}},
        {100, {true, true, 100, 80, 120}},  {130, {true, true, 120, 100, 140}}, {170, {true, true, 140, 120, 200}},
        {171, {true, true, 200, 140, 200}}, {50, {true, false, 80, 80, 100}},   {400, {false, true, 200, 140, 200}},
    };
    for (const ZoomCase& c : cases)
        EXPECT_EQ(zoomSteps(c.percent), c.expected) << c.percent;
}

TEST(Toolbar, EachToolbarHoldsItsGroupPlacedByTheLayoutTable)
{
    QRBMainToolbar main;
    QRBBannerToolbar banner(2);
    QRBBannerToolbar zoom(3);
    EXPECT_EQ(ids(main), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(ids(banner), (std::vector<int>{12, 13, 14, 15, 16, 19}));
    EXPECT_EQ(ids(zoom), (std::vector<int>{17, 18}));

    // Button bounds are relative to the toolbar, so its own offsets, y 288 here and x 840 below,
    // must not show up in them.
    main.setBounds(0, 288, 500, 30);
    EXPECT_EQ(main.findButton(7)->getBounds(), juce::Rectangle<int>(85, 0, 326, 30));
    EXPECT_EQ(main.findButton(9)->getBounds(), juce::Rectangle<int>(440, 3, 21, 24));
    zoom.setBounds(840, 318, 62, 22);
    EXPECT_EQ(zoom.findButton(18)->getBounds(), juce::Rectangle<int>(18, 0, 20, 22));
    EXPECT_EQ(main.findButton(6)->getParentComponent(), &main);
}

TEST(Toolbar, UndoAndRedoAreDimmedAndInertInStateZero)
{
    QRBMainToolbar main;
    QRBTextButton& undo = *main.findButton(4);
    bool self = true, children = true;
    undo.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    const juce::Colour c(main.getColour(0x3000005));
    const auto& runs = undo.getLabel(0)->richText->getRuns();
    ASSERT_EQ(runs.size(), 1u);
    // The cast picks the byte overload of withAlpha: 0x59 is 89 of 255, about 35 percent.
    EXPECT_EQ(runs[0].style.fillColour, c.withAlpha(static_cast<uint8_t>(0x59)).getARGB());
    // The label of state 1 keeps the full colour while state 0 is current; the dimming belongs to
    // one label, not to the button.
    EXPECT_EQ(undo.getLabel(1)->richText->getRuns()[0].style.fillColour, c.getARGB());

    main.setUndoRedoState(true, false);
    EXPECT_EQ(undo.getState(), 1u);
    EXPECT_EQ(main.findButton(5)->getState(), 0u);
    undo.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);

    QRBBannerToolbar banner(2);
    // This setter insists on its two buttons, unlike updateZoomButtons and resetModalButtons,
    // which pass over ids the toolbar lacks.
    EXPECT_THROW(banner.setUndoRedoState(true, true), std::out_of_range);
}

TEST(Toolbar, ZoomButtonsFollowTheScale)
{
    QRBBannerToolbar zoom(3);
    zoom.updateZoomButtons(100);
    EXPECT_EQ(zoom.findButton(17)->getState(), 1u);
    EXPECT_EQ(zoom.findButton(18)->getState(), 1u);
    EXPECT_EQ(zoom.findButton(17)->getStoredTooltip(), "Zoom: 1.2x");
    EXPECT_EQ(zoom.findButton(18)->getStoredTooltip(), "Zoom: 0.8x");
    zoom.updateZoomButtons(200);
    // At the top step nothing larger exists, so the button drops to state 0 and its tooltip
    // repeats the current scale.
    EXPECT_EQ(zoom.findButton(17)->getState(), 0u);
    EXPECT_EQ(zoom.findButton(17)->getStoredTooltip(), "Zoom: 2.0x");
    EXPECT_EQ(zoom.findButton(18)->getStoredTooltip(), "Zoom: 1.4x");

    QRBBannerToolbar banner(2);
    banner.updateZoomButtons(100); // no zoom buttons: nothing
    EXPECT_EQ(banner.findButton(17), nullptr);
}

TEST(Toolbar, ResetModalButtonsSkipsButtonsTheToolbarLacks)
{
    QRBBannerToolbar banner(2);
    for (const int id : {12, 13, 15, 19})
        banner.findButton(id)->setState(1, false);
    banner.resetModalButtons();
    for (const int id : {12, 13, 15, 19})
        EXPECT_EQ(banner.findButton(id)->getState(), 0u) << id;

    QRBMainToolbar main;
    EXPECT_NO_THROW(main.resetModalButtons());
}

TEST(Toolbar, CopyDirectionSetsTheActiveSide)
{
    QRBMainToolbar main;
    // True selects B to A and activates 11; false activates 9 and turns the tooltip of 10 round.
    main.setCopyDirection(true);
    EXPECT_EQ(main.findButton(9)->getState(), 0u);
    EXPECT_EQ(main.findButton(11)->getState(), 1u);
    EXPECT_EQ(main.findButton(10)->getStoredTooltip(), "Copy B to A");
    main.setCopyDirection(false);
    EXPECT_EQ(main.findButton(9)->getState(), 1u);
    EXPECT_EQ(main.findButton(10)->getStoredTooltip(), "Copy A to B");
}

TEST(Toolbar, LookAndFeelChangeRestylesButKeepsButtonsAndConnections)
{
    QRBMainToolbar main;
    QRBTextButton* undo = main.findButton(4);
    QRBSignals::Trackable receiver;
    int clicks = 0;
    // Connected before the restyling, so a button replaced by it would no longer count the click.
    main.findButton(6)->clicked.connect(receiver, [&](unsigned, unsigned) { ++clicks; });
    main.lookAndFeelChanged(); // before any name: nothing to show, nothing thrown
    main.lookAndFeelChanged();
    EXPECT_EQ(main.findButton(4), undo);
    EXPECT_EQ(main.getNumChildComponents(), 8);
    main.findButton(6)->mouseDown(mouseAt(*main.findButton(6), {1.0f, 1.0f}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(main.getShownName(), "");
}

TEST(Toolbar, PresetNameShowsOnceNameAndModifiedStateAreKnown)
{
    QRBMainToolbar main;
    QRBTextButton& name = *main.findButton(7);
    main.setPresetName("Tape Echo", false);
    // The name alone is not enough: it stays hidden until setPresetModified has been called as
    // well, even with false.
    EXPECT_EQ(main.getShownName(), "");
    main.setPresetModified(false);
    EXPECT_EQ(main.getShownName(), "Tape Echo");
    EXPECT_FALSE(main.isShownModified());
    ASSERT_NE(name.getLabel(0)->paragraph, nullptr);

    // The same name again does nothing, whatever the animation.
    const auto label = name.getLabel(0);
    main.setPresetName("Tape Echo", true);
    EXPECT_EQ(name.getLabel(0), label);

    // Updating with animation replays the pop even when nothing changed.
    name.updateFrame(false);
    main.updatePresetNameButton(true);
    EXPECT_EQ(name.painter->layers[0].running.load(), 1);
}

TEST(Toolbar, ModifiedNameTurnsItalicAfterTheDebounceAndBackAtOnce)
{
    QRBMainToolbar main;
    main.setPresetName("Tape Echo", false);
    main.setPresetModified(false);

    main.setPresetModified(true);
    // Only the change to modified is held back, by 300 ms, so a value that flips back quickly is
    // not shown.
    EXPECT_FALSE(main.isShownModified());
    EXPECT_EQ(main.getPendingRefreshDelayMs(), 300);
    EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return main.isShownModified(); }, 2000));
    EXPECT_FALSE(main.isRefreshPending());

    // Back to unmodified at once; a pending refresh then finds nothing to change.
    main.setPresetModified(false);
    main.setPresetModified(true);
    main.setPresetModified(false);
    EXPECT_FALSE(main.isShownModified());
    const auto label = main.findButton(7)->getLabel(0);
    // 400 ms outlasts the 300 ms delay, so a refresh left over from the calls above would have run
    // by now.
    lrk::test::pumpMessages(400);
    EXPECT_FALSE(main.isShownModified());
    EXPECT_EQ(main.findButton(7)->getLabel(0), label);
}

TEST(TaskButtons, ColumnButtonsTheirStatesAndPlaces)
{
    QRBTaskButtons set;
    for (const int type : {0, 2, 3})
        set.addButton(type);
    set.setBounds(500, 0, 62, 340);
    EXPECT_EQ(set.buttons.at(0)->getBounds(), juce::Rectangle<int>(11, 218, 40, 40));
    EXPECT_EQ(set.buttons.at(2)->getBounds(), juce::Rectangle<int>(4, 300, 54, 38));
    EXPECT_EQ(set.buttons.at(3)->getBounds(), juce::Rectangle<int>(0, 0, 62, 62));
    EXPECT_THROW(set.addButton(1), std::out_of_range);

    // Adding a type twice must not replace the button, or this pointer would dangle and
    // connections would be lost.
    QRBTextButton* advanced = set.buttons.at(0).get();
    set.addButton(0); // the existing button stays
    EXPECT_EQ(set.buttons.at(0).get(), advanced);
    EXPECT_EQ(set.getNumChildComponents(), 3);

    QRBSignals::Trackable receiver;
    std::vector<std::pair<unsigned, unsigned>> clicks;
    for (auto& [type, b] : set.buttons)
        b->clicked.connect(receiver, [&](unsigned id, unsigned state) { clicks.emplace_back(id, state); });
    // Button 0 toggles, so three presses report 1, 0, 1; button 2 reports 0 and starts its
    // animation.
    for (int i = 0; i < 3; ++i)
        advanced->mouseDown(mouseAt(*advanced, {1.0f, 1.0f}));
    set.buttons.at(2)->mouseDown(mouseAt(*set.buttons.at(2), {1.0f, 1.0f}));
    EXPECT_EQ(clicks, (std::vector<std::pair<unsigned, unsigned>>{{0, 1}, {0, 0}, {0, 1}, {2, 0}}));
    EXPECT_EQ(set.buttons.at(2)->painter->layers[0].running.load(), 1);

    EXPECT_EQ(set.buttons.at(3)->getLabel(0)->richText->getRuns()[0].style.fillColour, 0xFF000000u);
}

TEST(TaskButtons, HoverShowsTheTooltipAtOnceWhenAllowed)
{
    QRBTaskButtons set;
    set.addButton(2);
    QRBTextButton& options = *set.buttons.at(2);
    options.mouseEnter(mouseAt(options, {1.0f, 1.0f}));
    EXPECT_EQ(options.getTooltip(), "Show Plugin Options");
    options.mouseExit(mouseAt(options, {-1.0f, 1.0f}));
    // Set after the button was added, so the switch has to reach buttons that already exist.
    set.setTooltipOnHover(false);
    options.mouseEnter(mouseAt(options, {1.0f, 1.0f}));
    EXPECT_EQ(options.getTooltip(), "");
}
} // namespace
