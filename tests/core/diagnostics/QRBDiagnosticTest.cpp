/*
 * Checks how diagnostic entries become text, without a processor or a real machine. The helpers
 * build entry sets by hand, and text() turns them into the popup or the clipboard form and joins
 * the styled runs into one string. Whole-text comparisons fix the order and wording of lines,
 * while the smaller tests cover latency rounding, DSP load, styles and missing entries.
 */
#include "core/diagnostics/QRBDiagnostic.h"
#include "core/diagnostics/QRBBuildId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

using QRBDiagnostic::InfoRun;

namespace
{
// The short report of a stereo-out, mono-in host at 44.1 kHz.
QRBDiagnosticsInfo shortInfo()
{
    QRBDiagnosticsInfo info;
    info.set("architecture", "x86_64");
    info.set("version", "3.11.0");
    info.set("format", "VST");
    info.set("sampleRate", "44.1");
    info.set("bufferSize", "256");
    info.set("channels", "1 -> 2");
    info.set("latency", "64");
    info.set("scale", "1.50");
    info.set("numFactoryPresets", "12");
    info.set("numUserPresets", "3");
    info.set("prefsTest", "Passed");
    return info;
}

// Adds the entries of the long report to the short ones. Giving this set to both forms shows that
// a line is left out by the form and not for lack of data.
QRBDiagnosticsInfo fullInfo()
{
    auto info = shortInfo();
    info.set("daw", "Bitwig Studio");
    info.set("setting", "https://larkspire.com/rv47/3.11.0?fb=45");
    info.set("model", "Unknown");
    info.set("os", "Linux");
    info.set("processor", "AMD EPYC 7B13 64-Core Processor");
    info.set("cores", "8");
    info.set("preferences", "Dark Mode: Auto\nLanguage: None\n");
    return info;
}

const juce::String gpu = "llvmpipe (LLVM 15.0.6, 256 bits)";

// Callers that take .get() from the result may do so only within one expression, because the
// temporary owner dies at its end.
std::shared_ptr<QRBCPUUsage> usage(float load)
{
    auto record = std::make_shared<QRBCPUUsage>();
    record->load.store(load);
    return record;
}

// The GPU name is an argument of its own and not an entry of info, so it is fixed here for every
// text.
juce::String text(const QRBDiagnosticsInfo& info, float load, bool popupForm)
{
    return QRBDiagnostic::joinRuns(QRBDiagnostic::buildInfoText(info, usage(load), popupForm, gpu));
}
} // namespace

TEST(DiagnosticText, LatencyIsShownInMillisecondsWithTheDecimalsItsSizeNeeds)
{
    // Samples divided by kilohertz are milliseconds directly: 2 / 44.1 = 0.0454, shown as 0.05.
    // The smaller the result, the more decimals it keeps, so a short latency does not collapse to
    // 0. An empty optional means that no millisecond figure can be given, which differs from the
    // text "0" of a true zero latency.
    const struct
    {
        const char* samples;
        const char* rateKHz;
        std::optional<juce::String> ms;
    } cases[] = {
        {"64", "48", juce::String("1")},       // 1.333: no decimals
        {"32", "48", juce::String("0.7")},     // 0.667: one
        {"2", "44.1", juce::String("0.05")},   // 0.045: two
        {"1", "192", juce::String("0.005")},   // 0.0052: three
        {"3", "2", juce::String("2")},         // 1.5: halves away from zero
        {"5", "2", juce::String("3")},         // 2.5
        {"48000", "48", juce::String("1000")}, //
        {"0", "48", juce::String("0")},        // no latency
        {"64", "0", std::nullopt},             // no rate: no milliseconds
        {"0", "0", std::nullopt},              // 0 / 0
        {"64", "-48", std::nullopt},           // not above 0
        {"64", "?", std::nullopt},             // not a number
        {"1e39", "48", std::nullopt},          // an infinite float
    };
    // The inputs are streamed into the message, since a failure inside the loop would not tell
    // which case it was.
    for (const auto& c : cases)
        EXPECT_EQ(QRBDiagnostic::latencyMillisecondsText(c.samples, c.rateKHz), c.ms)
            << c.samples << " samples at " << c.rateKHz << " kHz";
}

TEST(DiagnosticText, DspUsageShowsLoadingUntilABlockWasMeasured)
{
    EXPECT_EQ(QRBDiagnostic::dspUsageText(nullptr), "Loading...");
    // A negative load stands for "nothing measured yet", while 0.0 is a real measurement and must
    // show as a percentage.
    EXPECT_EQ(QRBDiagnostic::dspUsageText(usage(-1.0f).get()), "Loading...");
    // NaN compares false with everything, so a plain test for a load below 0 would not catch it.
    EXPECT_EQ(QRBDiagnostic::dspUsageText(usage(std::nanf("")).get()), "Loading...");
    EXPECT_EQ(QRBDiagnostic::dspUsageText(usage(0.0f).get()), "0.0%");
    EXPECT_EQ(QRBDiagnostic::dspUsageText(usage(3.14159f).get()), "3.1%");
    // 12.96 rounds up to 13.0 and keeps its decimal, so the width of the figure stays steady.
    EXPECT_EQ(QRBDiagnostic::dspUsageText(usage(12.96f).get()), "13.0%");
}

TEST(DiagnosticText, ThePopupFormIsTheShortPanelText)
{
    // buildId() is called here too, so the expected text holds for whichever build runs the test.
    // The latency line follows from 64 / 44.1 = 1.45, shown as 1 ms. The last line has no newline
    // after it.
    const juce::String expected = juce::String("RV47 Info\n"
                                               "Architecture: x86_64\n"
                                               "Build: ") +
                                  buildId() +
                                  "\n"
                                  "Channels: 1 -> 2\n"
                                  "DSP Usage: Loading...\n"
                                  "GPU: llvmpipe (LLVM 15.0.6, 256 bits)\n"
                                  "Format: VST\n"
                                  "HiDPI: 1.50x\n"
                                  "Latency: 64 (1 ms)\n"
                                  "Max Buffer Size: 256\n"
                                  "Version: 3.11.0\n"
                                  "Click to Copy to Clipboard";
    EXPECT_EQ(text(shortInfo(), -1.0f, true), expected);
}

TEST(DiagnosticText, TheClipboardFormAddsHostPresetsSettingsSystemPreferencesAndTests)
{
    // The preferences entry carries its own line breaks and goes in as a block; the blank line
    // after it separates the next heading. Unlike the popup, this form ends with a newline and
    // marks its headings with # signs.
    const juce::String expected = juce::String("# RV47 Info\n"
                                               "Architecture: x86_64\n"
                                               "Build: ") +
                                  buildId() +
                                  "\n"
                                  "Channels: 1 -> 2\n"
                                  "DSP Usage: 3.1%\n"
                                  "GPU: llvmpipe (LLVM 15.0.6, 256 bits)\n"
                                  "DAW: Bitwig Studio\n"
                                  "Format: VST\n"
                                  "HiDPI: 1.50x\n"
                                  "Latency: 64 (1 ms)\n"
                                  "Max Buffer Size: 256\n"
                                  "Presets: 12 (Factory), 3 (User)\n"
                                  "Version: 3.11.0\n"
                                  "Sample Rate: 44.1 kHz\n"
                                  "Settings: https://larkspire.com/rv47/3.11.0?fb=45\n"
                                  "\n"
                                  "### System Info\n"
                                  "Model: Unknown\n"
                                  "OS: Linux\n"
                                  "Processor: AMD EPYC 7B13 64-Core Processor\n"
                                  "Processor Cores: 8\n"
                                  "\n"
                                  "### Preferences\n"
                                  "Dark Mode: Auto\n"
                                  "Language: None\n"
                                  "\n"
                                  "### Tests\n"
                                  "Prefs Test: Passed\n";
    // The load 3.14159 appears as 3.1%, the same rounding as in the usage test.
    EXPECT_EQ(text(fullInfo(), 3.14159f, false), expected);
}

TEST(DiagnosticText, RunsCarryTheirStyles)
{
    const auto runs = QRBDiagnostic::buildInfoText(shortInfo(), usage(1.0f), true, gpu);
    // Stops the test before the indexed reads below could go past the end of the runs.
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "RV47 Info\n");
    EXPECT_EQ(runs[0].style, QRBDiagnostic::titleStyle);
    // A label, its value and the line break are separate runs, which is what lets the value alone
    // carry another style.
    EXPECT_EQ(runs[1].text, "Architecture: ");
    EXPECT_EQ(runs[1].style, QRBDiagnostic::baseStyle);
    EXPECT_EQ(runs[2].text, "x86_64");
    EXPECT_EQ(runs[2].style, QRBDiagnostic::valueStyle);
    EXPECT_EQ(runs[3].text, "\n");
    EXPECT_EQ(runs[3].style, QRBDiagnostic::baseStyle);
    EXPECT_EQ(runs.back().text, "Click to Copy to Clipboard");
    EXPECT_EQ(runs.back().style, QRBDiagnostic::titleStyle);

    // The bracketed milliseconds form a run of their own, leading space included, so they can look
    // different from the sample count before them.
    const auto ms = std::find_if(runs.begin(), runs.end(), [](const InfoRun& r) { return r.text == " (1 ms)"; });
    // Must be an ASSERT: going on would dereference the end iterator.
    ASSERT_NE(ms, runs.end());
    EXPECT_EQ(ms->style.fontId, 1);
    EXPECT_EQ(ms->style.alignment, 0);
    EXPECT_EQ(QRBDiagnostic::valueStyle.fontId, 2);
    EXPECT_EQ(QRBDiagnostic::baseStyle.size, 14.0f);
}

TEST(DiagnosticText, MissingEntriesShowAQuestionMarkAndALatencyNeedsBothEntries)
{
    QRBDiagnosticsInfo info;
    info.set("architecture", "x86_64");
    const auto popup = text(info, -1.0f, true);
    // Channels and scale keep their line and show "?", whereas the latency line disappears
    // altogether.
    EXPECT_TRUE(popup.contains("Channels: ?\n"));
    EXPECT_TRUE(popup.contains("HiDPI: ?x\n"));
    EXPECT_FALSE(popup.contains("Latency"));

    info.set("latency", "64");
    // The sample count alone is not enough; the line appears only once a sampleRate entry exists
    // too, even an unusable one as below.
    EXPECT_FALSE(text(info, -1.0f, true).contains("Latency"));

    // A rate of 0: the samples alone, never an infinite number of milliseconds.
    info.set("sampleRate", "0");
    // Matching on into the next line proves that nothing, not even an empty bracket, follows the
    // 64.
    EXPECT_TRUE(text(info, -1.0f, true).contains("Latency: 64\nMax Buffer Size: ?\n"));

    // An adapter without a name is unknown.
    EXPECT_TRUE(
        QRBDiagnostic::joinRuns(QRBDiagnostic::buildInfoText(info, nullptr, true, {})).contains("GPU: Unknown\n"));
}

TEST(DiagnosticText, EachFormLacksWhatBelongsToTheOther)
{
    const auto popup = text(fullInfo(), 1.0f, true);
    // Sample rate, preset counts and the prefs test are in the short entry set as well, so the
    // popup has them at hand and still must not print them.
    for (const char* absent : {"DAW: ", "Presets: ", "Sample Rate: ", "### System Info", "Settings: ", "Prefs Test"})
        EXPECT_FALSE(popup.contains(absent)) << absent;
    // The reverse check: an instruction to click makes no sense in text already copied.
    EXPECT_FALSE(text(fullInfo(), 1.0f, false).contains("Click to Copy to Clipboard"));
}
