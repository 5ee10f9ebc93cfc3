#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class QRBAudioProcessor;

// The current sound as an address on the maker's web site, and back:
//     https://larkspire.com/rv47/3.11.0?at=500&fb=45
// The query holds every parameter but the master switch (index 0) whose plain value differs
// from its table default, as its alias and its plain value; no query at all when none differs.
// Pasting reads that grammar (alias=value pairs joined by "&") and a second one (alias:value
// pairs joined by "/") and is a complete recall: what the text does not name returns to its
// table default. Message thread.
namespace QRBSettingsUrl
{
inline constexpr int parameterCount = 69;
using PlainValues = std::array<float, parameterCount>;

// The longest text a paste reads, in bytes of UTF-8. The address of all 69 parameters is under
// 1.5 kB; a longer text (a whole document on the clipboard) is refused unread, so it cannot cost
// the message thread seconds and hundreds of MB.
inline constexpr std::size_t maxSettingsTextBytes = 16384;

// The maker's web site, "https://larkspire.com": the one address the settings links, the help
// pages and the browser launcher's own-site check all start with.
juce::String siteAddress();

// The site address and "/rv47": what the paste check looks for.
juce::String productAddress();

// The address of the given plain values. Each value is first held to its parameter's step and
// range (a NaN becomes the default), so every address written here pastes back.
juce::String buildSettingsUrl(const PlainValues& plainValues);

// The address of the processor's current values.
juce::String getSettingsUrl(const QRBAudioProcessor& processor);

// Whether "Paste From Clipboard" takes this text: it contains productAddress (case-sensitive) and
// holds at most maxSettingsTextBytes. Check the text both when the menu is built and again when the
// item is chosen.
bool isSettingsText(const juce::String& text);

// One parameter set by a paste: its plain value, already held to its step and range.
struct Assignment
{
    int index = 0;
    float plainValue = 0.0f;

    bool operator==(const Assignment&) const = default;
};

// The parameters a text names, in the order a paste sets them (first grammar, then second; a
// parameter named twice appears twice). Value texts are read for their leading number (0 when
// there is none). Nothing when the text is refused: longer than maxSettingsTextBytes, or a value
// that is not finite ("nan", "inf") or beyond the float range ("1e39").
std::optional<std::vector<Assignment>> parseSettings(const juce::String& text);

// Applies parseSettings of the text as one undo step named by the last recorded preset: each
// assignment in order, then the table default for every parameter not named, each by setValue
// and a host notification without a gesture. A text without "?" therefore resets all 69. False
// when the text is refused: then nothing changes and no undo step is added.
bool pasteSettings(QRBAudioProcessor& processor, const juce::String& text);
} // namespace QRBSettingsUrl
