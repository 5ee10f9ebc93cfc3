#pragma once

#include "tests/ui/render/GLTestContext.h"
#include "tests/ui/render/JuceGuiEnvironment.h"

#include <gtest/gtest.h>

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <memory>

namespace lrk::test
{
// A case with its own OpenGL 3.3 core context on a pbuffer of width x height pixels (framebuffer 0,
// standing for the window), current on the test thread, with juce::gl's functions loaded. Skips
// without a display.
template <int Width, int Height>
class GLCase : public testing::Test
{
protected:
    static constexpr int width = Width;
    static constexpr int height = Height;

    void SetUp() override
    {
        LRK_REQUIRE_DESKTOP();
        context = std::make_unique<GLTestContext>(width, height);
        ASSERT_TRUE(context->isCurrent()) << "no OpenGL 3.3 core context on the test display";
        juce::gl::loadFunctions();
    }

    void TearDown() override
    {
        if (context != nullptr && context->isCurrent())
        {
            EXPECT_EQ(juce::gl::glGetError(), static_cast<GLenum>(juce::gl::GL_NO_ERROR));
        }
        context.reset();
    }

    std::unique_ptr<GLTestContext> context;
};

// The pixel at (x, y) of the bound read framebuffer, y counted from the top of a target of the given
// height (GL counts rows from the bottom), as 0xAARRGGBB.
inline uint32_t readPixel(int x, int y, int targetHeight)
{
    using namespace juce::gl;
    glFinish();
    uint32_t pixel = 0;
    glReadPixels(x, targetHeight - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
    return pixel;
}

inline int channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
inline int alphaOf(uint32_t argb) { return channel(argb, 24); }
inline int redOf(uint32_t argb) { return channel(argb, 16); }
inline int greenOf(uint32_t argb) { return channel(argb, 8); }
inline int blueOf(uint32_t argb) { return channel(argb, 0); }

// Every channel of the two colours within tolerance.
inline testing::AssertionResult coloursNear(uint32_t actual, uint32_t expected, int tolerance)
{
    for (const int shift : {24, 16, 8, 0})
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
            return testing::AssertionFailure() << "0x" << juce::String::toHexString(actual) << " is not within "
                                               << tolerance << " of 0x" << juce::String::toHexString(expected);
    return testing::AssertionSuccess();
}
} // namespace lrk::test
