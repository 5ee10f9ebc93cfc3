/*
 * Turns one group of the task-button layout table into a row of buttons and keeps their look,
 * labels, places and tooltips up to date. addTaskButton both creates and restyles a button, so the
 * constructor and a look-and-feel change run through the same code. A button's state picks its
 * label, and the setters here put in the state that fits undo, zoom or the A/B side. The main
 * toolbar also keeps the wanted preset name and modified flag apart from the shown ones, so that
 * updatePresetNameButton can skip needless work and a late refresh does no harm.
 */
#include "ui/widgets/QRBToolbar.h"

#include "product/tables/LRK0047Layout.h"
#include "ui/render/fonts/QRBFonts.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int32_t toolbarTextColourId = 0x3000005;
// The code points used below lie in Unicode's private use area, so they are only meaningful in
// this font.
constexpr const char* symbolFamily = "Lrk Symbols";
constexpr int refreshDelayMs = 300;

// The values are keys into the layout table as well as into the button map, so they have to match
// the table's ids.
enum ButtonIds : QRTaskButtonId
{
    undoId = 4,
    redoId = 5,
    previousPresetId = 6,
    presetNameId = 7,
    nextPresetId = 8,
    aId = 9,
    copyId = 10,
    bId = 11,
    preferencesId = 12,
    diagnosticsId = 13,
    manualId = 14,
    languageId = 15,
    settingsUrlId = 16,
    zoomInId = 17,
    zoomOutId = 18,
    midiLearnId = 19,
};

juce::AttributedString makeLabel(const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    juce::AttributedString label;
    label.append(text, font, colour);
    return label;
}

juce::Font symbols(float height) { return juce::Font(symbolFamily, height, juce::Font::plain); }

juce::String glyph(juce::juce_wchar codePoint) { return juce::String::charToString(codePoint); }

juce::juce_wchar glyphOf(QRTaskButtonId id)
{
    switch (id)
    {
        case preferencesId: return 0xE104;
        case diagnosticsId: return 0xE11E;
        case manualId: return 0xE11B;
        case languageId: return 0xE11C;
        case settingsUrlId: return 0xE11D;
        case zoomInId: return 0xE23B;
        case zoomOutId: return 0xE23A;
        case midiLearnId: return 0xE120;
        default: return 0;
    }
}

// "Zoom: 1.2x": a step as a factor with one decimal.
juce::String zoomTooltip(const juce::String& base, int stepPercent)
{
    return base + ": " + juce::String(std::round(stepPercent / 10.0) / 10.0, 1) + "x";
}

// Gives several colour ids the same ARGB value; the preset name button also uses it for a colour
// that is not clear.
void setClear(QRBTextButton& b, std::initializer_list<int32_t> colourIds, uint32_t argb)
{
    for (const int32_t colourId : colourIds)
        b.scaffold->setColour(colourId, argb);
}
} // namespace

QRBZoomSteps zoomSteps(int percent)
{
    static constexpr std::array<int, 5> steps = {80, 100, 120, 140, 200};
    // The strict comparison keeps the lower step on a tie: 110 is 10 away from both 100 and 120
    // and gives nearest 100, below 80, above 120.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < steps.size(); ++i)
        if (std::abs(steps[i] - percent) < std::abs(steps[nearest] - percent))
            nearest = i;
    QRBZoomSteps z;
    // These compare the percent itself, not the nearest step: at 190 the nearest is already 200,
    // yet zooming in stays possible and above is 200.
    z.canZoomIn = percent < steps.back();
    z.canZoomOut = percent > steps.front();
    z.nearest = steps[nearest];
    z.below = steps[nearest == 0 ? 0 : nearest - 1];
    z.above = steps[nearest + 1 < steps.size() ? nearest + 1 : nearest];
    return z;
}

QRBToolbar::QRBToolbar(int group) : toolbarId(group)
{
    for (const auto& [id, entry] : LRK0047Params::taskButtonLayout())
        if (entry.group == toolbarId)
            addTaskButton(id);
}

QRBToolbar::~QRBToolbar() = default;

juce::Colour QRBToolbar::textColour() const { return juce::Colour(getColour(toolbarTextColourId)); }

QRBTextButton* QRBToolbar::findButton(QRTaskButtonId id) const
{
    const auto it = buttons.find(id);
    return it != buttons.end() ? it->second.get() : nullptr;
}

void QRBToolbar::addTaskButton(QRTaskButtonId id)
{
    // An id seen for the first time gets an empty slot that is filled at once; a known id keeps
    // its button object, so pointers from findButton stay valid.
    auto& slot = buttons[id];
    if (slot == nullptr)
        slot = std::make_unique<QRBTextButton>(id, 2);
    QRBTextButton& b = *slot;
    const juce::Colour c = textColour();
    const auto alpha = [c](uint8_t a) { return c.withAlpha(a); };
    constexpr uint32_t clearWhite = 0x00FFFFFF;

    switch (id)
    {
        case undoId:
        case redoId:
        {
            const juce::String g = glyph(id == undoId ? 0xE110 : 0xE111);
            // State 0 is the dimmed symbol and state 1 the full one; setUndoRedoState chooses
            // between them.
            b.setTextForState(0, makeLabel(g, symbols(17.0f), alpha(0x59)));
            b.setTextForState(1, makeLabel(g, symbols(17.0f), c));
            setClear(b, {0, 2}, clearWhite);
            b.setFirstStateInert();
            b.setOutlined(false);
            b.setShape(QRBTextButton::rectangle);
            b.setWantsKeyboardFocus(false);
            b.autoAdvance = false;
            break;
        }
        case previousPresetId:
        case nextPresetId:
            b.setText(makeLabel(glyph(id == previousPresetId ? 0xE80A : 0xE80B), symbols(21.0f), c));
            b.setShape(QRBTextButton::rectangle);
            b.setWantsKeyboardFocus(false);
            b.autoAdvance = false;
            b.scaffold->setColour(4, alpha(0x26).getARGB());
            break;
        case presetNameId:
            // The label starts empty and is emptied again by a restyle; updatePresetNameButton
            // puts the name in as a paragraph.
            b.setText(makeLabel({}, juce::Font(17.0f), c));
            setClear(b, {0, 1, 3, 5}, clearWhite);
            setClear(b, {2, 4}, alpha(0x26).getARGB());
            b.setShape(QRBTextButton::rectangle);
            b.setWantsKeyboardFocus(false);
            b.autoAdvance = true;
            break;
        case aId:
        case bId:
        {
            const juce::String letter = id == aId ? "A" : "B";
            // State 1, the full-strength letter, marks the active side.
            // QRBMainToolbar::lookAndFeelChanged reads it back from the A button, so the meaning
            // of the two states must not be swapped.
            b.setTextForState(0, makeLabel(letter, symbols(18.0f), alpha(0x59)));
            b.setTextForState(1, makeLabel(letter, symbols(18.0f), c));
            setClear(b, {0, 2}, clearWhite);
            b.scaffold->setColour(1, alpha(0x00).getARGB());
            b.scaffold->setColour(3, alpha(0x80).getARGB());
            b.scaffold->setColour(4, alpha(0x26).getARGB());
            b.setShape(QRBTextButton::roundedRectangle);
            b.setWantsKeyboardFocus(false);
            b.autoAdvance = false;
            b.setOutlined(true);
            break;
        }
        // No text is set here because the arrow depends on the active side; setCopyDirection
        // supplies it together with the tooltip.
        case copyId:
            b.setShape(QRBTextButton::roundedRectangle);
            b.setWantsKeyboardFocus(false);
            b.autoAdvance = false;
            break;
        case preferencesId:
        case diagnosticsId:
        case manualId:
        case languageId:
        case settingsUrlId:
        case zoomInId:
        case zoomOutId:
        case midiLearnId:
        {
            b.setShape(QRBTextButton::roundedRectangle);
            b.setWantsKeyboardFocus(false);
            // These four ids are the ones resetModalButtons puts back to state 0, so the two lists
            // belong together.
            b.autoAdvance = id == preferencesId || id == diagnosticsId || id == languageId || id == midiLearnId;
            const juce::AttributedString label =
                makeLabel(glyph(glyphOf(id)), symbols(17.0f), juce::Colour(0x80FFFFFFu));
            if (id == zoomInId || id == zoomOutId)
            {
                // State 1 means a further step is available, state 0 shows the symbol at half that
                // opacity; updateZoomButtons sets them.
                b.setTextForState(1, label);
                b.setTextForState(0, makeLabel(glyph(glyphOf(id)), symbols(17.0f), juce::Colour(0x40FFFFFFu)));
                setClear(b, {0, 2}, clearWhite);
                b.setFirstStateInert();
            }
            else
            {
                b.setText(label);
            }
            if (id == midiLearnId)
            {
                // Once started, the blink repeats until it is asked to stop.
                auto& blink = b.painter->layers[1];
                blink.setFadeTime(1000.0f);
                blink.repeatLimit = 1;
                blink.repeatStep = 0;
            }
            break;
        }
        default: break;
    }

    // A restyle resets the tooltip to the base name, which is empty for copyId. During
    // construction this virtual call reaches QRBToolbar's own version, even if a derived class
    // overrides it.
    b.setTooltip(getTaskButtonName(id));
    // Adding only once leaves a button's stacking order and visibility alone when it is restyled.
    if (b.getParentComponent() != this)
        addAndMakeVisible(b);
}

juce::String QRBToolbar::getTaskButtonName(QRTaskButtonId id) const
{
    switch (id)
    {
        case undoId: return "Undo";
        case redoId: return "Redo";
        case previousPresetId: return "Prev Preset";
        case presetNameId: return "Presets";
        case nextPresetId: return "Next Preset";
        case aId:
        case bId: return "Toggle A/B";
        case preferencesId: return "Preferences";
        case diagnosticsId: return "Diagnostics";
        case manualId: return "Manual";
        case languageId: return "Language";
        case settingsUrlId: return "Settings URL";
        case zoomInId:
        case zoomOutId: return "Zoom";
        case midiLearnId: return "MIDI Learn";
        default: return {};
    }
}

void QRBToolbar::setTooltipOnHover(bool on)
{
    for (auto& [id, b] : buttons)
        b->tooltipOnHover = on;
}

void QRBToolbar::resetModalButtons()
{
    for (const QRTaskButtonId id : {preferencesId, diagnosticsId, languageId, midiLearnId})
        if (QRBTextButton* b = findButton(id))
            b->setState(0, false);
}

void QRBToolbar::updateZoomButtons(int uiScalePercent)
{
    QRBTextButton* zoomIn = findButton(zoomInId);
    QRBTextButton* zoomOut = findButton(zoomOutId);
    if (zoomIn == nullptr || zoomOut == nullptr)
        return;
    const QRBZoomSteps z = zoomSteps(uiScalePercent);
    zoomIn->setState(z.canZoomIn ? 1 : 0, false);
    zoomOut->setState(z.canZoomOut ? 1 : 0, false);
    // At 120 % the tooltips read "Zoom: 1.4x" for zooming in and "Zoom: 1.0x" for zooming out.
    zoomIn->setTooltip(zoomTooltip(getTaskButtonName(zoomInId), z.above));
    zoomOut->setTooltip(zoomTooltip(getTaskButtonName(zoomOutId), z.below));
}

void QRBToolbar::setUndoRedoState(bool canUndo, bool canRedo)
{
    button(undoId).setState(canUndo ? 1 : 0, false);
    button(redoId).setState(canRedo ? 1 : 0, false);
}

void QRBToolbar::lookAndFeelChanged()
{
    for (const auto& [id, entry] : LRK0047Params::taskButtonLayout())
        if (entry.group == toolbarId)
            addTaskButton(id);
}

void QRBToolbar::resized()
{
    for (auto& [id, b] : buttons)
    {
        const LRK0047Params::TaskButtonLayout& entry = LRK0047Params::taskButton(id);
        // Table positions share the coordinates of the toolbar's own position: an entry at x 250
        // in a toolbar at x 200 lands at 50. juce calls resized for a change of size, not for a
        // move alone.
        b->setBounds(static_cast<int>(entry.x - static_cast<float>(getX())),
                     static_cast<int>(entry.y - static_cast<float>(getY())), static_cast<int>(entry.width),
                     static_cast<int>(entry.height));
    }
}

bool QRBToolbar::updateFrame(bool force)
{
    bool changed = false;
    for (auto& [id, b] : buttons)
        changed = b->updateFrame(force) || changed;
    return changed;
}

QRBMainToolbar::QRBMainToolbar() : QRBToolbar(1), delayedRefresh([this] { updatePresetNameButton(false); }) {}

QRBMainToolbar::~QRBMainToolbar() = default;

void QRBMainToolbar::setCopyDirection(bool bActive)
{
    button(copyId).setText(makeLabel(glyph(bActive ? 0xE208 : 0xE207), symbols(20.0f), textColour()));
    button(aId).setState(bActive ? 0 : 1, false);
    button(bId).setState(bActive ? 1 : 0, false);
    button(copyId).setTooltip(bActive ? "Copy B to A" : "Copy A to B");
}

void QRBMainToolbar::setPresetName(const juce::String& name, bool animate)
{
    // hasName lets a first name through even when it is empty and so equals the initial
    // presetName.
    if (hasName && name == presetName)
        return;
    presetName = name;
    hasName = true;
    updatePresetNameButton(animate);
}

void QRBMainToolbar::setPresetModified(bool isModified)
{
    if (modifiedKnown && isModified == modified)
        return;
    modified = isModified;
    modifiedKnown = true;
    // Without a name the flag is only stored; setPresetName shows both later.
    if (!hasName)
        return;
    if (isModified && shown)
    {
        // A running timer is not restarted, so the delay counts from the first change. If the
        // preset turns unmodified before it ends, the refresh finds nothing new and the italic
        // name never appears.
        if (!delayedRefresh.isTimerRunning())
            delayedRefresh.startTimer(refreshDelayMs);
    }
    else
    {
        updatePresetNameButton(false);
    }
}

void QRBMainToolbar::updatePresetNameButton(bool animate)
{
    // juce sends look-and-feel changes before the editor has given a name.
    if (!hasName || !modifiedKnown)
        return;
    // An animated call passes even when name and flag are unchanged, and builds the paragraph
    // again.
    if (shown && presetName == shownName && modified == shownModified && !animate)
        return;
    shownName = presetName;
    shownModified = modified;
    shown = true;

    auto paragraph = std::make_unique<QRBParagraph>();
    paragraph->begin(true);
    paragraph->addText(presetName.toStdString(), {modified ? QRBFontId::textItalic : QRBFontId::textRegular, 14.0f,
                                                  textColour().getARGB(), 1, 0xFF111111, 0.0f});
    // The layout entry's width is the button's once the toolbar is laid out, and already before.
    paragraph->layout(static_cast<float>(static_cast<int>(LRK0047Params::taskButton(presetNameId).width)) - 20.0f);
    button(presetNameId).setParagraph(std::move(paragraph), animate);
}

void QRBMainToolbar::lookAndFeelChanged()
{
    QRBToolbar::lookAndFeelChanged();
    // The base restyle has cleared the copy button's tooltip and may have changed the text colour,
    // so arrow and tooltip are set again from the A button's state.
    setCopyDirection(button(aId).getState() != 1);
    // Forgetting what is shown forces a rebuild; otherwise the unchanged name would return early
    // and leave the button with its emptied label.
    shown = false;
    updatePresetNameButton(false);
}
