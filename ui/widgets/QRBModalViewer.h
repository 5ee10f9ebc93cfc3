#pragma once

#include "core/signals/QRBSignals.h"
#include "ui/render/QRBComponent.h"
#include "ui/widgets/QRBTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A container that lets clicks through to its children without taking them itself.
class QRBMetaComponentWithBackground : public QRBMetaComponent
{
public:
    QRBMetaComponentWithBackground();
    ~QRBMetaComponentWithBackground() override;
};

// The layer over the editor that shows one modal page at a time on a half-transparent background,
// optionally with a dismiss button; Escape then asks for dismissal. A replaced page is released on
// a later message-loop turn, so a page may close itself from its own handler. Message thread.
class QRBModalViewer : public QRBMetaComponentWithBackground, private juce::AsyncUpdater, public QRBSignals::Trackable
{
public:
    struct ModalSettings
    {
        bool showDismiss = false;
        std::map<int32_t, juce::var> values;

        // The value's text form (UTF-8), or nothing when the key is not there.
        std::optional<std::string> getString(int32_t key) const;
    };

    class Painter;

    QRBModalViewer();
    ~QRBModalViewer() override;

    // Replaces the page; the settings stay, and with showDismiss the button lies above the page.
    void showComponent(std::shared_ptr<juce::Component> component);
    // Shows or hides the dismiss button (on top of the page) in either order with showComponent.
    void setSettings(const ModalSettings& newSettings);
    // Removes the page (released later) and the button, and resets the settings.
    void clear();

    const ModalSettings& getSettings() const { return settings; }
    const std::shared_ptr<juce::Component>& getContent() const { return content; }
    std::size_t releasedCount() const { return releasedContents.size(); }

    bool keyPressed(const juce::KeyPress& key) override;
    // The page fills the viewer.
    void resized() override;

    QRBSignals::Signal<void()> dismissed;

    // The editor places it.
    const std::shared_ptr<QRBTextButton> dismissButton;
    const std::shared_ptr<Painter> painter;

private:
    void handleAsyncUpdate() override;
    void releaseContent();
    void placeDismissButton();

    ModalSettings settings;
    std::shared_ptr<juce::Component> content;
    std::vector<std::shared_ptr<juce::Component>> releasedContents;
};

// Fills the viewer with its palette colour 0x3000002 at `alpha` opacity, whatever that colour's own.
class QRBModalViewer::Painter : public QRBSkiaComponent::PainterBase
{
public:
    explicit Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold);
    void paint(SkCanvas* canvas) override;

    std::atomic<float> alpha{0.5f};

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
};
