#pragma once

#include "core/signals/QRBSignals.h"
#include "ui/render/QRBRenderCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class SkCanvas;
class QRBColorPalette;
struct QRBFrameQuad;
class QRBLookAndFeel;
class QRBRenderTarget;
class QRBTexture;
class QuadCompositor;

// The base of every framework component. The component lives on the message thread (layout,
// mouse, keys, parameters); its look is drawn by a painter on the GL render thread. The two meet
// only in the component's Scaffold and in the per-frame snapshot of RenderRecords, so the render
// thread never touches a juce::Component.
//
// Threads:
//   message thread: construction, setPainter, markNeedsRedraw, makeRenderRecord, collectChildren,
//                   Scaffold::setColour, PainterBase::invalidateLayer, Layer::setFadeTime and the
//                   owner's per-frame Layer duty (PainterBase::updateLayers);
//   render thread:  Scaffold::applyRenderRecord, the render pass (Scaffold::renderTree,
//                   compositeTree and the render cache), PainterBase::paint, Layer::advanceFrame;
//   any thread:     Scaffold::getColour, Scaffold::getPainter.
class QRBSkiaComponent : public juce::Component
{
public:
    class PainterBase;
    class Scaffold;
    struct RenderRecord;

    // Makes the Scaffold (which takes the shared look-and-feel) and sets the component opaque.
    QRBSkiaComponent();
    ~QRBSkiaComponent() override;

    QRBSkiaComponent(const QRBSkiaComponent&) = delete;
    QRBSkiaComponent& operator=(const QRBSkiaComponent&) = delete;

    void visibilityChanged() override { markNeedsRedraw(); }
    void alphaChanged() override { markNeedsRedraw(); }

    // Publishes the painter to the render thread and asks for a redraw. The previous painter is
    // released by whichever thread drops its last reference.
    void setPainter(std::shared_ptr<PainterBase> painter);

    // The framework's repaint request (juce's own repaint is not used for drawing).
    void markNeedsRedraw();

    uint32_t getColour(int32_t colourId) const;

    // Message thread. The record of this component for one frame: its Skia descendants (flattened
    // through plain juce containers), geometry and focus state; clip is in this component's own
    // coordinates.
    RenderRecord makeRenderRecord(juce::Rectangle<float> clip) const;

    // Never replaced. Painters, snapshots and the render thread hold further references, so the
    // Scaffold outlives the component until the last snapshot naming it is dropped.
    const std::shared_ptr<Scaffold> scaffold;
};

// Message thread. Appends the records of the Skia descendants of parent, in child order. Plain juce
// components are looked through: their Skia descendants are appended as if they were children of
// parent. A child that is hidden, or whose part of the clip is empty, yields no record and neither
// do its descendants. Without a clip the whole of parent is visible.
void collectChildren(std::vector<QRBSkiaComponent::RenderRecord>& out, const juce::Component& parent,
                     std::optional<juce::Rectangle<float>> clip = std::nullopt);

// The snapshot of one component for one frame; a value type, copied and moved freely.
struct QRBSkiaComponent::RenderRecord
{
    std::shared_ptr<Scaffold> scaffold;
    float alpha = 1.0f; // the component's own alpha; ancestors' alphas are not folded in
    bool visible = false;
    int32_t focusState = 0;            // 1 holds the keyboard focus, 2 a descendant does, 0 neither
    juce::Rectangle<int> bounds;       // relative to the parent component
    juce::Point<float> editorPosition; // origin in editor coordinates, without ancestor scaling
    juce::Rectangle<float> clip;       // the visible part, in the component's own coordinates
    std::vector<RenderRecord> children;
};

// Draws one component. A painter may outlive its component (the Scaffold and the render thread
// hold it), so it never points into the component or its data: what it draws from the component
// reaches it by value, through its own hand-over (LRKDataMover), atomics or shared pointers.
class QRBSkiaComponent::PainterBase
{
public:
    class Layer;

    // The layer count is fixed for the painter's life (0 to 7 in the framework's painters).
    explicit PainterBase(std::size_t layerCount = 0);
    virtual ~PainterBase();

    PainterBase(const PainterBase&) = delete;
    PainterBase& operator=(const PainterBase&) = delete;

    // Render thread. Draws into a canvas of the component's current size.
    virtual void paint(SkCanvas* canvas) = 0;

    // Message thread. Starts layer n; throws std::out_of_range when there is no such layer.
    void invalidateLayer(std::size_t n);

    // Message thread, the owner's per-frame duty (from its updateFrame): fires `completed` of every
    // layer whose run finished and clears the one-frame flags.
    void updateLayers();

    std::vector<Layer> layers;
};

// A frame-counted fade. The message thread starts it; the painter reads `running`, `level` and
// `coefficient` while drawing and calls advanceFrame once after each painting. Time is counted in
// frames at `frameRate`, never on a wall clock.
class QRBSkiaComponent::PainterBase::Layer
{
public:
    // Fade time 150 ms at 60 frames per second: step 1/9, a run lasts nine frames.
    Layer();

    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Recomputes step and coefficient only when the time changes.
    void setFadeTime(float milliseconds);

    // Render thread, once after each painting.
    void advanceFrame();

    QRBSignals::Signal<void()> completed;
    std::atomic<uint8_t> running{0};
    std::atomic<float> level{1.0f};
    std::atomic<float> fadeTime{150.0f};     // milliseconds
    std::atomic<float> step{0.0f};           // level increase per frame
    std::atomic<float> settleFraction{0.0f}; // distance left after one run of smoothing: e^-5
    uint8_t startSettled = 1;                // message thread: next invalidation starts at 1.0
    uint8_t fades = 1;                       // 0: every invalidation starts at 1.0
    float frameRate = 60.0f;
    std::atomic<float> coefficient{0.0f}; // per-frame smoothing: settleFraction^step
    int32_t repeatLimit = 0;              // render thread: extra runs
    int32_t repeatStep = 1;               // 0 with a limit above 0 repeats until stopped
    std::atomic<uint8_t> stopRequest{0};
    int32_t repeatCount = 0;
    std::atomic<uint8_t> reactivate{0};
    std::atomic<uint8_t> finished{0};

private:
    void deriveStep(float milliseconds);
};

// The per-component record shared by the message and the render thread.
class QRBSkiaComponent::Scaffold
{
public:
    // Takes the process-wide look-and-feel (getSharedLookAndFeel), message thread.
    Scaffold();
    explicit Scaffold(std::shared_ptr<QRBLookAndFeel> lookAndFeel);
    // Any thread (the last holder): marks the texture and the render target released, so that the
    // compositor frees them at the end of its next frame.
    ~Scaffold();

    Scaffold(const Scaffold&) = delete;
    Scaffold& operator=(const Scaffold&) = delete;

    // Render thread. Copies the record (all but its scaffold) into `applied`, then applies each
    // child record to its own Scaffold.
    void applyRenderRecord(const RenderRecord& record);

    // One painting of a component into its pixel buffer, and the upload that follows it.
    struct PaintJob;

    // Render thread, the component render pass (QRBComponentRenderPass.cpp); the caller has the
    // compositor's context current. Nothing happens for a null compositor.
    //
    // Brings the textures of this subtree up to date: a painter paints only when its look
    // (needsRedraw), clip, size or pixel scale changed, or on the third still frame after a move.
    void renderTree(QuadCompositor* compositor);
    // Brings this subtree's textures and render targets up to date and appends the paintings it
    // needs, parents before children, for the caller to run (paintJob) and upload (uploadJob).
    void collectPaintJobs(QuadCompositor& compositor, std::vector<PaintJob>& jobs);
    // This component's texture only.
    void renderPainter(QuadCompositor& compositor, std::vector<PaintJob>& jobs);
    // Any thread, one job of this scaffold at a time and no other use of it meanwhile: paints into
    // the pixel buffer, catching what the painter throws into the job. Touches no GL object.
    void paintJob(PaintJob& job) noexcept;
    // Render thread, after paintJob: uploads the painted texels and places the render target.
    void uploadJob(const PaintJob& job);
    // Draws this subtree's textures into the current render target, children after their parent;
    // a component with alpha below 1 is composited with its subtree into its own render target
    // first (only when something in it changed), which is then drawn with that alpha. A component
    // that painted without a painter draws no quad of its own.
    void compositeTree(QuadCompositor* compositor);
    // Render thread, the half of compositeTree for a frame drawn from a list: a group with alpha
    // below 1 is composited into its render target now (when something in it changed); appends the
    // quads the current target would be drawn with, in compositeTree's order, without drawing them.
    void collectQuads(QuadCompositor& compositor, std::vector<QRBFrameQuad>& quads);
    // True when needsComposite is set here or anywhere below.
    bool subtreeNeedsDrawing() const;

    // Any thread, lock-free: the component's own colour, else the look-and-feel's, else 0.
    uint32_t getColour(int32_t colourId) const;

    // Message thread. Changes an own colour in place, or publishes a new own palette with the id.
    void setColour(int32_t colourId, uint32_t argb);

    std::shared_ptr<PainterBase> getPainter() const { return painter.load(std::memory_order_acquire); }

    uint8_t needsComposite = 1;          // render thread
    std::atomic<uint8_t> needsRedraw{1}; // set by the message thread, taken by the render thread
    RenderRecord applied;                // render thread; its scaffold stays empty
    QRBRenderCache renderCache;          // render thread
    std::atomic<std::shared_ptr<PainterBase>> painter;
    std::weak_ptr<QRBTexture> texture;                     // render thread; owned by the compositor's release list
    std::weak_ptr<QRBRenderTarget> renderTarget;           // render thread; present while alpha is below 1
    std::mutex colourLock;                                 // serialises writers of palette
    std::atomic<std::shared_ptr<QRBColorPalette>> palette; // written only by setColour
    const std::shared_ptr<QRBLookAndFeel> lookAndFeel;

private:
    void paintInto(PaintJob& job);
    // Composites this component and its subtree into its own render target.
    void compositeGroup(QuadCompositor& compositor, QRBRenderTarget& target);

    // Set once palette first holds a palette (it never becomes empty again), so that components
    // without own colours skip the shared-pointer load, which takes the runtime's lock.
    std::atomic<bool> hasOwnPalette{false};
};
