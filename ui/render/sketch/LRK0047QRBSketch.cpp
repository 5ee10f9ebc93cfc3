/*
 * Assembles the product's picture from separate elements and keeps them current. The constructor
 * creates the elements, sorts them by layer key and subscribes them to the meter hub, so audio
 * measurements reach them without passing through this class again. Parameter changes take the
 * other path: parametersChanged feeds them to the timing diagrams, whose computed marker positions
 * are then handed to the delay views. The filter band is set straight from the parameter values.
 */
#include "ui/render/sketch/LRK0047QRBSketch.h"

#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Layout.h"

#include <algorithm>

namespace ids = LRK0047ParameterIds;

LRK0047QRBSketch::LRK0047QRBSketch(Layout layoutIn, const QRBAudioSettings& settings,
                                   const std::shared_ptr<MeterMessaging>& hub)
    : QRBSketchAbstract(layoutIn), delayVizA(std::make_shared<LRK0047DelayViz>(DelayVizA, settings)),
      delayVizB(std::make_shared<LRK0047DelayViz>(DelayVizB, settings)),
      delayTimingA(std::make_shared<LRK0047DelayTimingSketch>(DelayTimingA)),
      delayTimingB(std::make_shared<LRK0047DelayTimingSketch>(DelayTimingB)),
      outputMeterA(std::make_shared<LRKLevelMeter>(AOutputMeter, LRKSketchOptions{})),
      outputMeterB(std::make_shared<LRKLevelMeter>(BOutputMeter, LRKSketchOptions{})),
      readout(std::make_shared<LRK0047DelayNumericMeter>()), filterBand(std::make_shared<LRK0047FilterSketch>())
{
    // Insertion order decides the drawing order among equal layer keys. The filter band comes last
    // here, yet its key of -1000 sorts it ahead of elements whose key is still the default 0.
    for (const std::shared_ptr<LRKSketch>& element : std::initializer_list<std::shared_ptr<LRKSketch>>{
             delayVizA, delayVizB, delayTimingA, delayTimingB, outputMeterA, outputMeterB, readout, filterBand})
        insertElement(element);

    // Both meters take the colours of the AOutputMeter element, opaque, and a translucent red peak.
    const QRBElementSpec& meterRecord = LRK0047Params::visualElement(AOutputMeter);
    for (LRKLevelMeter* meter : {outputMeterA.get(), outputMeterB.get()})
    {
        // Equal low and high colours make the bar's base colour independent of its fill, so just
        // the peak amount can change it.
        meter->lightColours.low = meter->lightColours.high = withAlpha(meterRecord.colour, 1.0f);
        meter->darkColours.low = meter->darkColours.high = withAlpha(meterRecord.colourDark, 1.0f);
        meter->lightColours.peak = meter->darkColours.peak = {1.0f, 0.0f, 0.0f, 0.5f};
    }

    drawList.reserve(elements.size());

    if (hub == nullptr)
        return;
    // Each listener holds its element: the hub keeps it alive until the host removes all listeners.
    const auto blockSize = static_cast<uint32_t>(std::max(settings.engineBlockSize, 0));
    // The clamp above stops a negative block size from wrapping to a huge unsigned count. The
    // lambdas capture the view by value because the loop's reference ends with the loop.
    for (const auto& view : {delayVizA, delayVizB})
    {
        hub->addListenerForIndex(
            static_cast<uint32_t>(view->id), [view](const MeterData& item) { view->onDelayInfo(item); }, 3);
        hub->addListener(
            static_cast<uint32_t>(view->id), 1, [view](const MeterData& item) { view->onOutputBlock(item); },
            blockSize);
    }
    hub->addMemberListener(static_cast<uint32_t>(AOutputMeter), &LRKLevelMeter::onMeterData, outputMeterA, blockSize);
    hub->addMemberListener(static_cast<uint32_t>(BOutputMeter), &LRKLevelMeter::onMeterData, outputMeterB, blockSize);
    hub->addListenerIndexZero([element = readout](const MeterData& item) { element->onMeterData(item); }, 2);
}

LRK0047QRBSketch::~LRK0047QRBSketch() = default;

// The key is read at insertion, so set layerKey before the call; a later change does not move the
// element by itself.
void LRK0047QRBSketch::insertElement(std::shared_ptr<LRKSketch> element)
{
    elements.push_back(std::move(element));
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a->layerKey < b->layerKey; });
}

void LRK0047QRBSketch::parametersChanged(float)
{
    bool changedA = false;
    bool changedB = false;
    for (uint32_t i = 0; i < parameterCount; ++i)
    {
        if (targetChanged[i] == 0 && shownChanged[i] == 0)
            continue;
        const float v = LRK0047Params::toNormalised(i, targetPlain[i]);
        // The compound assignment calls setParameter for each changed parameter. A
        // short-circuiting || would stop passing values on once one of them had reported a change.
        changedA |= delayTimingA->setParameter(static_cast<int32_t>(i), v);
        changedB |= delayTimingB->setParameter(static_cast<int32_t>(i), v);
    }

    // Line B's synced time follows line A.
    const float quantisedA = delayTimingA->updateTimes(changedA, 0.0f);
    // Line A has to be computed first because its result is an argument here, and a change to A
    // alone recomputes B as well.
    delayTimingB->updateTimes(changedA || changedB, quantisedA);

    // Read after both updates, so the views get positions that match this call's parameters.
    delayVizA->marker = delayTimingA->markerPosition();
    delayVizB->marker = delayTimingB->markerPosition();

    // From the shown values, so the band glides with the controls.
    if (shownChanged[ids::FilterAmount] != 0 || shownChanged[ids::FilterFreq] != 0)
        filterBand->setBand(shownPlain[ids::FilterAmount], shownPlain[ids::FilterFreq]);

    if (targetChanged[ids::MasterOnOff] != 0 || targetChanged[ids::FilterOnOff] != 0)
    {
        // Taken from the target values, so the dimming switches at once instead of gliding.
        // Writing the field marks nothing, hence the explicit dirty flag; setBand sets its own.
        filterBand->inactive = targetPlain[ids::MasterOnOff] == 0.0f || targetPlain[ids::FilterOnOff] == 0.0f ? 1 : 0;
        filterBand->dirty = 1;
    }
}
