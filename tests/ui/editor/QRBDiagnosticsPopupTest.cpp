/*
 * Checks the diagnostics panel from its text to its pixels and its click. The plain tests build a
 * panel straight from a short hand-made report and read its runs back as text. The fixture tests
 * go through QRBDiagnosticsActions instead, which makes the popup item around a panel; its hooks
 * supply fixed sources and collect the copied texts in a vector in place of the clipboard.
 * Painting is part of the behaviour under test, since the panel takes up a new load value when it
 * is painted.
 */
#include "ui/editor/QRBDiagnosticsPopup.h"

#include "core/diagnostics/QRBDiagnosticsReport.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkSurface.h"
#include "tests/ui/editor/EditorActionsTestSupport.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace lrk::test;

namespace
{
const juce::String gpu = "llvmpipe (LLVM 15.0.6, 256 bits)";

// An empty optional leaves the key out of the report altogether, which is a different case from
// the text "0". The sample rate is given in kHz.
QRBDiagnosticsInfo shortReport(std::optional<const char*> sampleRate, std::optional<const char*> latency)
{
    QRBDiagnosticsInfo info;
    info.set("architecture", "x86_64");
    info.set("version", "3.11.0");
    info.set("format", "VST");
    if (sampleRate)
        info.set("sampleRate", *sampleRate);
    info.set("bufferSize", "512");
    info.set("channels", "2 -> 2");
    if (latency)
        info.set("latency", *latency);
    info.set("scale", "1.00");
    return info;
}

juce::String shownText(const QRBDiagnostic::TextCaches& panel) { return QRBDiagnostic::joinRuns(panel.getRuns()); }

// The image is thrown away; what counts is the effect of painting on the panel, whose text may
// change with the current load.
void paintThroughJuce(QRBDiagnostic::TextCaches& panel)
{
    juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g(image);
    panel.paint(g);
}

// The panel painted into a transparent raster of its size.
class PanelRaster
{
public:
    explicit PanelRaster(QRBDiagnostic::TextCaches& panel)
        : surface(SkSurface::MakeRasterN32Premul(panel.getWidth(), panel.getHeight()))
    {
        // Cleared to transparent first, so whatever alpha is found later was painted by the panel.
        // Painting happens once, here, and the raster keeps that state when the panel changes
        // afterwards.
        surface->getCanvas()->clear(0);
        panel.paintSkia(surface->getCanvas());
    }
    uint8_t alpha(int x, int y) const
    {
        uint32_t p = 0;
        // A pixel takes four bytes, but a row may be longer than its pixels, so the offset goes by
        // rowBytes(). Alpha is the top byte of the 32-bit value, which the shift by 24 brings
        // down.
        std::memcpy(&p, static_cast<const uint8_t*>(surface->pixels()) + y * surface->rowBytes() + x * 4, 4);
        return static_cast<uint8_t>(p >> 24);
    }
    int inkedPixels() const
    {
        int count = 0;
        for (int y = 0; y < surface->height(); ++y)
            for (int x = 0; x < surface->width(); ++x)
                count += alpha(x, y) != 0 ? 1 : 0;
        return count;
    }

private:
    sk_sp<SkSurface> surface;
};

class DiagnosticsPopupTest : public EditorActionsTest
{
protected:
    // The lambdas refer to the fixture, and sources is copied at each call, so a report sees its
    // state at that moment.
    QRBDiagnosticsActions::Hooks hooks()
    {
        return {[this] { return sources; }, [this](const juce::String& text) { copies.push_back(text); }};
    }
    static QRBDiagnostic::TextCaches& panelOf(QRBPopupMenu::CustomComponent& item)
    {
        // A cast to a reference throws when the content is of another type, so a wrong item fails
        // here instead of handing out a null panel.
        return dynamic_cast<QRBDiagnostic::TextCaches&>(*item.content);
    }
    static void click(QRBDiagnostic::TextCaches& panel)
    {
        const juce::Point<float> at(10.0f, 10.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        // Calls the handler directly, so no window is needed. The press alone counts as the click;
        // no release follows.
        panel.mouseDown(juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, now, at, now, 1, false));
    }

    QRBDiagnosticsSources sources = [] {
        QRBDiagnosticsSources made;
        made.gpuName = gpu;
        // A clock that stands still. The copied text is compared with a report made a little
        // later, and a running clock could make the two differ.
        made.clockMs = [] { return std::int64_t{1'700'000'123'456}; };
        return made;
    }();
    std::vector<juce::String> copies;
};
} // namespace

TEST(DiagnosticsPopupText, TheLatencyLineShowsMillisecondsOnlyForAKnownRate)
{
    // The time is the samples divided by the rate in kHz, shown to one significant digit: 64 / 48
    // = 1.33 gives 1, 32 / 48 = 0.667 gives 0.7 and 2 / 44.1 = 0.045 gives 0.05.
    const struct
    {
        std::optional<const char*> rateKHz;
        std::optional<const char*> samples;
        std::optional<const char*> line; // nothing: no latency line at all
    } cases[] = {
        {"48", "64", "Latency: 64 (1 ms)\n"},
        {"48", "32", "Latency: 32 (0.7 ms)\n"},
        {"44.1", "2", "Latency: 2 (0.05 ms)\n"},
        {"48", "0", "Latency: 0 (0 ms)\n"},
        {"0", "64", "Latency: 64\n"}, // no milliseconds from a rate of 0
        {"0", "0", "Latency: 0\n"},
        {std::nullopt, "64", std::nullopt},
        {"48", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
    {
        const QRBDiagnostic::TextCaches panel(
            shortReport(c.rateKHz, c.samples), nullptr, [] {}, gpu);
        const juce::String text = shownText(panel);
        const juce::String label = juce::String(c.samples.value_or("-")) + " at " + c.rateKHz.value_or("-");
        if (c.line)
            EXPECT_TRUE(text.contains(*c.line)) << label << ":\n" << text;
        else
            EXPECT_FALSE(text.contains("Latency")) << label << ":\n" << text;
        // Dividing by a rate of 0 in floating point would give infinity for 64 samples and
        // not-a-number for 0, and either would show up as text.
        EXPECT_FALSE(text.contains("inf") || text.contains("nan")) << label;
    }
}

TEST(DiagnosticsPopupText, TitlesAndTheHintStandAloneCentredBetweenLeftAlignedLines)
{
    const QRBDiagnostic::TextCaches panel(
        shortReport("48", "64"), nullptr, [] {}, gpu);
    const auto paragraphs = QRBDiagnostic::buildParagraphs(panel.getRuns(), 0xFF000000);
    ASSERT_EQ(paragraphs.size(), 3u);
    // Alignment 1 is centred and 0 is left, so the order is title, report lines, hint.
    // Neighbouring runs of one alignment share a paragraph, which is why the many report lines
    // make just one.
    EXPECT_EQ(paragraphs[0].getAlignment(), 1);
    EXPECT_EQ(paragraphs[1].getAlignment(), 0);
    EXPECT_EQ(paragraphs[2].getAlignment(), 1);
    for (const auto& paragraph : paragraphs)
        EXPECT_FALSE(paragraph.isEmpty());
    EXPECT_TRUE(shownText(panel).endsWith("Click to Copy to Clipboard"));
    EXPECT_FALSE(shownText(panel).contains("DAW: "));

    // A run followed by one of another alignment loses its line break and what follows it.
    using QRBDiagnostic::InfoRun;
    // "Title" loses its break and the rest, and the lone "\n" before the hint shrinks to nothing.
    // The last run has no successor, but its break must not make the paragraph any taller either.
    const std::vector<InfoRun> cut = {{"Title\nnever shown", QRBDiagnostic::titleStyle},
                                      {"Line", QRBDiagnostic::baseStyle},
                                      {"\n", QRBDiagnostic::baseStyle},
                                      {"Hint\n", QRBDiagnostic::titleStyle}};
    const std::vector<InfoRun> plain = {
        {"Title", QRBDiagnostic::titleStyle}, {"Line", QRBDiagnostic::baseStyle}, {"Hint", QRBDiagnostic::titleStyle}};
    auto cutParagraphs = QRBDiagnostic::buildParagraphs(cut, 0xFF000000);
    auto plainParagraphs = QRBDiagnostic::buildParagraphs(plain, 0xFF000000);
    ASSERT_EQ(cutParagraphs.size(), 3u);
    ASSERT_EQ(plainParagraphs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        // Paragraphs offer no text to compare here, so their measurements stand in for it: a
        // leftover break would add height, and leftover words would add length. Both sides need a
        // layout at the same width first.
        cutParagraphs[i].layout(400.0f);
        plainParagraphs[i].layout(400.0f);
        EXPECT_FLOAT_EQ(cutParagraphs[i].getHeight(), plainParagraphs[i].getHeight()) << "paragraph " << i;
        EXPECT_FLOAT_EQ(cutParagraphs[i].getLongestLine(), plainParagraphs[i].getLongestLine()) << "paragraph " << i;
    }
}

TEST(DiagnosticsPopupText, ThePanelFollowsTheLoadWhileTheRecordLives)
{
    auto usage = std::make_shared<QRBCPUUsage>();
    // A leftover value from earlier measuring. Building the panel has to switch measuring on and
    // reset the load to -1, which reads as "Loading...", so the old 12 is never shown.
    usage->load = 12.0f;
    QRBDiagnostic::TextCaches panel(
        shortReport("48", "64"), usage, [] {}, gpu);
    EXPECT_TRUE(usage->measuring.load());
    EXPECT_EQ(usage->load.load(), -1.0f);
    EXPECT_TRUE(shownText(panel).contains("DSP Usage: Loading...\n"));
    EXPECT_GT(panel.getWidth(), 20);
    EXPECT_GT(panel.getHeight(), 4);
    EXPECT_EQ(panel.getWidth(), static_cast<int>(panel.getTextWidth()) + 4);

    // Storing the value alone does not change the text. The next paint picks it up, rounded to one
    // decimal.
    usage->load = 3.14159f;
    paintThroughJuce(panel);
    EXPECT_TRUE(shownText(panel).contains("DSP Usage: 3.1%\n"));

    // Gone with its processor: the panel keeps what it showed.
    usage.reset();
    paintThroughJuce(panel);
    EXPECT_TRUE(shownText(panel).contains("DSP Usage: 3.1%\n"));
}

TEST_F(DiagnosticsPopupTest, TheFullReportReachesTheClipboardOnlyWhenThePanelIsClicked)
{
    QRBDiagnosticsActions actions(*processor, hooks());
    auto item = actions.makePopupItem();
    auto& panel = panelOf(*item);
    EXPECT_FALSE(item->isTriggeredAutomatically());
    EXPECT_EQ(item->dismissDelayMs, 850);
    EXPECT_TRUE(item->isTimerRunning());
    EXPECT_EQ(item->getTimerInterval(), 1000);
    int width = 0, height = 0;
    item->getIdealSize(width, height);
    EXPECT_EQ(juce::Point(width, height), juce::Point(panel.getWidth(), panel.getHeight()));
    EXPECT_TRUE(shownText(panel).endsWith("Click to Copy to Clipboard"));

    // Shown, refreshed and repainted: nothing is copied.
    paintThroughJuce(panel);
    // Stands in for the one-second timer, which would need a running message loop to fire.
    item->timerCallback();
    EXPECT_TRUE(copies.empty());

    click(panel);
    ASSERT_EQ(copies.size(), 1u);
    // The clipboard gets the full report, not the text on the panel, so the panel's hint must be
    // missing from it.
    EXPECT_EQ(copies[0], QRBDiagnosticsReport::diagnosticsText(*processor, sources));
    EXPECT_TRUE(copies[0].startsWith("# RV47 Info\n"));
    EXPECT_TRUE(copies[0].contains("### System Info\n"));
    EXPECT_FALSE(copies[0].contains("Click to Copy"));
    EXPECT_TRUE(panel.isCopied());

    // Being marked as copied does not lock the panel: a second click copies again.
    click(panel);
    EXPECT_EQ(copies.size(), 2u);
}

TEST_F(DiagnosticsPopupTest, AClickAfterTheEditorIsGoneCopiesNothing)
{
    auto actions = std::make_unique<QRBDiagnosticsActions>(*processor, hooks());
    auto item = actions->makePopupItem();
    // The popup item outlives the actions it came from. A later click must not reach the copy hook
    // any more, though the panel still marks itself as copied.
    actions.reset();
    click(panelOf(*item));
    EXPECT_TRUE(copies.empty());
    EXPECT_TRUE(panelOf(*item).isCopied());
}

TEST_F(DiagnosticsPopupTest, OnceCopiedThePanelShowsTheNoteOnTheMenuBackground)
{
    QRBDiagnosticsActions actions(*processor, hooks());
    auto item = actions.makePopupItem();
    auto& panel = panelOf(*item);
    // The last column and row are size minus one; with the origin they give two opposite corners,
    // enough to tell a fill of the whole panel from one behind the text.
    const int corner = panel.getWidth() - 1;
    const int bottom = panel.getHeight() - 1;

    const PanelRaster before(panel);
    EXPECT_EQ(before.alpha(corner, bottom), 0);
    EXPECT_GT(before.inkedPixels(), 0);

    click(panel);
    const PanelRaster after(panel);
    // 230 of 255 is a background about 90 % opaque. The tolerance of 1 leaves room for rounding in
    // the blend.
    EXPECT_NEAR(after.alpha(corner, bottom), 230, 1);
    EXPECT_NEAR(after.alpha(0, 0), 230, 1);
}
