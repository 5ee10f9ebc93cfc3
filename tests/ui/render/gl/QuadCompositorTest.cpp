/*
 * Draws small textures through QuadCompositor into a 64 by 32 target and reads pixels back to
 * check placement, orientation, filtering, blending and the lifetime of GL objects. A typical test
 * makes textures or layers, registers them as releasable, pushes the window target, draws, and
 * pops the window last; a layer is pushed and popped inside that pair. The last pop ends the
 * frame: it frees what was flagged and restores the saved bindings, so pixels are read before it.
 * The shader tests capture the log instead, where compile errors are reported.
 */
#include "ui/render/gl/QuadCompositor.h"

#include "tests/ui/render/GLTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace juce::gl;
using lrk::test::coloursNear;
using lrk::test::readPixel;

constexpr uint32_t opaqueRed = 0xFFFF0000;
constexpr uint32_t opaqueBlue = 0xFF0000FF;
constexpr uint32_t clearBlack = 0xFF000000;

// BGRA pixels (0xAARRGGBB words on a little-endian machine), top row first.
std::vector<uint32_t> rowsOf(int width, int height, uint32_t topRow, uint32_t rest)
{
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width * height), rest);
    std::fill_n(pixels.begin(), width, topRow);
    return pixels;
}

class QuadCompositorTest : public lrk::test::GLCase<64, 32>
{
protected:
    void SetUp() override
    {
        GLCase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        compositor = QuadCompositor::create();
        // A fatal failure here keeps the test body from running, so the tests use the renderer
        // without checking it again.
        ASSERT_TRUE(compositor->isUsable());
        glEnable(GL_BLEND);
        // For premultiplied pixels: the source is added as it stands and the destination weighted
        // by 1 - alpha. GL_SRC_ALPHA as the first factor would multiply the colours by alpha a
        // second time.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    void TearDown() override
    {
        // Releasing needs the context, so it precedes the base tear-down. The pointer is null when
        // set-up stopped early.
        if (compositor != nullptr)
            compositor->releaseAll();
        compositor.reset();
        GLCase::TearDown();
    }

    // Leaves the window pushed, so the test has to pop it. The clear follows the push because
    // glClear acts on the framebuffer bound at that moment.
    void beginFrame()
    {
        compositor->pushRenderTarget(&window);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Registration lets the compositor free the GL texture at the end of a frame or in releaseAll.
    // The returned pointer stays valid after that, with an id of 0.
    std::shared_ptr<QRBTexture> makeTexture(int w, int h, const std::vector<uint32_t>& pixels, float x, float y)
    {
        auto texture = std::make_shared<QRBTexture>(w, h);
        texture->upload(pixels.data(), x, y);
        compositor->registerReleasable(texture);
        return texture;
    }

    QRBRenderTarget window{0u, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    std::unique_ptr<QuadCompositor> compositor;
};

TEST_F(QuadCompositorTest, TheFirstUploadedRowIsDrawnAtTheTopOfTheQuad)
{
    // At (10, 5) the 8 by 4 quad covers columns 10 to 17 and rows 5 to 8, so the probes sit on its
    // edges and one pixel outside them.
    const auto texture = makeTexture(8, 4, rowsOf(8, 4, opaqueRed, opaqueBlue), 10.0f, 5.0f);
    beginFrame();
    compositor->renderer->drawTexture(*texture);

    EXPECT_EQ(readPixel(12, 5, height), opaqueRed);
    EXPECT_EQ(readPixel(12, 6, height), opaqueBlue);
    EXPECT_EQ(readPixel(12, 8, height), opaqueBlue);
    EXPECT_EQ(readPixel(12, 4, height), clearBlack) << "nothing above the quad";
    EXPECT_EQ(readPixel(12, 9, height), clearBlack) << "nothing below the quad";
    EXPECT_EQ(readPixel(10, 5, height), opaqueRed) << "left edge on its pixel";
    EXPECT_EQ(readPixel(17, 5, height), opaqueRed) << "right edge on its pixel";
    EXPECT_EQ(readPixel(9, 5, height), clearBlack);
    EXPECT_EQ(readPixel(18, 5, height), clearBlack);
    compositor->popRenderTarget();
}

// Columns alternating red and blue, one texel wide.
std::vector<uint32_t> stripes(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % static_cast<std::size_t>(width)) % 2 == 0 ? opaqueRed : opaqueBlue;
    return pixels;
}

TEST_F(QuadCompositorTest, AQuadAtWholePixelsShowsEachTexelOnItsPixelAndAShiftedOneBlendsNeighbours)
{
    // Column x shows texel x - 10; as 10 is even, even columns are red.
    const auto texture = makeTexture(8, 4, stripes(8, 4), 10.0f, 5.0f);
    beginFrame();
    compositor->renderer->drawTexture(*texture);
    for (int x = 10; x < 18; ++x)
        EXPECT_EQ(readPixel(x, 6, height), x % 2 == 0 ? opaqueRed : opaqueBlue) << "column " << x;
    EXPECT_EQ(texture->linearFiltering, 0) << "sampled nearest";

    glClear(GL_COLOR_BUFFER_BIT);
    // The centre of pixel 32 is at 32.5, which is 2.0 texels into the quad: on the border of texel
    // 1 (blue) and texel 2 (red). Linear filtering weighs both by half, giving about 0x80 in red
    // and blue.
    texture->x = 30.5f; // between two pixels, as a component moving without repainting
    compositor->renderer->drawTexture(*texture);
    EXPECT_EQ(texture->linearFiltering, 1);
    EXPECT_TRUE(coloursNear(readPixel(32, 6, height), 0xFF800080, 2)) << "half of each neighbour";

    glClear(GL_COLOR_BUFFER_BIT);
    // The filter mode is kept on the texture between draws, so the way back to nearest needs its
    // own check. Column 41 holds texel 1, which is blue.
    texture->x = 40.0f;
    compositor->renderer->drawTexture(*texture);
    EXPECT_EQ(readPixel(41, 6, height), opaqueBlue) << "exact again at a whole pixel";
    EXPECT_EQ(texture->linearFiltering, 0);
    compositor->popRenderTarget();
}

TEST_F(QuadCompositorTest, AFramebufferTextureDrawnIntoItsParentShowsItsContentUpright)
{
    // Source and layer share origin and size, so the source fills the layer exactly, and its red
    // row has to reappear at row 8 of the window.
    const auto source = makeTexture(8, 4, rowsOf(8, 4, opaqueRed, opaqueBlue), 20.0f, 8.0f);
    auto layer = std::make_shared<QRBRenderTarget>(20.0f, 8.0f, 8.0f, 4.0f);
    layer->allocate();
    compositor->registerReleasable(layer);
    ASSERT_NE(layer->texture, nullptr);
    // GL stores a framebuffer's bottom row first, while uploaded pixels start with the top row.
    // The flag makes the draw turn the image; without it the red row would come out at the bottom.
    EXPECT_EQ(layer->texture->flipY, 1);

    beginFrame();
    compositor->pushRenderTarget(layer.get());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    compositor->renderer->drawTexture(*source); // at the layer's origin
    // The layer is popped before its texture is drawn: sampling a texture that is also the current
    // render target is undefined in GL.
    compositor->popRenderTarget();
    compositor->renderer->drawTexture(*layer->texture);

    EXPECT_EQ(readPixel(22, 8, height), opaqueRed);
    EXPECT_EQ(readPixel(22, 9, height), opaqueBlue);
    EXPECT_EQ(readPixel(22, 11, height), opaqueBlue);
    EXPECT_EQ(readPixel(22, 12, height), clearBlack);
    compositor->popRenderTarget();
}

TEST_F(QuadCompositorTest, AQuadAtHalfAlphaHalvesItsTexelsInAllFourChannels)
{
    const uint32_t premultiplied = 0xC8C86432; // alpha 200, red 200, green 100, blue 50
    const auto texture = makeTexture(4, 4, rowsOf(4, 4, premultiplied, premultiplied), 0.0f, 0.0f);
    // Half of 200, 100 and 50 is 100, 50 and 25, or 0x64, 0x32 and 0x19; alpha goes from 200 to
    // 100 as well, which makes 0x64643219.
    texture->alpha = 0.5f;
    auto layer = std::make_shared<QRBRenderTarget>(0.0f, 0.0f, 4.0f, 4.0f);
    layer->allocate();
    compositor->registerReleasable(layer);

    beginFrame();
    compositor->pushRenderTarget(layer.get());
    // Over transparent black the blend adds nothing, so the layer holds the quad's own four
    // channels. Over the opaque window alpha would come out as 255 whatever the quad had.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    compositor->renderer->drawTexture(*texture);
    // Read before the pop, while the layer is still the bound target; 4 is the layer's height.
    EXPECT_TRUE(coloursNear(readPixel(1, 1, 4), 0x64643219, 1));
    compositor->popRenderTarget();
    compositor->popRenderTarget();
}

TEST_F(QuadCompositorTest, AReleasedTextureIsStillDrawnInItsFrameAndFreedWhenTheBottomTargetIsPopped)
{
    const auto flagged = makeTexture(4, 4, rowsOf(4, 4, opaqueRed, opaqueRed), 0.0f, 0.0f);
    const auto kept = makeTexture(4, 4, rowsOf(4, 4, opaqueBlue, opaqueBlue), 8.0f, 0.0f);
    // Kept aside because the release sets the texture's own id to 0.
    const uint32_t flaggedId = flagged->id;

    beginFrame();
    // The test's shared pointer keeps the object alive, so the weak reference can expire only
    // because the call resets it.
    std::weak_ptr<QRBTexture> reference = flagged;
    markTextureReleased(reference);
    EXPECT_TRUE(reference.expired()) << "the reference is cleared";
    compositor->renderer->drawTexture(*flagged);
    compositor->renderer->drawTexture(*kept);
    EXPECT_EQ(readPixel(1, 1, height), opaqueRed);
    EXPECT_EQ(glIsTexture(flaggedId), GL_TRUE) << "alive until the end of the frame";
    // No target is left after this pop, which ends the frame. Only then is the flagged texture
    // deleted and dropped from the releasables; the unflagged one stays for later frames.
    compositor->popRenderTarget();

    EXPECT_EQ(glIsTexture(flaggedId), GL_FALSE);
    EXPECT_EQ(flagged->id, 0u);
    EXPECT_EQ(glIsTexture(kept->id), GL_TRUE);
    // Fatal, because front() on an empty container is undefined.
    ASSERT_EQ(compositor->releasables.size(), 1u);
    EXPECT_EQ(compositor->releasables.front(), kept);
}

TEST_F(QuadCompositorTest, TheEndOfAFrameRestoresTheBindingsSavedAtItsPush)
{
    GLuint before = 0;
    glGenTextures(1, &before);
    // The push saves whatever is bound when it is called, so the upload inside makeTexture has to
    // leave this binding in place too.
    glBindTexture(GL_TEXTURE_2D, before);
    const auto texture = makeTexture(4, 4, rowsOf(4, 4, opaqueRed, opaqueRed), 0.0f, 0.0f);

    beginFrame();
    compositor->renderer->drawTexture(*texture);
    compositor->popRenderTarget();

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), before);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    glDeleteTextures(1, &before);
}

TEST_F(QuadCompositorTest, ANullTargetLeavesTheFramebufferBindingAlone)
{
    auto layer = std::make_shared<QRBRenderTarget>(0.0f, 0.0f, 4.0f, 4.0f);
    layer->allocate();
    compositor->registerReleasable(layer);
    // Bound by hand, so that a null target treated as framebuffer 0 would be noticed.
    glBindFramebuffer(GL_FRAMEBUFFER, layer->framebuffer);

    compositor->pushRenderTarget(nullptr);
    compositor->popRenderTarget();

    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), layer->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(QuadCompositorTest, ReleaseAllFreesEveryObjectAndASecondCallDoesNothing)
{
    const auto texture = makeTexture(4, 4, rowsOf(4, 4, opaqueRed, opaqueRed), 0.0f, 0.0f);
    auto layer = std::make_shared<QRBRenderTarget>(0.0f, 0.0f, 4.0f, 4.0f);
    layer->allocate();
    compositor->registerReleasable(layer);
    // The names are copied first, as releaseAll zeroes them in the objects.
    const uint32_t textureId = texture->id;
    const uint32_t framebuffer = layer->framebuffer;

    compositor->releaseAll();
    EXPECT_EQ(glIsTexture(textureId), GL_FALSE);
    EXPECT_EQ(glIsFramebuffer(framebuffer), GL_FALSE);
    EXPECT_EQ(texture->id, 0u);
    EXPECT_EQ(layer->framebuffer, 0u);
    EXPECT_EQ(layer->texture, nullptr);
    EXPECT_TRUE(compositor->releasables.empty());
    // The renderer object outlives the release; its GL names alone are gone.
    EXPECT_EQ(compositor->renderer->vertexArray, 0u);
    EXPECT_EQ(compositor->renderer->vertexBuffer, 0u);

    // This call meets zeroed names and an empty list. glGetError reports an error recorded since
    // the last query, so one from the first release would show here as well.
    compositor->releaseAll();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(QuadCompositorTest, AnOffScreenPairIsDeletedOnlyWhereAContextIsCurrentButAlwaysLosesItsSize)
{
    QRBGLTexturePair pair{32, 16, 0, 0};
    glGenTextures(1, &pair.texture);
    // glGenTextures only reserves a name; the texture exists from its first bind, and glIsTexture
    // says false before that. The same holds for the framebuffer below.
    glBindTexture(GL_TEXTURE_2D, pair.texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &pair.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, pair.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const QRBGLTexturePair made = pair;

    // A GL context is current per thread, so a new thread has none. The join makes the pair safe
    // to read afterwards.
    std::thread([&pair] { releaseGLTextureAndFramebuffer(pair); }).join();
    EXPECT_EQ(pair.width, 0);
    EXPECT_EQ(pair.height, 0);
    // The names survive the failed attempt, so the later call on the GL thread can still delete
    // the objects.
    EXPECT_EQ(pair.texture, made.texture) << "no context on that thread: nothing deleted";
    EXPECT_EQ(glIsTexture(made.texture), GL_TRUE);

    releaseGLTextureAndFramebuffer(pair);
    EXPECT_EQ(pair.texture, 0u);
    EXPECT_EQ(pair.framebuffer, 0u);
    EXPECT_EQ(glIsTexture(made.texture), GL_FALSE);
    EXPECT_EQ(glIsFramebuffer(made.framebuffer), GL_FALSE);
}

// Collects what is written to juce's logger while it lives.
class CapturedLog : public juce::Logger
{
public:
    // The logger is held by plain pointer, so the destructor has to take it out before the object
    // goes. It sets null, not the logger that was there before, so two captures cannot be nested.
    CapturedLog() { juce::Logger::setCurrentLogger(this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override { text << message << "\n"; }
    juce::String text;
};

TEST_F(QuadCompositorTest, AShaderThatDoesNotCompileIsReportedWithTheDriversMessage)
{
    const CapturedLog log;
    const char* const brokenFragment = "#version 330 core\nout vec4 outColor;\nvoid main() { outColor = missing; }\n";
    // Only the fragment stage is broken, so the log has to name that stage and pass on the
    // driver's text.
    const Shader shader(quadVertexShaderSource, brokenFragment);
    EXPECT_FALSE(shader.isLinked());
    EXPECT_TRUE(log.text.contains("fragment stage does not compile")) << log.text;
    EXPECT_TRUE(log.text.contains("missing")) << "the driver's message names the undeclared identifier: " << log.text;
}

TEST_F(QuadCompositorTest, ShadersForAnotherLanguageVersionAreReportedAndLeaveTheCompositorUnusable)
{
    const CapturedLog log;
    const Shader shader("#version 460 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                        "#version 460 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    // Mesa's software renderer offers GLSL 4.50: 4.60 does not compile there.
    EXPECT_FALSE(shader.isLinked());
    // Both stages ask for the unsupported language version; the vertex stage has to be named
    // although the fragment stage is no better.
    EXPECT_TRUE(log.text.contains("vertex stage does not compile")) << log.text;
}
} // namespace
