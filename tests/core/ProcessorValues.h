#pragma once

#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#include "product/tables/LRK0047Params.h"

#include <vector>

namespace lrk::test
{
// Sets parameter i to a plain value as the host would, listeners told, no gesture.
inline void setPlainValue(QRBAudioProcessor& processor, int i, float plainValue)
{
    auto& parameter = processor.getParameterByIndex(i);
    const float normalised = LRK0047Params::toNormalised(static_cast<unsigned>(i), plainValue);
    parameter.setValue(normalised);
    parameter.sendValueChangedMessageToListeners(normalised);
}

// The plain values of all parameters, in index order.
inline std::vector<float> allPlainValues(QRBAudioProcessor& processor)
{
    std::vector<float> values;
    for (int i = 0; i < QRBAudioProcessor::parameterCount; ++i)
        values.push_back(processor.getParameterByIndex(i).getPlainValue());
    return values;
}
} // namespace lrk::test
