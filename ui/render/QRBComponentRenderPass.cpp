/*
 * Draws trees of components in three stages: decide per component what must be repainted, paint
 * those into pixel buffers, then upload the buffers and composite the textures.
 * beginComponentFrame applies the frame's records, lets renderPainter queue a job per painting and
 * starts them; endComponentFrame or collectComponentQuads finishes them and draws or lists the
 * quads. The painting may run on a team's helpers, while the GL calls stay in the collecting,
 * uploading and compositing steps. The stages share each scaffold's render cache, so its records
 * and cache must not change between start and finish.
 */
#include "ui/render/QRBComponentRenderPass.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkImageInfo.h"
#include "ui/render/gl/QuadCompositor.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace juce::gl;

// The extra texel leaves room for content painted at a sub-pixel offset. A width of 33 at scale
// 1.5 gives ceil(49.5 + 1) = 51. The 64-bit result lets fitsTexture judge a size before it is
// narrowed.
QRBTextureSize textureSizeFor(int32_t width, int32_t height, float pixelScale)
{
    return {static_cast<int64_t>(std::ceil(static_cast<float>(width) * pixelScale + 1.0f)),
            static_cast<int64_t>(std::ceil(static_cast<float>(height) * pixelScale + 1.0f))};
}

void renderComponentFrame(QuadCompositor& compositor, const std::vector<QRBSkiaComponent::RenderRecord>& roots,
                          QRBComponentPainting* painting)
{
    if (painting == nullptr)
    {
        // Without a painting object from the caller, a local one with zero helpers serves this
        // single frame.
        QRBComponentPainting serial(0);
        renderComponentFrame(compositor, roots, &serial);
        return;
    }
    beginComponentFrame(compositor, roots, *painting);
    endComponentFrame(compositor, roots, *painting);
}

void beginComponentFrame(QuadCompositor& compositor, const std::vector<QRBSkiaComponent::RenderRecord>& roots,
                         QRBComponentPainting& painting)
{
    // Jobs left from a frame that was never finished may still be using the scaffolds' records and
    // caches, so they end before new records are applied.
    painting.abandon();
    for (const auto& root : roots)
        if (root.scaffold != nullptr)
            root.scaffold->applyRenderRecord(root);
    for (const auto& root : roots)
        if (root.scaffold != nullptr)
            root.scaffold->collectPaintJobs(compositor, painting.jobs);
    painting.start();
}

void endComponentFrame(QuadCompositor& compositor, const std::vector<QRBSkiaComponent::RenderRecord>& roots,
                       QRBComponentPainting& painting)
{
    // The textures must hold this frame's pixels before they are drawn. If a painting or upload
    // failed, this throws and nothing is composited.
    painting.finish();
    glEnable(GL_BLEND);
    // The pixels are premultiplied, so the source is added as it is and only the destination is
    // scaled by 1 - alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& root : roots)
        if (root.scaffold != nullptr)
            root.scaffold->compositeTree(&compositor);
}

// Takes the place of endComponentFrame when the caller draws the quads itself. The blend state is
// still needed here, because collectQuads composites groups with an alpha into their targets at
// once.
void collectComponentQuads(QuadCompositor& compositor, const std::vector<QRBSkiaComponent::RenderRecord>& roots,
                           QRBComponentPainting& painting, std::vector<QRBFrameQuad>& quads)
{
    painting.finish();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& root : roots)
        if (root.scaffold != nullptr)
            root.scaffold->collectQuads(compositor, quads);
}

QRBComponentPainting::QRBComponentPainting() : team(QRBPaintTeam::shared()) {}

QRBComponentPainting::QRBComponentPainting(int32_t helpers) : team(std::make_shared<QRBPaintTeam>(helpers)) {}

// A running team holds this object as its context, so its work must end before the job list is
// destroyed.
QRBComponentPainting::~QRBComponentPainting() { abandon(); }

void QRBComponentPainting::paintOne(void* context, int32_t index)
{
    // This may run on a helper. An exception from the painter cannot leave it, as paintJob stores
    // it in the job.
    PaintJob& job = static_cast<QRBComponentPainting*>(context)->at(index);
    job.scaffold->paintJob(job);
}

void QRBComponentPainting::uploadOne(void* context, int32_t index)
{
    auto& self = *static_cast<QRBComponentPainting*>(context);
    PaintJob& job = self.at(index);
    try
    {
        job.scaffold->uploadJob(job);
    }
    catch (...)
    {
        // Only the first upload error is kept, and the remaining jobs still get their upload;
        // finish rethrows it at the end.
        if (self.uploadError == nullptr)
            self.uploadError = std::current_exception();
    }
}

void QRBComponentPainting::start()
{
    // Largest texture first (its area is the estimate of a painting's cost), so that the long
    // paintings do not start last; ties keep the list order.
    order.resize(jobs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int32_t>(i);
    const auto texels = [&](int32_t index) {
        const QRBTexture& texture = *jobs[static_cast<std::size_t>(index)].texture;
        // Widened before the multiplication, so that the area of a large texture does not overflow
        // 32 bits.
        return static_cast<int64_t>(texture.width) * texture.height;
    };
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return texels(a) > texels(b); });
    uploadError = nullptr;
    started = true;
    // Waking helpers costs more than a few small paintings (a meter, a button's hover): those are
    // painted by the calling thread in finish.
    int64_t total = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        total += texels(static_cast<int32_t>(i));
    // The choice is kept in a member because finish and abandon must know whether a team run is
    // there to be completed.
    onCaller = total < teamTexels;
    if (!onCaller)
        team->start(static_cast<int32_t>(jobs.size()), this, &paintOne);
}

void QRBComponentPainting::finish()
{
    if (!started)
        return;
    // Cleared before any work that can throw, so a later abandon does not complete the same team
    // run twice.
    started = false;
    // Empties the job list on every way out, including the rethrows below, and so drops the
    // textures and targets the jobs hold.
    struct Clear
    {
        std::vector<PaintJob>& list;
        ~Clear() { list.clear(); }
    } clear{jobs};
    if (onCaller)
        for (int32_t index = 0; index < static_cast<int32_t>(jobs.size()); ++index)
        {
            paintOne(this, index);
            uploadOne(this, index);
        }
    else
        team->complete(this, &uploadOne);
    // Errors are raised only after every job has been handled, so one failing painter does not
    // stop the others' uploads. A painting error, the first in list order, goes before an upload
    // error.
    for (const PaintJob& job : jobs)
        if (job.error != nullptr)
            std::rethrow_exception(job.error);
    if (uploadError != nullptr)
        std::rethrow_exception(uploadError);
}

void QRBComponentPainting::abandon() noexcept
{
    if (started)
    {
        started = false;
        if (!onCaller)
            team->complete(this, [](void*, int32_t) {});
    }
    // renderPainter cleared the redraw request when it queued the job. Setting it again makes a
    // later frame repaint what was dropped here.
    for (const PaintJob& job : jobs)
        job.scaffold->needsRedraw.store(1, std::memory_order_release);
    jobs.clear();
}

namespace
{
// A texture the GL cannot hold, or a pixel buffer whose byte count does not fit the buffer's
// 32-bit count: the component is then not drawn, instead of overflowing the buffer.
bool fitsTexture(const QRBTextureSize& size, const QuadCompositor& compositor)
{
    // A maximum of zero or less becomes a limit of 0, so no drawable size fits.
    const int64_t limit = compositor.maxTextureSize > 0 ? compositor.maxTextureSize : 0;
    // The sides are checked first, which keeps the 64-bit product from overflowing. A square of
    // 32768 texels needs 4294967296 bytes, one more than the 32-bit maximum, and is refused.
    return size.width <= limit && size.height <= limit &&
           size.width * size.height * 4 <= static_cast<int64_t>(std::numeric_limits<uint32_t>::max());
}

// The texels a painting clipped to clip (component units) can touch in a texture of the given area:
// the clip placed at the sub-pixel offset and scaled, rounded out by one texel for the anti-aliased
// edge.
juce::Rectangle<int> paintableArea(const juce::Rectangle<float>& clip, juce::Point<float> fraction, float scale,
                                   const juce::Rectangle<int>& textureArea)
{
    // With a fraction of 0.5, scale 1.5 and a clip from 10 to 20, the left edge is floor(15.5) - 1
    // = 14 and the right edge is ceil(30.5) + 1 = 32.
    const auto left = static_cast<int>(std::floor(fraction.x + clip.getX() * scale)) - 1;
    const auto top = static_cast<int>(std::floor(fraction.y + clip.getY() * scale)) - 1;
    const auto right = static_cast<int>(std::ceil(fraction.x + clip.getRight() * scale)) + 1;
    const auto bottom = static_cast<int>(std::ceil(fraction.y + clip.getBottom() * scale)) + 1;
    return juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom).getIntersection(textureArea);
}

// Restores a canvas to its save count when the painter throws, so the next painting starts clean.
class CanvasRestore
{
public:
    // save returns the count from before it, so restoreToCount also undoes any saves the painter
    // left open.
    explicit CanvasRestore(SkCanvas& c) : canvas(c), count(c.save()) {}
    ~CanvasRestore() { canvas.restoreToCount(count); }
    CanvasRestore(const CanvasRestore&) = delete;
    CanvasRestore& operator=(const CanvasRestore&) = delete;

private:
    SkCanvas& canvas;
    int count;
};
} // namespace

// Repaints and uploads one subtree from the records already applied, on the calling thread's own
// painting object; compositing is left to a separate call.
void QRBSkiaComponent::Scaffold::renderTree(QuadCompositor* compositor)
{
    if (compositor == nullptr)
        return;
    QRBComponentPainting painting(0);
    collectPaintJobs(*compositor, painting.jobs);
    painting.start();
    painting.finish();
}

void QRBSkiaComponent::Scaffold::collectPaintJobs(QuadCompositor& compositor, std::vector<PaintJob>& jobs)
{
    // The parent comes before its children, so the job list follows the tree's drawing order until
    // start sorts its own index list.
    renderPainter(compositor, jobs);
    for (const RenderRecord& child : applied.children)
        if (child.scaffold != nullptr)
            child.scaffold->collectPaintJobs(compositor, jobs);
}

// Brings the component's texture, pixel surface and group target in line with its applied record,
// then chooses between queueing a painting, only shifting the texture, or doing nothing. It paints
// nothing itself. Each change that alters the picture sets needsComposite, which tells groups
// further up to redraw their target.
void QRBSkiaComponent::Scaffold::renderPainter(QuadCompositor& compositor, std::vector<PaintJob>& jobs)
{
    QRBRenderCache& cache = renderCache;
    // The members are weak references. Locking them keeps the objects alive during this call, and
    // an empty result means that the texture is gone and must be made again.
    std::shared_ptr<QRBTexture> ownTexture = texture.lock();
    std::shared_ptr<QRBRenderTarget> ownTarget = renderTarget.lock();

    const float scale = compositor.pixelScale();
    const int32_t width = applied.bounds.getWidth();
    const int32_t height = applied.bounds.getHeight();

    bool surfaceIsNew = false;
    bool sizeChanged = false;
    if (ownTexture == nullptr || width != cache.lastWidth || height != cache.lastHeight || scale != cache.lastScale)
    {
        const bool sizeOrScaleDiffers =
            width != cache.lastWidth || height != cache.lastHeight || scale != cache.lastScale;
        needsComposite = 1;
        cache.lastWidth = width;
        cache.lastHeight = height;
        cache.lastScale = scale;
        // The new surface has no content yet, so a painting is forced even if nobody asked for
        // one.
        needsRedraw.exchange(1, std::memory_order_acq_rel);

        const QRBTextureSize size = textureSizeFor(width, height, scale);
        const bool drawable = width > 0 && height > 0 && fitsTexture(size, compositor);
        if (!drawable)
        {
            // An undrawable component has no texture and comes through here every frame; the check
            // for a changed size or scale logs it once instead. An empty component is skipped
            // silently.
            if (width > 0 && height > 0 && sizeOrScaleDiffers)
                juce::Logger::writeToLog("Component render pass: a texture of " + juce::String(size.width) + " x " +
                                         juce::String(size.height) + " texels exceeds the GL's limit of " +
                                         juce::String(compositor.maxTextureSize) + "; the component is not drawn");
            cache.surface.reset();
            cache.pixels.release();
            markTextureReleased(texture);
            markTextureReleased(renderTarget);
            return;
        }

        const auto texWidth = static_cast<int32_t>(size.width);
        const auto texHeight = static_cast<int32_t>(size.height);
        auto made = std::make_shared<QRBTexture>(texWidth, texHeight);
        markTextureReleased(texture);
        texture = made;
        compositor.registerReleasable(made);
        ownTexture = std::move(made);

        // An existing group target must keep the texture's size, so it is allocated again with the
        // new one.
        if (ownTarget != nullptr)
        {
            ownTarget->width = static_cast<float>(texWidth);
            ownTarget->height = static_cast<float>(texHeight);
            ownTarget->allocate();
        }

        // The surface draws straight into the pixel buffer, so it has to go before resize can move
        // that memory.
        cache.surface.reset();
        // With no painted area on record, the next painting clears and uploads the whole texture.
        cache.paintedArea.reset();
        cache.pixels.resize(static_cast<uint32_t>(size.width * size.height * 4));
        // The row length is four bytes per texel without padding, the same layout that the buffer
        // size above assumes.
        cache.surface = SkSurface::MakeRasterDirect(
            SkImageInfo::Make(texWidth, texHeight, kBGRA_8888_SkColorType, kPremul_SkAlphaType), cache.pixels.data,
            static_cast<size_t>(texWidth) * 4);
        if (cache.surface == nullptr || cache.surface->getCanvas() == nullptr)
            return;
        surfaceIsNew = true;
        sizeChanged = true;
    }

    if (ownTexture == nullptr)
        return;

    // Below alpha 1 the component and its children are drawn into a target first, and the target
    // is blended once. Two overlapping opaque children at alpha 0.5 then cover the background by
    // 0.5, where blending each by itself would give 0.75 in the overlap. At alpha 1 the target is
    // given up.
    if ((sizeChanged && ownTarget == nullptr) || applied.alpha != cache.lastAlpha)
    {
        needsComposite = 1;
        cache.lastAlpha = applied.alpha;
        if (applied.alpha < 1.0f)
        {
            if (ownTarget == nullptr)
            {
                auto made = std::make_shared<QRBRenderTarget>(ownTexture->x, ownTexture->y,
                                                              static_cast<float>(ownTexture->width),
                                                              static_cast<float>(ownTexture->height));
                markTextureReleased(renderTarget);
                renderTarget = made;
                made->allocate();
                compositor.registerReleasable(made);
                ownTarget = std::move(made);
            }
        }
        else if (ownTarget != nullptr)
        {
            markTextureReleased(renderTarget);
            ownTarget.reset();
        }
    }

    SkCanvas* canvas = cache.surface != nullptr ? cache.surface->getCanvas() : nullptr;
    if (canvas == nullptr)
        return;

    // Taking the request with an exchange keeps one that arrives after this point for the next
    // frame.
    const bool redraw = needsRedraw.exchange(0, std::memory_order_acq_rel) != 0;
    // On the first pass there is no remembered clip, which counts as a change and leads to a
    // painting.
    const bool clipChanged = !cache.lastClip.has_value() || *cache.lastClip != applied.clip;
    cache.lastClip = applied.clip;
    const juce::Point<float> position(scale * applied.editorPosition.x, scale * applied.editorPosition.y);
    const bool moved = !cache.lastPixelPosition.has_value() || *cache.lastPixelPosition != position;
    cache.lastPixelPosition = position;

    const auto queuePainting = [&](bool resetMatrix) {
        needsComposite = 1;
        // The job shares ownership of the texture and target, so both last until its upload.
        PaintJob& job = jobs.emplace_back();
        job.scaffold = this;
        job.texture = ownTexture;
        job.target = ownTarget;
        job.resetMatrix = resetMatrix;
    };
    if (redraw || clipChanged)
    {
        queuePainting(surfaceIsNew);
    }
    else if (moved)
    {
        // A pure move: the texture is shifted without painting; the content keeps its sub-pixel
        // offset until it has stood still for three frames.
        needsComposite = 1;
        // Painted at 10.25 and moved to 20.75, the texture goes to 20.75 - 0.25 = 20.5; the
        // content inside it still carries the old 0.25.
        const juce::Point<float> fraction = cache.lastFraction.value_or(juce::Point<float>());
        ownTexture->x = position.x - fraction.x;
        ownTexture->y = position.y - fraction.y;
        if (ownTarget != nullptr)
        {
            ownTarget->x = ownTexture->x;
            ownTarget->y = ownTexture->y;
            if (ownTarget->texture != nullptr)
            {
                ownTarget->texture->x = ownTexture->x;
                ownTarget->texture->y = ownTexture->y;
            }
        }
        cache.moveFrames = 1;
    }
    else if (cache.moveFrames >= 1)
    {
        // A move sets the counter to 1, two still frames raise it to 3, and the third still frame
        // queues the painting that aligns the texture to whole pixels again. paintInto then resets
        // it to 0.
        if (cache.moveFrames >= 3)
            queuePainting(false);
        else
            ++cache.moveFrames;
    }

    // The alpha belongs to the finished group, not to the component's own texture, or it would be
    // applied twice.
    if (ownTarget != nullptr && ownTarget->texture != nullptr)
        ownTarget->texture->alpha = cache.lastAlpha;
}

void QRBSkiaComponent::Scaffold::paintJob(PaintJob& job) noexcept
{
    try
    {
        paintInto(job);
    }
    catch (...)
    {
        // The exception is carried to finish, which rethrows it on the calling thread.
        job.error = std::current_exception();
    }
}

void QRBSkiaComponent::Scaffold::paintInto(PaintJob& job)
{
    QRBRenderCache& cache = renderCache;
    SkCanvas& canvas = *cache.surface->getCanvas();
    bool resetMatrix = job.resetMatrix;

    // The texture sits at whole pixels (truncated towards zero); the content is painted at the
    // component's exact sub-pixel position inside it.
    const juce::Point<float> position = cache.lastPixelPosition.value_or(juce::Point<float>());
    // A position of 20.75 puts the texture at 20 and the content at 0.75 inside it, so the texels
    // match screen pixels while the content keeps its exact place.
    const auto wholeX = static_cast<float>(static_cast<int32_t>(position.x));
    const auto wholeY = static_cast<float>(static_cast<int32_t>(position.y));
    const juce::Point<float> fraction(position.x - wholeX, position.y - wholeY);
    // The canvas keeps its matrix between paintings, so it is rebuilt only for a new surface or
    // another offset.
    if (!cache.lastFraction.has_value() || *cache.lastFraction != fraction)
    {
        cache.lastFraction = fraction;
        resetMatrix = true;
    }
    if (resetMatrix)
    {
        canvas.resetMatrix();
        // Translating before scaling keeps the fraction in pixels; in the other order it would be
        // multiplied by the scale.
        canvas.translate(fraction.x, fraction.y);
        canvas.scale(cache.lastScale, cache.lastScale);
    }
    cache.moveFrames = 0;

    // Only the texels this painting or the last one may cover are cleared and uploaded: outside
    // both the pixels and the texture are already clear.
    const juce::Rectangle<int> textureArea(job.texture->width, job.texture->height);
    const juce::Rectangle<float>& clip = applied.clip;
    const juce::Rectangle<int> clipArea = paintableArea(clip, fraction, cache.lastScale, textureArea);
    // If the last painting covered columns 0 to 50 and this one can cover 30 to 80, columns 0 to
    // 80 are cleared, so nothing old stays visible.
    const juce::Rectangle<int> area = cache.paintedArea.has_value()
                                          ? clipArea.getUnion(*cache.paintedArea).getIntersection(textureArea)
                                          : textureArea;
    cache.paintedArea = area; // until the upload: a painter that throws leaves any of it painted
    job.uploadArea = area;
    job.clipArea = clipArea;
    job.wholeX = wholeX;
    job.wholeY = wholeY;

    {
        const CanvasRestore restore(canvas);
        {
            // The area is in texels, so the clear runs under an identity matrix; leaving this
            // scope brings back the component's matrix for the painter.
            const CanvasRestore device(canvas);
            canvas.resetMatrix();
            canvas.clipRect(SkRect::MakeXYWH(static_cast<float>(area.getX()), static_cast<float>(area.getY()),
                                             static_cast<float>(area.getWidth()),
                                             static_cast<float>(area.getHeight())));
            // kSrc replaces the pixels. Blending a transparent colour over them would leave the
            // old content.
            canvas.drawColor(SK_ColorTRANSPARENT, SkBlendMode::kSrc);
        }
        canvas.clipRect(SkRect::MakeLTRB(clip.getX(), clip.getY(), clip.getRight(), clip.getBottom()),
                        SkClipOp::kIntersect, true);
        const std::shared_ptr<PainterBase> painter = getPainter();
        // Compositing skips the quad of a component without a painter, though its cleared area is
        // still uploaded.
        cache.paintedNothing = painter == nullptr;
        if (painter != nullptr)
            painter->paint(&canvas);
    }
    canvas.flush();
}

void QRBSkiaComponent::Scaffold::uploadJob(const PaintJob& job)
{
    // After a failed painting the texture keeps its old content, and paintedArea stays at the
    // larger area so that the next painting clears whatever was left.
    if (job.error != nullptr)
        return;
    const juce::Rectangle<int>& area = job.uploadArea;
    job.texture->uploadArea(renderCache.pixels.data, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                            job.wholeX, job.wholeY);
    // The upload has cleared everything outside the clip in the texture too, so the next painting
    // need only count this smaller area as covered.
    renderCache.paintedArea = job.clipArea;
    if (QRBRenderTarget* ownTarget = job.target.get(); ownTarget != nullptr)
    {
        ownTarget->x = job.wholeX;
        ownTarget->y = job.wholeY;
        if (ownTarget->texture != nullptr)
        {
            ownTarget->texture->x = job.wholeX;
            ownTarget->texture->y = job.wholeY;
        }
    }
}

void QRBSkiaComponent::Scaffold::compositeTree(QuadCompositor* compositor)
{
    if (compositor == nullptr)
        return;
    SingleQuadRender& renderer = *compositor->renderer;
    const std::shared_ptr<QRBRenderTarget> ownTarget = renderTarget.lock();

    if (ownTarget != nullptr)
    {
        // An unchanged group skips its children and reuses the texture from an earlier frame.
        if (subtreeNeedsDrawing())
            compositeGroup(*compositor, *ownTarget);
        if (ownTarget->texture != nullptr)
            renderer.drawTexture(*ownTarget->texture);
        // The children are already part of the target, so walking on would draw them a second
        // time.
        return;
    }

    // A container without a painter has a clear texture: its quad would change no pixel, and at the
    // editor's size such quads cost more than all the controls' together on a software renderer.
    if (const auto ownTexture = texture.lock(); ownTexture != nullptr && !renderCache.paintedNothing)
        renderer.drawTexture(*ownTexture);
    needsComposite = 0;
    for (const RenderRecord& child : applied.children)
        if (child.scaffold != nullptr)
            child.scaffold->compositeTree(compositor);
}

// Draws the component and its children into the group's target, starting from clear. A child with
// its own target is composited within this call, which is why targets are pushed and popped like a
// stack.
void QRBSkiaComponent::Scaffold::compositeGroup(QuadCompositor& compositor, QRBRenderTarget& target)
{
    compositor.pushRenderTarget(&target);
    // A frame drawn in parts clips to its parts; the group's target is drawn whole.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (const auto ownTexture = texture.lock(); ownTexture != nullptr && !renderCache.paintedNothing)
        compositor.renderer->drawTexture(*ownTexture);
    needsComposite = 0;
    for (const RenderRecord& child : applied.children)
        if (child.scaffold != nullptr)
            child.scaffold->compositeTree(&compositor);
    // Only a scissor test that was on is switched back on, so an inner group leaves it off for the
    // outer one.
    if (scissored != GL_FALSE)
        glEnable(GL_SCISSOR_TEST);
    compositor.popRenderTarget();
}

// Mirrors compositeTree but appends quads instead of drawing them, parent before children, so
// drawing the list in order gives the same overlap.
void QRBSkiaComponent::Scaffold::collectQuads(QuadCompositor& compositor, std::vector<QRBFrameQuad>& quads)
{
    const std::shared_ptr<QRBRenderTarget> ownTarget = renderTarget.lock();
    if (ownTarget != nullptr)
    {
        // The group is composited into its target now, as compositeTree does it; the frame then
        // draws the target's texture.
        if (subtreeNeedsDrawing())
        {
            compositeGroup(compositor, *ownTarget);
            // The whole target was cleared and redrawn, so the whole texture counts as changed.
            if (ownTarget->texture != nullptr)
                ownTarget->texture->markChanged({0, 0, ownTarget->texture->width, ownTarget->texture->height});
        }
        appendTextureQuad(quads, ownTarget->texture);
        return;
    }

    if (const auto ownTexture = texture.lock(); ownTexture != nullptr && !renderCache.paintedNothing)
        appendTextureQuad(quads, ownTexture);
    needsComposite = 0;
    for (const RenderRecord& child : applied.children)
        if (child.scaffold != nullptr)
            child.scaffold->collectQuads(compositor, quads);
}

// Searches depth first and stops at the first component with a pending change. A moved child
// counts as well, since renderPainter sets needsComposite for a move.
bool QRBSkiaComponent::Scaffold::subtreeNeedsDrawing() const
{
    if (needsComposite != 0)
        return true;
    for (const RenderRecord& child : applied.children)
        if (child.scaffold != nullptr && child.scaffold->subtreeNeedsDrawing())
            return true;
    return false;
}
