#pragma once

#include "ui/render/QRBPaintTeam.h"
#include "ui/render/QRBSkiaComponent.h"
#include "ui/render/gl/QRBFrameQuads.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class QuadCompositor;
class QRBRenderTarget;
class QRBTexture;

// The component render pass: per component, a texture that its painter fills only when needed,
// drawn each frame as a quad (QRBSkiaComponent::Scaffold::renderTree and compositeTree).

// Texture size of a component of width x height units at pixel scale s: ceil(width x s + 1) by
// ceil(height x s + 1) texels, one extra texel per axis for the sub-pixel shift of the content.
// Computed in float, as the pass does, so borderline sizes come out the same.
struct QRBTextureSize
{
    int64_t width = 0;
    int64_t height = 0;

    bool operator==(const QRBTextureSize&) const = default;
};
QRBTextureSize textureSizeFor(int32_t width, int32_t height, float pixelScale);

struct QRBSkiaComponent::Scaffold::PaintJob
{
    Scaffold* scaffold = nullptr;
    std::shared_ptr<QRBTexture> texture;
    std::shared_ptr<QRBRenderTarget> target; // null unless the component has one
    bool resetMatrix = false;                // the surface is new: its matrix is set up first
    // Set by the painting.
    juce::Rectangle<int> uploadArea; // texels cleared and painted
    juce::Rectangle<int> clipArea;   // texels the painting may cover
    float wholeX = 0.0f, wholeY = 0.0f;
    std::exception_ptr error;
};

// The threads that paint a frame's components, and the job list they reuse from frame to frame.
class QRBComponentPainting
{
public:
    using PaintJob = QRBSkiaComponent::Scaffold::PaintJob;

    // On the process's shared team.
    QRBComponentPainting();
    // On a team of its own with this many helpers (0: all on the calling thread).
    explicit QRBComponentPainting(int32_t helpers);
    // Waits for paintings still running (abandon).
    ~QRBComponentPainting();

    QRBComponentPainting(const QRBComponentPainting&) = delete;
    QRBComponentPainting& operator=(const QRBComponentPainting&) = delete;

    // Render thread. Starts painting the jobs (the largest textures first) on the team's threads
    // and returns at once; the caller may do other GL work until finish. Paintings too small to be
    // worth a helper's wake-up wait for finish, where the calling thread paints them.
    void start();
    // Render thread, after start: joins in the painting and uploads each painting as it is done,
    // in start's order. Rethrows the first job's error (in list order) once every job has run. The
    // list is empty afterwards in every case.
    void finish();
    // Render thread: waits for paintings started and not finished, uploads none of them and marks
    // their components for painting again next frame. Nothing when none were started.
    void abandon() noexcept;

    int32_t helperCount() const { return team->helperCount(); }

    std::vector<PaintJob> jobs; // the frame's paintings, appended by Scaffold::collectPaintJobs

private:
    static void paintOne(void* context, int32_t index);
    static void uploadOne(void* context, int32_t index);
    PaintJob& at(int32_t index) { return jobs[static_cast<std::size_t>(order[static_cast<std::size_t>(index)])]; }

    // Below this many texels in all, a frame's paintings are painted by the calling thread alone
    // (about 0.2 ms of painting: a helper's wake-up costs more than it saves).
    static constexpr int64_t teamTexels = 64 * 1024;

    std::shared_ptr<QRBPaintTeam> team;
    std::vector<int32_t> order;
    std::exception_ptr uploadError;
    bool started = false;
    bool onCaller = false; // the started paintings run in finish, on the calling thread
};

// GL render thread, with the compositor's context current and its render target pushed: applies
// every root record to its Scaffold, renders every root's subtree into textures, then composites
// every root's subtree, each pass over all roots in order. Sets GL_BLEND with GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA (premultiplied colours) for the composite and leaves it so. The paintings
// run on painting's threads, or all on the calling thread when it is null.
void renderComponentFrame(QuadCompositor& compositor, const std::vector<QRBSkiaComponent::RenderRecord>& roots,
                          QRBComponentPainting* painting = nullptr);

// renderComponentFrame in two halves, so that the caller's own GL work runs while the components
// paint. The first applies the records, brings textures and render targets up to date and starts
// the paintings; the second, given the same roots, uploads them and composites. A frame left
// between the two (an exception) calls painting.abandon().
void beginComponentFrame(QuadCompositor& compositor, const std::vector<QRBSkiaComponent::RenderRecord>& roots,
                         QRBComponentPainting& painting);
void endComponentFrame(QuadCompositor& compositor, const std::vector<QRBSkiaComponent::RenderRecord>& roots,
                       QRBComponentPainting& painting);
// The second half for a frame drawn from a list of quads: uploads the paintings, composites the
// groups with alpha below 1 into their own targets and appends, in compositing order, the quads
// that endComponentFrame would draw into the current target (Scaffold::collectQuads).
void collectComponentQuads(QuadCompositor& compositor, const std::vector<QRBSkiaComponent::RenderRecord>& roots,
                           QRBComponentPainting& painting, std::vector<QRBFrameQuad>& quads);
