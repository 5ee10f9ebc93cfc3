#pragma once

#include "core/diagnostics/QRBDiagnosticsInfo.h"
#include "core/processor/QRBCPUUsage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The diagnostics text: the report as styled runs, for the Diagnostics menu's panel (popup form)
// and for the clipboard (full form). Message thread; the CPU-usage record's load is read
// atomically.
namespace QRBDiagnostic
{
struct InfoStyle
{
    int fontId = 0; // into the paragraph font table
    float size = 14.0f;
    std::uint32_t colour = 0xFF000000; // ARGB
    int alignment = 0;                 // 0 left, 1 centre, 2 right

    bool operator==(const InfoStyle&) const = default;
};

struct InfoRun
{
    juce::String text;
    InfoStyle style;
};

inline constexpr InfoStyle baseStyle{0, 14.0f, 0xFF000000, 0};
inline constexpr InfoStyle titleStyle{1, 14.0f, 0xFF000000, 1};
inline constexpr InfoStyle valueStyle{2, 14.0f, 0xFF000000, 0};
// The milliseconds after the latency.
inline constexpr InfoStyle latencyMsStyle{1, 14.0f, 0xFF000000, 0};

// The value of the key, or "?" when it is absent.
juce::String infoValue(const QRBDiagnosticsInfo& info, std::string_view key);

// The load with one decimal and "%", or "Loading..." before the first measured block (a load
// below 0, not finite, or no record).
juce::String dspUsageText(const QRBCPUUsage* cpuUsage);

// The latency in milliseconds for latency texts in samples and a sample rate text in kHz, as
// the latency line shows it: d = ceil(max(-log10(ms), 0)) decimals when ms > 0 and d > 0, else
// the nearest integer (halves away from zero). Nothing when the rate is not above 0 or the
// milliseconds are not finite.
std::optional<juce::String> latencyMillisecondsText(const juce::String& latencySamples,
                                                    const juce::String& sampleRateKHz);

// The runs of the text. popupForm: the panel's short text, ending in "Click to Copy to
// Clipboard"; otherwise the clipboard text with the host, presets, sample rate, settings
// address, system, preferences and test sections. gpuName is the graphics adapter's name
// ("Unknown" when empty).
std::vector<InfoRun> buildInfoText(const QRBDiagnosticsInfo& info, const std::shared_ptr<QRBCPUUsage>& cpuUsage,
                                   bool popupForm, const juce::String& gpuName);

// The texts of all runs in order; the runs carry their own line breaks.
juce::String joinRuns(const std::vector<InfoRun>& runs);
} // namespace QRBDiagnostic
