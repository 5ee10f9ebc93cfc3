/*
 * Turns parameter values into a web address and such text back into parameter changes. Writing
 * leaves out values equal to their table default; this loses nothing because pasting sets every
 * unnamed parameter to that default. Reading first turns the whole text into a list of
 * assignments, and only a fully accepted list reaches the processor. Both directions share the
 * parameter table, whose aliases serve as keys and whose constrain holds each value to its range.
 */
#include "core/settingsurl/QRBSettingsUrl.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/parameters/QRBParameterText.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/settingsurl/QRBNumberText.h"
#include "platform/desktop/BrowserLauncher.h"
#include "product/tables/LRK0047Params.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace
{
constexpr const char* productPath = "/rv47";
constexpr const char* versionText = "3.11.0";

// The header states the count as a plain number to size its arrays; a table of another length
// stops the build here instead of letting loops run past them.
static_assert(QRBSettingsUrl::parameterCount == static_cast<int>(LRK0047Params::parameterCount));

bool withinBound(const juce::String& text) { return text.getNumBytesAsUTF8() <= QRBSettingsUrl::maxSettingsTextBytes; }

// Every alias of every parameter; a later index would win a shared alias (none is shared).
const std::map<std::string, int, std::less<>>& aliasIndex()
{
    // Built on the first call and kept, so later pastes only search it. The lookup is an exact,
    // case-sensitive match.
    static const auto map = [] {
        std::map<std::string, int, std::less<>> made;
        for (unsigned i = 0; i < LRK0047Params::parameterCount; ++i)
            for (const char* alias : LRK0047Params::parameterSpec(i).aliases)
                made[alias] = static_cast<int>(i);
        return made;
    }();
    return map;
}

float tableDefault(int index) { return LRK0047Params::parameterSpec(static_cast<unsigned>(index)).defaultValue; }

// Splits as juce::StringArray::addTokens does: a stretch in double quotes is never split and
// keeps its quotes, adjacent separators give empty pieces, an empty text gives none.
juce::StringArray split(const juce::String& text, const char* separator)
{
    juce::StringArray pieces;
    pieces.addTokens(text, separator, "\"");
    return pieces;
}

// False for a value the parameters must never see.
bool readPlainValue(int index, const juce::String& valueText, float& plain)
{
    const double number = readLeadingNumber(valueText);
    // Tested while still a double, since converting a number beyond the float range is undefined:
    // 1e39 is a finite double but exceeds the largest float, about 3.4e38.
    if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    plain = LRK0047Params::constrain(static_cast<unsigned>(index), static_cast<float>(number));
    return true;
}

// One grammar: pairs separated by pairSeparator, key and value by valueSeparator.
bool readPairs(const juce::String& query, const char* pairSeparator, const char* valueSeparator,
               std::vector<QRBSettingsUrl::Assignment>& assignments)
{
    const auto& aliases = aliasIndex();
    for (const auto& piece : split(query, pairSeparator))
    {
        const auto parts = split(piece, valueSeparator);
        const juce::String key = parts.size() > 0 ? parts[0] : juce::String();
        const auto found = aliases.find(key.toStdString());
        // An unknown key is skipped, not refused, so one unfamiliar pair leaves the others usable.
        if (found == aliases.end())
            continue;
        float plain = 0.0f;
        // A key without a separator passes an empty value text on. Pairs read before a refusal
        // stay in the list, so the caller must discard it.
        if (!readPlainValue(found->second, parts.size() > 1 ? parts[1] : juce::String(), plain))
            return false;
        assignments.push_back({found->second, plain});
    }
    return true;
}

void setPlainValue(QRBAudioProcessor& processor, int index, float plain)
{
    const auto i = static_cast<unsigned>(index);
    // The rational laws round some bounds a few ulps outside 0..1.
    const float normalised = std::clamp(LRK0047Params::toNormalised(i, LRK0047Params::constrain(i, plain)), 0.0f, 1.0f);
    auto& parameter = processor.getParameterByIndex(index);
    // Listeners get the same normalised value that was just stored.
    parameter.setValue(normalised);
    parameter.sendValueChangedMessageToListeners(normalised);
}
} // namespace

namespace QRBSettingsUrl
{
juce::String siteAddress()
{
    return juce::String::fromUTF8(lrk::desktop::siteAddress.data(), static_cast<int>(lrk::desktop::siteAddress.size()));
}

juce::String productAddress() { return siteAddress() + productPath; }

juce::String buildSettingsUrl(const PlainValues& plainValues)
{
    juce::String query = "?";
    // Starts at 1 to leave out the master switch, so pasting a written address puts that switch at
    // its table default.
    for (int i = 1; i < parameterCount; ++i)
    {
        const auto& spec = LRK0047Params::parameterSpec(static_cast<unsigned>(i));
        const float plain =
            LRK0047Params::constrain(static_cast<unsigned>(i), plainValues[static_cast<std::size_t>(i)]);
        // The alias check also guards the front() call below, which is undefined on an empty list.
        if (static_cast<double>(plain) == static_cast<double>(spec.defaultValue) || spec.aliases.empty())
            continue;
        query << spec.aliases.front() << "=" << QRBNumberText::general(static_cast<double>(plain)) << "&";
    }
    // Removes the last "&", or the lone "?" when no parameter was written: "?at=500&" becomes
    // "?at=500", and "?" becomes empty.
    query = query.dropLastCharacters(1);
    return productAddress() + "/" + versionText + query;
}

juce::String getSettingsUrl(const QRBAudioProcessor& processor)
{
    PlainValues values{};
    for (int i = 0; i < parameterCount; ++i)
    {
        const auto& parameter = processor.getParameterByIndex(i);
        values[static_cast<std::size_t>(i)] =
            parameter.convertValue(parameter.getPlainValue(), QRBAudioParameter::conversionConstrain);
    }
    return buildSettingsUrl(values);
}

// The size test comes first, so an overlong text is never searched.
bool isSettingsText(const juce::String& text) { return withinBound(text) && text.contains(productAddress()); }

std::optional<std::vector<Assignment>> parseSettings(const juce::String& text)
{
    if (!withinBound(text))
        return std::nullopt;
    std::vector<Assignment> assignments;
    const auto pieces = split(text, "?");
    if (pieces.size() < 2)
        return assignments;
    // Only the piece between the first and second "?" is read; whatever follows a second one is
    // ignored.
    const juce::String& query = pieces[1];
    // Both grammars run over the same query, and the one that does not fit normally finds no
    // alias. For "at=500&fb=45" the second sees a single piece without ":", takes all of it as the
    // key and skips it.
    if (!readPairs(query, "&", "=", assignments) || !readPairs(query, "/", ":", assignments))
        return std::nullopt;
    return assignments;
}

bool pasteSettings(QRBAudioProcessor& processor, const juce::String& text)
{
    // Parsed before the change action begins, so a refused text returns with nothing opened that
    // would need closing.
    const auto assignments = parseSettings(text);
    if (!assignments)
        return false;

    auto& manager = processor.getParameterManager();
    const auto& presets = processor.getPresetController();
    manager.beginChangeAction(presets != nullptr ? presets->getLastPresetRecorded()
                                                 : juce::String(QRBPresetController::defaultPresetUuid));
    std::array<bool, parameterCount> named{};
    for (const auto& assignment : *assignments)
    {
        // For a parameter named twice both values are set in turn, so the later one stays.
        named[static_cast<std::size_t>(assignment.index)] = true;
        setPlainValue(processor, assignment.index, assignment.plainValue);
    }
    for (int i = 0; i < parameterCount; ++i)
        if (!named[static_cast<std::size_t>(i)])
            setPlainValue(processor, i, tableDefault(i));
    manager.endChangeAction({});
    return true;
}
} // namespace QRBSettingsUrl
