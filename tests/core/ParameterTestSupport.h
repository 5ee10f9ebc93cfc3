/*
 * Builds a bare set of linked parameters for tests that need no processor, and records what a host
 * would hear from them. ParameterSet owns the objects and keeps a parallel list of raw pointers
 * for the linking call, while HostRecorder can be attached to one parameter to collect its values
 * and gestures. The index names below address the same table positions that ParameterSet uses.
 */
#pragma once

#include "core/parameters/QRBAudioParameter.h"
#include "core/parameters/QRBParameterLinks.h"
#include "product/tables/LRK0047Params.h"

#include <memory>
#include <vector>

namespace lrk::test
{
// The 69 parameters as the processor builds them: table defaults, then the links.
struct ParameterSet
{
    ParameterSet()
    {
        for (unsigned j = 0; j < LRK0047Params::parameterCount; ++j)
        {
            const auto& spec = LRK0047Params::parameterSpec(j);
            owned.push_back(std::make_unique<QRBAudioParameter>(juce::String(j), spec.versionHint,
                                                                juce::String::fromUTF8(spec.name), spec.defaultValue,
                                                                spec.defaultValue));
            // The pointer targets the heap object, so it stays valid when owned grows and moves
            // its unique_ptr elements.
            pointers.push_back(owned.back().get());
        }
        // Runs after the loop because the links need the complete list.
        wireParameterLinks(pointers);
    }

    // at() throws std::out_of_range for an index past the table.
    QRBAudioParameter& operator[](unsigned i) { return *owned.at(i); }

    // Sets a plain value the way a control does (normalised through the law).
    void setPlain(unsigned i, float plain) { owned.at(i)->setValue(LRK0047Params::toNormalised(i, plain)); }

    std::vector<std::unique_ptr<QRBAudioParameter>> owned;
    std::vector<QRBAudioParameter*> pointers;
};

// Records what a JUCE host listener sees of one parameter.
struct HostRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float v) override { values.push_back(v); }
    // One letter per event in order of arrival, so a complete gesture reads "BE".
    void parameterGestureChanged(int, bool starting) override { gestures += starting ? "B" : "E"; }

    std::vector<float> values;
    std::string gestures;
};

// Unscoped on purpose of use: a name converts to the unsigned index that setPlain and operator[]
// take.
enum : unsigned
{
    MasterOnOff = 0,
    AOnOff = 1,
    ATime = 2,
    AQuantization = 3,
    PingPong = 4,
    BTime = 7,
    TempoBPM = 10,
    TempoMS = 11,
    TempoMultiplierDiscrete = 12,
    TempoMultiplierContinuous = 13,
    Feedback = 16,
    OutputGain = 17,
    Mix = 18,
    KillAll = 19,
    TapeAmount = 24,
    FilterAmount = 29,
    FilterFreq = 30,
    DryPan = 31,
    PanLinkAB = 32,
    AInputMode = 33,
    BInputMode = 34,
    APanner = 35,
    BPanner = 36,
    AOutputGain = 37,
    BOutputGain = 38,
    GlideTime = 42
};
} // namespace lrk::test
