#pragma once

#include "core/processor/QRBAudioSettings.h"
#include "ui/render/sketch/LRK0047QRBSketch.h"
#include "ui/render/sketch/LRKSketchTypes.h"
#include "ui/render/sketch/QRBHostStateTracker.h"
#include "ui/render/sketch/QRBSketchRenderContext.h"
#include "ui/render/sketch/QRBSketchSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class MeterMessaging;
struct QRBFrameQuad;
class QRBAudioParameter;

// Where the host wants the keyboard-focus ring drawn around its focused element, in its own
// coordinates (canvas units). Published as a whole; the editor's focus-ring painter reads it.
struct QRBSketchFocusRing
{
    int32_t id = -1;
    juce::Rectangle<float> rectangle;
    float cornerRadius = 0.0f;
    uint32_t colour = 0;                                            // ARGB
    std::array<float, 6> style{4.0f, 3.0f, 2.5f, 2.0f, 1.0f, 1.0f}; // the framework's, with a finer third value
    bool visible = false;

    bool operator==(const QRBSketchFocusRing&) const = default;
};

// The editor component that owns the product's visualisation: it builds the sketch for the audio
// settings the processor reports, feeds it the settings and the 69-parameter snapshot the editor
// writes, drives its render and composite passes and the meter delivery in the editor's GL frame,
// and turns the mouse edits its elements report into parameter changes inside UI gestures.
//
// Threads:
//   message thread: construction, the setting and snapshot writers, mouse, keys and focus;
//   GL render thread: setAudioSettings, updateHostState, pushSettings, deliverMeterData,
//                     renderSketch, compositeSketch, releaseGPUResources, removeAllMeterListeners.
// The sketch mutex serialises rebuilds against mouse, key and focus handling; the GL thread reads
// the sketch pointer without it (every rebuild runs on that thread).
class QRBSketchPublic : public juce::Component
{
public:
    // Builds a sketch for a layout, the audio settings and the meter hub (or none).
    using SketchFactory = std::function<std::unique_ptr<LRK0047QRBSketch>(
        QRBSketchAbstract::Layout, const QRBAudioSettings&, const std::shared_ptr<MeterMessaging>&)>;

    // Down-casts the processor's parameters 0..68 (a missing one stays null) and seeds the snapshot
    // with their values. gpuRendering: the sketch's GPU flag.
    QRBSketchPublic(juce::AudioProcessor& processor, bool gpuRendering);
    ~QRBSketchPublic() override;

    // GL thread. Rebuilds the sketch for new settings or a new hub; invalid settings drop it.
    void setAudioSettings(const QRBAudioSettings& settings, const std::weak_ptr<MeterMessaging>& hub);
    void updateHostState(QRBHostState state) { hostState.update(state); }
    // GL thread: every stored setting into the current sketch, changed flags untouched.
    void pushSettings();
    // GL thread, first in each frame: queued meter items to the listeners; exceptions swallowed.
    void deliverMeterData();
    // GL thread, each frame: pending settings, parameter snapshot, render pass. Builds the default
    // sketch (64 samples, 44.1 kHz, no hub) when there is none.
    void renderSketch(QRBSketchRenderContext& context);
    // GL thread, right after renderSketch: the layers below and above the direct pass, one glide
    // frame, the focus ring.
    void compositeSketch(QRBSketchRenderContext& context);
    // compositeSketch for a frame drawn from a list of quads, GL thread, right after renderSketch:
    // renders the dirty layers, appends the quads of the layers below the direct pass, a place
    // holder for it (drawDirect) and the quads of the layers above, then steps the glide and places
    // the focus ring, as compositeSketch does.
    void collectSketchQuads(std::vector<QRBFrameQuad>& quads);
    void drawDirect(QRBSketchRenderContext& context);
    // GL thread, after collectSketchQuads: an element's layer is still to be rendered, or the
    // shown parameter values are still gliding; the next frame may look different.
    bool isMoving() const;

    // Message thread: true when a setting, a parameter, the mouse, a key or the focus reached the
    // sketch since the last call: the next frame may look different.
    bool takeInputs() { return inputs.exchange(0, std::memory_order_acq_rel) != 0; }
    // GL thread with the context current, when it closes.
    void releaseGPUResources();
    void removeAllMeterListeners();
    // GL thread: the next frame renews every layer (a new GL context).
    void forgetPixelScale();
    // GL thread (queued by the processor): every element restarted, then pushSettings.
    void resetSketch();
    // GL thread (queued by the processor when playback starts).
    void playbackStarted();

    // Message thread: the editor's settings, each with its changed byte.
    void setAdvancedPaneOpen(bool open);
    void setLanguage(int32_t languageId);
    void setDarkMode(int32_t mode); // 0 off, 1 on ("Auto" resolved by the editor)
    void setMeteringEnabled(bool enabled);
    // The focus-ring id of the editor's focused component (-1: none of its controls).
    void setFocusedControl(int32_t focusRingId);
    void setMidiLearnActive(bool active);
    // Message thread: a parameter's new normalised value and the one before it; raises the
    // snapshot-changed flag when the pair differs from the slot's. Throws std::out_of_range above 68.
    void updateParameterValue(int32_t index, float normalised, float previous);
    // Message thread: the components the sketch gets on every rebuild.
    void addSketchControl(std::shared_ptr<juce::Component> component);
    // Message thread: what builds every later sketch (default: the product's).
    void setSketchFactory(SketchFactory factory);

    // Message thread, under the sketch mutex: the editor's file-drop delegate. False, and nothing
    // dropped, while there is no sketch.
    bool isInterestedInFileDrag(const juce::StringArray& files);
    void filesDropped(const juce::StringArray& files, int x, int y);

    // Message thread, under the sketch mutex: the sketch's answer for an event in this component's
    // coordinates; applies the values and gestures it reports. False with no sketch or when no
    // element used the event.
    bool handleMouse(int32_t action, const LRKSketchMouseEvent& event);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    // Any thread: the ring as last placed (hidden without focus or a focused element).
    std::shared_ptr<const QRBSketchFocusRing> getFocusRing() const { return focusRing.load(std::memory_order_acquire); }

    // GL thread (and tests): the current sketch, or null.
    LRK0047QRBSketch* getSketch() const { return sketch.get(); }
    QRBSketchSnapshot& getSnapshot() { return snapshot; }
    const QRBAudioSettings& getAudioSettings() const { return audioSettings; }
    const std::shared_ptr<MeterMessaging>& getMeterHub() const { return meterHub; }
    const QRBHostStateTracker& getHostStateTracker() const { return hostState; }

    static bool sameSettings(const QRBAudioSettings& a, const QRBAudioSettings& b);

private:
    template <typename T>
    struct PendingSetting
    {
        std::atomic<T> value{};
        std::atomic<uint8_t> changed{0};
    };

    std::unique_ptr<LRK0047QRBSketch> makeSketch(const QRBAudioSettings& settings,
                                                 const std::shared_ptr<MeterMessaging>& hub);
    void buildSketch(const QRBAudioSettings& settings, const std::shared_ptr<MeterMessaging>& hub);
    void dropSketch();
    void afterBuild();
    void placeFocusRing();
    void publishFocusRing(const QRBSketchFocusRing& ring);
    LRKSketchMouseEvent toSketchEvent(const juce::MouseEvent& event) const;
    void passToParent(const juce::MouseEvent& event, void (juce::Component::*handler)(const juce::MouseEvent&));

    juce::AudioProcessor& processor;
    const uint8_t gpuFlag;
    std::atomic<uint8_t> hasFocus{0};
    uint8_t sketchRebuilt = 0;
    uint8_t builtFromSettings = 0; // the sketch was built for audioSettings and meterHub
    QRBAudioSettings audioSettings;
    std::array<QRBAudioParameter*, 69> parameters{};
    QRBHostStateTracker hostState;
    std::unique_ptr<LRK0047QRBSketch> sketch;
    std::recursive_mutex sketchMutex;
    std::shared_ptr<MeterMessaging> meterHub;
    QRBSketchSnapshot snapshot;
    std::atomic<uint8_t> snapshotChanged{0};
    std::atomic<uint8_t> inputs{0};                            // message thread: see takeInputs
    std::vector<std::shared_ptr<juce::Component>> controlList; // message thread; copied under the mutex
    PendingSetting<uint8_t> advancedPaneOpen;
    PendingSetting<int32_t> language;
    PendingSetting<int32_t> darkMode;
    PendingSetting<uint8_t> meteringEnabled;
    PendingSetting<int32_t> focusedControl;
    PendingSetting<uint8_t> midiLearnActive;
    SketchFactory sketchFactory; // under the sketch mutex
    std::vector<QRBSketchValueEdit> valueEdits;
    std::vector<QRBSketchGestureEdit> gestureEdits;
    std::atomic<std::shared_ptr<const QRBSketchFocusRing>> focusRing;
};
