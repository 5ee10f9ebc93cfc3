#pragma once

#include "ui/render/QRBComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

class SkCanvas;

// Draws a caption into its rectangle, with "Optional" right-aligned under it for optional fields.
// Render thread; everything it draws is its own copy.
class QRBLabelPainter : public QRBSkiaComponent::PainterBase
{
public:
    QRBLabelPainter(std::string label, bool optional, juce::Rectangle<int> labelArea);

    void paint(SkCanvas* canvas) override;

    const std::string label;
    const uint8_t optional;
    const juce::Rectangle<int> labelArea;
};

// A caption to the left of a component; the wrapper sizes itself around both:
//   component at (labelWidth + gap.x, gap.y) with the given size,
//   wrapper (labelWidth + gap.x + width) x (height + 2 gap.y), caption in (0, gap.y, labelWidth, height).
// gap.y is the margin above and below the component.
template <typename T>
class QRBComponentWithLabel : public QRBComponent
{
public:
    using Painter = QRBLabelPainter;

    QRBComponentWithLabel(std::shared_ptr<T> wrapped, juce::Point<int> size, const juce::String& label, int labelWidth,
                          juce::Point<int> gap, bool optional)
        : component(std::move(wrapped))
    {
        component->setVisible(true);
        addChildComponent(*component);
        component->setBounds(labelWidth + gap.x, gap.y, size.x, size.y);
        setSize(component->getRight(), size.y + 2 * gap.y);
        painter = std::make_shared<Painter>(label.toStdString(), optional,
                                            juce::Rectangle<int>(0, gap.y, labelWidth, size.y));
        setPainter(painter);
    }

    ~QRBComponentWithLabel() override
    {
        setPainter(nullptr);
        painter.reset();
        if (component != nullptr)
            removeChildComponent(component.get());
        component.reset();
    }

    bool updateFrame(bool force) override
    {
        const std::shared_ptr<T> held = component;
        return held != nullptr && held->updateFrame(force);
    }

    std::shared_ptr<T> component;
    std::shared_ptr<Painter> painter;
};
