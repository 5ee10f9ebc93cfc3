#pragma once

#include "core/parameters/QRBAudioParameterUI.h"
#include "core/parameters/QRBMetaParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <unordered_set>
#include <vector>

struct QRBParameterSpec;

// One of the processor's 69 parameters, identified by its index 0..68 (the host sees the
// decimal index as the parameter ID). The value lives in one atomic plain value, always snapped
// and clamped to the parameter's range; every conversion to and from the host's 0..1 range goes
// through the product's value laws.
//
// getValue, setValue, storeValue, convertValue and the linked updates run on any thread,
// including the audio thread: no lock, no allocation. Gestures, text and the configuration
// setters are for the message thread.
class QRBAudioParameter : public juce::AudioProcessorParameterWithID,
                          public QRBAudioParameterUI,
                          public QRBMetaParameter
{
public:
    // Gesture sources.
    enum Source : int
    {
        sourceMouse = 0, // mouse, wheel and other UI
        sourceKeys = 1,  // keys, typed values and taps
        sourceMidi = 2   // MIDI and linked updates
    };

    // Memo entries of convertValue.
    enum ConversionKind : unsigned
    {
        conversionConstrain = 0, // plain -> snapped and clamped plain (the DSP value)
        conversionIdentity = 1,
        conversionNormalise = 2 // plain -> normalised
    };

    // idText is the decimal index; throws std::out_of_range for anything but 0..68.
    QRBAudioParameter(const juce::String& idText, int versionHint, const juce::String& name, float tableDefaultPlain,
                      float startPlain);
    ~QRBAudioParameter() override;

    unsigned getIndex() const noexcept { return index; }
    const QRBParameterSpec& getSpec() const noexcept { return spec; }

    // juce::AudioProcessorParameter
    float getValue() const override;
    // Ignored while disabled or linked (inactive) and for NaN; other values are held to 0..1.
    // Notifies nobody: callers that inform the host call sendValueChangedMessageToListeners.
    void setValue(float normalised) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText(float normalised, int maximumLength) const override;
    // The text's leading number, held to the range; text that is not a number reads 0, and a
    // NaN leaves the value where it is.
    float getValueForText(const juce::String& text) const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;

    // QRBAudioParameterUI
    bool pollValueChange(float& currentNormalised, float& previousNormalised) override;
    float getNormalisedValue() const override { return getValue(); }

    // QRBMetaParameter
    void setValueInGesture(float normalised, bool notify) override;
    void applyLinkedUpdate(unsigned driverIndex) override;

    // Memoised conversion of a plain value (see ConversionKind).
    float convertValue(float plain, unsigned kind) const;

    // Stores the snapped, clamped plain value of a normalised value and sets the changed flag;
    // returns the previous plain value. Ignores enabled and active flags.
    float storeValue(float normalised);

    float getPlainValue() const noexcept { return currentValue.load(std::memory_order_acquire); }
    float getPreviousPlainValue() const noexcept { return previousValue.load(std::memory_order_acquire); }
    // Audio thread, for momentary parameters: the previous value becomes the current one; returns
    // what it was.
    float takePreviousPlainValue() noexcept
    {
        return previousValue.exchange(getPlainValue(), std::memory_order_acq_rel);
    }

    // Gestures, message thread. One host gesture spans however many sources are open.
    void beginGesture(int source);
    void endGesture(int source);
    bool isInGesture() const;
    int getGestureCount(int source) const;

    // Plain values that typed entry and MIDI may set.
    bool isValueAllowed(float plain) const;

    // The value text without spaces, followed directly by its unit.
    juce::String getTextWithUnit(float plain) const;

    // Message thread, when the favourite preset changes.
    void setDefaultPlainValue(float plain) noexcept { defaultValue.exchange(plain, std::memory_order_acq_rel); }
    float getDefaultPlainValue() const noexcept { return defaultValue.load(std::memory_order_acquire); }
    float getTableDefault() const noexcept { return tableDefault; }

    // Cleared while the channel layout forces the value; every full preparation sets it again
    // before applying its layout. Preparation only, audio stopped.
    bool isEnabled() const noexcept { return enabled.load(std::memory_order_acquire); }
    void disable() noexcept { enabled.exchange(false, std::memory_order_acq_rel); }
    void enable() noexcept { enabled.exchange(true, std::memory_order_acq_rel); }
    bool isEnabledAndActive() const noexcept { return isEnabled() && isActive(); }

    // Filled while the audio thread is stopped (preparation).
    void clearExcludedValues() { excludedValues.clear(); }
    void addExcludedValue(float plain) { excludedValues.insert(plain); }

    // Steps that popups and keys skip and that the host text shows in brackets (by rounded plain
    // value). Starts as the record's list.
    const std::vector<bool>& getDisabledSteps() const noexcept { return disabledSteps; }
    bool hasDisabledSteps() const noexcept { return !disabledSteps.empty(); }
    void setDisabledSteps(std::vector<bool> steps) { disabledSteps = std::move(steps); }

    // Raised on the audio thread for a MIDI-driven change, taken on the message thread.
    void markMidiChanged() noexcept { midiChanged.exchange(true, std::memory_order_acq_rel); }
    bool takeMidiChanged() noexcept { return midiChanged.exchange(false, std::memory_order_acq_rel); }

private:
    struct MemoEntry
    {
        float input;
        float result;
    };

    static std::uint64_t packMemo(MemoEntry e) noexcept;
    static MemoEntry unpackMemo(std::uint64_t bits) noexcept;
    float computeConversion(float plain, unsigned kind) const;
    bool isDisabledStep(float plain) const;
    float linkedValueFor(const QRBMetaParameter& driver) const;

    const unsigned index;
    const QRBParameterSpec& spec;
    const float tableDefault;
    const int stepCount;
    const bool automatable;

    std::map<int, int> gestureCounts{{sourceMouse, 0}, {sourceKeys, 0}, {sourceMidi, 0}};
    std::vector<bool> disabledSteps;
    std::unordered_set<float> excludedValues;

    std::atomic<float> defaultValue;
    std::atomic<bool> enabled{true};
    std::atomic<float> currentValue;
    std::atomic<float> previousValue;
    std::atomic<float> pollPreviousValue;
    std::atomic<bool> changed{false};
    std::atomic<bool> midiChanged{false};
    // Each entry's input and result travel together in one word.
    mutable std::array<std::atomic<std::uint64_t>, 3> memo;
};

// Ends a gesture of its source when it goes out of scope, also when an exception passes:
//     parameter.beginGesture (source);
//     QRBGestureScope scope { parameter, source };
class QRBGestureScope
{
public:
    QRBGestureScope(QRBAudioParameter& p, int gestureSource) noexcept : parameter(p), source(gestureSource) {}
    ~QRBGestureScope() { parameter.endGesture(source); }

    QRBGestureScope(const QRBGestureScope&) = delete;
    QRBGestureScope& operator=(const QRBGestureScope&) = delete;

private:
    QRBAudioParameter& parameter;
    int source;
};
