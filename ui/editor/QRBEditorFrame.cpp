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

#include <bit>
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

// A fingerprint of the tree's geometry and state (which components, where, how visible, focused
// and clipped): what the picture shows without any component asking for a redraw.
uint64_t layoutFingerprint(const std::vector<QRBSkiaComponent::RenderRecord>& records,
                           uint64_t hash = 14695981039346656037ull)
{
    const auto mix = [&hash](uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    const auto bits = [](float value) { return static_cast<uint64_t>(std::bit_cast<uint32_t>(value)); };
    for (const auto& record : records)
    {
        mix(reinterpret_cast<uintptr_t>(record.scaffold.get()));
        mix(bits(record.alpha));
        mix((record.visible ? 1u : 0u) | static_cast<uint64_t>(static_cast<uint32_t>(record.focusState)) << 1);
        mix(static_cast<uint64_t>(static_cast<uint32_t>(record.bounds.getX())) << 32 |
            static_cast<uint32_t>(record.bounds.getY()));
        mix(static_cast<uint64_t>(static_cast<uint32_t>(record.bounds.getWidth())) << 32 |
            static_cast<uint32_t>(record.bounds.getHeight()));
        mix(bits(record.editorPosition.x) << 32 | bits(record.editorPosition.y));
        mix(bits(record.clip.getX()) << 32 | bits(record.clip.getY()));
        mix(bits(record.clip.getWidth()) << 32 | bits(record.clip.getHeight()));
        mix(record.children.size());
        hash = layoutFingerprint(record.children, hash);
    }
    return hash;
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
    windowVisibility.follow(getPeer());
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
        // A component that moved, came, went or changed its alpha, clip or focus changes the picture
        // without asking for a redraw.
        const uint64_t layout = layoutFingerprint(snapshot.roots);
        changed = layout != lastLayoutFingerprint || changed;
        lastLayoutFingerprint = layout;
        const QRBFocusRing::Data shownRing = ring != nullptr ? *ring : QRBFocusRingParent::noRing();
        changed = !(shownRing == lastRing) || changed;
        lastRing = shownRing;
        snapshot.focusRing = std::move(ring);
        renderSnapshots.publish(std::move(snapshot));
        if (wantsFrame(changed) && openGLContext.isAttached())
            requestFrame();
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
    // A frame only when the picture may change: a component changed, the visualisation got input
    // (settings, parameters, pointer, keys, focus), the last frame still changed something or left
    // work, the first frames and the backgrounds. Audio alone is no reason: while the processor
    // keeps feeding the visualisation (its render queue fills with every block) and nothing moves,
    // a frame now and then lets the render thread take the meters' data and find whether they
    // move. A window that is not on the screen draws nothing.
    ++ticksSinceFrameRequest;
    if (!windowVisibility.isVisible())
        return false;
    bool pointerActive = false;
    if (isMouseOverOrDragging(true))
    {
        const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> pointer = mouse.getScreenPosition();
        pointerActive = pointer != lastPointer || mouse.isDragging();
        lastPointer = pointer;
    }
    const bool sketchInput = sketchHost->takeInputs();
    if (componentsChanged || sketchInput || pointerActive || gpuState.load() != gpuRendering ||
        backgroundDirty.load() || windowVisibility.takeBecameVisible())
        ticksSinceChange = 0;
    else if (lastFrameChanged.exchange(false, std::memory_order_acq_rel))
        ticksSinceChange = 0;
    else if (ticksSinceChange < changeHoldTicks)
        ++ticksSinceChange;

    // Frames go on for a moment after the last change, so that what moves a pixel only now and
    // then (a meter falling slowly) is not seen only at the next look.
    if (ticksSinceChange < changeHoldTicks)
        return true;
    return processor.getEditorRenderQueue().getNumWaiting() > 0 && ticksSinceFrameRequest >= lookTicks;
}

void QRBAudioProcessorEditor::redrawWholeFrame()
{
    wholeFrameRequested.store(true);
    openGLContext.triggerRepaint();
}

void QRBAudioProcessorEditor::requestFrame()
{
    if (steadyNowNs() - lastRenderStartNs.load() < minimumFrameSpacingNs)
        return;
    ticksSinceFrameRequest = 0;
    openGLContext.triggerRepaint();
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
    presenter.release();
    shownQuads.clear();
    frameQuads.clear();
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
    // The vertex array juce's context binds for its own drawing.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &frameVertexArray);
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
        ++backgroundVersion;
        sketchHost->forgetPixelScale();
    }

    // Only the parts of the picture that can differ from the last frame are drawn again.
    QRBRenderTarget& target = presenter.begin(width, height);
    if (presenter.needsWholeFrame() || wholeFrameRequested.exchange(false))
        shownQuads.clear();

    const bool drawSketch = !modalLayerShown.load() && gpuState.load() == gpuRendering;
    const auto& snapshot = renderSnapshots.acquire();

    // The components paint on the painting threads while this thread renders the visualisation.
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

    compositor->pushRenderTarget(&target);
    frameQuads.clear();
    QRBFrameQuad& background = frameQuads.emplace_back();
    background.kind = QRBFrameQuad::Kind::background;
    background.version = backgroundVersion;
    background.area = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    if (drawSketch)
    {
        sketchHost->renderSketch(sketchContext);
        compositor->pushRenderTarget(&target);
        sketchHost->collectSketchQuads(frameQuads);
        compositor->popRenderTarget();
    }
    collectComponentQuads(*compositor, snapshot.roots, *painting, frameQuads);

    damage.compute(shownQuads, frameQuads, {0, 0, width, height});
    drawScene(target, sketchContext);
    std::swap(shownQuads, frameQuads);
    frameQuads.clear();
    lastFrameChanged.store(!damage.isEmpty() || (drawSketch && sketchHost->isMoving()), std::memory_order_release);

    presenter.present(!damage.isEmpty());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);

    {
        const std::lock_guard<std::mutex> guard(frameObserverLock);
        if (frameObserver)
            frameObserver(width, height);
    }
    compositor->popRenderTarget();
    gpuState.store(gpuRendering);
    framesRendered.fetch_add(1, std::memory_order_acq_rel);
}

void QRBAudioProcessorEditor::drawScene(const QRBRenderTarget& target, QRBSketchRenderContext& sketchContext)
{
    if (damage.isEmpty())
        return;
    const auto width = static_cast<int>(target.width);
    const auto height = static_cast<int>(target.height);
    const auto& renderer = compositor->renderer;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, width, height);
    renderer->targetX = renderer->targetY = 0.0f;
    renderer->viewportWidth = width;
    renderer->viewportHeight = height;
    glEnable(GL_SCISSOR_TEST);
    for (const juce::Rectangle<int>& area : damage.areas())
    {
        // GL counts rows from the bottom.
        glScissor(area.getX(), height - area.getBottom(), area.getWidth(), area.getHeight());
        glClearColor(channelOf(clearColour, 16), channelOf(clearColour, 8), channelOf(clearColour, 0), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const juce::Rectangle<float> clip = area.toFloat();
        for (const QRBFrameQuad& quad : frameQuads)
        {
            switch (quad.kind)
            {
                case QRBFrameQuad::Kind::background:
                    if (auto* frameBuffer = juce::OpenGLImageType::getFrameBufferFrom(backgroundImage))
                    {
                        // juce's copy sets up its vertex attributes in the bound vertex array: its
                        // own, never the quads'.
                        glBindVertexArray(static_cast<GLuint>(frameVertexArray));
                        glActiveTexture(GL_TEXTURE0);
                        glBindTexture(GL_TEXTURE_2D, frameBuffer->getTextureID());
                        openGLContext.copyTexture({0, 0, width, height}, {0, 0, width, height}, width, height, false);
                        glBindTexture(GL_TEXTURE_2D, 0);
                        glBindBuffer(GL_ARRAY_BUFFER, 0);
                    }
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case QRBFrameQuad::Kind::direct:
                    sketchHost->drawDirect(sketchContext);
                    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
                    glViewport(0, 0, width, height);
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    break;
                case QRBFrameQuad::Kind::texture:
                    if (quad.source != nullptr && quad.area.intersects(clip))
                        renderer->drawTexture(*quad.source);
                    break;
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

void QRBAudioProcessorEditor::paintBackgrounds(juce::Image& image, float scale)
{
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale, scale));
    advancedBackground->paintEntireComponent(g, false);
    mainBackground->paintEntireComponent(g, false);
}
