/*
 * Small helpers without state of their own: the operating system as family and version, the pixel
 * scale of a component, keyboard focus handed back to the plug-in editor, and checked or plain
 * access to painter values. Those that ask the desktop or system gather the inputs and leave the
 * arithmetic to a function of plain numbers.
 */
#include "ui/render/QRBHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <stdexcept>

QRBOsVersionPair makeOsVersionPair(int32_t juceOperatingSystemType)
{
    // The high byte is the family and the low byte the version: 0x1234 splits into 0x1200 and
    // 0x34.
    return {juceOperatingSystemType & 0xFF00, juceOperatingSystemType & 0xFF};
}

QRBOsVersionPair osVersionPairFor(int32_t juceOperatingSystemType)
{
    QRBOsVersionPair pair = makeOsVersionPair(juceOperatingSystemType);
    // A version below 7 on macOS, or of 0 on Windows, is reported as 0xFF; other families keep
    // theirs.
    if (pair.family == juce::SystemStats::MacOSX && pair.version < 7)
        pair.version = 0xFF;
    if (pair.family == juce::SystemStats::Windows && pair.version == 0)
        pair.version = 0xFF;
    return pair;
}

QRBOsVersionPair getOsVersionPair()
{
    return osVersionPairFor(static_cast<int32_t>(juce::SystemStats::getOperatingSystemType()));
}

float pixelScaleForWidth(float widthInTopLevel, int componentWidth, double displayScale)
{
    if (componentWidth <= 0)
        return 0.0f;
    // Rounding up before the division makes the scale times the component's width a whole number
    // of pixels: 100.3 units at display scale 1.5 give 151 pixels, and over a width of 100 a scale
    // of 1.51.
    return static_cast<float>(std::ceil(static_cast<double>(widthInTopLevel) * displayScale) /
                              static_cast<double>(componentWidth));
}

float getComponentPixelScale(const juce::Component* component)
{
    if (component == nullptr)
        return 0.0f;

    const juce::Component* parent = component->getParentComponent();
    // A component that is not itself a desktop window is judged by its parent's peer; with no peer
    // the scale is 0.
    const juce::ComponentPeer* peer =
        component->isOnDesktop() ? component->getPeer() : (parent != nullptr ? parent->getPeer() : nullptr);
    if (peer == nullptr)
        return 0.0f;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(component->getScreenBounds());
    if (display == nullptr)
        return 0.0f;

    const juce::Component* top = component->getTopLevelComponent();
    // Measured in the top-level component's coordinates, so transforms on the way up count towards
    // the scale.
    const float widthInTopLevel = top->getLocalArea(component, component->getLocalBounds().toFloat()).getWidth();
    return pixelScaleForWidth(widthInTopLevel, component->getWidth(), display->scale);
}

void returnKeyboardFocusToEditor(juce::Component* component)
{
    juce::AudioProcessorEditor* editor = nullptr;
    // The search starts at the component itself, so passing the editor works too.
    for (juce::Component* c = component; c != nullptr && editor == nullptr; c = c->getParentComponent())
        editor = dynamic_cast<juce::AudioProcessorEditor*>(c);
    if (editor == nullptr)
        return;

    // If the editor cannot take focus, whichever component has it gives it up instead.
    if (editor->getWantsKeyboardFocus() && editor->isEnabled())
        editor->grabKeyboardFocus();
    else if (juce::Component* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}

float painterLayerAlpha(const std::vector<QRBSkiaComponent::PainterBase::Layer>& layers, uint32_t index)
{
    // Tested here because operator[] does no range check.
    if (index >= layers.size())
        throw std::out_of_range("invalid vector subscript");
    return layers[index].level.load(std::memory_order_acquire);
}

void setByte(uint8_t* target, uint8_t value) { *target = value; }
