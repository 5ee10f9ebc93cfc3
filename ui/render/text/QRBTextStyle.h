#pragma once

#include <cstdint>

// The style of a run of interface text, for single-line runs (QRBTextRun, QRBRichText) and for
// paragraph text alike. Copied by value.
struct QRBTextStyle
{
    int32_t fontId = 0;               // QRBFontId; ids without a typeface of their own use id 0's
    float size = 24.0f;               // font size in pixels
    uint32_t fillColour = 0xFF111111; // ARGB
    int32_t alignment = 1;            // 0 left, 2 right, any other value centres
    uint32_t strokeColour = 0xFF111111;
    float strokeWidth = 0.0f; // 0: no outline

    friend bool operator==(const QRBTextStyle&, const QRBTextStyle&) = default;
};

// Paragraph text takes the same record; a paragraph ignores the stroke.
using QRBParagraphStyle = QRBTextStyle;
