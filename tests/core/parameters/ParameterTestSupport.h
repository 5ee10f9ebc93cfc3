#pragma once

#include "core/parameters/QRBAudioParameter.h"
#include "core/parameters/QRBParameterLinks.h"
#include "product/engine/LRK0047ParameterIds.h"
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
            pointers.push_back(owned.back().get());
        }
        wireParameterLinks(pointers);
    }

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
    void parameterGestureChanged(int, bool starting) override { gestures += starting ? "B" : "E"; }

    std::vector<float> values;
    std::string gestures;
};

// Parameter indices by name.
using namespace LRK0047ParameterIds;
} // namespace lrk::test
