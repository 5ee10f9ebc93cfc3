#pragma once

#include "core/processor/QRBAudioSettings.h"
#include "dsp/delay/LRKMirroredRingBuffer.h"
#include "dsp/meters/MeterData.h"
#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkSurface.h"
#include "records/LRKChecked.h"
#include "ui/render/sketch/LRKSketch.h"
#include "vector/LRKArray.h"

#include <cstdint>

// The envelope followers of a delay view over one frame's samples (already squared, i.e. powers).
struct LRK0047DelayEnvelopes
{
    float fast = 0.0f;    // power: quick rise, 300 ms fall
    float release = 0.0f; // power: 300 ms both ways

    // attack and release: per-sample coefficients.
    void follow(const float* powers, uint32_t count, float attack, float release);
};

// The delay-line view (elements DelayVizA and DelayVizB): a glowing ring at the delay time the line
// uses at the moment (glides included), sized by the loudness of the line's output. It draws from
// the engine's meter items of its element and takes its height from its timing diagram's marker.
// GL render thread: the listeners run in the host's meter delivery, update in the render pass.
class LRK0047DelayViz : public LRKSketch
{
public:
    // Six values of the last render.
    struct Shown
    {
        float x = 0.0f, innerSize = 0.0f, outerSize = 0.0f, opacity = 0.0f, markerX = 0.0f, markerY = 0.0f;
        bool operator==(const Shown&) const = default;
    };

    // Allocates the history (at least 1/30 s, in whole blocks) and the scratch array.
    LRK0047DelayViz(int32_t id, const QRBAudioSettings& settings);

    // Meter listener (sub-index 0): shortest division, beat and current delay time, in ms.
    void onDelayInfo(const MeterData& item);
    // Meter listener (sub-index 1): the line's output block; the oldest history makes room.
    void onOutputBlock(const MeterData& item);

    // The x of a delay time in ms: one beat's span from the shortest division is laid onto the
    // 125..1000 scale of the time sliders, continued straight below it. Element units.
    float delayTimeToX(float timeMs) const;

    void update(float frameTimeSeconds) override;
    void draw(SkCanvas& canvas) override;
    void reset() override;
    void releaseLayer() override;
    bool drawsNothing() const override { return !shown.isValid() || shown.get().opacity == 0.0f; }

    // Whether a delay-information item with a usable time scale has arrived.
    bool hasDelayInfo() const { return delayInfoValid != 0; }

    const QRBAudioSettings settings;
    uint8_t newData = 0;
    LRKChecked<Shown> shown;
    SkPoint marker{0.0f, 0.0f}; // from the timing diagram, element units
    float shortestDivisionMs = 0.0f, beatMs = 0.0f, currentTimeMs = 0.0f;
    uint8_t delayInfoValid = 0;
    LRKMirroredRingBuffer<float> history;
    LRKArray<float> scratch;
    LRK0047DelayEnvelopes envelopes;
    float innerPosition = 0.0f, outerPosition = 0.0f;
    float reference = 0.0f;

    struct Offscreen
    {
        sk_sp<SkSurface> surface;
        LRKArray<unsigned char> pixels;
    } offscreen;

private:
    // Takes up to one frame of samples out of the history into the level positions.
    void measure(float frameTimeSeconds);
    bool makeOffscreen(SkCanvas& layerCanvas);
};
