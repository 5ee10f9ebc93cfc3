/*
 * Builds a strip of multi-state buttons and carries values both ways between them and the
 * parameters. A click arrives as button id and state, is turned into a plain and then a normalised
 * value, and leaves through valueRequested; a reported parameter value sets the button state
 * without a request going out from here. Entries, buttons and remembered values share one index,
 * which is also the button id. The painter runs on another thread and shares just the panel size
 * with it, under a spin lock.
 */
#include "ui/controls/QRBHUDControl.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkRRect.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBControl.h"
#include "ui/render/drawing/QRBDrawingLookups.h"

#include <mutex>
#include <stdexcept>

namespace
{
constexpr unsigned lastIndex = 68;

const char* nameOf(int32_t index) { return LRK0047Params::parameterSpec(static_cast<unsigned>(index)).name; }
} // namespace

QRBHUDControl::QRBHUDControl(Description descriptionIn, const ButtonFactory& makeButton)
    : description(std::move(descriptionIn)), remembered(description.entries.size(), 0.0f),
      drawing(getCurrentDrawingJson())
{
    // All entries are checked before a button is made, so the unsigned casts of parameterIndex
    // further on get values from 0 to 68.
    for (const Entry& entry : description.entries)
        if (entry.parameterIndex < 0 || static_cast<unsigned>(entry.parameterIndex) > lastIndex)
            throw std::out_of_range("QRBHUDControl: parameter index out of range");

    const juce::Rectangle<float>& strip = description.bounds;
    for (std::size_t i = 0; i < description.entries.size(); ++i)
    {
        const Entry& entry = description.entries[i];
        auto button = makeButton(static_cast<int>(i), static_cast<unsigned>(entry.items.size()));
        juce::Component& c = button->component();
        // Both positions are cut to whole pixels before the subtraction: an entry at x 10.6 in a
        // strip at x 3.5 lands at 10 - 3 = 7.
        c.setBounds(static_cast<int>(entry.area.getX()) - static_cast<int>(strip.getX()),
                    static_cast<int>(entry.area.getY()) - static_cast<int>(strip.getY()),
                    static_cast<int>(entry.area.getWidth()), static_cast<int>(entry.area.getHeight()));
        addAndMakeVisible(c);
        // Starting from item 0's value means that, until another value has been reported, leaving
        // the special state requests item 0 itself.
        if (entry.remember && !entry.items.empty())
            remembered[i] = entry.items[0].value;
        button->clicked().connect(this, &QRBHUDControl::onButtonClicked);
        buttons.push_back(std::move(button));
    }

    painter = std::make_shared<Painter>();
    setPainter(painter);
}

QRBHUDControl::~QRBHUDControl()
{
    // The components belong to the button objects, so they are taken out of the strip before the
    // members are destroyed.
    for (auto& button : buttons)
        removeChildComponent(&button->component());
}

void QRBHUDControl::updateButtonDrawings(QRBLanguage::Language language)
{
    if (!drawing)
        return;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = 0; j < description.entries[i].items.size(); ++j)
            buttons[i]->setDrawingForState(static_cast<unsigned>(j), getHudControls(*drawing, static_cast<int32_t>(i),
                                                                                    static_cast<int32_t>(j), language));
}

void QRBHUDControl::updateTooltip(unsigned state, std::size_t entryIndex)
{
    if (entryIndex >= description.entries.size())
        return;
    const Entry& entry = description.entries[entryIndex];
    juce::String text = juce::String::fromUTF8(nameOf(entry.parameterIndex));
    if (state < entry.items.size() && entry.items[state].label.isNotEmpty())
        text << juce::String::fromUTF8(" \xe2\x80\x94 ") << entry.items[state].label;
    buttons[entryIndex]->setTooltip(text);
}

void QRBHUDControl::onButtonClicked(unsigned buttonId, unsigned state)
{
    if (buttonId >= description.entries.size())
        return;
    const Entry& entry = description.entries[buttonId];
    if (state >= entry.items.size())
        return;
    // For a remembering entry, take items with values 0 and 1 and a remembered value of 3. A click
    // into state 1 requests 1, while a click into state 0 requests 3, because 0 is not the special
    // value and 3 is not item 0's.
    float v = entry.items[state].value;
    // Out of the special state the entry goes back to the last other value it showed.
    if (entry.remember && entry.items.size() > 1 && v != entry.items[1].value &&
        remembered[buttonId] != entry.items[0].value)
        v = remembered[buttonId];
    const float normalised = controlNormaliseParameter(static_cast<unsigned>(entry.parameterIndex), v);
    updateTooltip(state, buttonId);
    valueRequested.emit(static_cast<unsigned>(entry.parameterIndex), normalised);
}

void QRBHUDControl::showParameterValue(unsigned parameterIndex, float plain)
{
    // The loop goes on after a match, since more than one entry may show the same parameter.
    for (std::size_t i = 0; i < description.entries.size(); ++i)
    {
        const Entry& entry = description.entries[i];
        if (static_cast<unsigned>(entry.parameterIndex) != parameterIndex || entry.items.empty())
            continue;
        unsigned state = 0;
        if (entry.remember)
        {
            // The match is exact. Any other value, even one that no item lists, shows as state 0
            // and is kept for the way back; the special value is not stored, or it would overwrite
            // what has to be restored.
            if (entry.items.size() > 1 && plain == entry.items[1].value)
                state = 1;
            else
                remembered[i] = plain;
        }
        else
        {
            // The plain value is a choice index; one past the states shows the last.
            const float last = static_cast<float>(entry.items.size() - 1);
            // With three items last is 2: a plain 1 gives state 1, 5 gives 2 and -1 gives 0. NaN
            // fails both comparisons and also gives 0, so the cast never sees it.
            state = plain >= 0.0f && plain <= last ? static_cast<unsigned>(plain)
                    : plain > last                 ? static_cast<unsigned>(last)
                                                   : 0u;
        }
        buttons[i]->setState(state, false);
        updateTooltip(state, i);
    }
}

void QRBHUDControl::setTooltipsOnHover(bool on)
{
    for (auto& button : buttons)
        button->setTooltipOnHover(on);
}

void QRBHUDControl::resized()
{
    painter->setSize(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    markNeedsRedraw();
}

bool QRBHUDControl::updateFrame(bool force)
{
    // The buttons' results are not passed on, because the strip's own panel does not change from
    // frame to frame.
    for (auto& button : buttons)
        button->updateFrame(force);
    return false;
}

void QRBHUDControl::Painter::setSize(float w, float h)
{
    std::lock_guard<QRBSpinLock> guard(sizeLock);
    width = w;
    height = h;
}

void QRBHUDControl::Painter::paint(SkCanvas* canvas)
{
    float w = 0.0f;
    float h = 0.0f;
    {
        // The size is copied out so that the lock is not held while drawing and resized does not
        // wait for a paint.
        std::lock_guard<QRBSpinLock> guard(sizeLock);
        w = width;
        h = height;
    }
    const SkRRect panel = SkRRect::MakeRectXY(SkRect::MakeWH(w, h), 2.0f, 2.0f);
    canvas->save();
    // The stroke is centred on the panel's edge and then blurred; the clip drops what falls
    // outside, which leaves a soft line along the inner edge.
    canvas->clipRRect(panel, true);
    SkPaint fill;
    fill.setColor(0x0D000000);
    canvas->drawRect(SkRect::MakeWH(w, h), fill);
    SkPaint outline;
    outline.setAntiAlias(true);
    outline.setStyle(SkPaint::kStroke_Style);
    outline.setStrokeWidth(1.0f);
    outline.setColor(0x2B000000);
    outline.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(1.0f)));
    canvas->drawRRect(panel, outline);
    canvas->restore();
}
