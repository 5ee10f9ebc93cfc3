#include "ui/widgets/QRBTextEditorWithLabel.h"

#include "ui/render/fonts/QRBFonts.h"

QRBTextEditorWithLabel::QRBTextEditorWithLabel(juce::Point<int> size, const juce::String& label, int labelWidth,
                                               juce::Point<int> gap, bool optional)
    : QRBComponentWithLabel<QRBTextEditor>(std::make_shared<QRBTextEditor>(), size, label, labelWidth, gap, optional),
      editor(component)
{
    // The field lays its text out at its own size and colour; of this style the font, the
    // alignment and the stroke take effect.
    editor->style = {QRBFontId::textRegular, 18.0f, 0xFFFFFFFF, 0, 0xFF111111, 0.0f};
    editor->updateLayout();
}
