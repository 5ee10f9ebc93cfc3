/*
 * Times the work of drawing an editor-sized tree of small Skia-painted controls through OpenGL,
 * and sets it beside the two costs inside it, a texture upload and one control's painting. The
 * frame benchmark builds a tree and a compositor, draws one untimed frame, then flags the controls
 * its case asks for and draws again in each iteration. The frame and upload benchmarks share one
 * lazily made GL context and must check that it is current before any GL call. The painting
 * benchmark works on a raster surface and needs no context.
 */
#include <benchmark/benchmark.h>

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkPath.h"
#include "tests/ui/render/GLTestContext.h"
#include "ui/render/QRBComponentRenderPass.h"
#include "ui/render/QRBSkiaComponent.h"
#include "ui/render/gl/QuadCompositor.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace juce::gl;

namespace
{
constexpr int editorWidth = 902;
constexpr int editorHeight = 340;

// About what a rotary control paints: a rounded panel, a track and a value arc, a knob and a
// pointer, all anti-aliased.
class ControlPainter : public QRBSkiaComponent::PainterBase
{
public:
    ControlPainter(float w, float h) : width(w), height(h) {}

    void paint(SkCanvas* canvas) override
    {
        SkPaint panel;
        panel.setAntiAlias(true);
        panel.setColor(0xFFE4E4E4);
        canvas->drawRoundRect(SkRect::MakeWH(width, height), 4.0f, 4.0f, panel);

        const float cx = width * 0.5f, cy = height * 0.45f, r = width * 0.38f;
        SkPaint track;
        track.setAntiAlias(true);
        track.setStroke(true);
        track.setStrokeWidth(3.0f);
        track.setColor(0xFFB0B0B0);
        canvas->drawCircle(cx, cy, r, track);

        SkPath arc;
        arc.moveTo(cx - r * 0.7f, cy + r * 0.7f);
        arc.cubicTo(cx - r * 1.3f, cy, cx - r * 0.5f, cy - r * 1.2f, cx + r * value, cy - r);
        // The arc reuses the track's paint, so it keeps the 3-unit stroke and the anti-aliasing
        // and changes its colour alone.
        track.setColor(0xFF2A7FD4);
        canvas->drawPath(arc, track);

        SkPaint knob;
        knob.setAntiAlias(true);
        knob.setColor(0xFF404040);
        canvas->drawCircle(cx, cy, r * 0.6f, knob);
        knob.setColor(0xFFFFFFFF);
        // drawLine strokes whatever the paint's style is, and this paint still has Skia's default
        // stroke width of 0, so the pointer is a hairline at every scale.
        canvas->drawLine(cx, cy, cx + r * 0.5f * value, cy - r * 0.5f, knob);
        canvas->drawRect(SkRect::MakeXYWH(4.0f, height - 14.0f, width - 8.0f, 10.0f), knob);
    }

    // Moves the end of the arc and the tip of the pointer sideways. For a 44 by 70 control cx is
    // 22 and r is 16.72, so at 0.5 the arc ends at x = 30.36 and the pointer at x = 26.18.
    float value = 0.5f;

private:
    float width, height;
};

// The editor's tree as the render thread sees it: three containers without painters (main area,
// side column, advanced pane) holding 77 controls, 80 Scaffolds in all.
struct EditorTree
{
    EditorTree()
    {
        const juce::Rectangle<int> panes[] = {{0, 0, 522, 340}, {522, 0, 40, 340}, {562, 0, 340, 340}};
        for (const auto& pane : panes)
        {
            QRBSkiaComponent::RenderRecord container;
            container.scaffold = std::make_shared<QRBSkiaComponent::Scaffold>(nullptr);
            container.bounds = pane;
            container.editorPosition = pane.getPosition().toFloat();
            // Clips are in the record's own coordinates, so the origin is dropped here while
            // editorPosition keeps the place in the editor.
            container.clip = pane.withZeroOrigin().toFloat();
            container.visible = true;
            roots.push_back(std::move(container));
        }
        for (int i = 0; i < 77; ++i)
        {
            // Controls 0 to 59 go to the first pane, 60 to 63 to the second and 64 to 76 to the
            // third; local restarts at 0 in each pane.
            auto& container = roots[static_cast<std::size_t>(i < 60 ? 0 : (i < 64 ? 1 : 2))];
            const int local = i < 60 ? i : (i < 64 ? i - 60 : i - 64);
            // Cells are 48 wide and 74 high, which gives 10, 0 and 7 columns for the three panes.
            // The 40-wide pane's 0 is raised to 1 below, since local is divided by it.
            const int columns = container.bounds.getWidth() / 48;
            const juce::Rectangle<int> bounds((local % std::max(columns, 1)) * 48 + 2,
                                              (local / std::max(columns, 1)) * 74 + 2, 44, 70);
            QRBSkiaComponent::RenderRecord control;
            control.scaffold = std::make_shared<QRBSkiaComponent::Scaffold>(nullptr);
            auto painter = std::make_shared<ControlPainter>(44.0f, 70.0f);
            control.scaffold->painter.store(painter);
            painters.push_back(painter);
            control.bounds = bounds;
            // Bounds are relative to the container, the editor position is absolute. Control 72 is
            // local 8 in the third pane, so column 1 and row 1: bounds start at (50, 76) and the
            // editor position is (612, 76).
            control.editorPosition = (container.bounds.getPosition() + bounds.getPosition()).toFloat();
            control.clip = bounds.withZeroOrigin().toFloat();
            control.visible = true;
            container.children.push_back(std::move(control));
        }
    }

    // Lists the scaffolds one level down, without the containers. The pointers are borrowed from
    // roots, so they hold only while the tree keeps its records; with roots cleared the list is
    // empty.
    std::vector<QRBSkiaComponent::Scaffold*> controls() const
    {
        std::vector<QRBSkiaComponent::Scaffold*> out;
        for (const auto& root : roots)
            for (const auto& child : root.children)
                out.push_back(child.scaffold.get());
        return out;
    }

    std::vector<QRBSkiaComponent::RenderRecord> roots;
    std::vector<std::shared_ptr<ControlPainter>> painters;
};

// A GL context of its own, and an off-screen framebuffer standing for the editor's window at up to
// 200 % (drawing into the pbuffer itself would add Mesa's copy of it to the X server at each
// finish, which a real frame pays at its buffer swap instead).
struct GL
{
    // Without a current context no GL function is loaded and window stays null, so callers test
    // context.isCurrent() before they use either.
    GL() : context(16, 16)
    {
        if (!context.isCurrent())
            return;
        juce::gl::loadFunctions();
        window = std::make_unique<QRBRenderTarget>(0.0f, 0.0f, editorWidth * 2.0f, editorHeight * 2.0f);
        window->allocate();
    }
    // The body runs before the members are destroyed, so the framebuffer is released while its
    // context still exists.
    ~GL()
    {
        if (window != nullptr)
            window->release();
    }
    lrk::test::GLTestContext context;
    std::unique_ptr<QRBRenderTarget> window;
};

// The context is made at the first call and shared by all later benchmarks, until static
// destruction after main.
GL& gl()
{
    static GL instance;
    return instance;
}

// Draws one complete frame into the lower part of the shared framebuffer's size range: 902 by 340
// at scale 1, the full 1804 by 680 at scale 2. The compositor is handed a pointer to a local
// target, so the push must be matched by the pop before returning.
void renderFrame(QuadCompositor& compositor, const EditorTree& tree, float scale)
{
    QRBRenderTarget window(gl().window->framebuffer, 0.0f, 0.0f, editorWidth * scale, editorHeight * scale);
    compositor.pushRenderTarget(&window);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderComponentFrame(compositor, tree.roots);
    compositor.popRenderTarget();
    // GL calls may return before their drawing is done; waiting here puts that work inside the
    // measured time.
    glFinish();
}

enum class Change
{
    nothing,
    oneControl,
    everything,
    noComponents // the frame's floor: clear and finish
};

// The library may call this several times with different iteration counts, so each call builds its
// own tree and compositor. That set-up and the first frame lie outside the timed loop.
void BM_EditorFrame(benchmark::State& state, Change change)
{
    if (!gl().context.isCurrent())
    {
        // The return is needed as well as the error: the set-up below would otherwise call GL
        // functions that were never loaded.
        state.SkipWithError("no OpenGL 3.3 context (run under xvfb-run with GLX)");
        return;
    }
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const auto compositor = QuadCompositor::create();
    compositor->uiScale = scale;
    EditorTree tree;
    // Must come before controls(), which would otherwise return pointers to scaffolds that
    // clearing the roots can destroy.
    if (change == Change::noComponents)
        tree.roots.clear();
    const auto controls = tree.controls();
    renderFrame(*compositor, tree, scale); // the first frame paints everything

    std::size_t next = 0;
    for (auto _ : state)
    {
        if (change == Change::oneControl && !controls.empty())
        {
            // Flags one control per frame in turn, wrapping after the 77th, so the result is not
            // tied to a single position in the tree. The painter's value stays the same; the flag
            // alone asks for the repaint.
            controls[next]->needsRedraw.exchange(1);
            next = (next + 1) % controls.size();
        }
        else if (change == Change::everything)
        {
            for (auto* c : controls)
                c->needsRedraw.exchange(1);
        }
        renderFrame(*compositor, tree, scale);
    }
    compositor->releaseAll();
}
BENCHMARK_CAPTURE(BM_EditorFrame, noComponents, Change::noComponents)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EditorFrame, nothingChanged, Change::nothing)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EditorFrame, oneControlChanged, Change::oneControl)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EditorFrame, repaintEverything, Change::everything)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// A component's texture upload: the whole texture (what the pass does) against only a dirty
// rectangle of it, for a control and for a panel of the editor's size, at 100 % and 200 %. Range 0:
// texture width, 1: height, 2: dirty width, 3: dirty height (0: the whole texture).
void BM_TextureUpload(benchmark::State& state)
{
    if (!gl().context.isCurrent())
    {
        state.SkipWithError("no OpenGL 3.3 context (run under xvfb-run with GLX)");
        return;
    }
    const auto w = static_cast<int32_t>(state.range(0));
    const auto h = static_cast<int32_t>(state.range(1));
    const auto dirtyW = state.range(2) > 0 ? static_cast<int32_t>(state.range(2)) : w;
    const auto dirtyH = state.range(3) > 0 ? static_cast<int32_t>(state.range(3)) : h;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(w * h), 0x80402010);
    QRBTexture texture(w, h);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // Centres the dirty rectangle. For 45 by 71 with 22 by 35 dirty it starts at (11, 18); a
    // whole-texture upload starts at (0, 0).
    const int32_t x0 = (w - dirtyW) / 2, y0 = (h - dirtyH) / 2;
    for (auto _ : state)
    {
        // The changed pixel is the dirty rectangle's first, so it is part of every upload: index
        // 18 * 45 + 11 = 821 in that example.
        pixels[static_cast<std::size_t>(y0 * w + x0)] ^= 1; // a change each time
        // The source rows are w pixels long even when fewer are sent. Row length and the two skips
        // make GL step through the full buffer and begin at (x0, y0), so data() is passed without
        // an offset.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, y0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, dirtyW, dirtyH, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glFinish();
    }
    // Unpack settings belong to the context, which other benchmarks share; left in place they
    // would shift the source of later uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    texture.release();
    // Counts the bytes sent, not the texture's size: 22 * 35 * 4 = 3080 per iteration against
    // 12780 for the whole 45 by 71 texture.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(dirtyW) * dirtyH * 4);
}
// Each texture size runs whole and then with a smaller rectangle. For the two editor-sized
// textures that rectangle is as large as a control's whole texture at the same scale.
BENCHMARK(BM_TextureUpload)
    ->ArgNames({"w", "h", "dirtyW", "dirtyH"})
    ->Args({45, 71, 0, 0})
    ->Args({45, 71, 22, 35})
    ->Args({89, 141, 0, 0})
    ->Args({89, 141, 44, 70})
    ->Args({903, 341, 0, 0})
    ->Args({903, 341, 45, 71})
    ->Args({1805, 681, 0, 0})
    ->Args({1805, 681, 89, 141})
    ->Unit(benchmark::kMicrosecond);

// For scale: one painting of a control into its pixel buffer, which every upload follows.
void BM_PaintControl(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const QRBTextureSize size = textureSizeFor(44, 70, scale);
    auto surface = SkSurface::MakeRasterN32Premul(static_cast<int>(size.width), static_cast<int>(size.height));
    SkCanvas* canvas = surface->getCanvas();
    canvas->scale(scale, scale);
    ControlPainter painter(44.0f, 70.0f);
    for (auto _ : state)
    {
        // kSrc replaces the pixels with transparent ones; blending colour 0 over them would leave
        // the last painting in place.
        canvas->drawColor(0, SkBlendMode::kSrc);
        painter.paint(canvas);
        canvas->flush();
    }
}
BENCHMARK(BM_PaintControl)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace

namespace lrk::test
{
void ignoreXErrors();
}

int main(int argc, char** argv)
{
    lrk::test::ignoreXErrors();
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    // Initialize removes the arguments it knows, so whatever remains is a mistyped option and ends
    // the run before any benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
