/*
 * Implements a pair of buttons, a clickable link and a block of paragraph text for dialogs. The
 * link and the block split their work between two threads: the message thread prepares text,
 * publishes it to the painter through an atomic shared pointer and asks for a redraw. The painter
 * loads that pointer when it next paints, so neither side waits for the other to finish with a
 * text.
 */
#include "ui/widgets/QRBDialogWidgets.h"

#include "platform/desktop/BrowserLauncher.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "ui/render/fonts/QRBFonts.h"

QRBTextButtonRow::QRBTextButtonRow(juce::Point<int> size, juce::Point<int> spacing) : buttonSize(size), gap(spacing)
{
    // The row itself takes no clicks, so one in the gap between the buttons goes to whatever lies
    // behind the row.
    setInterceptsMouseClicks(false, true);
    for (int i = 0; i < 2; ++i)
    {
        auto b = std::make_shared<QRBTextButton>(i, 2);
        // With buttons of 100 x 30 and a gap of (10, 5), button 1 stands at (110, 5) and the row
        // becomes 210 x 40.
        b->setBounds(i * (gap.x + buttonSize.x), gap.y, buttonSize.x, buttonSize.y);
        addChild(std::move(b), true);
    }
    setSize(2 * buttonSize.x + gap.x, buttonSize.y + 2 * gap.y);
}

QRBTextButton& QRBTextButtonRow::getButton(int index) const
{
    // The cast relies on the constructor adding nothing but text buttons. An index out of range
    // throws std::out_of_range, a negative one too, since it turns into a huge unsigned value.
    return static_cast<QRBTextButton&>(*ownedChildren.at(static_cast<std::size_t>(index)));
}

QRBClickableLink::QRBClickableLink() : painter(std::make_shared<Painter>(scaffold)) { setPainter(painter); }

QRBClickableLink::~QRBClickableLink() = default;

void QRBClickableLink::setLink(const juce::String& text, const juce::String& address)
{
    url = juce::URL(address);
    painter->setText(text.toStdString());
    markNeedsRedraw();
}

void QRBClickableLink::mouseMove(const juce::MouseEvent&) { setMouseCursor(juce::MouseCursor::PointingHandCursor); }

void QRBClickableLink::mouseDown(const juce::MouseEvent&)
{
    const juce::String address = url.toString(true);
    if (address.isNotEmpty())
        lrk::desktop::openInBrowser(address.toStdString());
}

QRBClickableLink::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> owner)
    : scaffold(std::move(owner)), text(std::make_shared<const std::string>())
{}

void QRBClickableLink::Painter::setText(std::string newText)
{
    // The text goes in before the flag. The other way round, a paint in between could clear the
    // flag while shaping the old text, and the new one would not be shaped.
    text.store(std::make_shared<const std::string>(std::move(newText)), std::memory_order_release);
    textChanged.store(1, std::memory_order_release);
}

void QRBClickableLink::Painter::paint(SkCanvas* canvas)
{
    const std::shared_ptr<QRBSkiaComponent::Scaffold> owner = scaffold.lock();
    if (owner == nullptr)
        return;
    static constexpr QRBTextStyle linkStyle{QRBFontId::textBold, 20.0f, 0xFFFFFFFF, 1, 0xFF111111, 0.0f};
    // Clears the flag before loading the text, so a setText that comes in between raises it again
    // and costs at most a second shaping.
    if (textChanged.exchange(0, std::memory_order_acq_rel) != 0)
        run.shape(*text.load(std::memory_order_acquire), linkStyle, {0.0f, 0.0f});

    const auto w = static_cast<float>(owner->applied.bounds.getWidth());
    const auto h = static_cast<float>(owner->applied.bounds.getHeight());
    const SkRect b = run.bounds;
    // Moves the measured bounds, not the text origin, into place. Centred in a width of 200,
    // bounds from 2 to 82 give x = 100 - 2 - 40 = 58, so the text covers 60 to 140.
    const float x = run.style.alignment == 0   ? -b.fLeft
                    : run.style.alignment == 2 ? w - b.fLeft - (b.fRight - b.fLeft)
                                               : w / 2.0f - b.fLeft - (b.fRight - b.fLeft) / 2.0f;
    const float y = h / 2.0f - b.fTop - (b.fBottom - b.fTop) / 2.0f - 2.0f;

    SkPaint underline;
    underline.setAntiAlias(true);
    underline.setStroke(true);
    underline.setStrokeWidth(2.0f);
    underline.setColor(0x55FFFFFF);
    canvas->drawLine(x + b.fLeft, y + b.fBottom + 3.0f, x + b.fRight, y + b.fBottom + 3.0f, underline);
    run.draw(canvas, {x, y}, SkRect::MakeEmpty());
}

QRBTextBlock::QRBTextBlock() : painter(std::make_shared<Painter>()) { setPainter(painter); }

QRBTextBlock::~QRBTextBlock() = default;

void QRBTextBlock::clear()
{
    if (paragraph == nullptr)
        paragraph = std::make_shared<QRBParagraph>();
    // Starts the paragraph afresh, dropping text added since the last layout.
    paragraph->begin(false);
    begun = true;
}

void QRBTextBlock::addText(const juce::String& text)
{
    if (paragraph == nullptr || !begun)
        clear();
    paragraph->addText(text.toStdString(), style);
}

void QRBTextBlock::addLines(const std::vector<juce::String>& lines)
{
    juce::String joined;
    // For example "a", "b\n", "c" become "a b\nc ", so wrapped lines flow together and a line feed
    // still breaks.
    for (const juce::String& line : lines)
        joined += line.endsWithChar('\n') ? line : line + " ";
    addText(joined);
}

void QRBTextBlock::layout(float x, float y, float width, float widthReduction, float heightMargin)
{
    if (paragraph == nullptr || !begun)
        return;
    // Must precede setBounds, which needs the height that results from this width.
    paragraph->layout(width - widthReduction);
    setBounds(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
              static_cast<int>(paragraph->getHeight() + heightMargin));
    // Gives the paragraph away entirely. The next clear then finds none and creates a new one,
    // instead of changing the one the render thread may be drawing.
    painter->paragraph.store(std::move(paragraph), std::memory_order_release);
    paragraph.reset();
    begun = false;
    markNeedsRedraw();
}

void QRBTextBlock::Painter::paint(SkCanvas* canvas)
{
    // The local pointer keeps the paragraph alive for this paint if a layout replaces it
    // meanwhile.
    const std::shared_ptr<QRBParagraph> p = paragraph.load(std::memory_order_acquire);
    if (p != nullptr && p->getParagraph() != nullptr)
        p->paint(canvas, p->rectForTopLeft(0.0f, 0.0f));
}
