/*
 * Turns a path of keys in the drawing document into a drawing for one theme. The lookups by
 * language first have the localisation merged in, then load the document once, walk to the
 * section, pick the language's entry and build from it. A failed step yields a shared null value,
 * which builds an empty drawing, so callers need no error handling.
 */
#include "ui/render/drawing/QRBDrawingLookups.h"

#include "core/i18n/QRBLocalisation.h"

#include <initializer_list>
#include <string>

namespace
{
using nlohmann::json;

const json& nullValue()
{
    // Static, so that a reference to it stays valid after the call, like one into a document.
    static const json value;
    return value;
}

// The value at the path; null when a member is missing or a step meets anything but an object.
const json& walk(const json& root, std::initializer_list<std::string> path)
{
    const json* value = &root;
    for (const std::string& key : path)
    {
        // Indexes are object keys written as text, not array positions: parameter 12 is the member
        // "12", and an array on the way gives null.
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
    // The pointer keeps this document alive while walk's reference into it is in use, even if
    // another one is stored meanwhile.
    const std::shared_ptr<const json> root = document.load();
    if (root == nullptr)
        return {};
    return makeVectorDrawing(walk(*root, path), drawingThemeKey(theme));
}

// The drawing of the language's entry under the path.
QRBVectorDrawing buildForLanguage(const QRDrawingJSON& document, std::initializer_list<std::string> path,
                                  QRBLanguage::Language language, int32_t theme)
{
    const std::shared_ptr<const json> root = document.load();
    if (root == nullptr)
        return {};
    return makeVectorDrawing(languageEntry(walk(*root, path), language), drawingThemeKey(theme));
}
} // namespace

const json& languageEntry(const json& byLanguage, QRBLanguage::Language language)
{
    if (!byLanguage.is_object())
        return nullValue();
    // English replaces only a missing member. A language whose member exists but is null gets that
    // null, and so an empty drawing.
    auto it = byLanguage.find(QRBLanguage::toCode(language));
    if (it == byLanguage.end())
        it = byLanguage.find("en");
    return it != byLanguage.end() ? *it : nullValue();
}

QRBVectorDrawing getParamLabels(QRDrawingJSON& document, int32_t parameterIndex, QRBLanguage::Language language,
                                int32_t theme)
{
    // Must come before the load in buildForLanguage, which would otherwise read the document
    // without the merged texts.
    QRBLocalisation::ensureLoaded(document, language);
    return buildForLanguage(document, {"param-labels", std::to_string(parameterIndex)}, language, theme);
}

QRBVectorDrawing getParamBackgrounds(QRDrawingJSON& document, int32_t parameterIndex, int32_t theme)
{
    // No language is involved, so nothing is merged first.
    return build(document, {"param-bgs", std::to_string(parameterIndex)}, theme);
}

QRBVectorDrawing getParamStringTranslation(QRDrawingJSON& document, int32_t parameterIndex, int32_t valueIndex,
                                           QRBLanguage::Language language, int32_t theme)
{
    QRBLocalisation::ensureLoaded(document, language);
    // Parameter 12 with value 3 reads "param-string-translations" / "12" / "3", then the
    // language's member.
    return buildForLanguage(document,
                            {"param-string-translations", std::to_string(parameterIndex), std::to_string(valueIndex)},
                            language, theme);
}

QRBVectorDrawing getHudControls(QRDrawingJSON& document, int32_t firstIndex, int32_t secondIndex,
                                QRBLanguage::Language language)
{
    QRBLocalisation::ensureLoaded(document, language);
    // Theme 0 selects the "default" styles whatever theme the caller shows.
    return buildForLanguage(document, {"hud-controls", std::to_string(firstIndex), std::to_string(secondIndex)},
                            language, 0);
}
