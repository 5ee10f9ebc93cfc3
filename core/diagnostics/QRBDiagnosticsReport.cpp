/*
 * Gathers the diagnostics report from the processor, the editor's sources and the machine, then
 * renders it as clipboard text. collectDiagnosticsInfo fills the entries shared by both forms
 * first, running the registry self-test on the way, and returns there for the short form; the full
 * form adds host, settings address, machine and preferences. The keys set here are the ones
 * QRBDiagnostic looks up by name, so the two must be changed together. The functions in
 * QRBDiagnosticsSources replace the real clock, system and data lookups when they are set.
 */
#include "core/diagnostics/QRBDiagnosticsReport.h"

#include "core/diagnostics/QRBDataFolder.h"
#include "core/diagnostics/QRBDiagnostic.h"
#include "core/prefs/QRBRegistryEntry.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/settingsurl/QRBNumberText.h"
#include "core/settingsurl/QRBSettingsUrl.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace
{
using Prefs = QRBUserPrefs::Prefs;

constexpr const char* unknownText = "Unknown";

// Trimming only decides whether the text is blank; a text that is not blank is returned unchanged.
juce::String orUnknown(const juce::String& text) { return text.trim().isEmpty() ? juce::String(unknownText) : text; }

juce::String modelText(const QRBSystemInfo& system)
{
    // Manufacturer and description as JUCE names them; Linux knows neither on most machines.
    const juce::String model = system.deviceManufacturer + " " + system.deviceDescription;
    // With both parts empty the joined text is a single space, which orUnknown still treats as
    // blank.
    return orUnknown(model);
}

void addAudioSettings(QRBDiagnosticsInfo& info, const QRBAudioSettings& settings)
{
    // Stored in kHz, 44100 Hz becoming 44.1, because the latency line divides samples by kHz to
    // get milliseconds directly.
    info.set("sampleRate", QRBNumberText::general(settings.baseSampleRate / 1000.0));
    info.set("bufferSize", juce::String(settings.baseBlockSize));
    info.set("channels", juce::String(settings.inputChannels) + " -> " + juce::String(settings.outputChannels));
    info.set("latency", juce::String(settings.latencySamples));
}

void addPresetCounts(QRBDiagnosticsInfo& info, const QRBAudioProcessor& processor)
{
    int factory = 0;
    int user = 0;
    if (const auto& presets = processor.getPresetController())
    {
        for (const auto& preset : presets->getPresets())
        {
            // A preset from neither source is counted in neither total; without a preset
            // controller both totals stay 0.
            factory += preset.source == QRBPresetFile::factorySource ? 1 : 0;
            user += preset.source == QRBPresetFile::userSource ? 1 : 0;
        }
    }
    info.set("numFactoryPresets", juce::String(factory));
    info.set("numUserPresets", juce::String(user));
}

std::int64_t wallClockMs() { return juce::Time::currentTimeMillis(); }
} // namespace

namespace QRBDiagnosticsReport
{
juce::String formatName(juce::AudioProcessor::WrapperType type)
{
    // Indexed by the enumerator's value, so the order must follow JUCE's WrapperType.
    static constexpr std::array<const char*, 9> names = {"Undefined", "VST",        "VST3",  "AU", "AUv3",
                                                         "AAX",       "Standalone", "Unity", "LV2"};
    const auto code = static_cast<int>(type);
    // The range check comes before the lookup, so a type beyond the table gives an empty text
    // instead of reading past its end.
    return code >= 0 && code < static_cast<int>(names.size()) ? juce::String(names[static_cast<std::size_t>(code)])
                                                              : juce::String();
}

bool runRegistrySelfTest(std::int64_t nowMs)
{
    // Whole seconds are written and compared: 1700000000123 ms becomes "1700000000".
    const std::int64_t seconds = nowMs / 1000;
    const std::string written = std::to_string(seconds);
    QRBRegistryEntry entry{"Diagnostic", registryKeyPath({})};
    entry.writeString(written);

    std::string read;
    const bool readOk = readRegistryString(entry.keyPath, entry.valueName, read, lrk::win32::RegistryRoot::currentUser);
    std::int64_t readBack = 0;
    // from_chars stops at the first character that is not a digit and leaves readBack at 0 when
    // there are no digits, so text after the number does not fail the test.
    std::from_chars(read.data(), read.data() + read.size(), readBack);
    // Both steps must succeed: a failed write and read would otherwise pass at a clock of 0.
    return entry.ok && readOk && readBack == seconds;
}

bool diagnosticsPrefOrder(const QRBUserPrefs& prefs, Prefs a, Prefs b) { return prefs.labelOf(a) < prefs.labelOf(b); }

juce::String preferencesText(const QRBUserPrefs& prefs)
{
    std::array<Prefs, 11> ids = {
        Prefs::Language,     Prefs::AlwaysOpenAdvPane, Prefs::Granularity, Prefs::DoubleClickKeyEntry,
        Prefs::DarkMode,     Prefs::Metering,          Prefs::Scrolling,   Prefs::Tooltips,
        Prefs::HoverMarkers, Prefs::GPUAcceleration,   Prefs::UIScale};
    // Labels are looked up at each comparison, so the order follows their current text. Equal
    // labels keep their order from the table above; ids not in the map have empty labels, sort to
    // the front and are skipped below.
    std::stable_sort(ids.begin(), ids.end(), [&](Prefs a, Prefs b) { return diagnosticsPrefOrder(prefs, a, b); });
    juce::String text;
    for (const Prefs id : ids)
    {
        const auto found = prefs.byId.find(id);
        if (found == prefs.byId.end() || found->second == nullptr)
            continue;
        // Labels and values are UTF-8 bytes; the explicit conversion keeps characters outside
        // ASCII intact.
        text << juce::String::fromUTF8(found->second->getLabel().c_str()) << ": "
             << juce::String::fromUTF8(found->second->getValueText().c_str()) << "\n";
    }
    return text;
}

QRBDiagnosticsInfo collectDiagnosticsInfo(const QRBAudioProcessor& processor, const QRBDiagnosticsSources& sources,
                                          bool shortForm)
{
    QRBDiagnosticsInfo info;
    info.set("architecture", "x86_64");
    info.set("version", "3.11.0");
    info.set("format", formatName(processor.wrapperType));
    // Until the settings arrive their four keys stay absent instead of holding zeros, which is
    // what lets the text drop its latency line.
    if (sources.audioSettings)
        addAudioSettings(info, *sources.audioSettings);
    info.set("scale", QRBNumberText::fixed(sources.displayScale, 2));
    addPresetCounts(info, processor);
    // Runs in both forms, so even opening the short report writes to the registry.
    const bool passed = runRegistrySelfTest(sources.clockMs ? sources.clockMs() : wallClockMs());
    info.set("prefsTest", passed ? "Passed" : "Failed");
    // Present only when something is wrong.
    if (const auto problem = processor.getPreparationProblem(); !problem.empty())
        info.set("audioProblem", juce::String::fromUTF8(problem.c_str()));
    if (const auto problem = sources.dataProblem ? sources.dataProblem() : QRBDataFolder::missingDataProblem();
        !problem.empty())
        info.set("dataProblem", juce::String::fromUTF8(problem.c_str()));
    // Returning here spares the short form the system query and the building of the settings
    // address.
    if (shortForm)
        return info;

    const QRBSystemInfo system = sources.systemInfo ? sources.systemInfo() : readSystemInfo();
    juce::String daw = orUnknown(system.hostDescription);
    // The version is appended in brackets, as in "Host (1.2)"; an empty version adds no brackets.
    if (system.hostVersion.isNotEmpty())
        daw << " (" << system.hostVersion << ")";
    info.set("daw", daw);
    info.set("setting", QRBSettingsUrl::getSettingsUrl(processor));
    info.set("model", modelText(system));
    info.set("os", orUnknown(system.operatingSystemName));
    info.set("processor", orUnknown(system.cpuModel));
    // A count of 0 or below means the cores could not be determined.
    info.set("cores", system.physicalCpuCount > 0 ? juce::String(system.physicalCpuCount) : juce::String(unknownText));
    info.set("preferences", sources.prefs != nullptr ? preferencesText(*sources.prefs) : juce::String());
    return info;
}

juce::String diagnosticsText(const QRBAudioProcessor& processor, const QRBDiagnosticsSources& sources)
{
    // Holding the shared pointer keeps the usage record alive until the text is built.
    const std::shared_ptr<QRBCPUUsage> cpuUsage = processor.getCPUUsage();
    const auto info = collectDiagnosticsInfo(processor, sources, false);
    // The form chosen here must match the one collected above: a short report rendered as full
    // text would show "?" for the host, settings and system lines.
    return QRBDiagnostic::joinRuns(QRBDiagnostic::buildInfoText(info, cpuUsage, false, sources.gpuName));
}
} // namespace QRBDiagnosticsReport
