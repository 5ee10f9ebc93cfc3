/*
 * Supplies the layout component with its two drawings from the document, the background and the
 * clump labels. Each builder loads the document, picks the normal or the advanced section and
 * wraps the resulting shapes in a paint callback. A missing document or section ends as a drawing
 * without shapes, which becomes a default Drawing with no callback.
 */
#include "ui/render/QRBLayoutComponent.h"

#include "core/i18n/QRBLanguage.h"
#include "core/i18n/QRBLocalisation.h"
#include "ui/render/drawing/QRBDrawingLookups.h"

#include <memory>

namespace
{
using nlohmann::json;

// The result points into value, so it is good only while the caller holds the loaded document.
const json* member(const json& value, const std::string& key)
{
    if (!value.is_object())
        return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

QRBLayoutComponent::Drawing asPanelDrawing(QRBVectorDrawing drawing)
{
    if (drawing.shapes.empty())
        return {};
    // Copies of the callback share this one constant drawing instead of copying its shapes, and it
    // lives as long as the last of them.
    auto shared = std::make_shared<const QRBVectorDrawing>(std::move(drawing));
    return {true, [shared](SkCanvas* canvas) { shared->draw(canvas); }};
}
} // namespace

QRBVectorDrawing QRBLayoutComponent::buildBackground(const QRDrawingJSON& document, int32_t theme, bool advanced)
{
    const std::shared_ptr<const json> root = document.load();
    if (root == nullptr)
        return {};
    const json* section = member(*root, advanced ? "bg-adv" : "bg");
    return section != nullptr ? makeVectorDrawing(*section, drawingThemeKey(theme)) : QRBVectorDrawing{};
}

QRBVectorDrawing QRBLayoutComponent::buildClumpLabels(QRDrawingJSON& document, int32_t language, int32_t theme,
                                                      bool advanced)
{
    const auto lang = static_cast<QRBLanguage::Language>(language);
    // Merged before the load below, so that the loaded document has the language's texts. If it
    // still has no entry for the language, languageEntry takes the "en" one.
    QRBLocalisation::ensureLoaded(document, lang);
    const std::shared_ptr<const json> root = document.load();
    if (root == nullptr)
        return {};
    const json* section = member(*root, advanced ? "clump-labels-adv" : "clump-labels");
    return section != nullptr ? makeVectorDrawing(languageEntry(*section, lang), drawingThemeKey(theme))
                              : QRBVectorDrawing{};
}

QRBLayoutComponent::Builders QRBLayoutComponent::documentBuilders()
{
    // The lambdas capture nothing: document, language and theme arrive with each call, so the
    // builders can outlast any one document.
    return {[](const QRDrawingJSON& document, int32_t theme, bool advanced) {
                return asPanelDrawing(buildBackground(document, theme, advanced));
            },
            [](QRDrawingJSON& document, int32_t language, int32_t theme, bool advanced) {
                return asPanelDrawing(buildClumpLabels(document, language, theme, advanced));
            }};
}
