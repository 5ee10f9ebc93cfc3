#pragma once

#include "platform/skia/core/SkImageFilter.h"
#include "platform/skia/core/SkMatrix.h"
#include "ui/render/text/QRBTextRun.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <vector>

class SkCanvas;

// A drop shadow under text.
struct QRBShadowStyle
{
    uint32_t colour = 0x2B000000; // ARGB
    float dx = 0.0f;
    float dy = 0.0f;
    float blurRadius = 1.0f;

    sk_sp<SkImageFilter> makeImageFilter() const;

    friend bool operator==(const QRBShadowStyle&, const QRBShadowStyle&) = default;
};

// One line of shaped runs (value, label and button texts), built from a juce::AttributedString and
// fitted into a rectangle with a scale, an opacity and an optional drop shadow.
//
// Threads: the owner builds it on the message thread (setText) and hands it to its painter only
// after setText has returned; the painter draws it on the render thread. `ready` is false while
// setText runs, and draw does nothing then.
class QRBRichText
{
public:
    QRBRichText();
    QRBRichText(const QRBRichText& other);
    QRBRichText& operator=(const QRBRichText& other);

    // One run per attribute of text, in order: the attribute's characters, the font id of its font's
    // family (fontIdForFamily), size = font height - 3, fill = its colour, centred; each run starts
    // where the previous one ends. Runs whose text and font are unchanged keep their shaping.
    void setText(const juce::AttributedString& text, int32_t justificationIn);

    // The union of the runs' cap-height boxes (empty ones skipped); {0, 0, 0, 0} without runs.
    juce::Rectangle<float> getBounds() const;

    // Scales by scale and centres getBounds vertically in area; horizontally justification 3 puts
    // the left edges together, 4 the right edges, any other value centres.
    SkMatrix getFitTransform(juce::Rectangle<float> area, float scale) const;

    // Nothing until ready. Draws every run through getFitTransform, inside one layer when opacity is
    // below 1 (its alpha in 8 bits) or the shadow is on (the layer's drop shadow is shadowStyle).
    void draw(SkCanvas* canvas, juce::Rectangle<float> area, float scale) const;

    const std::vector<QRBTextRun>& getRuns() const { return runs; }

    std::atomic<uint8_t> ready{0};
    float opacity = 1.0f;
    QRBShadowStyle shadowStyle;
    uint8_t shadowOn = 0;
    uint8_t typedEntry = 0;
    int32_t justification = 0;

private:
    std::vector<QRBTextRun> runs;
};
