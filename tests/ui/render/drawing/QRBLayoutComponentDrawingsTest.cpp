/*
 * Builds background and caption drawings from a drawing document and checks their shapes, fill
 * colours and painted pixels. The embedded document is parsed once and shared by the tests that
 * read it, while the caption and panel tests also bring a small fixture document. The last test
 * goes the whole way from document through builders and panel to an image. Colours are ARGB
 * numbers: 4294440951 is 0xFFF7F7F7 and 4279900698 is 0xFF1A1A1A.
 */
#include "ui/render/QRBLayoutComponent.h"

#include "core/i18n/QRBLanguage.h"
#include "resources/LrkUiResources.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "tests/ui/render/drawing/DrawingFixture.h"

#include <gtest/gtest.h>

namespace
{
using lrk::test::Raster;

const std::shared_ptr<QRDrawingJSON>& embeddedDocument()
{
    // Unzipped and parsed on the first call and kept until the process ends, so the returned
    // reference stays valid in every test.
    static const std::shared_ptr<QRDrawingJSON> document = [] {
        const auto bytes = lrk::resources::drawingDocument();
        return std::make_shared<QRDrawingJSON>(parseGzippedJson(bytes.data, bytes.size));
    }();
    return document;
}

uint32_t backgroundPixel(const QRBVectorDrawing& drawing, int x, int y)
{
    Raster raster(902, 340);
    drawing.draw(raster.canvas());
    return raster.pixel(x, y);
}

TEST(LayoutComponentDrawings, TheEmbeddedBackgroundsInBothThemes)
{
    const QRDrawingJSON& document = *embeddedDocument();
    const QRBVectorDrawing light = QRBLayoutComponent::buildBackground(document, 0, false);
    const QRBVectorDrawing dark = QRBLayoutComponent::buildBackground(document, 1, false);
    ASSERT_FALSE(light.shapes.empty());
    // The first item is the canvas-filling rectangle, in its theme's colour.
    EXPECT_EQ(light.shapes[0].fillColour, 4294440951u);
    EXPECT_EQ(dark.shapes[0].fillColour, 4279900698u);
    // Theme 2 gives the same colour as theme 0, so not every nonzero number means dark.
    EXPECT_EQ(QRBLayoutComponent::buildBackground(document, 2, false).shapes[0].fillColour, 4294440951u);
    // The window rectangle covers the main pane in its colour, and the main background leaves the
    // advanced pane beside it (x 562 on) clear: the editor paints it over the pane's own.
    QRBVectorDrawing lightWindow, darkWindow;
    // One shape per drawing, so the pixels below can't come from items painted later.
    lightWindow.shapes = {light.shapes[0]};
    darkWindow.shapes = {dark.shapes[0]};
    EXPECT_EQ(backgroundPixel(lightWindow, 0, 339), 4294440951u);
    EXPECT_EQ(backgroundPixel(darkWindow, 561, 0), 4279900698u);
    for (const QRBVectorDrawing* d : {&light, &dark})
    {
        Raster raster(902, 340);
        d->draw(raster.canvas());
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {451, 170}, {561, 339}, {200, 300}})
            EXPECT_EQ(raster.alpha(x, y), 255);
        // Alpha 0 means nothing was painted there; 561 above and 563 here lie on either side of
        // the edge at 562.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{563, 0}, {700, 170}, {901, 339}, {880, 330}})
            EXPECT_EQ(raster.alpha(x, y), 0) << x << ", " << y;
    }
    EXPECT_FALSE(QRBLayoutComponent::buildBackground(document, 0, true).shapes.empty());
}

TEST(LayoutComponentDrawings, TheSharedDocumentIsTheEmbeddedOne)
{
    const auto shared = getCurrentDrawingJson();
    ASSERT_TRUE(shared);
    // The two were parsed separately, so they are compared by content; the next check compares
    // pointers.
    EXPECT_EQ(*shared->load(), *embeddedDocument()->load());
    EXPECT_EQ(getCurrentDrawingJson(), shared);
}

TEST(LayoutComponentDrawings, GroupCaptionsByLanguage)
{
    // Declared before the redirect that uses its path, so it is destroyed after it.
    const lrk::test::TemporaryFolder programFiles;
    const lrk::test::ScopedProgramFiles redirect(programFiles.path);
    QRDrawingJSON document(lrk::test::fixtureDocument());
    EXPECT_TRUE(QRBLayoutComponent::buildClumpLabels(document, QRBLanguage::English, 0, false).shapes.empty());
    EXPECT_EQ(QRBLayoutComponent::buildClumpLabels(document, QRBLanguage::English, 0, true).shapes.size(), 1u);
    // A language without captions of its own shows the English ones.
    EXPECT_EQ(QRBLayoutComponent::buildClumpLabels(document, QRBLanguage::Korean, 0, true).shapes.size(), 1u);
    EXPECT_EQ(QRBLayoutComponent::buildClumpLabels(document, 99, 0, true).shapes.size(), 1u);
    EXPECT_EQ(QRBLayoutComponent::buildClumpLabels(*embeddedDocument(), QRBLanguage::English, 1, true).shapes.size(),
              6u);
}

TEST(LayoutComponentDrawings, ThePanelDrawsTheDocumentsBackground)
{
    const lrk::test::TemporaryFolder programFiles;
    const lrk::test::ScopedProgramFiles redirect(programFiles.path);
    auto document = std::make_shared<QRDrawingData>(std::make_shared<QRDrawingJSON>(lrk::test::fixtureDocument()));
    QRBLayoutComponent panel(0, 0, 0, QRBLayoutComponent::documentBuilders(), document);
    panel.setBounds(0, 0, 100, 50);
    // Paints into a new transparent image on each call, so the second colour can't be left over
    // from the first. The inner block ends the graphics context before the pixel is read.
    auto probe = [&panel] {
        juce::Image target(juce::Image::ARGB, 100, 50, true);
        {
            juce::Graphics g(target);
            panel.paint(g);
        }
        return target.getPixelAt(50, 25).getARGB();
    };
    EXPECT_EQ(probe(), 4294440951u);
    // The same panel must follow the change: a background kept from the light theme would still
    // show the old colour.
    panel.setDarkMode(1);
    EXPECT_EQ(probe(), 4279900698u);
}
} // namespace
