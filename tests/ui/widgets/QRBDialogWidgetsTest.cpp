/*
 * These tests build the small widgets used in dialogs directly, without a window, call their
 * handlers by hand, and check the resulting bounds or the pixels painted into an off-screen
 * raster. Links are pressed while a recording launcher stands in for the browser, so an opened
 * address shows up as an entry in a list. Text blocks are compared by height, since a line feed or
 * a wrap shows itself as extra height. Captioned fields are checked both as a whole and through
 * their label painter alone.
 */
#include "ui/widgets/QRBDialogWidgets.h"
#include "platform/desktop/BrowserLauncher.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/QRBTextEditorWithLabel.h"

#include <gtest/gtest.h>

using lrk::test::mouseAt;

namespace
{
TEST(TextButtonRow, TwoTwoStateButtonsSideBySide)
{
    // Two buttons and one gap give 90 + 12 + 90 = 192 in width; the 4 px above and below give 4 +
    // 26 + 4 = 34 in height. The second button therefore starts at 90 + 12 = 102.
    QRBTextButtonRow row({90, 26}, {12, 4});
    EXPECT_EQ(row.getWidth(), 192);
    EXPECT_EQ(row.getHeight(), 34);
    EXPECT_EQ(row.getButton(0).getBounds(), juce::Rectangle<int>(0, 4, 90, 26));
    EXPECT_EQ(row.getButton(1).getBounds(), juce::Rectangle<int>(102, 4, 90, 26));
    EXPECT_EQ(row.getButton(1).getId(), 1);
    EXPECT_EQ(row.getButton(0).getStateCount(), 2u);
    // Both flags start at the opposite of the expected value, so a call that wrote nothing would
    // fail the checks.
    bool self = true, children = false;
    row.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);
}

TEST(ClickableLink, OpensItsAddressAndNothingWithoutOne)
{
    lrk::desktop::RecordingBrowserLauncher launcher;
    // Locals are destroyed in reverse order, so declaring this after the launcher ends the scope
    // while the launcher still exists.
    lrk::desktop::ScopedBrowserLauncher scoped(launcher);
    QRBClickableLink link;
    link.setSize(300, 30);
    link.setLink("Manual", "");
    link.mouseDown(mouseAt(link, {5.0f, 5.0f}));
    EXPECT_TRUE(launcher.addresses.empty());

    link.setLink("Manual", "https://larkspire.com/manual/rv47");
    link.mouseDown(mouseAt(link, {5.0f, 5.0f}));
    // Comparing the whole list also shows that the press opened the address exactly once.
    EXPECT_EQ(launcher.addresses, (std::vector<std::string>{"https://larkspire.com/manual/rv47"}));
}

TEST(ClickableLink, TextIsCentredWithAnUnderlineBelowIt)
{
    QRBClickableLink link;
    link.setSize(300, 40);
    link.setLink("Open the manual", "");
    lrk::test::Raster raster(300, 40);
    lrk::test::paintInto(link, raster);
    const lrk::test::Raster::Box ink = raster.ink();
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.centreX(), 150.0f, 2.0f);
    EXPECT_GT(ink.bottom, 20); // the underline lies below the middle
    // The underline is the lowest ink: a 2 px line of white at alpha 0x55.
    int underline = 0;
    // Takes the strongest alpha of the three lowest ink rows, so a faint anti-aliased row at the
    // edge does not decide the result.
    for (int y = ink.bottom - 3; y < ink.bottom; ++y)
        underline = std::max(underline, static_cast<int>(raster.alpha(150, y)));
    EXPECT_NEAR(underline, 0x55, 12);
}

TEST(TextBlock, AddLinesJoinsWithSpacesUnlessALineEndsWithALineFeed)
{
    QRBTextBlock joined;
    // "a" and "c" each get a space after them, while "b\n" gets none, which gives the same text as
    // the single string typed below.
    joined.addLines({"a", "b\n", "c"});
    joined.layout(0, 0, 200, 0, 0);
    QRBTextBlock typed;
    typed.addText("a b\nc ");
    typed.layout(0, 0, 200, 0, 0);
    EXPECT_EQ(joined.getHeight(), typed.getHeight());
    QRBTextBlock oneLine;
    oneLine.addText("a b c ");
    oneLine.layout(0, 0, 200, 0, 0);
    EXPECT_GT(joined.getHeight(), oneLine.getHeight()); // the line feed made two lines

    QRBTextBlock withEmpty;
    // An empty line has no last character to compare with a line feed, so it needs its own
    // handling.
    EXPECT_NO_THROW(withEmpty.addLines({"", "x"}));
}

TEST(TextBlock, LayoutSetsBoundsOnceAndNeedsTextBegun)
{
    QRBTextBlock block;
    // These bounds serve as a marker: a layout without text has to leave them as they are.
    block.setBounds(1, 2, 3, 4);
    block.layout(10, 20, 300, 40, 8); // nothing begun
    EXPECT_EQ(block.getBounds(), juce::Rectangle<int>(1, 2, 3, 4));

    block.addText("A preset of that name exists already.");
    // Fractions are cut off, not rounded: 10.7 becomes 10 and 300.9 becomes 300.
    block.layout(10.7f, 20.2f, 300.9f, 40, 8);
    const int height = block.getHeight();
    EXPECT_EQ(block.getPosition(), juce::Point<int>(10, 20));
    EXPECT_EQ(block.getWidth(), 300);
    EXPECT_GT(height, 8);
    ASSERT_NE(block.painter->paragraph.load(), nullptr);

    block.layout(0, 0, 100, 0, 0); // the paragraph has gone to the painter
    EXPECT_EQ(block.getBounds(), juce::Rectangle<int>(10, 20, 300, height));

    // Narrower text wraps onto more lines.
    block.addText("A preset of that name exists already.");
    block.layout(0, 0, 120, 40, 8);
    EXPECT_GT(block.getHeight(), height);
    lrk::test::Raster raster(block.getWidth(), block.getHeight());
    lrk::test::paintInto(block, raster);
    EXPECT_FALSE(raster.ink().empty());
}

TEST(LabelledTextEditor, DialogGeometry)
{
    // The caption's 96 px, the 8 px gap and the 192 px editor add up to 296; the editor starts at
    // 96 + 8 = 104. Vertically, 4 + 26 + 4 gives 34.
    QRBTextEditorWithLabel field({192, 26}, "Name", 96, {8, 4}, true);
    EXPECT_EQ(field.getWidth(), 296);
    EXPECT_EQ(field.getHeight(), 34);
    EXPECT_EQ(field.editor->getBounds(), juce::Rectangle<int>(104, 4, 192, 26));
    EXPECT_EQ(field.editor.get(), field.component.get());
    EXPECT_EQ(field.painter->labelArea, juce::Rectangle<int>(0, 4, 96, 26));
    EXPECT_EQ(field.editor->style.fontId, 0);
    EXPECT_EQ(field.editor->style.size, 18.0f);

    lrk::test::Raster raster(296, 34);
    lrk::test::paintInto(field, raster);
    const lrk::test::Raster::Box ink = raster.ink();
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.right, 97); // the caption stays in its rectangle (with its anti-aliased edge)
}

// An optional field's label area: the caption at the left, "Optional" at the right in 10 px text
// of translucent white (0x88FFFFFF); a field that is not optional leaves the right side empty.
TEST(LabelledTextEditor, OptionalFieldsSayOptionalSmallAndFaintAtTheRight)
{
    // Painting the label without its field means that ink at the right can come only from the
    // label painter.
    const auto paint = [](bool optional) {
        QRBLabelPainter painter("Name", optional, {0, 4, 96, 26});
        lrk::test::Raster raster(96, 34);
        painter.paint(raster.canvas());
        return raster;
    };
    const lrk::test::Raster plain = paint(false);
    const lrk::test::Raster optional = paint(true);
    constexpr int rightSide = 60; // "Name" at 14 px ends well before it

    // The box starts inverted, with left 96 and right 0, so the first painted pixel sets all four
    // edges. If nothing is painted it stays inverted and the assertion after the loop stops the
    // test.
    lrk::test::Raster::Box word{96, 34, 0, 0};
    uint32_t strongest = 0;
    for (int y = 0; y < 34; ++y)
        for (int x = rightSide; x < 96; ++x)
        {
            EXPECT_EQ(plain.pixel(x, y), 0u) << x << "," << y;
            const uint32_t p = optional.pixel(x, y);
            if (p == 0)
                continue;
            // Right and bottom are exclusive, hence the + 1.
            word = {std::min(word.left, x), std::min(word.top, y), std::max(word.right, x + 1),
                    std::max(word.bottom, y + 1)};
            if ((p >> 24) > (strongest >> 24))
                strongest = p;
        }
    ASSERT_FALSE(word.empty());
    EXPECT_GE(word.right, 94) << "right-aligned";
    EXPECT_GE(word.bottom - word.top, 6);
    EXPECT_LE(word.bottom - word.top, 11) << "10 px text with a descender";
    // Anti-aliasing can only weaken the text colour, so the peak may not pass 0x88; the lower
    // bound leaves room for thin strokes that never cover a whole pixel.
    EXPECT_LE(strongest >> 24, 0x88u);
    EXPECT_GE(strongest >> 24, 0x60u);
    const uint32_t a = strongest >> 24;
    // In premultiplied white each colour channel equals the alpha: an alpha of 0x80 gives
    // 0x80808080.
    EXPECT_EQ(strongest, (a << 24) | (a << 16) | (a << 8) | a) << "white";
}

TEST(LabelledTextEditor, WrapperWithoutItsComponentReportsNoFrame)
{
    auto editor = std::make_shared<QRBTextEditor>();
    QRBComponentWithLabel<QRBTextEditor> wrapper(editor, {192, 26}, "Name", 96, {8, 4}, false);
    EXPECT_TRUE(wrapper.updateFrame(true));
    wrapper.component.reset();
    // The wrapper's pointer and the test's own are both dropped first; the wrapper then has to
    // answer false instead of reaching through an empty pointer.
    editor.reset();
    EXPECT_FALSE(wrapper.updateFrame(true));
}
} // namespace
