#include "core/processor/QRBEngineFactory.h"

#include "core/processor/QRBDryEngine.h"

LRKPublicDSP::EngineFactory makeEngineFactory()
{
    return [] (uint32_t blockSize, double sampleRate, uint32_t inputs, uint32_t outputs, uint32_t auxiliaries, uint32_t divisor)
               -> std::shared_ptr<LRKAbstractDSP> {
        // The product engine replaces the dry stand-in here.
        return std::make_shared<QRBDryEngine> (blockSize, sampleRate, inputs, outputs, auxiliaries, divisor);
    };
}
