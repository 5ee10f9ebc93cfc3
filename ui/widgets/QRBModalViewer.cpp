/*
 * Shows one page at a time as a child component, with an optional dismiss button added after it.
 * Page and settings may arrive in either order, because both paths put the button back on top. A
 * page that is replaced or cleared leaves the component tree at once but stays alive in a list
 * until the pending async update empties it. The button and Escape just emit `dismissed`; closing
 * the page is left to whoever listens.
 */
#include "ui/widgets/QRBModalViewer.h"

#include "platform/skia/core/SkBlendMode.h"
#include "platform/skia/core/SkCanvas.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t backgroundColourId = 0x3000002;
constexpr int32_t dismissGlyphColourId = 0x3000003;
} // namespace

QRBMetaComponentWithBackground::QRBMetaComponentWithBackground() { setInterceptsMouseClicks(false, true); }

QRBMetaComponentWithBackground::~QRBMetaComponentWithBackground() = default;

std::optional<std::string> QRBModalViewer::ModalSettings::getString(int32_t key) const
{
    const auto it = values.find(key);
    if (it == values.end())
        return std::nullopt;
    return it->second.toString().toStdString();
}

QRBModalViewer::QRBModalViewer()
    : dismissButton(std::make_shared<QRBTextButton>(0, 1)), painter(std::make_shared<Painter>(scaffold))
{
    // Undoes the base class's click-through: clicks beside the page stop here and don't reach what
    // lies beneath.
    setInterceptsMouseClicks(true, true);
    setWantsKeyboardFocus(true);

    dismissButton->autoAdvance = false;
    dismissButton->setShape(QRBTextButton::roundedRectangle);
    juce::AttributedString label;
    label.append(juce::String::charToString(0xE906), juce::Font("Lrk Symbols", 24.0f, juce::Font::plain),
                 juce::Colour(getColour(dismissGlyphColourId)));
    dismissButton->setText(label);
    dismissButton->setTooltip("Dismiss");
    dismissButton->clicked.connect(*this, [this](unsigned, unsigned) { dismissed.emit(); });

    setPainter(painter);
}

QRBModalViewer::~QRBModalViewer()
{
    // No update may arrive for a viewer that is being destroyed.
    cancelPendingUpdate();
    removeAllChildren();
}

void QRBModalViewer::placeDismissButton()
{
    // Added again as the last child, so that it lies above the page.
    std::erase(ownedChildren, std::static_pointer_cast<juce::Component>(dismissButton));
    removeChildComponent(dismissButton.get());
    // The button may have been taken away while hovered or fading, and would otherwise come back
    // in that look.
    dismissButton->clearHighlight();
    addChild(dismissButton, true);
}

void QRBModalViewer::releaseContent()
{
    // Counts down because removing a child shifts the indices of those after it. The dismiss
    // button goes too, so callers that want it must place it again.
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent(i);
    ownedChildren.clear();
    if (content != nullptr)
    {
        // The call may come from one of the page's own handlers, so this reference keeps the page
        // alive until that handler has returned.
        releasedContents.push_back(std::move(content));
        content.reset();
        triggerAsyncUpdate();
    }
}

void QRBModalViewer::showComponent(std::shared_ptr<juce::Component> component)
{
    if (content != nullptr)
        releaseContent();
    content = std::move(component);
    // A null page ends here: the old one is gone, and the button was removed along with it.
    if (content == nullptr)
        return;
    addChild(content, true);
    // A viewer without a size yet leaves this to resized.
    if (getWidth() > 0 && getHeight() > 0)
        content->setBounds(getLocalBounds());
    if (settings.showDismiss)
        placeDismissButton();
}

void QRBModalViewer::setSettings(const ModalSettings& newSettings)
{
    settings = newSettings;
    if (settings.showDismiss)
    {
        placeDismissButton();
    }
    else
    {
        dismissButton->setVisible(false);
    }
    repaint();
    markNeedsRedraw();
}

void QRBModalViewer::clear()
{
    releaseContent();
    settings = ModalSettings{};
}

void QRBModalViewer::handleAsyncUpdate() { releasedContents.clear(); }

bool QRBModalViewer::keyPressed(const juce::KeyPress& key)
{
    // Without the dismiss button, Escape goes to the page like any other key.
    if (settings.showDismiss && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        dismissed.emit();
        return true;
    }
    return content != nullptr && content->keyPressed(key);
}

void QRBModalViewer::resized()
{
    if (getNumChildComponents() > 0)
        getChildComponent(0)->setBounds(getLocalBounds());
}

QRBModalViewer::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> owner) : scaffold(std::move(owner)) {}

void QRBModalViewer::Painter::paint(SkCanvas* canvas)
{
    const std::shared_ptr<QRBSkiaComponent::Scaffold> owner = scaffold.lock();
    if (owner == nullptr)
        return;
    const float a = alpha.load(std::memory_order_acquire);
    // Turns the opacity into a byte, with values outside 0 to 1 held at the ends: 0.5 gives
    // lround(127.5) = 128, or 0x80, which replaces the alpha of the palette colour.
    const uint32_t alphaByte = a <= 0.0f ? 0u : a >= 1.0f ? 255u : static_cast<uint32_t>(std::lround(255.0f * a));
    const uint32_t colour = (owner->getColour(backgroundColourId) & 0x00FFFFFFu) | (alphaByte << 24);
    // kSrc overwrites the canvas, so its pixels take on exactly this half-transparent colour
    // rather than a blend with earlier content.
    canvas->drawColor(colour, SkBlendMode::kSrc);
}
