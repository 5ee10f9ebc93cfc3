#include "core/i18n/QRBLanguage.h"
#include "product/tables/LRK0047Layout.h"
#include "product/tables/LRK0047Params.h"
#include "resources/LrkUiResources.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/QRBLayoutComponent.h"
#include "ui/render/drawing/QRBDrawingLookups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using lrk::test::Raster;
using nlohmann::json;
using QRBLanguage::Language;

const json& embeddedLayout()
{
    static const json raw = [] {
        const auto bytes = lrk::resources::drawingDocument();
        return parseGzippedJson(bytes.data, bytes.size);
    }();
    return raw;
}

// One drawn label set of the editor: how the controls or panels look it up, and the size of the
// rectangle it is drawn in.
struct LabelSet
{
    std::string what;
    int width = 0, height = 0;
    std::function<QRBVectorDrawing(QRDrawingJSON&, Language)> lookUp;
};

std::vector<LabelSet> labelSets()
{
    std::vector<LabelSet> sets;
    for (const bool advanced : {false, true})
        sets.push_back({advanced ? "captions of the advanced pane" : "captions of the main pane", 902, 340,
                        [advanced](QRDrawingJSON& document, Language language) {
                            return QRBLayoutComponent::buildClumpLabels(document, language, 0, advanced);
                        }});
    const json& values = embeddedLayout().at("param-string-translations");
    for (const QRBParameterSpec& r : LRK0047Params::parameterSpecs())
    {
        const int index = r.index;
        sets.push_back({std::string(r.id) + " label", static_cast<int>(std::ceil(r.bounds.width)),
                        static_cast<int>(std::ceil(r.bounds.height)),
                        [index](QRDrawingJSON& document, Language language) {
                            return getParamLabels(document, index, language, 0);
                        }});
        const std::string key = std::to_string(index);
        for (std::size_t v = 0; values.contains(key) && v < values.at(key).size(); ++v)
            sets.push_back({std::string(r.id) + " value " + std::to_string(v), 160, 40,
                            [index, v](QRDrawingJSON& document, Language language) {
                                return getParamStringTranslation(document, index, static_cast<int32_t>(v), language, 0);
                            }});
    }
    return sets;
}

// The drawing on a clear raster of the label set's size.
Raster rendered(const QRBVectorDrawing& drawing, const LabelSet& set)
{
    Raster raster(set.width, set.height);
    drawing.draw(raster.canvas());
    return raster;
}

// Pixels of the shape's rectangle (one unit larger all round) that are covered: ink of a label.
int inkIn(const Raster& raster, const QRBVectorDrawing::Shape& shape)
{
    int covered = 0;
    const int left = std::max(0, static_cast<int>(std::floor(shape.bounds.x)) - 1);
    const int top = std::max(0, static_cast<int>(std::floor(shape.bounds.y)) - 1);
    const int right = std::min(raster.width(), static_cast<int>(std::ceil(shape.bounds.x + shape.bounds.width)) + 1);
    const int bottom = std::min(raster.height(), static_cast<int>(std::ceil(shape.bounds.y + shape.bounds.height)) + 1);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            covered += raster.alpha(x, y) > 96 ? 1 : 0;
    return covered;
}

// Pixels of the shape's rectangle whose coverage differs between the two pictures.
int changedIn(const Raster& a, const Raster& b, const QRBVectorDrawing::Shape& shape)
{
    int changed = 0;
    const int left = std::max(0, static_cast<int>(std::floor(shape.bounds.x)));
    const int top = std::max(0, static_cast<int>(std::floor(shape.bounds.y)));
    const int right = std::min(a.width(), static_cast<int>(std::ceil(shape.bounds.x + shape.bounds.width)));
    const int bottom = std::min(a.height(), static_cast<int>(std::ceil(shape.bounds.y + shape.bounds.height)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += std::abs(a.alpha(x, y) - b.alpha(x, y)) > 96 ? 1 : 0;
    return changed;
}

std::string nameOf(const testing::TestParamInfo<int32_t>& info)
{
    return QRBLanguage::englishName(static_cast<Language>(info.param));
}

// Every language of the language menu draws every label of the editor, with the localisation table
// the build stages beside the data (as installed): at each place where the English label has ink,
// the language's label has ink too, and the languages other than English draw their own texts.
class LocalisedLabels : public testing::TestWithParam<int32_t>
{
protected:
    lrk::test::ScopedProgramFiles installed{LRK_STAGED_PROGRAM_FILES_DIR};
    QRDrawingJSON englishDocument{embeddedLayout()};
    QRDrawingJSON document{embeddedLayout()};
    const Language language = static_cast<Language>(GetParam());
};

TEST_P(LocalisedLabels, EveryLabelIsDrawnWhereItsEnglishOneIs)
{
    int ownTexts = 0;
    for (const LabelSet& set : labelSets())
    {
        const QRBVectorDrawing english = set.lookUp(englishDocument, QRBLanguage::English);
        const QRBVectorDrawing drawn = set.lookUp(document, language);
        ASSERT_EQ(drawn.shapes.size(), english.shapes.size()) << set.what;
        if (english.shapes.empty())
            continue;
        const Raster englishPicture = rendered(english, set);
        const Raster picture = rendered(drawn, set);
        for (const QRBVectorDrawing::Shape& shape : english.shapes)
        {
            if (inkIn(englishPicture, shape) == 0)
                continue;
            EXPECT_GE(inkIn(picture, shape), 3)
                << set.what << ": nothing drawn at " << shape.bounds.x << ", " << shape.bounds.y;
            ownTexts += changedIn(picture, englishPicture, shape) > 6 ? 1 : 0;
        }
    }
    if (language == QRBLanguage::English)
        EXPECT_EQ(ownTexts, 0);
    else
        EXPECT_GT(ownTexts, 40) << "the labels are the English ones";
}

INSTANTIATE_TEST_SUITE_P(MenuLanguages, LocalisedLabels,
                         testing::ValuesIn(LRK0047Params::menuLanguages().begin(),
                                           LRK0047Params::menuLanguages().end()),
                         nameOf);
} // namespace
