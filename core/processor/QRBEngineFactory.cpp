#include "core/processor/QRBEngineFactory.h"

#include "product/engine/LRK0047DSP.h"
#include "product/engine/LRK0047ParameterIds.h"

// The DSP host sits below the product layer and names the parameters it acts on itself; they
// must be the product's.
static_assert(LRKPublicDSP::bypassParameter == LRK0047ParameterIds::MasterOnOff);
static_assert(LRKPublicDSP::inputModeAParameter == LRK0047ParameterIds::AInputMode);
static_assert(LRKPublicDSP::inputModeBParameter == LRK0047ParameterIds::BInputMode);
static_assert(LRKPublicDSP::hqParameter == LRK0047ParameterIds::HQMode);

LRKPublicDSP::EngineFactory makeEngineFactory()
{
    return [](uint32_t blockSize, double sampleRate, uint32_t inputs, uint32_t outputs, uint32_t auxiliaries,
              uint32_t divisor) -> std::shared_ptr<LRKAbstractDSP> {
        return std::make_shared<LRK0047DSP>(blockSize, sampleRate, inputs, outputs, auxiliaries, divisor);
    };
}
