/*
 * Shows a live diagnostics panel inside a popup menu and copies the full report when it is
 * clicked. QRBDiagnosticsActions collects the information and hands it to getPopupMenu, which
 * wraps a TextCaches in a menu item whose timer drives the repaints. Each repaint turns the
 * information into styled runs, the runs into paragraphs, and draws these through Skia. A press
 * goes from TextCaches through the copy function back to QRBDiagnosticsActions, then on to the
 * menu item. The panel's size is fixed at construction, so sizing and painting have to agree on
 * gaps and margins.
 */
#include "ui/editor/QRBDiagnosticsPopup.h"

#include "core/processor/QRBAudioProcessor.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkRect.h"
#include "ui/render/QRBSkiaJuceComponent.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace
{
constexpr float measureWidth = 1000.0f;
// Shared by the size calculation and the painting; the rule is drawn 4 below a paragraph, in the
// middle of this gap.
constexpr float paragraphGap = 8.0f;
constexpr float margin = 4.0f;
constexpr uint8_t ruleAlpha = 38;
constexpr uint8_t copiedBackgroundAlpha = 230;
// The two colours are only fillers: paintSkia replaces both with the menu's text colour.
constexpr QRBParagraphStyle copiedNoteStyle{1, 18.0f, 0xFF000000, 1, 0xFF000000, 0.0f};

uint32_t argb(const juce::Component& component, int colourId, std::optional<uint8_t> alpha = std::nullopt)
{
    juce::Colour colour = component.findColour(colourId);
    // The value is a uint8_t, so it is taken on the 0 to 255 scale; 38 gives about 15 percent
    // opacity. Without an alpha the colour keeps its own.
    if (alpha)
        colour = colour.withAlpha(*alpha);
    return colour.getARGB();
}
} // namespace

namespace QRBDiagnostic
{
std::vector<QRBParagraph> buildParagraphs(const std::vector<InfoRun>& runs, uint32_t colour)
{
    std::vector<QRBParagraph> paragraphs;
    // Alignment of the last text added, empty until there is some. An empty first run thus opens a
    // paragraph without settling its alignment.
    std::optional<int> lastAlignment;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        const InfoRun& run = runs[i];
        juce::String text = run.text;
        // Looks one run ahead. Runs "Title\n", "A\n", "B\n", "Hint" with alignments 1, 0, 0, 1
        // give three paragraphs: "Title", "A\nB" and "Hint". Only "A" keeps its break, as the next
        // run continues its paragraph.
        const bool endsParagraph = i + 1 == runs.size() || runs[i + 1].style.alignment != run.style.alignment;
        if (endsParagraph && text.containsChar('\n'))
            text = text.upToFirstOccurrenceOf("\n", false, false);

        if (paragraphs.empty() || (lastAlignment && *lastAlignment != run.style.alignment))
        {
            paragraphs.emplace_back();
            paragraphs.back().begin(false);
        }
        if (text.isNotEmpty())
        {
            const QRBParagraphStyle style{run.style.fontId, run.style.size, colour, run.style.alignment, colour, 0.0f};
            paragraphs.back().addText(text.toStdString(), style);
            lastAlignment = run.style.alignment;
        }
    }
    return paragraphs;
}

TextCaches::TextCaches(QRBDiagnosticsInfo info, const std::shared_ptr<QRBCPUUsage>& record, std::function<void()> copy,
                       juce::String adapterName)
    : infoMap(std::move(info)), cpuUsage(record), onCopy(std::move(copy)), gpuName(std::move(adapterName))
{
    // The load is reset first, so the size is measured on the text shown until a block is measured.
    if (record != nullptr)
    {
        record->measuring.exchange(true, std::memory_order_acq_rel);
        record->load.exchange(-1.0f, std::memory_order_acq_rel);
    }
    rebuildRuns(record);

    float height = 0.0f;
    float width = 0.0f;
    // Colour 0 will do, because these paragraphs are only measured and then dropped.
    for (auto& paragraph : buildParagraphs(runs, 0))
    {
        paragraph.layout(measureWidth);
        // No gap before the first paragraph. Heights 20, 60 and 20 add up to 20 + 8 + 60 + 8 + 20
        // = 116, and the component becomes 120 high.
        if (height != 0.0f)
            height += paragraphGap;
        height += paragraph.getHeight();
        width = std::max(width, paragraph.getLongestLine());
    }
    // The extra 20 is slack for text that grows after measuring, such as the load value. A longest
    // line of 300 gives a text width of 320 and a component 324 wide.
    textWidth = width + 20.0f;
    textHeight = height;
    setSize(static_cast<int>(textWidth) + 4, static_cast<int>(textHeight) + 4);
}

void TextCaches::rebuildRuns(const std::shared_ptr<QRBCPUUsage>& record)
{
    runs = buildInfoText(infoMap, record, true, gpuName);
}

void TextCaches::paint(juce::Graphics& g)
{
    // Once the record is gone the last runs stay, so the panel goes on showing its final text.
    if (const auto record = cpuUsage.lock())
        rebuildRuns(record);
    drawSkiaIntoJuceGraphics(g, getLocalBounds().toFloat(), [this](SkCanvas* canvas) { paintSkia(canvas); });
}

void TextCaches::paintSkia(SkCanvas* canvas)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const uint32_t textColour = argb(*this, juce::PopupMenu::textColourId);

    // Nothing sets copied back to false, so the note stays for the rest of the panel's life.
    if (copied)
    {
        SkPaint fill;
        fill.setAntiAlias(true);
        fill.setColor(argb(*this, juce::PopupMenu::backgroundColourId, copiedBackgroundAlpha));
        canvas->drawRect(SkRect::MakeXYWH(0.0f, 0.0f, w, h), fill);

        QRBParagraph note;
        note.begin(false);
        QRBParagraphStyle style = copiedNoteStyle;
        style.fillColour = style.strokeColour = textColour;
        note.addText("Diagnostics copied to clipboard", style);
        note.layout(w - 20.0f);
        note.paint(canvas, SkRect::MakeXYWH(0.0f, 0.0f, w, h));
        return;
    }

    // Built afresh for each paint, since both the runs and the look-and-feel colours may have
    // changed.
    auto paragraphs = buildParagraphs(runs, textColour);
    SkPaint rule;
    rule.setAntiAlias(true);
    rule.setStyle(SkPaint::kStroke_Style);
    rule.setStrokeWidth(1.0f);
    rule.setColor(argb(*this, juce::PopupMenu::textColourId, ruleAlpha));

    canvas->save();
    canvas->translate(margin, margin);
    float y = 0.0f;
    for (std::size_t i = 0; i < paragraphs.size(); ++i)
    {
        auto& paragraph = paragraphs[i];
        // Laid out to the panel's own width rather than the 1000 used for measuring, so that
        // centred text is centred in the panel.
        paragraph.layout(textWidth);
        if (i != 0)
        {
            canvas->drawLine(0.0f, y + 4.0f, w - 8.0f, y + 4.0f, rule);
            y += paragraphGap;
        }
        // The width w - 4 equals the truncated text width, because the component was made 4 wider
        // than its text.
        paragraph.paint(canvas, SkRect::MakeLTRB(0.0f, y, w - 4.0f, y + paragraph.getHeight()));
        y += paragraph.getHeight();
    }
    canvas->restore();
}

void TextCaches::mouseDown(const juce::MouseEvent& event)
{
    // Comes first on purpose: if copying throws, the note is not shown and the menu item never
    // hears of the press.
    onCopy();
    copied = true;
    repaint();
    // JUCE gives a press to the component under the mouse, not to its parent, so it is passed on
    // by hand, with the position converted to the parent's coordinates.
    if (auto* parent = getParentComponent())
        parent->mouseDown(event.getEventRelativeTo(parent));
}

std::unique_ptr<QRBPopupMenu::CustomComponent> getPopupMenu(const QRBDiagnosticsInfo& info,
                                                            const std::shared_ptr<QRBCPUUsage>& cpuUsage,
                                                            std::function<void()> copy, const juce::String& gpuName)
{
    auto text = std::make_unique<TextCaches>(info, cpuUsage, std::move(copy), gpuName);
    auto item = std::make_unique<QRBPopupMenu::CustomComponent>(std::move(text), false);
    // The right-hand name is this namespace's constant, 850; the left-hand one is the item's own
    // field.
    item->dismissDelayMs = dismissDelayMs;
    item->startTimer(refreshPeriodMs);
    return item;
}
} // namespace QRBDiagnostic

QRBDiagnosticsActions::QRBDiagnosticsActions(QRBAudioProcessor& processorIn, Hooks hooksIn)
    : processor(processorIn), hooks(std::move(hooksIn)), self(std::make_shared<QRBDiagnosticsActions*>(this))
{}

QRBDiagnosticsActions::~QRBDiagnosticsActions() = default;

QRBDiagnosticsSources QRBDiagnosticsActions::currentSources() const
{
    return hooks.sources ? hooks.sources() : QRBDiagnosticsSources{};
}

std::unique_ptr<QRBPopupMenu::CustomComponent> QRBDiagnosticsActions::makePopupItem()
{
    // Read once, so the report and the adapter name passed on below come from the same snapshot.
    const QRBDiagnosticsSources sources = currentSources();
    const auto info = QRBDiagnosticsReport::collectDiagnosticsInfo(processor, sources, true);
    // The menu item may outlive this object, so the click function holds only a weak handle and
    // locks it at the moment of the click.
    std::weak_ptr<QRBDiagnosticsActions*> owner = self;
    return QRBDiagnostic::getPopupMenu(
        info, processor.getCPUUsage(),
        [owner] {
            if (const auto actions = owner.lock())
                (*actions)->copyDiagnosticsToClipboard();
        },
        sources.gpuName);
}

void QRBDiagnosticsActions::copyDiagnosticsToClipboard()
{
    // Collects everything again instead of reusing the panel's information, so the copied text
    // describes the moment of the click and can differ from what the panel showed.
    const juce::String text = QRBDiagnosticsReport::diagnosticsText(processor, currentSources());
    if (hooks.copyToClipboard)
        hooks.copyToClipboard(text);
    else
        juce::SystemClipboard::copyTextToClipboard(text);
}
