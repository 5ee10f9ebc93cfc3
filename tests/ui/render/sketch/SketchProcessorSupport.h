/*
 * Supplies a processor whose parameters come from the product's table, with access by index and in
 * plain units.
 */
#pragma once

#include "core/parameters/QRBAudioParameter.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Params.h"
#include "tests/ui/render/RenderTestSupport.h"

namespace lrk::test
{
// A processor with the 69 real parameters, each at its table default.
class ParameterProcessor : public NullProcessor
{
public:
    ParameterProcessor()
    {
        for (unsigned i = 0; i < 69; ++i)
        {
            const QRBParameterSpec& spec = LRK0047Params::parameterSpec(i);
            // The processor takes ownership. Adding in table order makes each parameter's index
            // equal its id.
            addParameter(new QRBAudioParameter(juce::String(i), 0, spec.name, spec.defaultValue, spec.defaultValue));
        }
    }

    // The cast holds because only QRBAudioParameter objects are added; i must stay below 69.
    QRBAudioParameter& parameter(unsigned i)
    {
        return *static_cast<QRBAudioParameter*>(getParameters()[static_cast<int>(i)]);
    }

    void setPlain(unsigned i, float plain) { parameter(i).setValue(LRK0047Params::toNormalised(i, plain)); }
};
} // namespace lrk::test
