// Drawing-document items as the localisation file may bring them: any JSON text, read as an item
// list and, merged into a small document, through every drawing lookup. Nothing may throw, and a
// drawing either has one shape per item or none; whatever is built is drawn.
#include "FuzzSupport.h"

#include "core/i18n/QRBLocalisation.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkSurface.h"
#include "ui/render/QRBLayoutComponent.h"
#include "ui/render/drawing/QRBDrawingLookups.h"

#include <string>

namespace
{
using nlohmann::json;

void drawAndMeasure(const QRBVectorDrawing& drawing)
{
    static const sk_sp<SkSurface> surface = SkSurface::MakeRasterN32Premul(48, 32);
    surface->getCanvas()->clear(0);
    drawing.draw(surface->getCanvas());
    const QRBDrawingRect bounds = drawing.getBounds();
    LRK_FUZZ_CHECK(bounds.width >= 0 && bounds.height >= 0);
}

void checkItems(const json& items)
{
    for (const char* theme : {"default", "dark"})
    {
        const QRBVectorDrawing drawing = makeVectorDrawing(items, theme);
        const std::size_t count = items.is_array() || items.is_object() ? items.size() : 0;
        LRK_FUZZ_CHECK(drawing.shapes.empty() || drawing.shapes.size() == count);
        drawAndMeasure(drawing);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    lrk::fuzz::usePrivateFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lrk::fuzz::runGuarded([&] {
        const json input = json::parse(data, data + size, nullptr, false);
        if (input.is_discarded())
            return;
        checkItems(input);

        // The input as a localisation table over a document with an entry at each path.
        json document = json::parse(R"({"bg":[],"bg-adv":[],"clump-labels":{"en":[]},"clump-labels-adv":{"en":[]},
            "param-labels":{"0":{"en":[]}},"param-bgs":{"0":[]},"param-string-translations":{"0":{"0":{"en":[]}}},
            "hud-controls":{"0":{"0":{"en":[]}}}})");
        if (input.is_object())
            QRBLocalisation::mergeInto(document, input);
        QRDrawingJSON holder(document);
        for (const auto language : {QRBLanguage::English, QRBLanguage::Korean})
        {
            for (const int32_t theme : {0, 1})
            {
                drawAndMeasure(getParamLabels(holder, 0, language, theme));
                drawAndMeasure(getParamBackgrounds(holder, 0, theme));
                drawAndMeasure(getParamStringTranslation(holder, 0, 0, language, theme));
                drawAndMeasure(QRBLayoutComponent::buildBackground(holder, theme, language == QRBLanguage::Korean));
                drawAndMeasure(
                    QRBLayoutComponent::buildClumpLabels(holder, language, theme, language == QRBLanguage::Korean));
            }
            drawAndMeasure(getHudControls(holder, 0, 0, language));
        }
    });
    return 0;
}
