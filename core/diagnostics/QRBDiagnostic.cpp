/*
 * Turns the report's key/value entries into styled runs and joins runs into plain text.
 * buildInfoText formats the load, then lets a RunBuilder append runs in display order, looking
 * values up by key, so an absent entry shows as "?" instead of failing. The popup form returns
 * partway with its closing prompt, while the full form goes on to the settings, system,
 * preferences and test sections. No state is kept between calls.
 */
#include "core/diagnostics/QRBDiagnostic.h"

#include "core/diagnostics/QRBBuildId.h"
#include "core/parameters/QRBParameterText.h"
#include "core/settingsurl/QRBNumberText.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
using QRBDiagnostic::InfoRun;

// Collects runs in the order they are added. It keeps only a reference to the report, which must
// outlive the builder.
class RunBuilder
{
public:
    explicit RunBuilder(const QRBDiagnosticsInfo& source) : info(source) {}

    void add(const juce::String& text, const QRBDiagnostic::InfoStyle& style) { runs.push_back({text, style}); }
    void title(const juce::String& text) { add(text + "\n", QRBDiagnostic::titleStyle); }
    void lineBreak() { add("\n", QRBDiagnostic::baseStyle); }
    void line(const juce::String& label, const juce::String& value)
    {
        add(label, QRBDiagnostic::baseStyle);
        add(value, QRBDiagnostic::valueStyle);
        lineBreak();
    }
    juce::String value(std::string_view key) const { return QRBDiagnostic::infoValue(info, key); }
    void keyLine(const juce::String& label, std::string_view key) { line(label, value(key)); }

    std::vector<InfoRun> runs;

private:
    const QRBDiagnosticsInfo& info;
};
} // namespace

namespace QRBDiagnostic
{
juce::String infoValue(const QRBDiagnosticsInfo& info, std::string_view key)
{
    const juce::String* value = info.find(key);
    return value != nullptr ? *value : juce::String("?");
}

juce::String dspUsageText(const QRBCPUUsage* cpuUsage)
{
    // A missing record is mapped to -1 so that it takes the same "Loading..." path as a load not
    // yet measured.
    const float load = cpuUsage != nullptr ? cpuUsage->load.load(std::memory_order_acquire) : -1.0f;
    // The negated comparison is also true for NaN, which `load < 0` would let through; isfinite
    // then catches positive infinity.
    if (!(load >= 0.0f) || !std::isfinite(load))
        return "Loading...";
    return QRBNumberText::fixed(static_cast<double>(load), 1) + "%";
}

std::optional<juce::String> latencyMillisecondsText(const juce::String& latencySamples,
                                                    const juce::String& sampleRateKHz)
{
    const auto samples = static_cast<float>(readLeadingNumber(latencySamples));
    const auto rateKHz = static_cast<float>(readLeadingNumber(sampleRateKHz));
    // A rate of 0 would divide into an infinity (or NaN) whose rounding is undefined.
    if (!(rateKHz > 0.0f))
        return std::nullopt;
    const float ms = samples / rateKHz;
    if (!std::isfinite(ms))
        return std::nullopt;
    // Small values get just enough decimals to show a nonzero digit: 2 samples at 48 kHz are
    // 0.0417 ms, -log10 is 1.38, so 2 decimals give "0.04". From 1 ms up the maximum is 0 and the
    // integer path below is taken. The test for ms > 0 keeps log10 away from zero and negative
    // values, whose infinite or NaN result could not be cast to int.
    const int decimals = ms > 0.0f ? static_cast<int>(std::ceil(std::max(-std::log10(ms), 0.0f))) : 0;
    if (decimals > 0)
        return QRBNumberText::fixed(static_cast<double>(ms), decimals);
    // 512 samples at 48 kHz are 10.67 ms and come out as "11".
    return juce::String(static_cast<juce::int64>(std::llround(static_cast<double>(ms))));
}

std::vector<InfoRun> buildInfoText(const QRBDiagnosticsInfo& info, const std::shared_ptr<QRBCPUUsage>& cpuUsage,
                                   bool popupForm, const juce::String& gpuName)
{
    RunBuilder text(info);
    const juce::String usage = dspUsageText(cpuUsage.get());

    text.title(popupForm ? "RV47 Info" : "# RV47 Info");
    text.keyLine("Architecture: ", "architecture");
    text.line("Build: ", buildId());
    text.keyLine("Channels: ", "channels");
    text.line("DSP Usage: ", usage);
    // A name made only of spaces counts as unknown; any other name is shown untrimmed.
    text.line("GPU: ", gpuName.trim().isNotEmpty() ? gpuName : juce::String("Unknown"));
    if (!popupForm)
        text.keyLine("DAW: ", "daw");
    text.keyLine("Format: ", "format");
    text.line("HiDPI: ", text.value("scale") + "x");

    // Without audio settings the whole latency line is left out, whereas the channels and buffer
    // size lines stay and show "?".
    if (info.contains("sampleRate") && info.contains("latency"))
    {
        text.add("Latency: ", baseStyle);
        text.add(text.value("latency"), valueStyle);
        // The milliseconds are optional: with a rate that reads as 0 the line ends after the
        // sample count.
        if (const auto ms = latencyMillisecondsText(text.value("latency"), text.value("sampleRate")))
            text.add(" (" + *ms + " ms)", latencyMsStyle);
        text.lineBreak();
    }

    text.keyLine("Max Buffer Size: ", "bufferSize");
    if (!popupForm)
        text.line("Presets: ",
                  text.value("numFactoryPresets") + " (Factory), " + text.value("numUserPresets") + " (User)");
    text.keyLine("Version: ", "version");
    // The problem entries exist only when there is a problem, so their presence decides whether
    // the line appears; an unconditional keyLine would print "?" on a healthy system.
    if (info.contains("audioProblem"))
        text.keyLine("Audio: ", "audioProblem");
    if (info.contains("dataProblem"))
        text.keyLine("Data: ", "dataProblem");

    if (popupForm)
    {
        text.add("Click to Copy to Clipboard", titleStyle);
        // The runs are a member of the local builder, so a plain return would copy the vector; the
        // move hands it over. The builder must not be used afterwards.
        return std::move(text.runs);
    }

    text.line("Sample Rate: ", text.value("sampleRate") + " kHz");
    text.keyLine("Settings: ", "setting");
    text.lineBreak();
    text.title("### System Info");
    text.keyLine("Model: ", "model");
    text.keyLine("OS: ", "os");
    text.keyLine("Processor: ", "processor");
    text.keyLine("Processor Cores: ", "cores");
    text.lineBreak();
    text.title("### Preferences");
    // preferencesText ends its lines with a line break already, so the break added next leaves a
    // blank line before the tests heading.
    text.add(text.value("preferences"), baseStyle);
    text.lineBreak();
    text.title("### Tests");
    text.keyLine("Prefs Test: ", "prefsTest");
    return std::move(text.runs);
}

juce::String joinRuns(const std::vector<InfoRun>& runs)
{
    juce::String joined;
    for (const auto& run : runs)
        joined << run.text;
    return joined;
}
} // namespace QRBDiagnostic
