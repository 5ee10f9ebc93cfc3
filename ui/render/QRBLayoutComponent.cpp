/*
 * Keeps two drawings between paints and decides at each paint which to build again, by comparing
 * the language and theme just read with those of the previous paint. The setters only write and
 * commit a value and ask for a repaint, so several changes before one paint cost one rebuild.
 */
#include "ui/render/QRBLayoutComponent.h"

QRBLayoutComponent::QRBLayoutComponent(int32_t language, int32_t theme, int32_t kindIn, Builders buildersIn,
                                       std::shared_ptr<QRDrawingData> documentIn)
    : kind(kindIn), data(Data{language, theme}), drawnLanguage(language), drawnTheme(theme),
      builders(std::move(buildersIn)), document(std::move(documentIn))
{
    data.commit();
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
}

QRBLayoutComponent::~QRBLayoutComponent() { document.reset(); }

void QRBLayoutComponent::setLanguage(int32_t language)
{
    const auto writer = data.makeWriter();
    writer.data->language = language;
    writer.commit();
    repaint();
}

void QRBLayoutComponent::setDarkMode(int32_t value)
{
    const auto writer = data.makeWriter();
    writer.data->theme = value;
    writer.commit();
    repaint();
}

void QRBLayoutComponent::paintSkia(SkCanvas* canvas)
{
    const Data drawn = data.read();
    const bool advanced = kind != 0;
    if (document != nullptr && document->document != nullptr)
    {
        if (drawn.theme != drawnTheme || drawn.language != drawnLanguage || !groupLabels.hasShapes)
            if (builders.clumpLabels)
                groupLabels = builders.clumpLabels(*document->document, drawn.language, drawn.theme, advanced);
        if (drawn.theme != drawnTheme || !background.hasShapes)
            if (builders.background)
                background = builders.background(*document->document, drawn.theme, advanced);
    }

    // Both tests are needed: calling an empty std::function throws std::bad_function_call.
    if (background.hasShapes && background.draw)
        background.draw(canvas);
    if (groupLabels.hasShapes && groupLabels.draw)
        groupLabels.draw(canvas);
    // Stored only after both tests above, which compare with the same pair: storing the theme
    // earlier would hide its change from the background's test.
    drawnLanguage = drawn.language;
    drawnTheme = drawn.theme;
}
