#pragma once

#include "ui/widgets/QRBComponentWithLabel.h"
#include "ui/widgets/QRBTextEditor.h"

// A text field with its caption, as the preset dialogs lay out their name and text fields.
class QRBTextEditorWithLabel : public QRBComponentWithLabel<QRBTextEditor>
{
public:
    QRBTextEditorWithLabel(juce::Point<int> size, const juce::String& label, int labelWidth, juce::Point<int> gap,
                           bool optional);

    // The same field as `component`, for the dialogs.
    const std::shared_ptr<QRBTextEditor> editor;
};
