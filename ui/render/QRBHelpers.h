#pragma once

#include "ui/render/QRBSkiaComponent.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

// e^x in single precision by its power series, usable in constant expressions: terms are added
// until one adds less than 2^-23; a negative x is reduced by exp(x) = exp(x + 1) / e.
constexpr float constExp(float x)
{
    constexpr float e = 2.71828182845904523536f;
    if (x < 0.0f)
        return constExp(x + 1.0f) / e;

    float sum = 1.0f;
    float term = 1.0f;
    for (int n = 1; n < 100; ++n)
    {
        term *= x / static_cast<float>(n);
        sum += term;
        if (term < 1.0f / 8388608.0f)
            break;
    }
    return sum;
}

// Operating-system family and version code from juce's operating-system type value: family =
// bits 8 to 15 (0x100 macOS, 0x200 Windows, 0x400 Linux, as juce numbers them), version = bits 0 to 7.
struct QRBOsVersionPair
{
    int32_t family;
    int32_t version;

    bool operator==(const QRBOsVersionPair&) const = default;
};

// The pair without adjustments.
QRBOsVersionPair makeOsVersionPair(int32_t juceOperatingSystemType);

// The pair with adjustments: a macOS version below 7 and a Windows type without a version report
// version 0xFF.
QRBOsVersionPair osVersionPairFor(int32_t juceOperatingSystemType);

// osVersionPairFor the running system. Linux reports {0x400, 0}: juce's Linux family, which has no
// version.
QRBOsVersionPair getOsVersionPair();

// Message thread. Physical pixels per logical pixel of the component: the scale of the display that
// holds it times its ancestors' transforms, as ceil(width in top-level pixels x display scale) / width.
// 0 for a null component, one with no native window or display, or one of zero width.
float getComponentPixelScale(const juce::Component* component);

// The pixel-scale formula alone: widthInTopLevel is the component's width carried through its
// ancestors' transforms, componentWidth its own width.
float pixelScaleForWidth(float widthInTopLevel, int componentWidth, double displayScale);

// Message thread. Gives the keyboard focus back to the juce::AudioProcessorEditor around component:
// the editor takes it when it wants focus and is enabled, otherwise the focused component gives its
// focus away. Nothing happens outside an editor.
void returnKeyboardFocusToEditor(juce::Component* component);

// The level of a painter's layer; throws std::out_of_range at or beyond the number of layers.
float painterLayerAlpha(const std::vector<QRBSkiaComponent::PainterBase::Layer>& layers, uint32_t index);

// For callbacks that set a flag.
void setByte(uint8_t* target, uint8_t value);

namespace QRBHelpers
{
// A one-shot deferred call on the message thread: startTimer(ms) runs the callable once after the
// delay; a restart before then postpones it.
class AsyncFunction : public juce::Timer
{
public:
    explicit AsyncFunction(std::function<void()> function) : callable(std::move(function)) {}
    ~AsyncFunction() override { stopTimer(); }

    void timerCallback() override
    {
        stopTimer();
        if (callable)
            callable();
    }

private:
    std::function<void()> callable;
};
} // namespace QRBHelpers
