#pragma once

#include "core/signals/QRBSignals.h"
#include "platform/skia/gpu/GrDirectContext.h"
#include "ui/render/QRBSkiaComponent.h"
#include "ui/render/sketch/LRKSketch.h"
#include "ui/render/sketch/LRKSketchTypes.h"
#include "ui/render/sketch/QRBHostStateTracker.h"
#include "ui/render/sketch/QRBSketchRenderContext.h"
#include "ui/render/sketch/QRBSketchSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QuadCompositor;
struct QRBFrameQuad;

namespace juce
{
class AudioProcessor;
}

// Components the editor hands the sketch that are sketch controls derive from this, so the sketch
// can pick them out of the editor's control list.
class QRBSketchControlTag
{
public:
    virtual ~QRBSketchControlTag() = default;
};

// One parameter as the elements see it: the plain value and the flags of this frame.
struct QRBSketchParameterView
{
    const float* plain = nullptr;
    const uint8_t* changed = nullptr;
    const uint8_t* rose = nullptr;
    const uint8_t* fell = nullptr;
};

// The base of a sketch: drawable elements laid out on the editor's 902 x 340 canvas, each rendered
// into its own layer and composited as a textured quad on the GL render thread. It keeps the 69
// parameter values the elements are drawn from (target values and shown values that glide toward
// them for 100 ms), a once-per-second clock and the set of elements whose drawing failed, and
// routes mouse and key events to the element under the pointer or with the focus. The product
// subclass creates the elements and turns parameter changes into element state.
//
// GL render thread throughout, except handleMouse and the key operations (message thread, under the
// host's mutex); the advanced-pane byte and the focused element are atomics.
class QRBSketchAbstract : public QRBSignals::Trackable, public juce::KeyListener
{
public:
    struct Layout
    {
        int32_t width = 902;
        int32_t height = 340;
        uint8_t gpu = 0; // layers are GPU render targets (1) or raster surfaces uploaded to textures (0)
    };

    static constexpr uint32_t parameterCount = 69;
    static constexpr float frameTime = 1.0f / 60.0f; // handed to the elements whatever the real rate

    explicit QRBSketchAbstract(Layout layout);
    ~QRBSketchAbstract() override;

    QRBSketchAbstract(const QRBSketchAbstract&) = delete;
    QRBSketchAbstract& operator=(const QRBSketchAbstract&) = delete;

    // Keeps the components that are sketch controls.
    virtual void setSketchControls(const std::vector<std::shared_ptr<juce::Component>>& components);
    // Every frame, after the parameter model has been brought up to date.
    virtual void parametersChanged(float frameTimeSeconds) { (void)frameTimeSeconds; }
    virtual void endOfFrame(float frameTimeSeconds) { (void)frameTimeSeconds; }
    virtual void setHostState(const QRBHostState& state) { tempoChanged(state.tempoBpm); }
    virtual void tempoChanged(double tempoBpm) { (void)tempoBpm; }
    virtual void reset() { resetChildren(); }
    virtual void darkModeHook(int32_t mode) { (void)mode; }
    virtual void advancedPaneHook(bool open) { (void)open; }
    // The editor's focused component by its focus-ring id (-1 none) and its MIDI-learn mode.
    virtual void setFocusedControl(int32_t focusRingId) { focusedControl = focusRingId; }
    virtual void setMidiLearnActive(bool active) { midiLearnActive = active ? 1 : 0; }
    // Message thread, under the host's mutex: the editor's file drops (one file per drag). The
    // base takes none.
    virtual bool isInterestedInFileDrag(const juce::StringArray& files)
    {
        (void)files;
        return false;
    }
    virtual void filesDropped(juce::AudioProcessor& processor, const juce::StringArray& files, int x, int y)
    {
        (void)processor;
        (void)files;
        (void)x;
        (void)y;
    }

    // The parameter model of one frame. changed: the host's snapshot-changed flag. The first call
    // takes every value at once; later changes glide.
    void updateParameters(bool changed, QRBSketchSnapshot& snapshot);

    // The render pass: layers made or renewed, elements updated. Nothing happens unless the
    // context's GL context is current on the calling thread.
    void render(QRBSketchRenderContext& context, bool rebuilt);
    // Renders the dirty layers with keys in [low, high] and draws their quads into the viewport.
    void compositeLayers(int32_t low, int32_t high);
    // Elements that draw with GL directly (skipped on the first call).
    void drawDirect(QRBSketchRenderContext& context);

    // compositeLayers in two halves, for a frame drawn from a list of quads: the dirty layers of
    // every key are rendered first, then the quads of the layers with keys in [low, high] are
    // appended (each element's layer as compositeLayers would draw it), without drawing.
    void renderDirtyLayers();
    void collectLayerQuads(int32_t low, int32_t high, std::vector<QRBFrameQuad>& quads);
    // True when a composited element is still dirty (a rendering its cost estimate put off).
    bool hasDirtyLayers() const;
    // One frame of the glide (the host calls it after compositing).
    void advanceRedrawLayer() { redrawLayer.advanceFrame(); }

    // Message thread. Routes the event (canvas units) to the element under the mouse-down position;
    // values receives the parameter values the elements ask for, gestures the begins and ends they
    // imply. True when the event was used.
    bool handleMouse(int32_t action, const LRKSketchMouseEvent& event, std::vector<QRBSketchValueEdit>& values,
                     std::vector<QRBSketchGestureEdit>& gestures);

    void broadcastLanguage(int32_t languageId);
    void broadcastDarkMode(int32_t mode);
    void setMeteringEnabled(bool on);
    void setAdvancedPaneOpen(bool open);
    void resetChildren();
    // The one-second tick starts now (playback started).
    void restartSecondClock();
    // GL thread with the context current: every layer, the compositor and the GPU context go.
    void releaseGPUResources();
    // The next render rebuilds every layer (a new GL context).
    void forgetPixelScale() { pixelScale = 0.0f; }

    bool isElementHidden(const LRKSketch& element) const;
    // Sizes the layer for a rectangle in canvas units at the compositor's pixel scale and makes its
    // texture and surface. Nothing without a compositor.
    void wrapLayerTexture(LRKSketchLayer& layer, const QRBSpecRect& rectangle);

    // Keys, message thread: passed to the focused element.
    bool isForMe() const { return focusedElement.load(std::memory_order_acquire) >= 0; }
    bool keyAction(const juce::KeyPress& key);
    bool keyReleased(const juce::KeyPress& key);
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* origin) override;

    // The element with the focus, or null; message thread, under the host's mutex.
    LRKSketch* getFocusedElement() const;
    void clearFocusedElement() { focusedElement.store(-1, std::memory_order_release); }

    std::vector<std::shared_ptr<juce::Component>> controls;
    const Layout layout;
    std::array<QRBSketchParameterView, parameterCount> targetView;
    std::array<QRBSketchParameterView, parameterCount> shownView;
    const uint8_t gpu;
    std::vector<std::shared_ptr<LRKSketch>> elements; // ascending layer key, kept by the subclass
    std::vector<std::shared_ptr<LRKSketch>> drawList;
    std::set<int32_t> failedIds; // elements whose update or drawing threw: never drawn again
    std::unique_ptr<QuadCompositor> compositor;
    sk_sp<GrDirectContext> gpuContext;
    uint8_t meteringEnabled = 0;
    int32_t focusedControl = -1;
    uint8_t midiLearnActive = 0;
    uint8_t firstSnapshotPending = 1;
    uint8_t skipNextDirect = 1;
    std::atomic<uint8_t> advancedPaneOpen{0};

    struct MouseCapture
    {
        int32_t element = 0;
        int32_t action = 0;
        uint8_t active = 0;
    } capture;
    std::atomic<int32_t> focusedElement{-1};
    std::vector<int32_t> openGestures;

    std::array<float, parameterCount> targetNormalised{};
    std::array<float, parameterCount> shownNormalised{};
    std::array<float, parameterCount> targetPlain{};
    std::array<float, parameterCount> shownPlain{};
    std::array<uint8_t, parameterCount> targetChanged{};
    std::array<uint8_t, parameterCount> shownChanged{};
    std::array<uint8_t, parameterCount> rose{};
    std::array<uint8_t, parameterCount> roseShown{};
    std::array<uint8_t, parameterCount> fell{};
    std::array<uint8_t, parameterCount> fellShown{};
    QRBSkiaComponent::PainterBase::Layer redrawLayer; // fade 100 ms: the glide of the shown values
    float pixelScale = 0.0f;                          // device pixels per canvas unit of the layers
    int64_t lastTick = 0;                             // LRKSketchClock nanoseconds
    uint8_t secondElapsed = 1;

private:
    void storeTarget(uint32_t index, float normalised);
    bool isComposited(const LRKSketch& element) const;
    void renderDirtyLayer(LRKSketch& element);
    bool dispatchMouse(int32_t elementIndex, int32_t action, const LRKSketchMouseEvent& event,
                       std::vector<QRBSketchValueEdit>& values);

    std::optional<juce::KeyPress> heldKey; // message thread: the last key passed on, for its release
};
