#include "ui/editor/QRBAudioProcessorEditor.h"

#include "core/parameters/QRBAudioParameterUI.h"
#include "core/processor/QRBAudioProcessor.h"
#include "product/tables/LRK0047GPUCheck.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBFocusRingParent.h"
#include "ui/editor/QRBControlFactory.h"
#include "ui/render/QRBComponentRenderPass.h"
#include "ui/render/QRBGPUCheck.h"
#include "ui/render/QRBLayoutComponent.h"
#include "ui/render/QRBQueuedWindowEvents.h"
#include "ui/render/QRBSkiaJuceComponent.h"
#include "ui/render/gl/QRBCurrentGLContext.h"
#include "ui/render/gl/QRBGLVersion.h"
#include "ui/render/gl/QuadCompositor.h"
#include "ui/render/sketch/QRBSketchPublic.h"
#include "ui/widgets/QRBModalViewer.h"

#include <chrono>

using namespace juce::gl;

namespace
{
constexpr unsigned tempoModeIndex = 9;
constexpr unsigned tempoBpmIndex = 10;
constexpr int followHostTempo = 0;

int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

float channelOf(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; }

// True when a Skia component of the tree asked for a redraw since the last call (the flags are
// taken, as the render pass takes them).
bool takeRedrawRequests(const std::vector<QRBSkiaComponent::RenderRecord>& records)
{
    bool any = false;
    for (const auto& record : records)
    {
        if (record.scaffold != nullptr && record.scaffold->needsRedraw.exchange(0) != 0)
            any = true;
        if (takeRedrawRequests(record.children))
            any = true;
    }
    return any;
}

// True when a Skia component of the tree asked for a redraw (the render pass takes the flags).
bool anyRedrawRequested(const std::vector<QRBSkiaComponent::RenderRecord>& records)
{
    for (const auto& record : records)
        if ((record.scaffold != nullptr && record.scaffold->needsRedraw.load() != 0) ||
            anyRedrawRequested(record.children))
            return true;
    return false;
}

// Paints one record's painter and then its children through juce, at their editor positions.
void paintRecord(juce::Graphics& g, const QRBSkiaComponent::RenderRecord& record)
{
    if (!record.visible || record.scaffold == nullptr)
        return;
    const juce::Point<float> origin = record.editorPosition;
    const juce::Rectangle<float> clip = record.clip.translated(origin.x, origin.y);
    if (clip.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(clip.getSmallestIntegerContainer());
    const bool translucent = record.alpha < 1.0f;
    if (translucent)
        g.beginTransparencyLayer(record.alpha);
    if (const auto painter = record.scaffold->getPainter())
    {
        const juce::Rectangle<float> area(origin.x, origin.y, static_cast<float>(record.bounds.getWidth()),
                                          static_cast<float>(record.bounds.getHeight()));
        drawSkiaIntoJuceGraphics(g, area, [&painter](SkCanvas* canvas) { painter->paint(canvas); });
    }
    for (const auto& child : record.children)
        paintRecord(g, child);
    if (translucent)
        g.endTransparencyLayer();
}
} // namespace

void QRBAudioProcessorEditor::setHostTempo(double tempo)
{
    if (hostTempoFirst)
    {
        hostTempo = previousHostTempo = tempo;
        hostTempoChanged = true;
        hostTempoFirst = false;
        return;
    }
    if (tempo == hostTempo)
        return;
    previousHostTempo = hostTempo;
    hostTempo = tempo;
    hostTempoRose = hostTempoRose || tempo > previousHostTempo;
    hostTempoFell = hostTempoFell || tempo < previousHostTempo;
    hostTempoChanged = true;
}

void QRBAudioProcessorEditor::timerCallback()
{
    guarded([this] { runTick(); });
    // What this tick's and other X round trips left in Xlib's queue (input above all) is handled
    // now, not when the next input arrives.
    guarded([] { dispatchQueuedWindowEvents(); });
}

void QRBAudioProcessorEditor::runTick()
{
    processor.getEditorTimerQueue().drainWithEditor(this);
    pollParameters();
    if (!gpuAdviceApplied && LRK0047GPU::isGPUChecked())
    {
        gpuAdviceApplied = true;
        if (applyGPUAdvice())
            gpuAcceleration = static_cast<int32_t>(prefs.gpuAcceleration.value);
    }

    // The owner's per-frame duty for the editor's own layer: its listeners hear of a finished run.
    if (repaintLayer.finished.exchange(0) != 0)
        repaintLayer.completed.emit();
    repaintLayer.startSettled = 0;
    repaintLayer.reactivate.store(0);
    bool changed = mainArea->updateFrame(false);
    changed = sideColumn->updateFrame(false) || changed;
    changed = advancedPane->updateFrame(false) || changed;

    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && focused != this && !isParentOf(focused))
        focused = nullptr;
    if (focused != lastFocused)
    {
        lastFocused = focused;
        focusRingParent->setFocusedComponent(focused);
    }
    auto ring = focusRingParent->snapshotRing();

    changed = contentComponent->updateFrame(false) || changed;
    changed = modalViewer->updateFrame(false) || changed;
    modalLayerShown.store(modalViewer->isVisible());

    if (gpuState.load() == gpuUnusable)
    {
        // No GPU frames from now on: the window paints through juce (paint), asked for here when a
        // component changed.
        if (!contextDetached)
        {
            contextDetached = true;
            openGLContext.detach();
            takeSoftwareRedraw();
            repaint();
        }
        else if (takeSoftwareRedraw())
        {
            repaint();
        }
    }
    else
    {
        QRBRenderSnapshot<QRBFocusRing::Data> snapshot;
        collectChildren(snapshot.roots, *this);
        changed = anyRedrawRequested(snapshot.roots) || changed;
        snapshot.focusRing = std::move(ring);
        renderSnapshots.publish(std::move(snapshot));
        ++ticksSinceFrameRequest;
        if (wantsFrame(changed))
            ticksSinceActivity = 0;
        else if (ticksSinceActivity < settleTicks)
            ++ticksSinceActivity;
        const bool frameDue =
            ticksSinceActivity == 0 || (ticksSinceActivity < settleTicks && ticksSinceFrameRequest >= idleFrameTicks);
        if (frameDue && steadyNowNs() - lastRenderStartNs.load() >= minimumFrameSpacingNs && openGLContext.isAttached())
        {
            ticksSinceFrameRequest = 0;
            openGLContext.triggerRepaint();
        }
    }

    hostTempoChanged = hostTempoRose = hostTempoFell = false;
    previousHostTempo = hostTempo;
    repaintLayer.advanceFrame();
}

void QRBAudioProcessorEditor::pollParameters()
{
    const auto& controls = factory->getControls();
    bool changed = false;
    bool tempoModeChanged = false;
    float value = 0.0f, second = 0.0f;
    for (unsigned i = 0; i < QRBControlFactory::parameterCount; ++i)
    {
        if (i == tempoBpmIndex || !processor.getParameterUI(static_cast<int>(i)).pollValueChange(value, second))
            continue;
        factory->updateControlValue(i, value, second);
        changed = true;
        tempoModeChanged = tempoModeChanged || i == tempoModeIndex;
    }

    auto& tempo = processor.getParameterUI(static_cast<int>(tempoBpmIndex));
    auto& tempoControl = *controls.at(tempoBpmIndex);
    const float shownMode = controls.at(tempoModeIndex)->value.load();
    if (LRK0047Params::fromNormalised(tempoModeIndex, shownMode) == static_cast<float>(followHostTempo))
    {
        if (tempoModeChanged || hostTempoChanged)
        {
            factory->updateControlValue(
                tempoBpmIndex, LRK0047Params::toNormalised(tempoBpmIndex, static_cast<float>(hostTempo)), 0.0f);
            changed = true;
            if (tempoModeChanged)
                tempoControl.setHostDriven(true, false);
        }
        else if (tempo.pollValueChange(value, second))
        {
            // The parameter's own tempo is not shown; only the preset's modified flag follows it.
            presetController->updateModified();
        }
    }
    else
    {
        if (tempo.pollValueChange(value, second))
        {
            factory->updateControlValue(tempoBpmIndex, value, 1.0f);
            changed = true;
        }
        else if (tempoModeChanged)
        {
            factory->updateControlValue(tempoBpmIndex, tempo.getNormalisedValue(), 1.0f);
        }
        if (tempoModeChanged)
            tempoControl.setHostDriven(false, false);
    }

    // The enable pass compares 69 flags; it runs after any change rather than only for the
    // parameters others depend on.
    if (changed || tempoModeChanged)
        factory->updateControlEnablement();
}

bool QRBAudioProcessorEditor::wantsFrame(bool componentsChanged)
{
    // At 60 frames a second Mesa's software renderer alone would take a whole core for an unchanged
    // window. Audio running (the processor's render queue is fed every block), the pointer moving
    // or dragging over the window (the visualisation answers it in its own frames), a change, or a
    // frame not yet composited asks for every tick; the timer paces the rest.
    bool pointerActive = false;
    if (isMouseOverOrDragging(true))
    {
        const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> pointer = mouse.getScreenPosition();
        pointerActive = pointer != lastPointer || mouse.isDragging();
        lastPointer = pointer;
    }
    return componentsChanged || processor.getEditorRenderQueue().getNumWaiting() > 0 ||
           gpuState.load() != gpuRendering || backgroundDirty.load() || pointerActive;
}

bool QRBAudioProcessorEditor::takeSoftwareRedraw()
{
    softwareRecords.clear();
    collectChildren(softwareRecords, *this);
    return takeRedrawRequests(softwareRecords);
}

void QRBAudioProcessorEditor::paint(juce::Graphics& g)
{
    guarded([&] { g.fillAll(juce::Colour(clearColour)); });
}

void QRBAudioProcessorEditor::paintOverChildren(juce::Graphics& g)
{
    // The content component is opaque and covers the editor, so juce clips the editor's own paint
    // away; the picture is painted over the (unpainted) children instead.
    guarded([&] {
        if (gpuState.load() == gpuUnusable)
            paintWithoutGPU(g);
    });
}

void QRBAudioProcessorEditor::paintWithoutGPU(juce::Graphics& g)
{
    g.fillAll(juce::Colour(clearColour));
    const float factor = hostScale.load() * uiScale.load();
    g.addTransform(juce::AffineTransform::scale(factor, factor));
    advancedBackground->paintEntireComponent(g, false);
    mainBackground->paintEntireComponent(g, false);
    std::vector<QRBSkiaComponent::RenderRecord> roots;
    collectChildren(roots, *this);
    // Painters read their component's geometry from what was applied to its Scaffold, as in the
    // render pass.
    for (const auto& root : roots)
        if (root.scaffold != nullptr)
            root.scaffold->applyRenderRecord(root);
    for (const auto& root : roots)
        paintRecord(g, root);
}

void QRBAudioProcessorEditor::newOpenGLContextCreated()
{
    guarded([this] {
        releaseGPUObjects();
        sketchHost->forgetPixelScale();
        compositor = QuadCompositor::create();
        painting = std::make_unique<QRBComponentPainting>();
        backgroundDirty.store(true);
    });
}

void QRBAudioProcessorEditor::openGLContextClosing()
{
    guarded([this] { releaseGPUObjects(); });
}

void QRBAudioProcessorEditor::releaseGPUObjects()
{
    backgroundImage = juce::Image();
    sketchHost->releaseGPUResources();
    sketchHost->removeAllMeterListeners();
    if (compositor != nullptr)
        compositor->releaseAll();
    painting.reset();
}

bool QRBAudioProcessorEditor::passesGPUCheck()
{
    void* native = openGLContext.getRawContext();
    if (native == nullptr || native != currentGLContextHandle() || !openGLContext.isActive())
        return false;
    const auto& seam = QRBEditorSeams::current().glVersionText;
    if (seam)
        return meetsCompositorGLVersion(seam());
    return currentContextMeetsCompositorGLVersion();
}

void QRBAudioProcessorEditor::renderOpenGL()
{
    guarded([this] { renderFrame(); });
    // A frame that threw leaves no render target pushed.
    if (compositor != nullptr)
        while (!compositor->targets.empty())
            compositor->popRenderTarget();
}

void QRBAudioProcessorEditor::renderFrame()
{
    lastRenderStartNs.store(steadyNowNs());
    processor.getEditorRenderQueue().drainWithEditor(this);
    sketchHost->deliverMeterData();

    if (gpuState.load() != gpuRendering && !passesGPUCheck())
    {
        gpuState.store(gpuUnusable);
        return;
    }
    // The adapter is known only here, with the context current; the check runs once per process.
    checkGPUWithCurrentContext();
    if (compositor == nullptr || !compositor->isUsable() || painting == nullptr)
    {
        gpuState.store(gpuUnusable);
        return;
    }

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    const float ui = uiScale.load();
    const float host = hostScale.load();
    const double contextScale = openGLContext.getRenderingScale();
    const float renderScale = static_cast<float>(contextScale) * host;
    compositor->uiScale = ui;
    compositor->renderScale = renderScale;

    // The backgrounds are painted by juce's GL renderer into their own frame buffer, before this
    // frame binds the window's.
    if (!backgroundImage.isValid() || juce::OpenGLImageType::getFrameBufferFrom(backgroundImage) == nullptr)
        backgroundDirty.store(true);
    if (!resizing.load() && (backgroundDirty.exchange(false) || width != backgroundWidth ||
                             height != backgroundHeight || renderScale != backgroundScale))
    {
        backgroundWidth = width;
        backgroundHeight = height;
        backgroundScale = renderScale;
        backgroundImage = juce::Image();
        if (width > 0 && height > 0)
            backgroundImage = juce::Image(juce::OpenGLImageType().create(juce::Image::ARGB, width, height, true));
        if (!backgroundImage.isValid() || juce::OpenGLImageType::getFrameBufferFrom(backgroundImage) == nullptr)
        {
            gpuState.store(gpuUnusable);
            return;
        }
        paintBackgrounds(backgroundImage, ui * renderScale);
        sketchHost->forgetPixelScale();
    }

    QRBRenderTarget window(0, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    compositor->pushRenderTarget(&window);
    glEnable(GL_MULTISAMPLE);
    glClearColor(channelOf(clearColour, 16), channelOf(clearColour, 8), channelOf(clearColour, 0), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const bool drawSketch = !modalLayerShown.load() && gpuState.load() == gpuRendering;
    const auto& snapshot = renderSnapshots.acquire();

    // The components paint on the painting threads while this thread draws the visualisation and
    // the backgrounds.
    focusRingParent->setRingStyle(snapshot.focusRing != nullptr ? *snapshot.focusRing : QRBFocusRingParent::noRing());
    beginComponentFrame(*compositor, snapshot.roots, *painting);
    struct AbandonUnfinished
    {
        QRBComponentPainting& painting;
        ~AbandonUnfinished() { painting.abandon(); }
    } abandonUnfinished{*painting};

    QRBSketchRenderContext sketchContext;
    sketchContext.glContext = currentGLContextHandle();
    sketchContext.renderScale = contextScale;
    sketchContext.uiScale = ui;
    sketchContext.hostScale = host;
    const auto rebindWindow = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    };
    if (drawSketch)
    {
        sketchHost->renderSketch(sketchContext);
        rebindWindow();
    }

    if (auto* frameBuffer = juce::OpenGLImageType::getFrameBufferFrom(backgroundImage))
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, frameBuffer->getTextureID());
        openGLContext.copyTexture({0, 0, width, height}, {0, 0, width, height}, width, height, false);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    if (drawSketch)
    {
        sketchHost->compositeSketch(sketchContext);
        rebindWindow();
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    endComponentFrame(*compositor, snapshot.roots, *painting);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    {
        const std::lock_guard<std::mutex> guard(frameObserverLock);
        if (frameObserver)
            frameObserver(width, height);
    }
    compositor->popRenderTarget();
    gpuState.store(gpuRendering);
    framesRendered.fetch_add(1, std::memory_order_acq_rel);
}

void QRBAudioProcessorEditor::paintBackgrounds(juce::Image& image, float scale)
{
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale, scale));
    advancedBackground->paintEntireComponent(g, false);
    mainBackground->paintEntireComponent(g, false);
}
