/*
 * Holds one parameter's plain value in atomics and converts it to and from the host's normalised
 * range, with text, gestures and links to other parameters on top. Writes go through storeValue,
 * which snaps the value, keeps the one it replaced and raises a flag that pollValueChange later
 * takes. setValue adds the enabled and active checks and then calls the linked targets, which read
 * the published pair in applyLinkedUpdate. A one-entry memo per conversion kind spares repeated
 * queries of an unchanged value the value laws.
 */
#include "core/parameters/QRBAudioParameter.h"

#include "core/parameters/QRBParameterText.h"
#include "product/tables/LRK0047Params.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace
{
constexpr int valueKindNotAutomatable = 2;

unsigned parseIndex(const juce::String& idText)
{
    // Plain decimal digits only: "07", "+7" or "7x" are not parameter IDs.
    if (idText.isEmpty() || idText.length() > 3 || !idText.containsOnly("0123456789"))
        throw std::out_of_range("QRBAudioParameter: parameter index is out of range");
    const int value = idText.getIntValue();
    if (value < 0 || value >= static_cast<int>(LRK0047Params::parameterCount) ||
        (idText.length() > 1 && idText[0] == '0'))
        throw std::out_of_range("QRBAudioParameter: parameter index is out of range");
    return static_cast<unsigned>(value);
}

// Host and link values outside 0..1 are held to it first: the rational laws have poles just
// outside (Feedback at 1.5), where a stray value would turn into the far end of the range.
// NaN passes through (constrain gives the default).
float heldNormalised(float normalised)
{
    return std::isnan(normalised) ? normalised : std::clamp(normalised, 0.0f, 1.0f);
}

// The law used here does not clamp, so the input has to be held before it and the result snapped
// after it.
float plainFromNormalised(unsigned index, float normalised)
{
    return LRK0047Params::constrain(index, LRK0047Params::fromNormalisedUnclamped(index, heldNormalised(normalised)));
}

// A non-finite count becomes 1, and the cap of 1e9 keeps the cast within int.
int stepCountOf(const QRBParameterSpec& spec)
{
    const float count = std::isfinite(spec.valueCount) ? spec.valueCount : 1.0f;
    return std::max(1, static_cast<int>(std::clamp(count, 1.0f, 1.0e9f)));
}
} // namespace

// Base classes are built before index and spec exist, so their arguments parse the ID text anew.
// The members then take the index from the meta base, by which time a bad ID has thrown.
QRBAudioParameter::QRBAudioParameter(const juce::String& idText, int versionHint, const juce::String& parameterName,
                                     float tableDefaultPlain, float startPlain)
    : juce::AudioProcessorParameterWithID(juce::ParameterID{idText, versionHint}, parameterName),
      QRBMetaParameter(parseIndex(idText), LRK0047Params::parameterSpec(parseIndex(idText)).mirrorLink == 1,
                       LRK0047Params::toNormalised(parseIndex(idText), startPlain)),
      index(getMetaIndex()), spec(LRK0047Params::parameterSpec(index)), tableDefault(tableDefaultPlain),
      stepCount(stepCountOf(spec)), automatable(spec.discrete != valueKindNotAutomatable),
      disabledSteps(spec.hiddenChoices), defaultValue(startPlain), currentValue(startPlain), previousValue(startPlain),
      pollPreviousValue(startPlain)
{
    // Seeds each entry with a true pair. A zeroed word would read as input 0 with result 0, and a
    // lookup of plain 0 would accept that even where 0 does not convert to 0.
    for (unsigned kind = 0; kind < memo.size(); ++kind)
        memo[kind].store(packMemo({startPlain, computeConversion(startPlain, kind)}), std::memory_order_relaxed);
}

QRBAudioParameter::~QRBAudioParameter() = default;

// Input goes in the low half and result in the high half, so {1.0, 0.5} packs to
// 0x3F0000003F800000. One atomic load then cannot pair one call's input with another's result.
std::uint64_t QRBAudioParameter::packMemo(MemoEntry e) noexcept
{
    return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(e.input)) |
           (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(e.result)) << 32);
}

QRBAudioParameter::MemoEntry QRBAudioParameter::unpackMemo(std::uint64_t bits) noexcept
{
    return {std::bit_cast<float>(static_cast<std::uint32_t>(bits)),
            std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32))};
}

float QRBAudioParameter::computeConversion(float plain, unsigned kind) const
{
    switch (kind)
    {
        case conversionConstrain: return LRK0047Params::constrain(index, plain);
        case conversionNormalise: return LRK0047Params::toNormalised(index, plain);
        default: return plain;
    }
}

float QRBAudioParameter::convertValue(float plain, unsigned kind) const
{
    if (kind >= memo.size())
        return plain;

    auto& entry = memo[kind];
    const auto last = unpackMemo(entry.load(std::memory_order_acquire));
    if (last.input == plain) // exact; a NaN never matches
        return last.result;

    const float result = computeConversion(plain, kind);
    // Threads may overwrite each other's entry; that costs a recomputation, not a wrong result, as
    // each pair is complete in itself.
    entry.store(packMemo({plain, result}), std::memory_order_release);
    return result;
}

float QRBAudioParameter::getValue() const
{
    // The rational laws round some bounds a few ulps outside 0..1 (GlideTime at 10 ms); hosts
    // take 0..1 only.
    return std::clamp(convertValue(getPlainValue(), conversionNormalise), 0.0f, 1.0f);
}

// Setting the same value again leaves the previous values alone but still raises the flag: going
// 2, 5, 5 keeps 2 as the previous value.
float QRBAudioParameter::storeValue(float normalised)
{
    const float plain = plainFromNormalised(index, normalised);
    const float previous = currentValue.exchange(plain, std::memory_order_acq_rel);
    if (previous != plain)
    {
        previousValue.store(previous, std::memory_order_release);
        pollPreviousValue.store(previous, std::memory_order_release);
    }
    // Raised last, so a poll that sees the flag also sees the values stored before it.
    changed.exchange(true, std::memory_order_acq_rel);
    return previous;
}

void QRBAudioParameter::setValue(float normalised)
{
    if (!isEnabled() || !isActive())
        return;

    // Host automation and state can deliver NaN; it must not move the value.
    if (std::isnan(normalised))
        return;

    const float held = heldNormalised(normalised);
    const float old = storeValue(held);

    const auto& linkTargets = getTargets();
    if (linkTargets.empty())
        return;

    // Published before the targets are called, because they read the new value from the pair.
    exchangeLinkPair({held, LRK0047Params::toNormalised(index, old)});
    for (auto& [targetIndex, target] : linkTargets)
        target->applyLinkedUpdate(index);
}

float QRBAudioParameter::getDefaultValue() const
{
    return std::clamp(LRK0047Params::toNormalised(index, getDefaultPlainValue()), 0.0f, 1.0f);
}

int QRBAudioParameter::getNumSteps() const { return stepCount; }

bool QRBAudioParameter::isDiscrete() const { return spec.discrete == 1; }

bool QRBAudioParameter::isAutomatable() const { return automatable; }

bool QRBAudioParameter::isMetaParameter() const { return !getTargets().empty(); }

bool QRBAudioParameter::isDisabledStep(float plain) const
{
    if (disabledSteps.empty() || !std::isfinite(plain))
        return false;
    // Rounding picks the step, so 2.4 tests entry 2. The range test comes before the cast, which
    // would be undefined for a huge value.
    const double rounded = std::round(static_cast<double>(plain));
    if (rounded < 0.0 || rounded >= static_cast<double>(disabledSteps.size()))
        return false;
    return disabledSteps[static_cast<std::size_t>(rounded)];
}

juce::String QRBAudioParameter::getText(float normalised, int) const
{
    float plain = plainFromNormalised(index, normalised);
    if (plain == 0.0f)
        plain = 0.0f; // no "-0"

    auto text = parameterValueToText(index, plain, false, QRBLanguage::English, true);
    const auto unit = parameterHostUnitText(index, plain);
    if (unit.isNotEmpty())
        text << " " << unit;

    if (isDisabledStep(plain))
        text = "(" + text + ")";
    return text;
}

float QRBAudioParameter::getValueForText(const juce::String& text) const
{
    float plain = static_cast<float>(readLeadingNumber(text));

    // Typed text is outside input: "nan" leaves the value alone, infinities and numbers beyond
    // the range take the nearer bound (the logarithmic laws give NaN below their domain).
    if (std::isnan(plain))
        return getValue();

    const float lo = LRK0047Params::minValue(index);
    const float hi = LRK0047Params::maxValue(index);
    // Bounds are sorted first because a range may run downwards, and clamp needs them in ascending
    // order.
    plain = std::clamp(plain, std::min(lo, hi), std::max(lo, hi));
    return LRK0047Params::toNormalised(index, plain);
}

juce::String QRBAudioParameter::getTextWithUnit(float plain) const
{
    if (plain == 0.0f)
        plain = 0.0f;
    return parameterValueToText(index, plain, false, QRBLanguage::English, true).removeCharacters(" ") +
           parameterHostUnitText(index, plain);
}

bool QRBAudioParameter::isValueAllowed(float plain) const
{
    if (isDisabledStep(plain))
        return false;
    // Matches the exact float, so a value a rounding error away is not excluded. NaN gets past
    // this lookup and fails the range comparison below.
    if (excludedValues.count(plain) != 0)
        return false;

    const float lo = LRK0047Params::minValue(index);
    const float hi = LRK0047Params::maxValue(index);
    if (lo < hi)
        return lo <= plain && plain <= hi;
    return hi <= plain && plain <= lo;
}

bool QRBAudioParameter::isInGesture() const
{
    int total = 0;
    for (const auto& [source, count] : gestureCounts)
        total += count;
    return total > 0;
}

int QRBAudioParameter::getGestureCount(int source) const
{
    auto it = gestureCounts.find(source);
    return it != gestureCounts.end() ? it->second : 0;
}

// The host hears a gesture start when the total leaves zero. If keys join while the mouse holds,
// the total goes from 1 to 2 and nothing is sent.
void QRBAudioParameter::beginGesture(int source)
{
    auto it = gestureCounts.find(source);
    if (it == gestureCounts.end())
        return; // only the three sources exist

    const bool was = isInGesture();
    it->second += 1;
    if (!was && isAutomatable())
        beginChangeGesture();
}

void QRBAudioParameter::endGesture(int source)
{
    if (!isInGesture())
        return;

    auto it = gestureCounts.find(source);
    if (it == gestureCounts.end())
        return;

    // An end without its own begin stays at 0, and the host gesture remains open while another
    // source holds it.
    it->second = it->second >= 2 ? it->second - 1 : 0;
    if (!isInGesture() && isAutomatable())
        endChangeGesture();
}

bool QRBAudioParameter::pollValueChange(float& currentNormalised, float& previousNormalised)
{
    // Taking the flag before reading the values means that a change landing in between raises it
    // again and is reported by the next poll.
    if (!changed.exchange(false, std::memory_order_acq_rel))
        return false;

    // Several changes between polls leave the last replaced value: 2, 5, 7 reports 5 and 7. The
    // current value then becomes the baseline, so setting 7 again reports 7 and 7.
    const float p = pollPreviousValue.exchange(getPlainValue(), std::memory_order_acq_rel);
    previousNormalised = convertValue(p, conversionNormalise);
    currentNormalised = getValue();
    return true;
}

void QRBAudioParameter::setValueInGesture(float normalised, bool notify)
{
    if (!isEnabledAndActive())
    {
        setValue(normalised); // ignored: reported so the caller's view follows the host's
        if (notify)
            sendValueChangedMessageToListeners(normalised);
        return;
    }

    beginGesture(sourceMidi);
    // Constructed after the begin, since the scope does nothing but end it. The notification goes
    // out before that end, so the host gets the value inside the gesture.
    QRBGestureScope scope{*this, sourceMidi};
    setValue(normalised);
    if (notify)
        sendValueChangedMessageToListeners(normalised);
}

float QRBAudioParameter::linkedValueFor(const QRBMetaParameter& driver) const
{
    const float latest = driver.getLinkPair().latest;
    // An inverted link mirrors the range, so 0.25 becomes 0.75.
    return isLinkInverted() ? 1.0f - latest : latest;
}

// Reacts to a change of one source according to its kind. A value taken over from the leader goes
// through storeValue, which works while this parameter is inactive and does not pass the change on
// to its own targets.
void QRBAudioParameter::applyLinkedUpdate(unsigned driverIndex)
{
    const auto& linkSources = getSources();
    auto found = linkSources.find(driverIndex);
    if (found == linkSources.end())
        return;

    QRBMetaParameter& driver = *found->second;
    auto firstSourceOfKind = [&linkSources](int kind) -> QRBMetaParameter* {
        for (auto& [i, source] : linkSources)
            if (source->getLinkKind() == kind)
                return source;
        return nullptr;
    };

    switch (driver.getLinkKind())
    {
        case linkedValueSource:
        {
            auto* linkSwitch = firstSourceOfKind(QRBMetaParameter::linkSwitch);
            if (linkSwitch != nullptr && linkSwitch->getLinkPair().latest != 0.0f)
                storeValue(linkedValueFor(driver));
            break;
        }

        case QRBMetaParameter::linkSwitch:
        {
            auto* leader = firstSourceOfKind(linkedValueSource);
            const auto switchPair = driver.getLinkPair();
            // Acts on a flip of the switch, not on a repeated value: latest 1 after 0 links, 0
            // after 1 unlinks, and 1 after 1 does nothing.
            if (leader == nullptr || switchPair.latest == switchPair.previous)
                break;

            const float value = linkedValueFor(*leader);
            if (switchPair.latest != 0.0f)
            {
                // Takes the leader's value at once, then goes inactive so that setValue no longer
                // moves it.
                storeValue(value);
                setActive(false);
            }
            else
            {
                // Still inactive here, so setValue keeps the value; the host learns the value
                // this parameter took while it was linked.
                setValue(value);
                sendValueChangedMessageToListeners(value);
                setActive(true);
            }
            break;
        }

        case engineDriven: forwardToEngine(driver); break;

        default: break;
    }
}
