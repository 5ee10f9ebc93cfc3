/*
 * Opens the editor as a desktop window and judges its pixels, once drawn through OpenGL and once
 * painted by juce when OpenGL is reported unusable. Both kinds of output become a Picture with the
 * same pixel format and row order, so they can be compared point by point. The usual order is
 * show, settle, then captureFrame, which pumps messages while the render thread fills the picture.
 * Comparisons use tolerances and shares of differing pixels rather than exact images, since the
 * two painters need not round alike.
 */
#include "tests/ui/editor/EditorTestSupport.h"

#include "ui/render/QRBLayoutComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
using lrk::test::EditorTest;

// A point of the main panel that no control, toolbar or button covers (between the side column's
// buttons).
constexpr int backgroundX = 531, backgroundY = 110;

// The largest difference among red, green and blue; alpha is ignored. For 0xFF2C2332 and
// 0xFF242127 the differences are 8, 2 and 11, so the result is 11.
int channelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (const int shift : {16, 8, 0})
        worst =
            std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// Pixels of one picture of the 562 x 340 window, 0xAARRGGBB, rows from the top.
struct Picture
{
    int width = 0, height = 0;
    // Row-major with no padding: pixel (x, y) sits at y * width + x. The lookup checks no bounds,
    // so coordinates must lie inside the picture.
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

Picture pictureOf(const juce::Image& image)
{
    Picture p{image.getWidth(), image.getHeight(), {}};
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(data.getPixelColour(x, y).getARGB());
    return p;
}

// The main panel alone, painted through juce at scale 1 in the light theme.
Picture mainBackgroundPicture()
{
    QRBLayoutComponent background(0, 0, 0, QRBLayoutComponent::documentBuilders());
    background.setBounds(0, 0, 562, 340);
    juce::Image image(juce::Image::ARGB, 562, 340, true);
    {
        // The Graphics lives in its own scope so that drawing has ended before the image is read.
        juce::Graphics g(image);
        background.paintEntireComponent(g, false);
    }
    return pictureOf(image);
}

// The share of the rectangle's pixels that differ from the reference by more than 24 per channel.
double differingShare(const Picture& a, const Picture& b, juce::Rectangle<int> area)
{
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            differing += channelDistance(a.at(x, y), b.at(x, y)) > 24 ? 1 : 0;
    // The area must not be empty, as its size is the divisor, and must lie inside both pictures.
    return static_cast<double>(differing) / static_cast<double>(area.getWidth() * area.getHeight());
}

juce::Rectangle<int> boundsOf(unsigned index)
{
    // The casts drop fractions, so a bound of 10.7 becomes 10.
    const auto& r = LRK0047Params::parameterSpec(index).bounds;
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height)};
}

class EditorRenderTest : public EditorTest
{
protected:
    void SetUp() override { LRK_REQUIRE_DESKTOP(); }
    // The replaced version function is shared state that outlives the test, so it is reset here
    // even after a failed ASSERT.
    void TearDown() override { QRBEditorSeams::current().glVersionText = nullptr; }

    void show(QRBAudioProcessorEditor& editor)
    {
        editor.addToDesktop(0);
        editor.setVisible(true);
    }

    // The next composited frame, read back on the render thread before its buffer swap.
    Picture captureFrame(QRBAudioProcessorEditor& editor)
    {
        std::mutex lock;
        Picture picture;
        std::atomic<bool> taken{false};
        // Runs on the render thread and may run again before it is removed; a later frame then
        // replaces the picture under the lock.
        editor.setFrameObserver([&](int width, int height) {
            using namespace juce::gl;
            std::vector<uint32_t> rows(static_cast<size_t>(width * height));
            // This format and type pack a pixel into a uint32_t as 0xAARRGGBB, matching what
            // getARGB gives in pictureOf.
            glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
            const std::lock_guard<std::mutex> guard(lock);
            picture = {width, height, {}};
            // OpenGL delivers the bottom row first. Copying from the last row down to row 0 puts
            // the top row first: at height 340, row 339 is copied first.
            for (int y = height; --y >= 0;)
                picture.pixels.insert(picture.pixels.end(), rows.begin() + y * width, rows.begin() + (y + 1) * width);
            taken.store(true);
        });
        const bool done = lrk::test::pumpMessagesUntil([&] { return taken.load(); }, 5000);
        // The observer refers to locals of this function, so it is removed before returning, after
        // a timeout too.
        editor.setFrameObserver(nullptr);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(done) << "no frame was rendered";
        const std::lock_guard<std::mutex> guard(lock);
        return picture;
    }

    // Runs frames until the controls' textures are in.
    void settle(QRBAudioProcessorEditor& editor)
    {
        // Counted from the current total, so it works again after a parameter change: starting at
        // 10, it waits for 16.
        const uint64_t start = editor.getFramesRendered();
        EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return editor.getFramesRendered() >= start + 6; }, 5000));
    }

    const unsigned mix = parameterNamed("Mix");
};

TEST_F(EditorRenderTest, TheGPUFrameShowsThePanelAndTheControlsAtTheirPlaces)
{
    auto editor = makeEditor();
    show(*editor);
    settle(*editor);
    ASSERT_EQ(editor->getGPUState(), QRBAudioProcessorEditor::gpuRendering);

    const Picture reference = mainBackgroundPicture();
    processor->getParameterByIndex(static_cast<int>(mix)).setValue(0.0f);
    settle(*editor);
    const Picture atZero = captureFrame(*editor);
    ASSERT_EQ(atZero.width, 562);
    ASSERT_EQ(atZero.height, 340);
    EXPECT_LE(channelDistance(atZero.at(backgroundX, backgroundY), reference.at(backgroundX, backgroundY)), 6);
    // The reference holds the bare panel, so a difference in over 2% of the control's area shows
    // that something was drawn there.
    EXPECT_GT(differingShare(atZero, reference, boundsOf(mix)), 0.02);

    processor->getParameterByIndex(static_cast<int>(mix)).setValue(1.0f);
    settle(*editor);
    const Picture atOne = captureFrame(*editor);
    EXPECT_GT(differingShare(atZero, atOne, boundsOf(mix)), 0.01) << "the control does not show its new value";
    // The counterpart: in a 6 x 6 square of background no pixel may change noticeably when the
    // value does.
    EXPECT_EQ(differingShare(atZero, atOne, {backgroundX - 3, backgroundY - 3, 6, 6}), 0.0);
}

// The advanced pane open beside the main one, in both themes: its cards, captions and dark
// bottom strip show, and the strip's white quality switch and zoom buttons stand out on it.
TEST_F(EditorRenderTest, TheOpenAdvancedPaneShowsItsOwnArtworkInBothThemes)
{
    struct Theme
    {
        uint32_t darkMode;
        uint32_t card, strip;
    };
    for (const Theme& theme : {Theme{0, 0xFFFFFFFF, 0xFF2C2332}, Theme{1, 0xFF242127, 0xFF0E0C10}})
    {
        SCOPED_TRACE(theme.darkMode);
        // Both preferences are stored before makeEditor, so the new editor finds them already set.
        storePreference("AlwaysOpenAdvPane", 1, true);
        storePreference("DarkMode", theme.darkMode);
        auto editor = makeEditor();
        show(*editor);
        settle(*editor);
        const Picture frame = captureFrame(*editor);
        // The main panel's 562 plus 340 for the pane beside it.
        ASSERT_EQ(frame.width, 902);
        ASSERT_EQ(frame.height, 340);

        EXPECT_LE(channelDistance(frame.at(740, 205), theme.card), 3) << "the line outputs' card";
        EXPECT_LE(channelDistance(frame.at(700, 330), theme.strip), 3) << "the bottom strip";
        // Ink of the caption "TAPE" on its card.
        int caption = 0;
        // Covers 26 x 7 = 182 pixels, of which at least 16 must differ clearly from the card.
        for (int y = 11; y < 18; ++y)
            for (int x = 570; x < 596; ++x)
                caption += channelDistance(frame.at(x, y), theme.card) > 60 ? 1 : 0;
        EXPECT_GT(caption, 15);
        // The quality switch's text and the zoom glyphs stand out from the strip around them.
        for (const juce::Rectangle<int> area : {juce::Rectangle<int>(566, 318, 30, 22), {858, 318, 40, 22}})
        {
            // Measured against a strip pixel of the same frame, not the theme's constant, so a
            // slight shift of the strip's colour does not count as ink.
            int standingOut = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    standingOut += channelDistance(frame.at(x, y), frame.at(700, 330)) > 40 ? 1 : 0;
            EXPECT_GT(standingOut, 10) << "nothing shows at " << area.getX();
        }
    }
}

TEST_F(EditorRenderTest, WithoutUsableOpenGLTheWindowPaintsThroughJuce)
{
    // Set before the editor exists, so its OpenGL check sees this version string.
    QRBEditorSeams::current().glVersionText = [] { return std::string("3.1.0 Vendor"); };
    auto editor = makeEditor();
    show(*editor);
    ASSERT_TRUE(lrk::test::pumpMessagesUntil(
        [&] { return editor->getGPUState() == QRBAudioProcessorEditor::gpuUnusable; }, 5000));
    // The state can change before the context is detached, so the detaching is awaited separately.
    EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return !editor->getOpenGLContext().isAttached(); }, 5000));
    EXPECT_EQ(editor->getFramesRendered(), 0u);

    // Scale 1 keeps the snapshot's coordinates equal to those of the reference.
    const Picture painted = pictureOf(editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f));
    const Picture reference = mainBackgroundPicture();
    EXPECT_LE(channelDistance(painted.at(backgroundX, backgroundY), reference.at(backgroundX, backgroundY)), 6);
    EXPECT_GT(differingShare(painted, reference, boundsOf(mix)), 0.02);
    EXPECT_EQ(editor->getCaughtExceptionCount(), 0);
}
} // namespace
