#include <benchmark/benchmark.h>

#include "dsp/meters/MeterMessaging.h"
#include "tests/ui/render/GLTestContext.h"
#include "tests/ui/render/RenderTestSupport.h"
#include "ui/render/gl/QRBCurrentGLContext.h"
#include "ui/render/sketch/QRBSketchPublic.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace juce::gl;

namespace
{
// The read-out's text font from the build's staged data folder, unless a folder is given; set
// before the first frame makes the typefaces.
[[maybe_unused]] const bool stagedFonts = [] {
    return ::setenv("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR, 0) == 0;
}();

constexpr int editorWidth = 902;
constexpr int editorHeight = 340;
constexpr int blockSize = 800; // one frame of audio at 48 kHz

// The sketch draws into the default framebuffer: a pbuffer of the editor's size at 200 %.
struct SketchGL
{
    SketchGL() : context(editorWidth * 2, editorHeight * 2)
    {
        if (context.isCurrent())
            juce::gl::loadFunctions();
    }
    lrk::test::GLTestContext context;
};

SketchGL& gl()
{
    static SketchGL instance;
    return instance;
}

// What the engine publishes for one frame while audio plays: the read-out, both views' delay
// information and output blocks, both output meters. The amplitude moves from frame to frame.
struct EngineFeed
{
    void push(MeterMessaging& hub)
    {
        ++frame;
        const float amplitude = 0.3f + 0.25f * std::sin(static_cast<float>(frame) * 0.21f);
        for (int i = 0; i < blockSize; ++i)
            block[static_cast<size_t>(i)] = amplitude * std::sin(static_cast<float>(frame * blockSize + i) * 0.05f);
        const float readout[2] = {375.0f, 250.0f};
        const float info[3] = {62.5f, 500.0f, 187.5f + static_cast<float>(frame % 100)};
        hub.push(DelayTimesReadout, 0, readout, 2);
        for (const uint32_t view : {uint32_t{DelayVizA}, uint32_t{DelayVizB}})
        {
            hub.push(view, 0, info, 3);
            hub.push(view, 1, block.data(), blockSize);
        }
        hub.push(AOutputMeter, 0, block.data(), blockSize);
        hub.push(BOutputMeter, 0, block.data(), blockSize);
    }

    std::vector<float> block = std::vector<float>(blockSize);
    int frame = 0;
};

enum class Load
{
    floor,      // the frame without the sketch: clear and finish
    idle,       // no audio: only the meters re-render (they do every frame)
    playing,    // meter data every frame: views, meters and read-out move, diagrams stand still
    everything, // every element re-rendered every frame
};

// One sketch frame as the editor runs it: meter delivery, render pass, both composite passes and
// the direct pass, then glFinish so that Mesa's drawing is inside the measurement.
void BM_SketchFrame(benchmark::State& state, Load load)
{
    if (!gl().context.isCurrent())
    {
        state.SkipWithError("no OpenGL 3.3 context (run under xvfb-run with GLX)");
        return;
    }
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    lrk::test::NullProcessor processor;
    QRBSketchPublic host(processor, false);
    host.setAdvancedPaneOpen(true);
    host.setMeteringEnabled(true);
    auto hub = std::make_shared<MeterMessaging>(8, 46);
    QRBAudioSettings settings;
    settings.engineBlockSize = settings.baseBlockSize = blockSize;
    settings.engineSampleRate = settings.baseSampleRate = 48000.0;
    settings.inputChannels = settings.outputChannels = 2;
    host.setAudioSettings(settings, hub);
    EngineFeed feed;

    QRBSketchRenderContext context;
    context.glContext = currentGLContextHandle();
    context.renderScale = scale;
    const auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, static_cast<GLsizei>(editorWidth * scale), static_cast<GLsizei>(editorHeight * scale));
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (load != Load::floor)
        {
            host.deliverMeterData();
            host.renderSketch(context);
            host.compositeSketch(context);
        }
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
    {
        feed.push(*hub);
        frame();
    }

    for (auto _ : state)
    {
        if (load == Load::playing || load == Load::everything)
            feed.push(*hub);
        if (load == Load::everything)
            for (const auto& element : host.getSketch()->elements)
                element->dirty = 1;
        frame();
    }
    host.removeAllMeterListeners();
    host.releaseGPUResources();
}
BENCHMARK_CAPTURE(BM_SketchFrame, floor, Load::floor)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SketchFrame, idle, Load::idle)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SketchFrame, playing, Load::playing)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SketchFrame, everyElementRedrawn, Load::everything)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
} // namespace
