/*
 * Uploads known pixels through QRBTexture, in whole or by rectangle, and reads them back through a
 * framebuffer to compare them word by word. The fixture makes one 8 by 6 texture per test after
 * the base set-up and releases it before the base tear-down. The area cases start from a solid red
 * texture and copy out of a full-size source, so a texel that changed, stayed or came from the
 * wrong place shows up.
 */
#include "ui/render/gl/QRBTexture.h"

#include "tests/ui/render/GLTestSupport.h"
#include "tests/ui/render/gl/TextureReadback.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using lrk::test::texelsOf;
using namespace juce::gl;

constexpr int textureWidth = 8;
constexpr int textureHeight = 6;
constexpr uint32_t opaqueRed = 0xFFFF0000;
constexpr uint32_t opaqueBlue = 0xFF0000FF;

class TextureUpload : public lrk::test::GLCase<16, 16>
{
protected:
    void SetUp() override
    {
        GLCase::SetUp();
        // A skip or fatal failure in the base only returns from its own function, so it is tested
        // here before a GL object is made. TearDown still runs then and finds a null texture.
        if (IsSkipped() || HasFatalFailure())
            return;
        texture = std::make_unique<QRBTexture>(textureWidth, textureHeight);
    }

    void TearDown() override
    {
        // Before the base tear-down, because deleting a GL texture needs a current context.
        if (texture != nullptr)
            texture->release();
        GLCase::TearDown();
    }

    std::unique_ptr<QRBTexture> texture;
};

TEST_F(TextureUpload, KeepsEveryByteOfThePremultipliedPixels)
{
    // Six words laid over rows of eight: row 1 starts at word 2 and row 2 at word 4, so swapped
    // rows do not compare equal by chance.
    const std::vector<uint32_t> pixels = {0xFF123456, 0x80402010, 0x00000000, 0x01010101, 0xFEFDFCFB, 0x7F7F007F};
    std::vector<uint32_t> source(textureWidth * textureHeight);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = pixels[i % pixels.size()];
    texture->upload(source.data(), 3.0f, 4.0f);
    EXPECT_EQ(texelsOf(*texture), source);
    EXPECT_EQ(texture->x, 3.0f);
    EXPECT_EQ(texture->y, 4.0f);

    // Asks the driver how many bits it stores per channel; fewer than 8 would round the words
    // above.
    GLint bits[4] = {};
    glBindTexture(GL_TEXTURE_2D, texture->id);
    const GLenum channels[] = {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE};
    for (int i = 0; i < 4; ++i)
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, channels[i], &bits[i]);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(std::vector<GLint>(bits, bits + 4), std::vector<GLint>({8, 8, 8, 8}));
}

struct AreaCase
{
    const char* name;
    int left, top, width, height;
    int x0, y0, x1, y1; // the texels expected to change, [x0, x1) x [y0, y1)
};

class TextureAreaUpload : public TextureUpload, public testing::WithParamInterface<AreaCase>
{};

TEST_P(TextureAreaUpload, ChangesOnlyTheTexelsOfItsRectangleClippedToTheTexture)
{
    const AreaCase& c = GetParam();
    const std::vector<uint32_t> red(textureWidth * textureHeight, opaqueRed);
    std::vector<uint32_t> source(textureWidth * textureHeight);
    // The index lands in the green byte. With 48 texels it stays below 256 and never carries into
    // red: texel 47 is 0xFF002FFF.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = opaqueBlue + static_cast<uint32_t>(i << 8); // each texel its own green
    texture->upload(red.data(), 0.0f, 0.0f);

    // Another texture is bound during the call, to show whether uploadArea puts back the binding
    // it found.
    GLuint bound = 0;
    glGenTextures(1, &bound);
    glBindTexture(GL_TEXTURE_2D, bound);
    texture->uploadArea(source.data(), c.left, c.top, c.width, c.height, 5.0f, 6.0f);
    // Starting at -1 keeps a query that wrote nothing from passing as the default 0.
    GLint binding = 0, rowLength = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(static_cast<GLuint>(binding), bound) << "the binding is kept";
    EXPECT_EQ(rowLength, 0) << "the unpack row length is back at its default";
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &bound);

    const std::vector<uint32_t> texels = texelsOf(*texture);
    for (int y = 0; y < textureHeight; ++y)
        for (int x = 0; x < textureWidth; ++x)
        {
            const auto i = static_cast<std::size_t>(y * textureWidth + x);
            // Source and texture share coordinates: the source is a whole image, not a packed
            // rectangle.
            const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
            EXPECT_EQ(texels[i], inside ? source[i] : opaqueRed) << c.name << ": texel " << x << ", " << y;
        }
    EXPECT_EQ(texture->x, 5.0f);
    EXPECT_EQ(texture->y, 6.0f);
}

// A 4 by 3 rectangle at (-2, -1) ends at (2, 2), so four texels change. The last two rows change
// no texel, yet the texture still has to take the position 5, 6.
const AreaCase areaCases[] = {
    {"inside", 2, 1, 3, 2, 2, 1, 5, 3},
    {"one texel", 7, 5, 1, 1, 7, 5, 8, 6},
    {"over the top-left corner", -2, -1, 4, 3, 0, 0, 2, 2},
    {"over the bottom-right corner", 6, 4, 5, 5, 6, 4, 8, 6},
    {"the whole texture", 0, 0, textureWidth, textureHeight, 0, 0, textureWidth, textureHeight},
    {"empty", 3, 3, 0, 2, 0, 0, 0, 0},
    {"outside", 9, 0, 2, 2, 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextureAreaUpload, testing::ValuesIn(areaCases));
} // namespace
