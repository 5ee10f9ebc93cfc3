#pragma once

#include "core/i18n/QRDrawingJSON.h"
#include "ui/render/LRKDataMover.h"
#include "ui/render/QRBSkiaJuceComponent.h"
#include "ui/render/drawing/QRBVectorDrawing.h"
#include "ui/render/drawing/QRDrawingData.h"

#include <cstdint>
#include <functional>
#include <memory>

class SkCanvas;

// One of the two background panels: the panel background and the captions of the control groups,
// drawn from the layout document with Skia through juce painting. The drawings are made again
// lazily at paint time after a theme or language change; the change itself only hands the new
// value over and asks juce for a repaint.
//
// Threads: construction, setLanguage and setDarkMode on the message thread; paint and paintSkia on
// the thread that paints the panel (the editor's GL render thread, into its framebuffer image).
// The language and theme cross between them through the data mover only.
class QRBLayoutComponent : public QRBTempJuceSkiaComponent
{
public:
    // What the panel paints after its last change.
    struct Data
    {
        int32_t language = 0; // a QRBLanguage index
        int32_t theme = 0;    // the dark-mode value: 1 dark, anything else light
    };

    // One drawing built from a section of the layout document.
    struct Drawing
    {
        bool hasShapes = false;
        std::function<void(SkCanvas*)> draw; // empty for a drawing without shapes
    };

    // The builders of the two sections the panel reads, from the vector-drawing layer: the
    // background ("bg", or "bg-adv" when advanced) for a theme, and the group captions
    // ("clump-labels" or "clump-labels-adv", the entry of the language's code) for a language and
    // theme. Called on the painting thread. The captions' builder may merge the localisation file
    // into the document first (documentBuilders gives the document's own builders).
    struct Builders
    {
        std::function<Drawing(const QRDrawingJSON& document, int32_t theme, bool advanced)> background;
        std::function<Drawing(QRDrawingJSON& document, int32_t language, int32_t theme, bool advanced)> clumpLabels;
    };

    // "bg", or "bg-adv" when advanced, in the theme (1 dark, else light).
    static QRBVectorDrawing buildBackground(const QRDrawingJSON& document, int32_t theme, bool advanced);

    // "clump-labels", or "clump-labels-adv" when advanced, the entry of the language's code (after
    // the localisation file has been merged in for a language other than English), in the theme. A
    // language without an entry shows the English captions.
    static QRBVectorDrawing buildClumpLabels(QRDrawingJSON& document, int32_t language, int32_t theme, bool advanced);

    // The builders over the two functions above: what the editor gives its panels.
    static Builders documentBuilders();

    // kind 0 is the main panel, 1 the advanced pane. The panel takes no clicks, for itself or its
    // children, and no keyboard focus.
    QRBLayoutComponent(int32_t language, int32_t theme, int32_t kind, Builders builders,
                       std::shared_ptr<QRDrawingData> document = getSharedDrawingData());
    ~QRBLayoutComponent() override;

    // Message thread: hands the new value to the painting thread and repaints the whole panel.
    void setLanguage(int32_t language);
    void setDarkMode(int32_t value);

    // Rebuilds what the last change made stale (the captions after a language or theme change, the
    // background after a theme change; a drawing without shapes at every paint), then draws the
    // background and the captions.
    void paintSkia(SkCanvas* canvas) override;

    const int32_t kind;

private:
    LRKDataMover<Data> data;
    int32_t drawnLanguage;
    int32_t drawnTheme;
    Drawing background;
    Drawing groupLabels;
    const Builders builders;
    std::shared_ptr<QRDrawingData> document;
};
