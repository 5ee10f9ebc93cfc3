#pragma once

#include "core/processor/QRBAudioSettings.h"
#include "dsp/meters/MeterMessaging.h"
#include "ui/render/sketch/LRK0047DelayNumericMeter.h"
#include "ui/render/sketch/LRK0047DelayTimingSketch.h"
#include "ui/render/sketch/LRK0047DelayViz.h"
#include "ui/render/sketch/LRK0047FilterSketch.h"
#include "ui/render/sketch/LRKLevelMeter.h"
#include "ui/render/sketch/QRBSketchAbstract.h"

#include <memory>

// The product's sketch on the editor's canvas: the two delay-line views, the filter band, the two
// output meters, the two timing diagrams and the delay-time read-out, in that drawing order. It
// registers the elements' meter listeners on the engine's hub and turns each frame's parameter
// changes into element state. Built and driven on the GL render thread by the sketch host.
class LRK0047QRBSketch : public QRBSketchAbstract
{
public:
    // Without a hub no listener is registered (the host's default sketch).
    LRK0047QRBSketch(Layout layout, const QRBAudioSettings& settings, const std::shared_ptr<MeterMessaging>& hub);
    ~LRK0047QRBSketch() override;

    // Appends the element and stable-sorts the list by layer key.
    void insertElement(std::shared_ptr<LRKSketch> element);

    void parametersChanged(float frameTimeSeconds) override;

    const std::shared_ptr<LRK0047DelayViz> delayVizA;
    const std::shared_ptr<LRK0047DelayViz> delayVizB;
    const std::shared_ptr<LRK0047DelayTimingSketch> delayTimingA;
    const std::shared_ptr<LRK0047DelayTimingSketch> delayTimingB;
    const std::shared_ptr<LRKLevelMeter> outputMeterA;
    const std::shared_ptr<LRKLevelMeter> outputMeterB;
    const std::shared_ptr<LRK0047DelayNumericMeter> readout;
    const std::shared_ptr<LRK0047FilterSketch> filterBand;
};
