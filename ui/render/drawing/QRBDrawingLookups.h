#pragma once

#include "core/i18n/QRBLanguage.h"
#include "core/i18n/QRDrawingJSON.h"
#include "ui/render/drawing/QRBVectorDrawing.h"

#include <cstdint>

// The drawn labels of the drawing document, looked up by parameter, value, language and theme
// (theme 1 reads the items' "dark" styles, any other theme "default"). The lookups that take a
// language first merge the localisation file into the document for a language other than English
// (once per document). A missing entry, and any entry of the wrong shape (a section or index that
// is not an object, an item that does not fit), gives an empty drawing; nothing throws.
//
// Message thread (and the painters that rebuild on a language or theme change); the document is
// read through one atomic load, so a lookup sees one consistent document.

// Every lookup by language reads the language's entry, or the English one ("en") when the
// language has none: a table that lacks a text shows it in English rather than leaving it blank.
// The member for the language of an object keyed by language code, else its "en" member; null
// when it has neither or is not an object.
const nlohmann::json& languageEntry(const nlohmann::json& byLanguage, QRBLanguage::Language language);

// "param-labels" / index / language code.
QRBVectorDrawing getParamLabels(QRDrawingJSON& document, int32_t parameterIndex, QRBLanguage::Language language,
                                int32_t theme);

// "param-bgs" / index.
QRBVectorDrawing getParamBackgrounds(QRDrawingJSON& document, int32_t parameterIndex, int32_t theme);

// "param-string-translations" / index / value index / language code.
QRBVectorDrawing getParamStringTranslation(QRDrawingJSON& document, int32_t parameterIndex, int32_t valueIndex,
                                           QRBLanguage::Language language, int32_t theme);

// "hud-controls" / first / second / language code, always in the "default" style.
QRBVectorDrawing getHudControls(QRDrawingJSON& document, int32_t firstIndex, int32_t secondIndex,
                                QRBLanguage::Language language);
