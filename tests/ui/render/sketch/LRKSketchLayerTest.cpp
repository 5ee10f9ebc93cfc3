/*
 * Draws by hand into a sketch layer's pixel buffer and checks what uploadChanges sends to its GL
 * texture. Three things are compared after an upload: the rectangle of changed texels, the content
 * version, and the texture read back against the buffer. The fixture builds the layer once the
 * base class has set up GL.
 */
#include "ui/render/sketch/LRKSketchLayer.h"

#include "tests/ui/render/GLTestSupport.h"
#include "tests/ui/render/gl/TextureReadback.h"
#include "ui/render/gl/QRBTexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using lrk::test::texelsOf;
using namespace juce::gl;

constexpr int layerWidth = 40;
constexpr int layerHeight = 24;

class SketchLayerUpload : public lrk::test::GLCase<16, 16>
{
protected:
    void SetUp() override
    {
        GLCase::SetUp();
        // A skipped or failed base set-up returns before the texture exists, which is why TearDown
        // tests it for null.
        if (IsSkipped() || HasFatalFailure())
            return;
        layer.texture = std::make_shared<QRBTexture>(layerWidth, layerHeight);
        layer.pixels.resize(layerWidth * layerHeight * 4);
        layer.originX = 12.0f;
        layer.originY = 5.0f;
    }

    void TearDown() override
    {
        // Deleting a GL texture needs a current context, so this comes before the base class's own
        // teardown.
        if (layer.texture != nullptr)
            layer.texture->release();
        GLCase::TearDown();
    }

    uint32_t* pixels() { return reinterpret_cast<uint32_t*>(layer.pixels.data); }

    std::vector<uint32_t> shown() const
    {
        std::vector<uint32_t> all(layerWidth * layerHeight);
        std::memcpy(all.data(), layer.pixels.data, all.size() * 4);
        return all;
    }

    LRKSketchLayer layer{false};
};

// A rendering that moves a few pixels uploads only the texels they span, and one that changes
// nothing uploads nothing, while the texture always ends up holding the rendering.
TEST_F(SketchLayerUpload, SendsOnlyTheTexelsARenderingChanged)
{
    // Every texel gets a different value, so a shifted or swapped row cannot pass the comparison.
    for (int i = 0; i < layerWidth * layerHeight; ++i)
        pixels()[i] = 0x20406080u + static_cast<uint32_t>(i);
    layer.uploadChanges();
    // Taking the rectangle also empties it; otherwise the later check for an empty one would still
    // see this full upload.
    EXPECT_EQ(layer.texture->takeChangedTexels(), juce::Rectangle<int>(0, 0, layerWidth, layerHeight));
    EXPECT_EQ(layer.texture->x, 12.0f);
    EXPECT_EQ(texelsOf(*layer.texture), shown());

    const uint64_t version = layer.texture->contentVersion;
    layer.uploadChanges();
    EXPECT_EQ(layer.texture->contentVersion, version);
    EXPECT_TRUE(layer.texture->takeChangedTexels().isEmpty());

    pixels()[7 * layerWidth + 30] = 0xff0000ffu;
    pixels()[9 * layerWidth + 26] = 0xff00ff00u;
    layer.uploadChanges();
    EXPECT_EQ(layer.texture->contentVersion, version + 1);
    // The changed pixels are (30, 7) and (26, 9). Their bounding box spans columns 26 to 30 and
    // rows 7 to 9, so 5 by 3 texels, sent as one new version.
    EXPECT_EQ(layer.texture->takeChangedTexels(), juce::Rectangle<int>(26, 7, 5, 3));
    EXPECT_EQ(texelsOf(*layer.texture), shown());
}
} // namespace
