#pragma once

#include "core/diagnostics/QRBDiagnosticsInfo.h"
#include "core/diagnostics/QRBSystemInfo.h"
#include "core/prefs/QRBUserPrefs.h"
#include "core/processor/QRBAudioSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QRBAudioProcessor;

// What the report needs besides the processor: what only the editor knows, and the seams tests
// replace.
struct QRBDiagnosticsSources
{
    // The editor's copy of the processor's audio settings; empty until the first one arrived.
    std::optional<QRBAudioSettings> audioSettings;
    // The editor's physical pixels per logical pixel times the host's scale factor.
    double displayScale = 1.0;
    // The editor's preferences; without them "preferences" is empty.
    const QRBUserPrefs* prefs = nullptr;
    // The GL renderer string of the editor's context (the diagnostics text's "GPU" line).
    juce::String gpuName;
    // Empty: readSystemInfo.
    std::function<QRBSystemInfo()> systemInfo;
    // Wall-clock milliseconds since 1970 for the registry self-test; empty: the system clock.
    std::function<std::int64_t()> clockMs;
    // What of the module's data is missing; empty: QRBDataFolder::missingDataProblem.
    std::function<std::string()> dataProblem;
};

// The diagnostics report: build, host format, audio settings, display scale, preset counts and
// the registry self-test; in its full form also the host, the settings address, the machine and
// the preferences. Message thread.
namespace QRBDiagnosticsReport
{
// "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2"; empty for any
// other type.
juce::String formatName(juce::AudioProcessor::WrapperType type);

// Writes the current time in whole seconds as a text value "Diagnostic" under
// "SOFTWARE\Larkspire" and reads it back: true when both the write and the read succeeded and
// the leading digits read back equal what was written. The value stays in the registry.
bool runRegistrySelfTest(std::int64_t nowMs);

// Preference ids ordered by their labels (byte-wise; an id not in the map has an empty label).
bool diagnosticsPrefOrder(const QRBUserPrefs& prefs, QRBUserPrefs::Prefs a, QRBUserPrefs::Prefs b);

// One line per preference sorted by label: label, ": ", value name, "\n" after every line.
juce::String preferencesText(const QRBUserPrefs& prefs);

// The report. The short form (the Diagnostics menu's panel) holds "architecture", "version",
// "format", the four audio entries when the settings are known, "scale", the two preset counts,
// "prefsTest" and, only when there is one, "audioProblem" (why blocks pass through unprocessed)
// and "dataProblem" (what of the module's data is missing); the full form adds "daw", "setting", "model", "os", "processor", "cores" and
// "preferences". Each call runs the registry self-test.
QRBDiagnosticsInfo collectDiagnosticsInfo(const QRBAudioProcessor& processor, const QRBDiagnosticsSources& sources,
                                          bool shortForm);

// The text "Copy to Clipboard" puts on the clipboard: the full report as the diagnostics text.
juce::String diagnosticsText(const QRBAudioProcessor& processor, const QRBDiagnosticsSources& sources);
} // namespace QRBDiagnosticsReport
