#include "core/processor/QRBEngineFactory.h"

#include "product/engine/LRK0047DSP.h"

LRKPublicDSP::EngineFactory makeEngineFactory()
{
    return [](uint32_t blockSize, double sampleRate, uint32_t inputs, uint32_t outputs, uint32_t auxiliaries,
              uint32_t divisor) -> std::shared_ptr<LRKAbstractDSP> {
        return std::make_shared<LRK0047DSP>(blockSize, sampleRate, inputs, outputs, auxiliaries, divisor);
    };
}
