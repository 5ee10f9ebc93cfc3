#pragma once

#include "core/i18n/QRDrawingJSON.h"
#include "ui/render/QRBLayoutComponent.h"
#include "ui/render/drawing/QRBVectorDrawing.h"

#include <cstdint>

// The two sections of the drawing document that the background panels draw.

// "bg", or "bg-adv" when advanced, in the theme (1 dark, else light).
QRBVectorDrawing buildBackground(const QRDrawingJSON& document, int32_t theme, bool advanced);

// "clump-labels", or "clump-labels-adv" when advanced, the entry of the language's code (after the
// localisation file has been merged in for a language other than English), in the theme. A
// language without an entry gives an empty drawing.
QRBVectorDrawing buildClumpLabels(QRDrawingJSON& document, int32_t language, int32_t theme, bool advanced);

// The builders of QRBLayoutComponent over the two functions above.
QRBLayoutComponent::Builders makeLayoutDrawingBuilders();
