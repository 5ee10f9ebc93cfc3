#pragma once

#include "ui/render/QRBComponent.h"
#include "ui/render/text/QRBParagraph.h"
#include "ui/render/text/QRBTextRun.h"
#include "ui/render/text/QRBTextStyle.h"
#include "ui/widgets/QRBTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class SkCanvas;

// Two text buttons side by side (ids 0 and 1, two states each) for a dialog's choices:
//   button i at (i (gap.x + width), gap.y); the row (2 width + gap.x) x (height + 2 gap.y).
class QRBTextButtonRow : public QRBMetaComponent
{
public:
    QRBTextButtonRow(juce::Point<int> buttonSize, juce::Point<int> gap);

    QRBTextButton& getButton(int index) const;

    const juce::Point<int> buttonSize;
    const juce::Point<int> gap;
};

// A centred, underlined text that opens its address in the browser when clicked.
class QRBClickableLink : public QRBComponent
{
public:
    class Painter;

    QRBClickableLink();
    ~QRBClickableLink() override;

    void setLink(const juce::String& text, const juce::String& address);
    const juce::URL& getURL() const { return url; }

    void mouseMove(const juce::MouseEvent& event) override;
    // Nothing for an empty address; addresses off the maker's site are refused by the launcher.
    void mouseDown(const juce::MouseEvent& event) override;

    const std::shared_ptr<Painter> painter;

private:
    juce::URL url;
};

class QRBClickableLink::Painter : public QRBSkiaComponent::PainterBase
{
public:
    explicit Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold);
    void paint(SkCanvas* canvas) override;

    // Message thread.
    void setText(std::string text);

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
    std::atomic<uint8_t> textChanged{0};
    std::atomic<std::shared_ptr<const std::string>> text;
    QRBTextRun run; // render thread
};

// Multi-line text: built by clear and addText, finished by one layout, which hands the paragraph
// to the painter; the next addText starts a new paragraph.
class QRBTextBlock : public QRBComponent
{
public:
    class Painter;

    QRBTextBlock();
    ~QRBTextBlock() override;

    void clear();
    void addText(const juce::String& text);
    // A line ending in a line feed is taken as it is; any other is followed by a space. An empty
    // line adds a space.
    void addLines(const std::vector<juce::String>& lines);
    // Lays the text out at width - widthReduction; the block becomes (x, y, width, text height +
    // heightMargin), truncated. Nothing without text begun since the last layout.
    void layout(float x, float y, float width, float widthReduction, float heightMargin);

    // Used by the next addText; of it the paragraph takes font, size, fill and alignment.
    QRBTextStyle style{1, 14.0f, 0xFFFFFFFF, 0, 0xFF111111, 0.0f};

    const std::shared_ptr<Painter> painter;

private:
    std::shared_ptr<QRBParagraph> paragraph;
    bool begun = false;
};

class QRBTextBlock::Painter : public QRBSkiaComponent::PainterBase
{
public:
    void paint(SkCanvas* canvas) override;

    std::atomic<std::shared_ptr<QRBParagraph>> paragraph;
};
