#include "ui/render/drawing/QRBDrawingLookups.h"

#include "core/i18n/QRBLocalisation.h"

#include <initializer_list>
#include <string>

namespace
{
using nlohmann::json;

const json& nullValue()
{
    static const json value;
    return value;
}

// The value at the path; null when a member is missing or a step meets anything but an object.
const json& walk(const json& root, std::initializer_list<std::string> path)
{
    const json* value = &root;
    for (const std::string& key : path)
    {
        if (!value->is_object())
            return nullValue();
        const auto it = value->find(key);
        if (it == value->end())
            return nullValue();
        value = &*it;
    }
    return *value;
}

QRBVectorDrawing build(const QRDrawingJSON& document, std::initializer_list<std::string> path, int32_t theme)
{
    const std::shared_ptr<const json> root = document.load();
    if (root == nullptr)
        return {};
    return makeVectorDrawing(walk(*root, path), drawingThemeKey(theme));
}
} // namespace

QRBVectorDrawing getParamLabels(QRDrawingJSON& document, int32_t parameterIndex, QRBLanguage::Language language,
                                int32_t theme)
{
    QRBLocalisation::ensureLoaded(document, language);
    return build(document, {"param-labels", std::to_string(parameterIndex), QRBLanguage::toCode(language)}, theme);
}

QRBVectorDrawing getParamBackgrounds(QRDrawingJSON& document, int32_t parameterIndex, int32_t theme)
{
    return build(document, {"param-bgs", std::to_string(parameterIndex)}, theme);
}

QRBVectorDrawing getParamStringTranslation(QRDrawingJSON& document, int32_t parameterIndex, int32_t valueIndex,
                                           QRBLanguage::Language language, int32_t theme)
{
    QRBLocalisation::ensureLoaded(document, language);
    const std::shared_ptr<const json> root = document.load();
    if (root == nullptr)
        return {};
    const std::string index = std::to_string(parameterIndex), value = std::to_string(valueIndex);
    const json& translations = walk(*root, {"param-string-translations", index, value});
    const std::string code = QRBLanguage::toCode(language);
    const bool hasLanguage = translations.is_object() && translations.contains(code);
    return makeVectorDrawing(walk(translations, {hasLanguage ? code : std::string("en")}), drawingThemeKey(theme));
}

QRBVectorDrawing getHudControls(QRDrawingJSON& document, int32_t firstIndex, int32_t secondIndex,
                                QRBLanguage::Language language)
{
    QRBLocalisation::ensureLoaded(document, language);
    return build(
        document,
        {"hud-controls", std::to_string(firstIndex), std::to_string(secondIndex), QRBLanguage::toCode(language)}, 0);
}
