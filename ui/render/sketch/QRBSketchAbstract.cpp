/*
 * Drives a sketch frame by frame and routes input to its elements. updateParameters turns the
 * host's snapshot into target and shown values, then render picks the elements to draw into
 * drawList, gives them layers and updates them. After that, either compositeLayers renders and
 * draws the layers in one pass, or renderDirtyLayers and collectLayerQuads do the same work in two
 * steps for a quad list. Those passes work from the drawList of the latest render and skip the ids
 * in failedIds, where an element lands once it throws. Mouse events find their element by hit
 * test, and key events go to the element that last used a mouse-down.
 */
#include "ui/render/sketch/QRBSketchAbstract.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkImageInfo.h"
#include "platform/skia/core/SkSurface.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Layout.h"
#include "ui/render/gl/QRBCurrentGLContext.h"
#include "ui/render/gl/QRBFrameQuads.h"
#include "ui/render/gl/QRBGLStateSaver.h"
#include "ui/render/gl/QRBRenderTarget.h"
#include "ui/render/gl/QuadCompositor.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace juce::gl;

namespace
{
constexpr int64_t nanosecondsPerSecond = 1'000'000'000;
constexpr size_t gpuResourceCacheLimit = size_t{1} << 26; // 64 MiB

float lawOf(uint32_t index, float normalised) { return LRK0047Params::fromNormalisedUnclamped(index, normalised); }
float constrainedLawOf(uint32_t index, float normalised)
{
    return LRK0047Params::constrain(index, lawOf(index, normalised));
}
} // namespace

QRBSketchAbstract::QRBSketchAbstract(Layout layoutIn) : layout(layoutIn), gpu(layoutIn.gpu)
{
    // The views point into this object's own arrays, so they are set once and show each frame's
    // values without being refreshed. The object cannot be copied, which keeps the pointers valid.
    for (uint32_t i = 0; i < parameterCount; ++i)
    {
        targetView[i] = {&targetPlain[i], &targetChanged[i], &rose[i], &fell[i]};
        shownView[i] = {&shownPlain[i], &shownChanged[i], &roseShown[i], &fellShown[i]};
    }
    redrawLayer.setFadeTime(100.0f);
    openGestures.reserve(2 * parameterCount);
    lastTick = LRKSketchClock::now();
}

QRBSketchAbstract::~QRBSketchAbstract() = default;

void QRBSketchAbstract::setSketchControls(const std::vector<std::shared_ptr<juce::Component>>& components)
{
    controls.clear();
    // A null component fails the cast and is left out.
    for (const auto& component : components)
        if (dynamic_cast<const QRBSketchControlTag*>(component.get()) != nullptr)
            controls.push_back(component);
}

void QRBSketchAbstract::storeTarget(uint32_t i, float v)
{
    const float old = targetNormalised[i];
    if (v == old)
        return;
    rose[i] |= v > old ? 1 : 0;
    fell[i] |= v < old ? 1 : 0;
    roseShown[i] = rose[i];
    fellShown[i] = fell[i];
    targetNormalised[i] = v;
    targetPlain[i] = constrainedLawOf(i, v);
    targetChanged[i] = 1;
}

void QRBSketchAbstract::updateParameters(bool changed, QRBSketchSnapshot& snapshot)
{
    // The flags describe a single call, so they are cleared even when the snapshot has not
    // changed.
    targetChanged.fill(0);
    shownChanged.fill(0);
    rose.fill(0);
    roseShown.fill(0);
    fell.fill(0);
    fellShown.fill(0);

    if (firstSnapshotPending != 0)
    {
        // The first values go to target and shown alike, so nothing glides at the start.
        // Everything is flagged as changed, but no edges are set.
        for (uint32_t i = 0; i < parameterCount; ++i)
        {
            uint64_t bits = snapshot[i].load(std::memory_order_acquire);
            const float v = QRBSketchValuePair::unpack(bits).newest;
            targetNormalised[i] = shownNormalised[i] = v;
            targetPlain[i] = shownPlain[i] = constrainedLawOf(i, v);
            targetChanged[i] = shownChanged[i] = 1;
            // Taken: a later change then starts from this value.
            snapshot[i].compare_exchange_strong(bits, QRBSketchValuePair::pack({v, v}), std::memory_order_acq_rel);
        }
        firstSnapshotPending = 0;
    }
    else
    {
        if (changed)
        {
            for (uint32_t i = 0; i < parameterCount; ++i)
            {
                uint64_t bits = snapshot[i].load(std::memory_order_acquire);
                const QRBSketchValuePair pair = QRBSketchValuePair::unpack(bits);
                if (pair.newest == pair.previous)
                    continue;
                // The previous value first, so a change that went out and back still shows its edges.
                storeTarget(i, pair.previous);
                // Marks the pair as taken, but only if it is still the one read above. If a writer
                // has stored a new pair in between, the exchange fails and that pair stays in the
                // snapshot for a later changed call.
                snapshot[i].compare_exchange_strong(bits, QRBSketchValuePair::pack({pair.newest, pair.newest}),
                                                    std::memory_order_acq_rel);
                storeTarget(i, pair.newest);
            }
            redrawLayer.running.exchange(1, std::memory_order_acq_rel);
            redrawLayer.reactivate.exchange(1, std::memory_order_acq_rel);
            // Level 1 makes the shown values jump to their targets in this call, while level 0
            // starts a glide.
            const bool snaps = redrawLayer.startSettled != 0 || redrawLayer.fades == 0;
            redrawLayer.level.exchange(snaps ? 1.0f : 0.0f, std::memory_order_acq_rel);
        }
        // The exchange clears the flag as it reads it, so each finish is announced once.
        if (redrawLayer.finished.exchange(0, std::memory_order_acq_rel) != 0)
            redrawLayer.completed.emit();
    }
    // Cleared on every call, so a settled start covers no more than the call that follows its
    // being set.
    redrawLayer.startSettled = 0;

    if (redrawLayer.running.load(std::memory_order_acquire) == 0)
        return;
    // Done before the shown values move. On the frame where a value lands, a comparison made
    // afterwards would find it equal to its target and the last step would go unreported.
    for (uint32_t i = 0; i < parameterCount; ++i)
        if (shownNormalised[i] != targetNormalised[i])
            shownChanged[i] = 1;
    if (redrawLayer.level.load(std::memory_order_acquire) < 1.0f)
    {
        // Each frame weighs the target by 1 - c and the shown value by c. With c at 0.75, a shown
        // 0 heading for 1 becomes 0.25, then 0.4375.
        const float c = redrawLayer.coefficient.load(std::memory_order_acquire);
        vLRK::mixScalarsF32(targetNormalised.data(), 1.0f - c, shownNormalised.data(), c, shownNormalised.data(),
                            parameterCount);
    }
    else
    {
        // The mix alone would only come closer and closer. The plain copy makes shown and target
        // exactly equal, which the test for a landed value below depends on.
        shownNormalised = targetNormalised;
    }
    // Gliding values follow the law unclamped; a value that has landed is snapped.
    for (uint32_t i = 0; i < parameterCount; ++i)
        if (shownChanged[i] != 0)
            shownPlain[i] = shownNormalised[i] == targetNormalised[i] ? constrainedLawOf(i, shownNormalised[i])
                                                                      : lawOf(i, shownNormalised[i]);
}

void QRBSketchAbstract::render(QRBSketchRenderContext& context, bool rebuilt)
{
    if (context.glContext == nullptr || context.glContext != currentGLContextHandle())
        return;

    // Compared on every frame: a zoom changes the scale without a rebuild.
    const float scale = context.pixelScale();
    if (scale != pixelScale)
    {
        // Layers are sized in device pixels, so a new scale makes them all unusable. The loop over
        // drawList below makes them again at the new size.
        for (const auto& element : elements)
            element->releaseLayer();
        pixelScale = scale;
    }
    if (compositor == nullptr)
        compositor = QuadCompositor::create();
    compositor->renderScale = pixelScale;
    compositor->uiScale = 1.0f;
    if (gpu != 0 && gpuContext == nullptr)
    {
        gpuContext = GrDirectContext::MakeGL();
        // The limit can be lowered here but never raised above what the context came with.
        if (gpuContext != nullptr)
            gpuContext->setResourceCacheLimit(std::min(gpuResourceCacheLimit, gpuContext->getResourceCacheLimit()));
    }

    const LRKScopedNoDenormals noDenormals;

    const int64_t now = LRKSketchClock::now();
    // The tick restarts from now instead of advancing by exactly one second, so a stall is not
    // made up for. If lastTick is at 10 s and the next frame comes at 13.5 s, there is one tick,
    // and the next is due at 14.5 s.
    if (now - lastTick >= nanosecondsPerSecond)
    {
        secondElapsed = 1;
        lastTick = now;
    }

    // Runs before the list is built, so what a subclass changes here already counts for this
    // frame.
    parametersChanged(frameTime);

    drawList.clear();
    for (const auto& element : elements)
    {
        // A hidden or failed element drops out of the list at once, but its layer is kept until a
        // frame with rebuilt set. Closing and reopening the pane between rebuilds therefore does
        // not cost a new layer.
        if (!isElementHidden(*element) && !failedIds.contains(element->id))
            drawList.push_back(element);
        else if (rebuilt)
            element->releaseLayer();
    }

    for (const auto& element : drawList)
    {
        // Elements without redrawOnMark get no layer here. A layer that could not be made stays
        // not ready and is tried again on the next frame.
        if (element->redrawOnMark != 0 && (element->layer == nullptr || !element->layer->isReady()))
        {
            if (element->layer == nullptr)
                element->layer = std::make_shared<LRKSketchLayer>(gpu != 0);
            wrapLayerTexture(*element->layer, LRK0047Params::visualElement(element->id).bounds);
            element->dirty = element->redrawOnMark;
        }
        if (secondElapsed != 0 || element->oncePerSecond == 0)
        {
            try
            {
                element->update(frameTime);
            }
            catch (...)
            {
                // The element is still in drawList for this frame, which is why the later passes
                // check failedIds again.
                failedIds.insert(element->id);
            }
        }
    }

    endOfFrame(frameTime);
    // Cleared after endOfFrame, so that hook can still see the tick.
    secondElapsed = 0;
}

// Places the layer on whole device pixels and moves the fraction into the canvas. At scale 1.5, an
// element at x 10.5 with width 20 starts at 15.75 and is 30 wide: originX is 15, fx is 0.75,
// drawRect is 30.75 wide and the texture is 31 texels wide.
void QRBSketchAbstract::wrapLayerTexture(LRKSketchLayer& layer, const QRBSpecRect& r)
{
    if (compositor == nullptr)
        return;
    layer.release();
    if (layer.gpu != 0)
        layer.gpuContext = gpuContext;

    const float s = compositor->renderScale * compositor->uiScale;
    const float x = r.x * s, y = r.y * s, w = r.width * s, h = r.height * s;
    layer.originX = std::floor(x);
    layer.originY = std::floor(y);
    const float fx = x - layer.originX;
    const float fy = y - layer.originY;
    layer.drawRect = SkRect::MakeXYWH(0.0f, 0.0f, w + fx, h + fy);

    const double texelsWide = std::ceil(static_cast<double>(w + fx));
    const double texelsHigh = std::ceil(static_cast<double>(h + fy));
    const double limit = compositor->maxTextureSize > 0 ? compositor->maxTextureSize : 0;
    // Written as a negated test so that a NaN size is refused too. It also comes before the casts,
    // since converting a value that does not fit an int32_t is undefined. A maxTextureSize of 0 or
    // less refuses every size.
    if (!(texelsWide >= 1.0 && texelsHigh >= 1.0 && texelsWide <= limit && texelsHigh <= limit))
        return; // nothing to draw, or more than the GL can hold: the layer stays not ready
    const auto width = static_cast<int32_t>(texelsWide);
    const auto height = static_cast<int32_t>(texelsHigh);

    layer.texture = std::make_shared<QRBTexture>(width, height);
    layer.texture->x = layer.originX;
    layer.texture->y = layer.originY;
    {
        // Texels land on whole pixels: nearest sampling gives the same picture for less work.
        QRBGLStateSaver binding;
        binding.save({GL_TEXTURE_BINDING_2D});
        glBindTexture(GL_TEXTURE_2D, layer.texture->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    if (layer.gpu != 0)
    {
        const GrGLTextureInfo info{GL_TEXTURE_2D, layer.texture->id, GL_RGBA8};
        const GrBackendTexture backend(width, height, GrMipmapped::kNo, info);
        // Skia borrows the texture without taking ownership, so the layer's texture has to outlive
        // this surface.
        layer.surface = SkSurface::MakeFromBackendTexture(layer.gpuContext.get(), backend, kTopLeft_GrSurfaceOrigin, 1,
                                                          kRGBA_8888_SkColorType, nullptr, nullptr);
    }
    else
    {
        // BGRA premultiplied: the order the textures are uploaded in.
        layer.pixels.resize(static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u);
        // The surface neither copies nor owns this memory. The buffer must not be resized or freed
        // while the surface exists.
        layer.surface =
            SkSurface::MakeRasterDirect(SkImageInfo::Make(width, height, kBGRA_8888_SkColorType, kPremul_SkAlphaType),
                                        layer.pixels.data, static_cast<size_t>(width) * 4);
    }
    if (layer.surface == nullptr || layer.surface->getCanvas() == nullptr)
        return;
    SkCanvas& canvas = *layer.surface->getCanvas();
    // The translation has to come before the scale. In this order a point p lands at p * s + fx,
    // whereas the other order would scale the fraction as well and shift the picture off its
    // place.
    canvas.translate(fx, fy);
    canvas.scale(s, s);
}

// Draws in the order of drawList, so elements with higher layer keys land on top as long as the
// subclass keeps its list sorted.
void QRBSketchAbstract::compositeLayers(int32_t low, int32_t high)
{
    if (compositor == nullptr)
        return;

    QRBGLStateSaver framebuffer;
    framebuffer.save({GL_FRAMEBUFFER_BINDING});
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    QRBRenderTarget window(0u, static_cast<float>(viewport[0]), static_cast<float>(viewport[1]),
                           static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
    compositor->pushRenderTarget(&window);

    for (const auto& element : drawList)
    {
        if (failedIds.contains(element->id) || element->layerKey < low || element->layerKey > high ||
            !element->needsDrawing(false) || element->layer == nullptr)
            continue;

        if (element->dirty != 0)
        {
            // The render thread must survive an element that throws, on the raster path too.
            try
            {
                if (gpu != 0)
                {
                    QRBGLStateSaver bindings;
                    bindings.save({GL_FRAMEBUFFER_BINDING, GL_TEXTURE_BINDING_2D, GL_VERTEX_ARRAY_BINDING});
                    element->renderLayer();
                }
                else
                {
                    element->renderLayer();
                }
            }
            catch (...)
            {
                failedIds.insert(element->id);
            }
            if (gpu != 0)
                glViewport(0, 0, viewport[2], viewport[3]);
            if (failedIds.contains(element->id))
                continue;
        }

        // Set again for each element, because a renderLayer call in between may have changed the
        // GL state. The source factor is GL_ONE since the texels are premultiplied:
        // half-transparent white is stored as 0.5 and adds 0.5 over black, where GL_SRC_ALPHA
        // would make it 0.25.
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const LRKSketchLayer& layer = *element->layer;
        // Without content the texture is either undefined or fully clear, so it is not drawn.
        if (layer.isReady() && layer.texture != nullptr && layer.hasContent != 0)
            compositor->renderer->drawTexture(*layer.texture);
    }

    compositor->popRenderTarget();
    // Comes last, so the caller gets its viewport back whatever the steps above set.
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Renders one layer and leaves the caller's GL state as it was. On the GPU path the viewport is
// read before the element draws and put back afterwards; the raster path has no such step.
void QRBSketchAbstract::renderDirtyLayer(LRKSketch& element)
{
    // The render thread must survive an element that throws, on the raster path too.
    try
    {
        if (gpu != 0)
        {
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            {
                QRBGLStateSaver bindings;
                bindings.save({GL_FRAMEBUFFER_BINDING, GL_TEXTURE_BINDING_2D, GL_VERTEX_ARRAY_BINDING});
                element.renderLayer();
            }
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
        else
        {
            element.renderLayer();
        }
    }
    catch (...)
    {
        failedIds.insert(element.id);
    }
}

// The shared test of the two-step path. Rendering, the dirty check and quad collection all use it,
// so they agree on which elements take part.
bool QRBSketchAbstract::isComposited(const LRKSketch& element) const
{
    return !failedIds.contains(element.id) && element.needsDrawing(false) && element.layer != nullptr;
}

// Takes no key range, so one call serves any number of collectLayerQuads calls with different
// ranges.
void QRBSketchAbstract::renderDirtyLayers()
{
    if (compositor == nullptr)
        return;
    for (const auto& element : drawList)
        if (isComposited(*element) && element->dirty != 0)
            renderDirtyLayer(*element);
}

bool QRBSketchAbstract::hasDirtyLayers() const
{
    for (const auto& element : drawList)
        if (isComposited(*element) && element->dirty != 0)
            return true;
    return false;
}

// Adds to the end of quads and never clears it, so a caller can gather several key ranges in one
// list. Both ends of the range count: with low 0 and high 4, key 4 is included and key 5 is not.
void QRBSketchAbstract::collectLayerQuads(int32_t low, int32_t high, std::vector<QRBFrameQuad>& quads)
{
    if (compositor == nullptr)
        return;
    for (const auto& element : drawList)
    {
        if (element->layerKey < low || element->layerKey > high || !isComposited(*element))
            continue;
        const LRKSketchLayer& layer = *element->layer;
        if (layer.isReady() && layer.texture != nullptr && layer.hasContent != 0)
            appendTextureQuad(quads, layer.texture);
    }
}

void QRBSketchAbstract::drawDirect(QRBSketchRenderContext& context)
{
    if (skipNextDirect != 0)
    {
        skipNextDirect = 0;
        return;
    }
    // False until render has set a scale, and again after forgetPixelScale. The division below
    // needs a scale above zero.
    if (!(pixelScale > 0.0f))
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& element : drawList)
    {
        if (failedIds.contains(element->id) || !element->needsDrawing(false))
            continue;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const QRBSpecRect& r = element->rectangle();
        // GL counts y from the bottom while the canvas counts from the top. With a viewport 680
        // high at scale 2, an element at y 40 with height 100 gets 340 - 40 - 100 = 200.
        context.rectangle = {r.x, static_cast<float>(viewport[3]) / pixelScale - r.y - r.height, r.width, r.height};
        try
        {
            element->drawDirect(context);
        }
        catch (...)
        {
            failedIds.insert(element->id);
        }
    }
}

// Used for both drawing and hit testing, so an element of the closed pane can neither be seen nor
// clicked.
bool QRBSketchAbstract::isElementHidden(const LRKSketch& element) const
{
    return element.record->advancedPane != 0 && advancedPaneOpen.load(std::memory_order_acquire) == 0;
}

// Hands the event over in element units: a position of (110, 60) reaches an element at (100, 50)
// as (10, 10). The focus moves only when the element used a mouse-down, so a click it ignores
// leaves the focus where it was.
bool QRBSketchAbstract::dispatchMouse(int32_t elementIndex, int32_t action, const LRKSketchMouseEvent& event,
                                      std::vector<QRBSketchValueEdit>& values)
{
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= elements.size())
        return false;
    LRKSketch& element = *elements[static_cast<size_t>(elementIndex)];
    const QRBSpecRect& r = element.rectangle();
    const bool used = element.handleMouse(action, event.movedBy(-r.x, -r.y), values);
    if (used && action == sketchMouseDown)
        focusedElement.store(elementIndex, std::memory_order_release);
    return used;
}

bool QRBSketchAbstract::handleMouse(int32_t action, const LRKSketchMouseEvent& event,
                                    std::vector<QRBSketchValueEdit>& values,
                                    std::vector<QRBSketchGestureEdit>& gestures)
{
    int32_t target = -1;
    // Goes backwards because later elements are drawn on top, and the topmost one should win.
    // Elements tied to a parameter are passed over.
    for (auto k = static_cast<int32_t>(elements.size()) - 1; k >= 0; --k)
    {
        const LRKSketch& element = *elements[static_cast<size_t>(k)];
        if (element.record->parameter.isValid() || isElementHidden(element))
            continue;
        const QRBSpecRect& r = element.rectangle();
        // Tests where the button went down, not where the pointer is now, so a drag that leaves
        // the element still goes to it.
        if (element.hitTest(event.mouseDownPosition.x - r.x, event.mouseDownPosition.y - r.y))
        {
            target = k;
            break;
        }
    }
    if (target < 0)
    {
        capture.active = 0;
        return false;
    }

    bool result = false;
    // When the target changes, the old element gets an exit before the new one hears anything. A
    // move from element 2 to element 5 becomes exit for 2, enter for 5, then move for 5. If the
    // action is itself an exit, only the old element is told.
    if (capture.active != 0 && capture.element != target)
    {
        dispatchMouse(capture.element, sketchMouseExit, event, values);
        if (action == sketchMouseEnter)
        {
            result = dispatchMouse(target, sketchMouseEnter, event, values);
        }
        else if (action != sketchMouseExit)
        {
            dispatchMouse(target, sketchMouseEnter, event, values);
            result = dispatchMouse(target, action, event, values);
        }
    }
    else
    {
        result = dispatchMouse(target, action, event, values);
    }

    if (action == sketchMouseDown)
    {
        capture = {target, action, 1};
    }
    else
    {
        // Any action other than a mouse-down counts as used once an element was hit. For a
        // mouse-down the element's own answer is returned.
        result = true;
        capture = {target, action, static_cast<uint8_t>(action == sketchMouseExit ? 0 : 1)};
    }

    // A parameter's gesture begins with its first edit and stays open until mouse-up. Three drag
    // events that edit index 7 give one begin, and the mouse-up gives one end. An edit made by the
    // mouse-up itself is handled here first, so its begin still comes before its end.
    for (const QRBSketchValueEdit& edit : values)
    {
        if (std::find(openGestures.begin(), openGestures.end(), edit.index) != openGestures.end())
            continue;
        gestures.push_back({edit.index, 1});
        openGestures.push_back(edit.index);
    }
    if (action == sketchMouseUp)
    {
        for (const int32_t index : openGestures)
            gestures.push_back({index, 0});
        openGestures.clear();
    }
    return result;
}

void QRBSketchAbstract::broadcastLanguage(int32_t languageId)
{
    for (const auto& element : elements)
        element->setLanguage(languageId);
}

void QRBSketchAbstract::broadcastDarkMode(int32_t mode)
{
    for (const auto& element : elements)
        if (element->keepsLightColours == 0)
            element->setDarkMode(mode == 1);
    // The hook gets the mode number as it came in, while the elements only learn whether it is 1.
    darkModeHook(mode);
}

void QRBSketchAbstract::setMeteringEnabled(bool on)
{
    meteringEnabled = on ? 1 : 0;
    // Switching on starts from a clean state, which also restarts the one-second clock. Switching
    // off does not reset the elements.
    if (on)
        resetChildren();
    for (const auto& element : elements)
    {
        element->dirty = element->redrawOnMark;
        element->metering = meteringEnabled;
    }
}

void QRBSketchAbstract::setAdvancedPaneOpen(bool open)
{
    // Stored before the hook runs, so isElementHidden already gives the new answer inside it.
    advancedPaneOpen.exchange(open ? 1 : 0, std::memory_order_acq_rel);
    advancedPaneHook(open);
}

void QRBSketchAbstract::resetChildren()
{
    for (const auto& element : elements)
        element->reset();
    restartSecondClock();
}

void QRBSketchAbstract::restartSecondClock()
{
    // Makes the next render count as a tick, with the following one due a full second from now.
    secondElapsed = 1;
    lastTick = LRKSketchClock::now();
}

// The GPU context goes last because the layers and their surfaces depend on it. Afterwards render
// finds the null pointers and creates the compositor, and the context if one is used, again.
void QRBSketchAbstract::releaseGPUResources()
{
    for (const auto& element : elements)
        element->releaseLayer();
    if (compositor != nullptr)
    {
        compositor->releaseAll();
        compositor.reset();
    }
    gpuContext.reset();
}

LRKSketch* QRBSketchAbstract::getFocusedElement() const
{
    // The stored index is checked against the current list, because the list may have changed
    // since the focus was set; -1 means no focus.
    const int32_t index = focusedElement.load(std::memory_order_acquire);
    if (index < 0 || static_cast<size_t>(index) >= elements.size())
        return nullptr;
    return elements[static_cast<size_t>(index)].get();
}

bool QRBSketchAbstract::keyAction(const juce::KeyPress& key)
{
    LRKSketch* element = getFocusedElement();
    return element != nullptr && element->keyPressed(key);
}

bool QRBSketchAbstract::keyReleased(const juce::KeyPress& key)
{
    LRKSketch* element = getFocusedElement();
    return element != nullptr && element->keyReleased(key);
}

bool QRBSketchAbstract::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (!isForMe())
        return false;
    // Remembered whether or not the element uses the key, so that its release can be passed on
    // later.
    heldKey = key;
    return keyAction(key);
}

bool QRBSketchAbstract::keyStateChanged(bool isKeyDown, juce::Component*)
{
    // JUCE does not say which key changed, so the remembered key is asked whether it is still
    // down.
    if (isKeyDown || !heldKey.has_value() || heldKey->isCurrentlyDown())
        return false;
    const juce::KeyPress released = *heldKey;
    // Cleared before the release is delivered, and also when nothing has the focus any more, so
    // one press gives at most one release.
    heldKey.reset();
    return isForMe() && keyReleased(released);
}
