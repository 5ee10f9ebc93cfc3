/*
 * Turns mouse drags, wheel, keys, typed text and taps into values of one parameter, and supplies a
 * painter with the state it draws. Input computes a plain value, snaps and clamps it, then sends
 * the normalised result to the parameter and its listeners; gestures opened on the way are counted
 * per source so they can be closed again. The display path is separate: showValue stages a
 * normalised value in the painter's data and raises frameRequest, which the next updateFrame
 * consumes. Painting works from that staged data, the table record and the layers' levels.
 */
#include "ui/controls/QRBControl.h"

#include "core/parameters/QRBParameterText.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "product/tables/LRK0047Layout.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBControlSeams.h"
#include "ui/controls/QRBTypedValue.h"
#include "ui/render/drawing/QRBDrawingLookups.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
// Inclusive: checkedIndex accepts 0 to 68, while collectDependentParameters starts its scan at 1
// because index 0 is treated apart from the ordinary parameters.
constexpr unsigned lastIndex = 68;
constexpr int modifierMask = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                             juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;
constexpr int shiftOnly = juce::ModifierKeys::shiftModifier;
constexpr int ctrlOnly = juce::ModifierKeys::ctrlModifier;
constexpr int altOnly = juce::ModifierKeys::altModifier;
constexpr int32_t controlKindArrowSelector = 13;
constexpr int32_t controlKindSketch = 12;
constexpr int32_t unitKindFraction = 10;
constexpr int32_t controlKindMultiplier = 8;
constexpr unsigned hqModeIndex = 48;
constexpr int64_t wheelStepInterval = 150;                 // ms between wheel steps of arrow selectors
constexpr float wheelGain = 4.266667f;                     // wheel delta to drag distance
constexpr std::chrono::milliseconds digitCommitDelay{250}; // a second choice digit may follow
constexpr float hoverFadeMs = 500.0f;
constexpr float tapFlashMs = 90.0f;
// Searches over a parameter's values stop after this many steps even when nothing qualifies.
constexpr int maxStepSearch = 1 << 16;

// Positions in painter->layers. Both sides use them: the control invalidates a layer when its
// state changes, and the painter reads that layer's level and coefficient to animate it, so the
// numbering must stay in step between them.
enum Layer : std::size_t
{
    layerKind = 0,
    layerDim = 1,
    layerChoiceFlash = 2,
    layerPresetBrowser = 3,
    layerHoverZone = 4,
    layerHoverMarkers = 5,
    layerTapFlash = 6
};

// Raw flags from JUCE also carry the mouse buttons. Without the mask, a press with Alt held would
// never equal altOnly.
int plainModifiers(const juce::ModifierKeys& mods) { return mods.getRawFlags() & modifierMask; }

bool isArrowKey(int keyCode)
{
    return keyCode == juce::KeyPress::leftKey || keyCode == juce::KeyPress::rightKey ||
           keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::downKey;
}

int64_t eventTimeMs(const juce::MouseEvent& event) { return event.eventTime.toMilliseconds(); }

// Throws instead of returning a fallback, so a bad index stops construction before any table
// lookup uses it. Index 68 passes, 69 throws.
unsigned checkedIndex(unsigned index)
{
    if (index > lastIndex)
        throw std::out_of_range("QRBControl: parameter index out of range");
    return index;
}

const QRBParameterSpec& tableRecord(unsigned index) { return LRK0047Params::parameterSpec(checkedIndex(index)); }

uint32_t argbOf(const QRBSpecColour& colour, float alpha)
{
    // Rounds to the nearest byte and clamps, so table colours slightly outside 0 to 1 can't spill
    // into the neighbouring channel. For example 0.5 gives 127.5, which rounds to 128 (0x80).
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(std::round(v * 255.0f), 0.0f, 255.0f)); };
    return (channel(alpha) << 24) | (channel(colour.red) << 16) | (channel(colour.green) << 8) | channel(colour.blue);
}

// The step grid of a mode at x: num x round(den x x / num) / den.
float gridValue(unsigned index, float x, int mode)
{
    // With a step of 1/4 and x = 0.6 this computes round(4 x 0.6 / 1) = 2 and returns 2/4 = 0.5.
    // The result can lie on either side of x, so the next-value searches compare it with x before
    // using it. The step itself may depend on x.
    const LRKParameterStep step = controlParameterStep(index, x, mode);
    const double units = std::round(static_cast<double>(step.denominator) * x / step.numerator);
    return static_cast<float>(static_cast<double>(step.numerator) * units / step.denominator);
}
} // namespace

// --- Construction -------------------------------------------------------------------------------

QRBControl::QRBControl(QRBAudioParameter* parameterIn, unsigned indexIn, QRBControlOptions optionsIn)
    : QRBControl(parameterIn, indexIn, optionsIn, tableRecord(indexIn))
{}

// parameterIn is dereferenced in the initialiser list and must not be null. The bipolar flag needs
// a continuous range with zero strictly inside: -12 to 12 qualifies, 0 to 12 does not. That flag
// later decides which Alt clicks reset and which negate.
QRBControl::QRBControl(QRBAudioParameter* parameterIn, unsigned indexIn, QRBControlOptions optionsIn,
                       const QRBParameterSpec& ownRecord)
    : QRBFocusRing(QRBFocusRing::makeData(static_cast<int32_t>(checkedIndex(indexIn)))),
      QRBKeyHandler(static_cast<juce::Component&>(*this)), drawing(getCurrentDrawingJson()),
      isSketch(ownRecord.controlKind == controlKindSketch),
      bipolar(ownRecord.discrete == 0 && ownRecord.minValue < 0.0f && ownRecord.maxValue > 0.0f),
      value(parameterIn->getValue()), parameter(parameterIn), index(indexIn), options(optionsIn), record(ownRecord)
{
    valueTextStale.store(1);
    typedText = std::make_unique<TypedText>([this](const juce::String& text) { textEntered(text); });
    watchers = collectDependentParameters(index);

    // Exists only for controls with the tap option, so tap and focusLost both test the pointer
    // before using it.
    if (options.tapTempo != 0)
        tapState = std::make_unique<QRBTapTempo>(QRBTapTempo::maxIntervalFor(record));

    addKeyListener(this);
    suppressKeyRepeat = options.suppressKeyRepeat != 0;
    setTooltip(juce::String::fromUTF8(record.name));

    installPainter(std::make_shared<Painter>(painterSetup()));

    // Zero means that nothing in that slot disables the control. updateDimmedState reads the
    // slots, and setHostDriven writes the control's own one.
    for (auto& entry : disabledBy)
        entry.store(0);
    setWantsKeyboardFocus(true);
    valueTextStale.store(1);
}

QRBControl::~QRBControl()
{
    removeKeyListener(this);
    // Gestures still open at this point, such as a drag or a held arrow key, would otherwise stay
    // open on the parameter. The parameter must therefore still be alive when the control is
    // destroyed.
    for (int source = 0; source < static_cast<int>(ownGestures.size()); ++source)
        endAllOwnGestures(source);
}

float QRBControl::parameterValue() const { return parameter->getValue(); }

QRBControl::PainterSetup QRBControl::painterSetup() const { return {&record, value.load(), scaffold, drawing}; }

void QRBControl::installPainter(std::shared_ptr<Painter> kindPainter)
{
    // The argument is empty after this move, so the lines below go through the member. Data staged
    // in the previous painter is not carried over; the new one starts from what its setup gave it.
    painter = std::move(kindPainter);
    painter->layers[layerTapFlash].setFadeTime(tapFlashMs);
    setPainter(painter);
}

void QRBControl::completeSetup()
{
    if (record.timeSlider != 0)
        painter->layers[layerKind].fades = 0;
    updateCursor();
    // Forced, because the flag may already be false and the early return would then skip working
    // out the enabled state and the interactive flag.
    setHostDriven(false, true);
    syncSelection();
    // Forced as well, so that the first frame is composed even while the control is not showing
    // yet.
    updateFrame(true);
}

// Maps the index of each parameter that lists forIndex among its dependents to an active flag. If
// parameter 7 lists 12, the map for 12 holds 7 -> true. It stays empty unless the record's
// watchDependents is 1, and the parameter never watches itself.
std::map<uint32_t, std::atomic<bool>> QRBControl::collectDependentParameters(unsigned forIndex)
{
    const QRBParameterSpec& own = tableRecord(forIndex);
    std::map<uint32_t, std::atomic<bool>> result;
    if (own.watchDependents != 1)
        return result;
    for (unsigned i = 1; i <= lastIndex; ++i)
    {
        if (i == forIndex)
            continue;
        const auto& dependents = LRK0047Params::parameterSpec(i).dependents;
        if (std::find(dependents.begin(), dependents.end(), static_cast<int32_t>(forIndex)) != dependents.end())
            result[i].store(true);
    }
    return result;
}

uint32_t QRBControl::themeColour(const QRBParameterSpec& forRecord, int32_t theme)
{
    return argbOf(theme == 1 ? forRecord.colourDark : forRecord.colour, 1.0f);
}

// Only two kinds, each in two styles, take the theme colour; the rest are white. The transparent
// variant clears alpha but keeps the colour, so 0xFF3366CC becomes 0x003366CC.
uint32_t QRBControl::accentColour(const QRBParameterSpec& forRecord, int32_t theme, bool transparent)
{
    const int32_t kind = forRecord.controlKind;
    const int32_t style = forRecord.controlStyle;
    uint32_t colour = 0xFFFFFFFFu;
    if ((kind == 0 && (style == 6 || style == 1)) || (kind == 6 && (style == 9 || style == 1)))
        colour = themeColour(forRecord, theme);
    return transparent ? colour & 0x00FFFFFFu : colour;
}

// --- The editor's passes ------------------------------------------------------------------------

const QRBControlPainterData& QRBControl::stagedPainterData() const { return *painter->data.makeWriter().data; }

// Two rules. A control that watches others dims when slot 0 or its own slot is set, or when no
// active watched parameter is left enabled: with 7 and 9 watched, disabling 7 alone changes
// nothing, disabling both dims it. Any other control dims as soon as one slot is set.
void QRBControl::updateDimmedState()
{
    bool dim = false;
    if (record.watchDependents != 0)
    {
        bool anyActive = false;
        for (const auto& [i, active] : watchers)
            anyActive = anyActive || (active.load() && disabledBy[i].load() == 0);
        dim = disabledBy[0].load() != 0 || disabledBy[index].load() != 0 || !anyActive;
    }
    else
    {
        for (const auto& entry : disabledBy)
            dim = dim || entry.load() != 0;
    }
    // exchange returns the previous state, so the layer is invalidated only when the state really
    // flips and repeated calls don't restart the transition.
    if (dimmed.exchange(dim ? 1 : 0) != (dim ? 1 : 0))
        painter->invalidateLayer(layerDim);
}

// Being host-driven disables the component without dimming it, since the control's own disabledBy
// slot follows the parameter's enabled state alone. An unforced call with an unchanged flag
// returns at once, and so does not pick up a change in the parameter's enabled state.
void QRBControl::setHostDriven(bool driven, bool force)
{
    if (hostDriven.exchange(driven ? 1 : 0) == (driven ? 1 : 0) && !force)
        return;

    const bool parameterEnabled = parameter->isEnabledAndActive();
    enabled.exchange(parameterEnabled ? 1 : 0);
    setEnabled(parameterEnabled && !driven);

    const uint8_t disabledNow = parameterEnabled ? 0 : 1;
    if (disabledBy[index].exchange(disabledNow) != disabledNow)
        updateDimmedState();

    // Index 0, momentary controls and host-driven ones are not interactive. The painter needs this
    // flag, besides its locked flag, before it draws the lock pattern.
    const uint8_t interactive = record.index != 0 && record.momentary == 0 && !driven ? 1 : 0;
    auto writer = painter->data.makeWriter();
    if (writer.data->interactive != interactive)
    {
        writer.data->interactive = interactive;
        writer.commit();
        frameRequest.exchange(1);
    }
}

// The layer is invalidated only on a real change. While it runs, updateFrame marks the value text
// stale on each pass, so the text follows the transition.
void QRBControl::setPresetBrowserMode(bool on)
{
    auto writer = painter->data.makeWriter();
    if ((writer.data->presetBrowserMode != 0) == on)
        return;
    writer.data->presetBrowserMode = on ? 1 : 0;
    writer.commit();
    painter->invalidateLayer(layerPresetBrowser);
}

bool QRBControl::isInPresetBrowserMode() const { return stagedPainterData().presetBrowserMode != 0; }

void QRBControl::pushPainterState(const PainterState& state)
{
    auto writer = painter->data.makeWriter();
    writer.data->language = state.language;
    writer.data->theme = state.theme;
    writer.data->hoverMarkers = state.hoverMarkers;
    // mouseEnter sets hovered only while markers are on. Clearing it here keeps a stale hover from
    // lighting the markers when they are switched back on later.
    if (state.hoverMarkers == 0)
        writer.data->hovered = 0;
    writer.commit();
    markNeedsRedraw();
    // The text depends on language and theme, so it has to be composed again even though the value
    // is the same.
    valueTextStale.exchange(1);
    frameRequest.exchange(1);
}

// Changes what is displayed and leaves the parameter alone: nothing is set or sent from here.
// Returns false without requesting a frame when the value is exactly the one already shown.
bool QRBControl::showValue(float normalised)
{
    if (value.load() == normalised)
        return false;
    value.store(normalised);
    auto writer = painter->data.makeWriter();
    writer.data->value = normalised;
    writer.commit();
    painter->invalidateLayer(layerKind);
    syncSelection();
    markNeedsRedraw();
    valueTextStale.exchange(1);
    frameRequest.exchange(1);
    return true;
}

// Returns true when a frame was composed. A hidden control leaves before frameRequest is consumed,
// so a request raised while hidden survives until the control shows again. The typed digits' delay
// is also checked only past this point.
bool QRBControl::updateFrame(bool force)
{
    if (!force && !QRBControlSeams::current().isShowing(*this))
        return false;

    const bool refresh = frameRequest.exchange(0) != 0 || force;
    auto& layers = painter->layers;

    if (layers[layerDim].running.load() != 0 || refresh)
    {
        auto writer = painter->data.makeWriter();
        const float target = dimmed.load() != 0 ? 1.0f : 0.0f;
        const auto& dimLayer = layers[layerDim];
        // The coefficient is the share of the remaining distance that is kept. From 0 towards 1
        // with a coefficient of 0.8 the level becomes 1 + (0 - 1) x 0.8 = 0.2. Once the layer
        // stops or reaches level 1, the target is taken exactly, so no remainder lingers.
        if (dimLayer.running.load() != 0 && dimLayer.level.load() != 1.0f)
            writer.data->dimLevel = target + (writer.data->dimLevel - target) * dimLayer.coefficient.load();
        else
            writer.data->dimLevel = target;

        // The focus ring uses the theme colour directly, so it is coloured even on controls whose
        // accentColour is white.
        const uint32_t accent = themeColour(record, writer.data->theme);
        ringData->colour = {static_cast<float>((accent >> 16) & 0xFF) / 255.0f,
                            static_cast<float>((accent >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(accent & 0xFF) / 255.0f, 1.0f};
        writer.commit();
    }

    if (layers[layerPresetBrowser].running.load() != 0)
    {
        markNeedsRedraw();
        valueTextStale.exchange(1);
    }

    bool result = false;
    if (options.mode == QRBTypedValue::choiceDigits)
    {
        // The wait counts from the latest digit, as each one resets digitEntryStart. The flag is
        // cleared before committing so that one entry is committed once.
        if (digitEntryPending && QRBControlSeams::current().steadyNow() - digitEntryStart >= digitCommitDelay)
        {
            digitEntryPending = false;
            commitTypedValue();
        }
    }
    else
    {
        // Pending typed text keeps frames coming without any request. The caret needs them,
        // because its phase moves on when the typing text is composed.
        result = options.mode != QRBTypedValue::none && !typedText->isEmpty();
    }

    bool anyRunning = false;
    for (const auto& layer : layers)
        anyRunning = anyRunning || layer.running.load() != 0;
    if (!anyRunning && !refresh && !result)
        return result;

    valueChangedVisual();
    markNeedsRedraw();
    painter->updateLayers();
    return true;
}

// --- Values -------------------------------------------------------------------------------------

float QRBControl::setAndSendPlain(float plain)
{
    // Mode 0 is the finest snapping. The parameter is set before the listeners are told, so a
    // listener reading it back sees the new value. No gesture is opened here; callers that want
    // one must hold it around the call. The displayed value member is not written either.
    const float snapped = controlSnapAndClampParameter(index, plain, 0);
    const float normalised = controlNormaliseParameter(index, snapped);
    parameter->setValue(normalised);
    parameter->sendValueChangedMessageToListeners(normalised);
    return normalised;
}

float QRBControl::setPlainValue(float plain, bool markChanged)
{
    const float normalised = setAndSendPlain(plain);
    // Asks for a redraw even if the value stayed the same. Typed entry relies on this: after
    // entering the current choice again, the digits still have to give way to the value text.
    if (markChanged)
    {
        markNeedsRedraw();
        valueTextStale.exchange(1);
        frameRequest.exchange(1);
    }
    return normalised;
}

void QRBControl::resetToTableDefault() { setAndSendPlain(LRK0047Params::defaultValue(index)); }

juce::Rectangle<float> QRBControl::updateValueText(float sizeOffset)
{
    auto text = std::make_shared<Painter::TextData>();
    EntryTextRequest request;
    request.sizeOffset = sizeOffset;
    if (!typedText->isEmpty())
    {
        request.part = 0;
        request.typing = true;
        request.typedText = typedText->get();
        request.typedEntryFlag = true;
        buildEntryText(*this, text->lines[0], request);
    }
    else
    {
        request.value = controlDenormaliseParameter(index, value.load());
        request.part = isSketch ? 1 : 0;
        buildEntryText(*this, text->lines[0], request);
        if (isSketch)
        {
            request.part = 2;
            buildEntryText(*this, text->lines[1], request);
        }
    }
    const juce::Rectangle<float> bounds = text->lines[0].getBounds();
    // The text is composed completely in a fresh object and only then swapped in, so a painter
    // still holding the previous one never sees a half-built line.
    auto writer = painter->data.makeWriter();
    writer.data->textData = std::move(text);
    writer.commit();
    return bounds;
}

// Either typedText or value must be set, depending on the typing flag; a request lacking the one
// it needs throws. Part 0 fills both value and unit, part 1 the value alone, part 2 the unit
// alone.
void QRBControl::buildEntryText(QRBControl& control, QRBRichText& target, const EntryTextRequest& request)
{
    const QRBParameterSpec& spec = control.record;
    const QRBControlPainterData& staged = control.stagedPainterData();

    QRBValueTextLine line;
    if (request.typing)
    {
        if (!request.typedText)
            throw std::runtime_error("LRKChecked: value not valid");
        line.text = typedTextForDisplay(*request.typedText);
    }
    else
    {
        if (!request.value)
            throw std::runtime_error("LRKChecked: value not valid");
        const float plain = *request.value;
        line.allowed = control.parameter->isValueAllowed(plain);
        const auto language = static_cast<QRBLanguage::Language>(staged.language);
        if (request.part != 2)
            line.text = parameterValueToText(control.index, plain, true, language, false);
        if (request.part != 1)
            line.unit = unitTextToSymbolGlyph(parameterUnitText(control.index, plain, false));
    }

    // Fonts of the control's look-and-feel; juce's default without ours.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*>(&control.getLookAndFeel()))
    {
        line.valueFont = methods->getFontForControl(spec);
        line.unitFont = methods->getNumbersFont();
    }

    line.sizeOffset = request.sizeOffset;
    line.colour = accentColour(spec, staged.theme, false);
    line.typing = request.typing;
    // The caret shows during the first half of its phase. Edits set the phase back to 0, so it is
    // visible right after a key press.
    if (request.typing)
        line.caretVisible = advanceCaretPhase(control.caretPhase) < 0.5f;
    line.styleKind = spec.controlStyle;
    line.shadow = request.part != 2 && (spec.controlStyle == 3 || spec.controlStyle == 5);
    line.typedEntryFlag = request.typedEntryFlag;
    composeValueText(target, line);
}

// --- Mouse, wheel and steps ---------------------------------------------------------------------

int QRBControl::snapModeFor(int modifiers) const
{
    // Mode 0 is the finest, 2 the coarsest. Shift alone swaps 1 and 2 relative to the granularity
    // setting, and Ctrl alone picks 0. Any other combination counts as unmodified: Ctrl+Shift with
    // granularity 1 gives 2.
    const int m = modifiers & modifierMask;
    const bool coarse = granularity == 1;
    if (m == shiftOnly)
        return coarse ? 1 : 2;
    if (m == ctrlOnly)
        return 0;
    return coarse ? 2 : 1;
}

// Moves in the direction seen on screen, then undoes the inversion. On a vertical drag area 100
// high, delta.y = -20 takes 0.5 to 0.7, or to 0.3 on an inverted control. A drag area without size
// gives no movement, which also avoids dividing by zero; the value is still snapped and sent.
float QRBControl::dragToValue(float normalised, juce::Point<float> delta, int mode)
{
    const bool inverted = record.inverted != 0;
    float x = inverted ? 1.0f - normalised : normalised;
    if (record.horizontal != 0)
    {
        if (record.dragArea.width > 0.0f)
            x += delta.x / record.dragArea.width;
    }
    else if (record.dragArea.height > 0.0f)
    {
        x -= delta.y / record.dragArea.height;
    }
    x = x <= 0.0f ? 0.0f : x >= 1.0f ? 1.0f : x;
    if (inverted)
        x = 1.0f - x;
    return setNormalisedSnapped(x, mode);
}

float QRBControl::setNormalisedSnapped(float normalised, int mode)
{
    float p = controlDenormaliseParameter(index, normalised);
    p = controlSnapAndClampParameter(index, p, mode);

    const auto& coarse = record.coarseValues;
    // Picks the nearest entry of the table list, which must be ascending for the binary search.
    // With 10 and 20, 16 goes to 20, while 15 is a tie and goes to 10. Values beyond either end
    // take the end entry.
    if (mode == 2 && !coarse.empty())
    {
        const auto above = std::upper_bound(coarse.begin(), coarse.end(), p);
        if (above == coarse.end())
            p = coarse.back();
        else if (above == coarse.begin())
            p = *above;
        else
        {
            const float lower = *(above - 1);
            p = (*above - p) < (p - lower) ? *above : lower;
        }
    }
    // Turns negative zero into plain zero, since the two compare equal; otherwise a sign could
    // reach the parameter and its text.
    if (p == 0.0f)
        p = 0.0f;

    const float n = controlNormaliseParameter(index, p);
    parameter->setValue(n);
    parameter->sendValueChangedMessageToListeners(n);
    return n;
}

// Finds the next value above x without setting anything. At the exact maximum it returns the
// minimum if wrap is on. stepBy calls it repeatedly to pass over values the parameter refuses.
float QRBControl::nextValueUp(float x, int mode) const
{
    const float maximum = LRK0047Params::maxValue(index);
    if (options.wrap != 0 && x == maximum)
        return LRK0047Params::minValue(index);

    const auto& coarse = record.coarseValues;
    if (mode == 2 && !coarse.empty())
    {
        // With the list 10, 20, 30: 15 gives 20, 20 gives 30, and 30 or anything above stays at
        // 30.
        const auto it = std::lower_bound(coarse.begin(), coarse.end(), x);
        if (it == coarse.end())
            return coarse.back();
        if (x < *it)
            return *it;
        return it + 1 == coarse.end() ? *it : *(it + 1);
    }

    // Rounding may already have gone up: with a step of 1, x = 0.6 gives 1, which is the answer. x
    // = 0.4 gives 0, so the search below has to go on from there.
    const float g = gridValue(index, x, mode);
    if (g > x)
        return g;

    float d = g;
    float result = g;
    // Creeps up in the finest steps until rounding lands on a higher grid value. The step is asked
    // for again at every d, so a step size that changes along the range is followed instead of
    // jumped over.
    for (int i = 0; i < maxStepSearch && result != maximum; ++i)
    {
        const LRKParameterStep fine = controlParameterStep(index, d, 0);
        const float next = controlSnapAndClampParameter(index, d + fine.value(), 0);
        // Clamping holds d at the top even when the top is off the grid. With step 1 and a maximum
        // of 10.3, stepping up from 10 ends here and returns 10.3, so the end of the range stays
        // reachable.
        if (next == d) // held at the top of the range
            return next;
        d = next;
        result = gridValue(index, d, mode);
        if (result > g)
            return result;
    }
    return result;
}

// Mirror of nextValueUp: it wraps from the exact minimum to the maximum, and otherwise looks for
// the grid value below x.
float QRBControl::nextValueDown(float x, int mode) const
{
    const float minimum = LRK0047Params::minValue(index);
    if (options.wrap != 0 && x == minimum)
        return LRK0047Params::maxValue(index);

    const auto& coarse = record.coarseValues;
    if (mode == 2 && !coarse.empty())
    {
        // With the list 10, 20, 30: 15 and 20 both give 10, 40 gives 30, and 10 or anything below
        // it gives 10.
        const auto it = std::lower_bound(coarse.begin(), coarse.end(), x);
        return it == coarse.begin() ? coarse.front() : *(it - 1);
    }

    const float g = gridValue(index, x, mode);
    if (g < x)
        return g;

    float d = g;
    float result = g;
    for (int i = 0; i < maxStepSearch && result != minimum; ++i)
    {
        const LRKParameterStep fine = controlParameterStep(index, d, 0);
        const float next = controlSnapAndClampParameter(index, d - fine.value(), 0);
        if (next == d) // held at the bottom of the range
            return next;
        d = next;
        result = gridValue(index, d, mode);
        if (result < g)
            return result;
    }
    return result;
}

// The step size is taken once at x and used for all steps, and the result is neither snapped nor
// clamped. With a step of 1/10, 2.0 and 3 steps give 2.3; a negative count goes down.
float QRBControl::addDisplaySteps(float x, int steps) const
{
    if (steps == 0)
        return x;
    const LRKParameterStep step = controlParameterStep(index, x, 0);
    return x + static_cast<float>(steps * step.numerator) / static_cast<float>(step.denominator);
}

// Restricts coarse steps of fraction multipliers to choices with the same remainder by 3, so 4 may
// go to 7 but not to 5. A choice whose multiplier is zero may be left for any other, but is never
// entered from a non-zero one.
bool QRBControl::mayMove(float fromPlain, float toPlain, int mode)
{
    if (mode != 2 || record.unitKind != unitKindFraction || record.controlKind != controlKindMultiplier)
        return true;
    if (controlChoiceMultiplier(index, static_cast<int>(fromPlain)) == 0.0f)
        return true;
    return controlChoiceMultiplier(index, static_cast<int>(toPlain)) != 0.0f &&
           static_cast<int>(fromPlain) % 3 == static_cast<int>(toPlain) % 3;
}

// Starts from the parameter's own value, not the displayed one, and drops any half-typed text
// first. Opens no gesture itself: arrowStep and mouseWheelMove open theirs beforehand.
void QRBControl::stepBy(int modifiers, bool up)
{
    cancelTypedEntry();
    const int mode = snapModeFor(modifiers);
    const float current = LRK0047Params::fromNormalised(index, parameterValue());
    const float bound = up ? LRK0047Params::maxValue(index) : LRK0047Params::minValue(index);

    // One cycle through the values at most: with wrap on, a parameter that refuses every value
    // would otherwise be searched for ever.
    float d = current;
    int wraps = 0;
    for (int i = 0; i < maxStepSearch; ++i)
    {
        const float f = up ? nextValueUp(d, mode) : nextValueDown(d, mode);
        if (f == current && i > 0) // a whole cycle without a value to take
            return;
        // Only discrete parameters can refuse a value; others take the first candidate. A refused
        // candidate becomes the start of the next search, so hidden choices are skipped.
        if (record.discrete != 1 || (parameter->isValueAllowed(f) && mayMove(current, f, mode)))
        {
            setAndSendPlain(f);
            return;
        }
        const bool pastBound = up ? f >= bound : f <= bound;
        if (options.wrap == 0 && pastBound)
            return;
        if (f == d)
            return;
        // Moving against the direction means the search wrapped. With values 0 to 3, current 2 and
        // only 1 allowed, stepping up tries 3, wraps to 0, then takes 1. A second wrap ends the
        // search.
        if ((up && f < d) || (!up && f > d))
            if (++wraps > 1)
                return;
        d = f;
    }
}

void QRBControl::stepUp(int modifiers) { stepBy(modifiers, true); }

void QRBControl::stepDown(int modifiers) { stepBy(modifiers, false); }

void QRBControl::arrowStep(const KeyRecord& key)
{
    // Only the first press opens a gesture, so all repeats of a held key belong to one, which
    // keyReleased ends.
    if (!key.isRepeat)
        beginOwnGesture(QRBAudioParameter::sourceKeys);
    const int code = key.key.getKeyCode();
    const int mods = key.key.getModifiers().getRawFlags();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        stepDown(mods);
    else
        stepUp(mods);
}

// Half-open: the left and top edges belong to the area, the right and bottom ones don't. An area
// at x = 10 with width 20 takes 10 up to just below 30.
bool QRBControl::hitTestControl(juce::Point<float> point)
{
    const QRBSpecRect& area = record.dragArea;
    return area.x <= point.x && point.x < area.x + area.width && area.y <= point.y && point.y < area.y + area.height;
}

// Cuts the sub-areas out of the control, so that JUCE treats points there as outside it. Unlike
// hitTestControl, all four edges count as inside, and areas without size are skipped.
bool QRBControl::hitTest(int x, int y)
{
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    for (const QRBSpecRect& area : record.subAreas)
        if (area.width > 0.0f && area.height > 0.0f && area.x <= px && px <= area.x + area.width && area.y <= py &&
            py <= area.y + area.height)
            return false;
    return juce::Component::hitTest(x, y);
}

void QRBControl::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (!scrollEnabled || midiLearn.load() != 0)
        return;

    QRBControlSeams& seams = QRBControlSeams::current();
    if (!isFocusedComponent(*this) && getWantsKeyboardFocus() && getMouseClickGrabsKeyboardFocus())
        seams.grabFocus(*this);

    const int64_t now = eventTimeMs(event);
    // A second event with the same time stamp is dropped, and the wheel is ignored during a drag
    // so that it can't compete with the drag's anchor.
    if (now - lastWheelTime == 0 || dragging)
        return;
    lastWheelTime = now;

    float dy = wheel.deltaY;
    if (wheel.isReversed)
        dy = -dy;
    if (options.invertWheel != 0)
        dy = -dy;
    float dx = wheel.deltaX;
    if (wheel.isInertial)
    {
        dx *= 0.5f;
        dy *= 0.5f;
    }

    const int mods = event.mods.getRawFlags();
    const int mode = snapModeFor(mods);
    const float f = mode == 0 ? 0.25f : 1.0f;
    const float gx = dx * f * wheelGain;
    const float gy = dy * f * wheelGain;
    // The stronger axis wins; horizontal movement is negated. A deltaY of 0.1 gives about 0.427,
    // or a quarter of that in mode 0.
    const float v = std::abs(gx) > std::abs(gy) ? -gx : gy;
    if (!(std::abs(v) > 0.0f))
        return;

    GestureScope gesture(*this, QRBAudioParameter::sourceMouse);
    const float current = parameter->getValue();
    // The delta is {v, -v} so that a positive v raises the on-screen position along either axis.
    // Arrow selectors skip the drag and always go through the step branch below.
    const float result = record.controlKind == controlKindArrowSelector ? current : dragToValue(current, {v, -v}, mode);
    // The movement was too small to leave the snapped value, so one step is taken instead. On a
    // 100-high area, v = 0.43 is only 0.0043 of the range, which a coarse grid would swallow every
    // time. For arrow selectors the interval keeps a fast wheel from racing through the choices.
    if (result == current)
    {
        if (record.controlKind == controlKindArrowSelector && now - lastWheelStepTime <= wheelStepInterval)
            return;
        if (v > 0.0f)
            stepUp(mods);
        else
            stepDown(mods);
        lastWheelStepTime = now;
    }
}

// Returns true when the press is used up and no drag may start: popup clicks, a double click that
// grabs focus or resets, and any press during MIDI learn. Returning false means the drag state is
// set and mouseUp will finish it.
bool QRBControl::mouseDownInternal(const juce::MouseEvent& event)
{
    mouseDownTime = eventTimeMs(event);
    hideTooltip(true);

    // Controls tapped by clicking are excluded, because quick taps arrive as double clicks and
    // would reset the value.
    const bool resetAllowed = record.discrete == 0 && options.clickTaps == 0;

    if (event.mods.isPopupMenu())
    {
        if (event.originalComponent == this)
            QRBComponent::mouseDown(event);
        return true;
    }

    if (event.getNumberOfClicks() == 2)
    {
        if (keyEntryMode == 1 && !(midiLearn.load() != 0 && index == hqModeIndex))
        {
            QRBControlSeams::current().grabFocus(*this);
            return true;
        }
        if (resetAllowed)
        {
            // During MIDI learn the double click is still consumed, but the value is left as it
            // was.
            if (midiLearn.load() == 0)
            {
                GestureScope gesture(*this, QRBAudioParameter::sourceMouse);
                resetToTableDefault();
            }
            return true;
        }
    }

    if (midiLearn.load() != 0)
        return true;

    if (keyEntryMode == 1 && !isFocusedComponent(*this))
        QRBControlSeams::current().returnFocusToEditor(*this);
    // The flag allows one press gesture at a time; mouseUp closes it and clears the flag.
    if (options.gestureOnPress != 0 && !pressGestureOpen)
    {
        beginOwnGesture(QRBAudioParameter::sourceMouse);
        pressGestureOpen = true;
    }
    dragging = true;
    dragMoved = false;
    dragModifiers = plainModifiers(event.mods);
    return false;
}

void QRBControl::mouseDown(const juce::MouseEvent& event)
{
    if (mouseDownInternal(event))
        return;
    handleModifierClick(event);
}

bool QRBControl::dragPressPreamble(const juce::MouseEvent& event)
{
    // Read before the press is handled, so the drag anchor is the value at the moment of the press
    // even if a modifier click changes it afterwards.
    const float kept = parameterValue();
    if (mouseDownInternal(event))
        return true;
    dragAnchorValue = kept;
    return handleModifierClick(event);
}

// On bipolar controls exactly Alt resets and exactly Alt+Shift negates; on others, any combination
// containing Alt resets. Negating also passes through the clamp: 5 in a range of -3 to 12 becomes
// -3. Returns true if the click was used.
bool QRBControl::handleModifierClick(const juce::MouseEvent& event)
{
    const int m = plainModifiers(event.mods);
    const bool reset = bipolar ? m == altOnly : (m & altOnly) != 0;
    const bool negate = bipolar && m == (altOnly | shiftOnly);
    if (!reset && !negate)
        return false;

    // With gestureOnPress the press already holds an open gesture; otherwise one is held just for
    // this change.
    std::optional<GestureScope> gesture;
    if (options.gestureOnPress == 0)
        gesture.emplace(*this, QRBAudioParameter::sourceMouse);
    if (reset)
        resetToTableDefault();
    else
        setAndSendPlain(-LRK0047Params::fromNormalised(index, parameterValue()));
    return true;
}

// Returns true when the caller should leave the value alone for this event. That covers no active
// drag, Alt alone, a pointer still at the press position, and the event on which the modifiers
// change.
bool QRBControl::dragPreamble(const juce::MouseEvent& event, juce::Point<float> anchor)
{
    const int m = plainModifiers(event.mods);
    if (!dragging || m == altOnly || event.position == event.mouseDownPosition)
        return true;

    if (m == dragModifiers.get())
    {
        dragMoved = true;
        return false;
    }

    dragMoved = true;
    dragModifiers = m;
    // Changing modifiers changes the snap mode. Anchoring again at the present position and value
    // makes later movement count from here, so the value doesn't jump.
    dragAnchor = record.horizontal != 0 ? juce::Point<int>(static_cast<int>(anchor.x), 0)
                                        : juce::Point<int>(0, static_cast<int>(anchor.y));
    dragAnchorValue = parameterValue();
    return true;
}

void QRBControl::mouseUp(const juce::MouseEvent& event)
{
    if (!dragging)
        return;
    // Uses the time of the press, not the release, so how long the button is held doesn't affect
    // the tempo. A press that became a drag is not a tap.
    if (options.clickTaps != 0 && options.tapTempo != 0 && !dragMoved && !event.mods.isAltDown())
        tap(QRBTapTempo::clickSource, mouseDownTime);
    dragging = false;
    dragMoved = false;
    dragAnchor.reset();
    dragAnchorValue.reset();
    dragModifiers.reset();
    if (pressGestureOpen)
    {
        pressGestureOpen = false;
        endOwnGesture(QRBAudioParameter::sourceMouse);
    }
}

void QRBControl::mouseMove(const juce::MouseEvent& event)
{
    if (hitTestControl(event.position) && tooltipsEnabled)
        showTooltip();
    else
        hideTooltip(false);
}

void QRBControl::mouseEnter(const juce::MouseEvent&)
{
    auto writer = painter->data.makeWriter();
    if (writer.data->hoverMarkers != 0)
    {
        writer.data->hovered = 1;
        writer.commit();
        painter->invalidateLayer(layerHoverMarkers);
        frameRequest.exchange(1);
    }
    hovered = true;
}

void QRBControl::mouseExit(const juce::MouseEvent&)
{
    auto writer = painter->data.makeWriter();
    if (writer.data->hoverMarkers != 0)
    {
        writer.data->hovered = 0;
        writer.commit();
        painter->invalidateLayer(layerHoverMarkers);
        frameRequest.exchange(1);
    }
    hideTooltip(true);
}

// --- Keys and focus -----------------------------------------------------------------------------

bool QRBControl::isForMe(const juce::Component* component) const
{
    // While the choice popup is open, the control claims no keys.
    return !choicePopupOpen && QRBKeyHandler::isForMe(component);
}

// Returns whether the key was used. The order matters: navigation and editing keys come first,
// then shortcut modifiers are turned away, and only the remaining characters reach typed entry.
bool QRBControl::keyAction(const KeyRecord& keyRecord)
{
    if (!hasFocusWithin(*this))
        return false;

    QRBControlSeams& seams = QRBControlSeams::current();
    const int code = keyRecord.key.getKeyCode();
    const int m = plainModifiers(keyRecord.key.getModifiers());

    if (code == juce::KeyPress::escapeKey)
    {
        cancelTypedEntry();
        seams.returnFocusToEditor(*this);
        return true;
    }
    if (isArrowKey(code))
    {
        cancelTypedEntry();
        arrowStep(keyRecord);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        // In key entry mode 1 Return is always used and gives the focus back. Otherwise it counts
        // as used only if there was typed text to commit.
        const bool committed = commitTypedValue();
        if (keyEntryMode == 1)
        {
            seams.returnFocusToEditor(*this);
            return true;
        }
        return committed;
    }
    if (code == juce::KeyPress::tabKey)
    {
        commitTypedValue();
        // Must precede the focus move: the release of a key still held would go to the next
        // control, leaving its gesture open here.
        clearHeldKeys();
        seams.moveFocusToSibling(*this, m != shiftOnly);
        return true;
    }
    if (code == juce::KeyPress::backspaceKey)
    {
        const int mode = options.mode;
        if ((mode != QRBTypedValue::numbers && mode != QRBTypedValue::numbersOrNotes &&
             mode != QRBTypedValue::fractions) ||
            typedText->isEmpty())
            return false;
        // juce strings index code points, so this drops a whole UTF-8 sequence.
        const juce::String& text = typedText->get();
        typedText->set(text.dropLastCharacters(1));
        caretPhase.store(0.0f);
        markNeedsRedraw();
        valueTextStale.exchange(1);
        frameRequest.exchange(1);
        return true;
    }
    // Ctrl+letter (and Alt+letter) arrive as the letter on Linux: they are shortcuts, never text.
    if ((m & (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier |
              juce::ModifierKeys::commandModifier)) != 0)
        return false;
    return onTypedCharacter(keyRecord.key.getTextCharacter());
}

bool QRBControl::keyReleased(const KeyRecord& keyRecord)
{
    if (!isArrowKey(keyRecord.key.getKeyCode()))
        return false;
    endOwnGesture(QRBAudioParameter::sourceKeys);
    return true;
}

// The base class forgets the keys, so whether an arrow is among them has to be found out before
// calling it.
void QRBControl::clearHeldKeys()
{
    // The releases of forgotten keys never arrive: their key gestures end here.
    const bool heldArrow = std::any_of(getHeldKeys().begin(), getHeldKeys().end(),
                                       [](const auto& entry) { return isArrowKey(entry.first); });
    QRBKeyHandler::clearHeldKeys();
    if (heldArrow)
        endAllOwnGestures(QRBAudioParameter::sourceKeys);
}

void QRBControl::focusGained(FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick)
        focusClickTime = QRBControlSeams::current().wallClockMs();
    clearHeldKeys();
    frameRequest.exchange(1);
}

void QRBControl::focusLost(FocusChangeType)
{
    if (tapState)
        tapState->clear();
    cancelTypedEntry();
    clearHeldKeys();
    // Unconditional, unlike clearHeldKeys, so it also closes a key gesture left open by committing
    // to a momentary control.
    endAllOwnGestures(QRBAudioParameter::sourceKeys);
    frameRequest.exchange(1);
}

// --- Typed entry and tap tempo ------------------------------------------------------------------

const juce::String& QRBControl::getTypedText() const { return typedText->get(); }

bool QRBControl::onTypedCharacter(juce::juce_wchar c)
{
    QRBControlSeams& seams = QRBControlSeams::current();
    // The backtick and t are commands only before anything is typed. Backtick moves the focus in
    // the same direction as Shift+Tab.
    if (typedText->isEmpty())
    {
        if (c == '`')
        {
            seams.moveFocusToSibling(*this, false);
            return true;
        }
        if ((c == 't' || c == 'T') && options.tapTempo != 0)
        {
            tap(QRBTapTempo::keySource, seams.wallClockMs());
            return true;
        }
    }

    const int mode = options.mode;
    if (mode == QRBTypedValue::choiceDigits && c >= '0' && c <= '9')
    {
        int32_t highest = static_cast<int32_t>(record.maxValue);
        // Searches from the end for the last choice that isn't hidden, so hidden choices at the
        // end don't force a wait for a second digit. If all are hidden, highest stays -1.
        if (!record.hiddenChoices.empty())
        {
            highest = -1;
            for (std::size_t i = record.hiddenChoices.size(); i-- > 0;)
                if (!record.hiddenChoices[i])
                {
                    highest = static_cast<int32_t>(i);
                    break;
                }
        }
        appendTypedText(juce::String::charToString(c));
        // With a highest index of 8 one digit is enough and is committed at once. With 11, the
        // entry waits for digitCommitDelay, and updateFrame commits it unless Return or Tab does
        // so earlier.
        if (highest + 1 > 9)
        {
            digitEntryStart = seams.steadyNow();
            digitEntryPending = true;
        }
        else
        {
            commitTypedValue();
        }
        return true;
    }

    if (typedText->isEmpty() && juce::CharacterFunctions::isWhitespace(c))
        return false;

    // The whole text including the new character is tested, so a character may be fine in one
    // place and refused in another.
    if (c != 0 && QRBTypedValue::acceptsText(mode, typedText->get() + juce::String::charToString(c)))
    {
        appendTypedText(juce::String::charToString(c));
        return true;
    }
    // Once typing has begun, a refused character is still swallowed, so that a slip doesn't set
    // off something elsewhere.
    return !typedText->isEmpty();
}

// Raises no frame request: outside choice digits, updateFrame keeps composing as long as the typed
// text isn't empty.
void QRBControl::appendTypedText(const juce::String& text)
{
    typedText->set(typedText->get() + text);
    markNeedsRedraw();
    valueTextStale.exchange(1);
    caretPhase.store(0.0f);
}

void QRBControl::cancelTypedEntry()
{
    const int mode = options.mode;
    if (mode == QRBTypedValue::none)
        return;
    // Without this, the delay of an abandoned digit could still run out and commit later.
    digitEntryPending = false;
    if (!typedText->isEmpty())
        typedText->set({});
    if (mode != QRBTypedValue::choiceDigits)
    {
        markNeedsRedraw();
        valueTextStale.exchange(1);
        frameRequest.exchange(1);
    }
}

// Returns true if there was text and the mode takes entries, even when no value came out of it.
// The text is copied first because the stored one is cleared before the value is set.
bool QRBControl::commitTypedValue()
{
    const juce::String t = typedText->get();
    const int mode = options.mode;
    if (t.isEmpty())
        return false;

    if (mode == QRBTypedValue::numbers || mode == QRBTypedValue::numbersOrNotes || mode == QRBTypedValue::fractions)
    {
        // Closed on every path (also without a number), except a momentary control's, which ends
        // at the key's release.
        GestureScope gesture(*this, QRBAudioParameter::sourceKeys);
        typedText->set({});
        if (const auto number = QRBTypedValue::parseNumber(t, record))
        {
            setAndSendPlain(*number);
            if (record.momentary != 0)
                gesture.keepOpen();
        }
        // Text without a number keeps the value, but the typed text must go from the screen too.
        markNeedsRedraw();
        valueTextStale.exchange(1);
        frameRequest.exchange(1);
        return true;
    }

    if (mode == QRBTypedValue::choiceDigits)
    {
        const float minimum = LRK0047Params::minValue(index);
        const float maximum = LRK0047Params::maxValue(index);
        // Snapping and clamping bring an entry beyond the last choice back into range before the
        // parameter is asked whether it allows it.
        const float c = controlSnapAndClampParameter(index, QRBTypedValue::choiceIndexForDigits(t), 0);
        std::optional<float> chosen;
        if (parameter->isValueAllowed(c))
            chosen = c;
        else
        {
            std::optional<float> below;
            std::optional<float> above;
            for (float v = c - 1.0f; v >= minimum && !below; v -= 1.0f)
                if (parameter->isValueAllowed(v))
                    below = v;
            for (float v = c + 1.0f; v <= maximum && !above; v += 1.0f)
                if (parameter->isValueAllowed(v))
                    above = v;
            // The nearer allowed choice wins and a tie goes up: for c = 4 with 3 and 5 allowed, 1
            // < 1 is false and 5 is taken. If nothing is allowed, chosen stays empty and the value
            // is kept.
            if (below && above)
                chosen = (c - *below) < (*above - c) ? *below : *above;
            else if (below)
                chosen = below;
            else
                chosen = above;
        }
        typedText->set({});
        if (chosen)
        {
            GestureScope gesture(*this, QRBAudioParameter::sourceKeys);
            setPlainValue(*chosen, true);
            if (record.momentary != 0)
                gesture.keepOpen();
            painter->invalidateLayer(layerChoiceFlash);
        }
        return true;
    }
    return false;
}

void QRBControl::tap(int source, int64_t timeMs)
{
    if (!tapState)
        return;
    const auto plain = tapState->tap(source, timeMs, record);
    // A tap that yields no value causes neither a flash nor a gesture.
    if (!plain)
        return;
    painter->invalidateLayer(layerTapFlash);
    GestureScope gesture(*this, QRBAudioParameter::sourceKeys);
    setAndSendPlain(*plain);
}

// --- Gestures the control opened ----------------------------------------------------------------

void QRBControl::beginOwnGesture(int source)
{
    // The count mirrors what this control opened on the parameter for each source, so every
    // gesture opened through here can be matched by an end.
    parameter->beginGesture(source);
    ++ownGestures.at(static_cast<std::size_t>(source));
}

void QRBControl::endOwnGesture(int source)
{
    int& count = ownGestures.at(static_cast<std::size_t>(source));
    // Extra calls are harmless: a gesture this control didn't open is never ended by it. The count
    // drops before the parameter is told, so code called from there sees the new number.
    if (count == 0)
        return;
    --count;
    parameter->endGesture(source);
}

void QRBControl::endAllOwnGestures(int source)
{
    while (getOwnGestureCount(source) > 0)
        endOwnGesture(source);
}

int QRBControl::getOwnGestureCount(int source) const { return ownGestures.at(static_cast<std::size_t>(source)); }

// --- Painter ------------------------------------------------------------------------------------

QRBControl::Painter::Painter(const PainterSetup& setup)
    : PainterBase(layerCount), record(*setup.record), data([&] {
          // The value is filled in before the data is shared, so the first paint already has it
          // without a commit.
          Data initial;
          initial.value = setup.value;
          return initial;
      }()),
      scaffold(setup.scaffold), drawing(setup.drawing)
{
    layers[layerDim].fades = 0;
    layers[layerPresetBrowser].fades = 0;
    layers[layerHoverMarkers].setFadeTime(hoverFadeMs);
    layers[layerTapFlash].setFadeTime(tapFlashMs);
    for (std::size_t i = 0; i < layerCount; ++i)
        invalidateLayer(i);
}

QRBControl::Painter::~Painter() = default;

uint32_t QRBControl::Painter::getColour(int32_t colourId) const
{
    // The painter holds the scaffold weakly. Once it is gone, the colour is 0, which is fully
    // transparent.
    const auto owner = scaffold.lock();
    return owner ? owner->getColour(colourId) : 0;
}

void QRBControl::Painter::loadDrawings(const Data& current)
{
    // Fetches again only when language, theme or marker state differ from the last load. The state
    // is remembered even without a drawing, so an absent one isn't tried on every paint.
    if (drawingsLoaded && current.language == loadedLanguage && current.theme == loadedTheme &&
        current.hoverMarkers == loadedHoverMarkers)
        return;
    if (drawing)
    {
        background = getParamBackgrounds(*drawing, record.index, current.theme);
        label =
            getParamLabels(*drawing, record.index, static_cast<QRBLanguage::Language>(current.language), current.theme);
    }
    loadedLanguage = current.language;
    loadedTheme = current.theme;
    loadedHoverMarkers = current.hoverMarkers;
    drawingsLoaded = true;
}

SkPath QRBControl::Painter::makeLockPattern(const QRBParameterSpec& spec)
{
    SkPath path;
    if (spec.controlKind == controlKindSketch)
    {
        const auto& elements = LRK0047Params::visualElements();
        const auto it = elements.find(spec.elementId);
        // When a sketch element belongs to another parameter, this one gets an empty path, so the
        // pattern isn't drawn by both.
        if (it != elements.end() && it->second.parameter.isValid() && it->second.parameter.get() != spec.index)
            return path;
    }

    const QRBSpecRect a = spec.extraArea.value_or(spec.bounds);
    const QRBSpecRect& d = spec.dragArea;
    // The larger of the vertical and horizontal margins around the drag area, kept within 3 to 6.
    // A 60 x 40 area with margins of 4 and 10 gives 10, clamped to 6. Coordinates start at 0, so
    // the area's own x and y are not added.
    const float band = std::clamp(
        std::max(std::min(d.y, a.height - (d.y + d.height)), std::min(d.x, a.width - (d.x + d.width))), 3.0f, 6.0f);

    const float innerHeight = a.height - 2.0f * band;
    // Ticks are spread evenly at about 2.5 apart. An inner height of 28 gives 11 rows and 10
    // ticks, about 2.55 apart. With one row or none the loop doesn't run, so there is no division
    // by zero.
    const int rows = static_cast<int>(std::round(innerHeight / 2.5f));
    for (int i = 1; i < rows; ++i)
    {
        const float y = innerHeight / static_cast<float>(rows) * static_cast<float>(i) + band;
        path.moveTo(0.0f, y);
        path.lineTo(band, y);
        path.moveTo(a.width - band, y);
        path.lineTo(a.width, y);
    }
    const float innerWidth = a.width - 2.0f * band;
    const int columns = static_cast<int>(std::round(innerWidth / 2.5f));
    for (int i = 1; i < columns; ++i)
    {
        const float x = innerWidth / static_cast<float>(columns) * static_cast<float>(i) + band;
        path.moveTo(x, 0.0f);
        path.lineTo(x, band);
        path.moveTo(x, a.height - band);
        path.lineTo(x, a.height);
    }
    // Nested right angles fill each corner. A band of 6 gives c = 5.5 and 3.0; a band of 3 gives
    // only 2.5.
    for (float c = band - 0.5f; c >= 2.0f; c -= 2.5f)
    {
        const float w = a.width;
        const float h = a.height;
        path.moveTo(c, 0.0f);
        path.lineTo(c, c);
        path.lineTo(0.0f, c);
        path.moveTo(w - c, 0.0f);
        path.lineTo(w - c, c);
        path.lineTo(w, c);
        path.moveTo(c, h);
        path.lineTo(c, h - c);
        path.lineTo(0.0f, h - c);
        path.moveTo(w - c, h);
        path.lineTo(w - c, h - c);
        path.lineTo(w, h - c);
    }
    return path;
}

void QRBControl::Painter::paint(SkCanvas* canvas)
{
    const Data& current = data.read();
    if (current.textData)
        for (QRBRichText& line : current.textData->lines)
            line.opacity = 1.0f - current.dimLevel * 0.25f;

    const uint32_t accent = accentColour(record, current.theme, false);

    if (current.hoverMarkers == 1)
    {
        const float target = current.hovered != 0 ? 1.0f : 0.0f;
        // Moves from the present hoverAlpha, so leaving in the middle of a fade-in turns round
        // smoothly. Fully hovered, the alpha is 255 x 0.65 = 165.75, rounded to 166.
        const Layer& hover = layers[layerHoverMarkers];
        if (hover.running.load() != 0 && hover.level.load() != 1.0f)
            hoverAlpha = target + (hoverAlpha - target) * hover.coefficient.load();
        else
            hoverAlpha = target;

        const float alpha = std::round(255.0f * hoverAlpha * 0.65f);
        const uint32_t a = alpha <= 0.0f ? 0u : alpha >= 255.0f ? 255u : static_cast<uint32_t>(alpha);
        if (a != 0)
        {
            SkPaint stroke;
            stroke.setAntiAlias(true);
            stroke.setStyle(SkPaint::kStroke_Style);
            stroke.setStrokeWidth(1.0f);
            stroke.setColor((accent & 0x00FFFFFFu) | (a << 24));
            const QRBSpecRect& f = record.frame;
            const float x = f.x, y = f.y, w = f.width, h = f.height;
            SkPath marks;
            marks.moveTo(x + 5, y);
            marks.lineTo(x, y);
            marks.lineTo(x, y + 6);
            marks.moveTo(x, y + h - 6);
            marks.lineTo(x, y + h);
            marks.lineTo(x + 5, y + h);
            marks.moveTo(x + w, y + h - 6);
            marks.lineTo(x + w, y + h);
            marks.lineTo(x + w - 5, y + h);
            marks.moveTo(x + w - 5, y);
            marks.lineTo(x + w, y);
            marks.lineTo(x + w, y + 6);
            canvas->drawPath(marks, stroke);
        }
    }

    float flash = 1.0f;
    const Layer& tapLayer = layers[layerTapFlash];
    // Dips to half and comes back, quickly at first: level 0 gives 1, level 0.25 gives sqrt = 0.5
    // and the low point of 0.5, level 1 gives 1 again.
    if (tapLayer.running.load() != 0)
        flash = 1.0f - 0.5f * std::sin(std::sqrt(tapLayer.level.load()) * juce::MathConstants<float>::pi);

    canvas->save();
    // Partnered and paired controls get neither the group opacity nor a background and label from
    // here.
    const bool standalone = record.partnerIndex == -1 && record.pairedIndex == -1;
    if (standalone)
    {
        // Full dimming leaves 0.4, an alpha of 102. At full strength no layer is opened, which
        // spares an offscreen pass.
        const float g = (1.0f - current.dimLevel * 0.6f) * flash;
        if (g != 1.0f && record.controlStyle != 3)
            canvas->saveLayerAlpha(nullptr, static_cast<U8CPU>(std::clamp(std::round(g * 255.0f), 0.0f, 255.0f)));
    }

    if (current.interactive != 0 && current.locked != 0)
    {
        // Built on first use and kept, since it depends only on the table.
        if (!lockPatternBuilt)
        {
            lockPattern = makeLockPattern(record);
            lockPatternBuilt = true;
        }
        const float r = static_cast<float>((accent >> 16) & 0xFF) / 255.0f;
        const float gr = static_cast<float>((accent >> 8) & 0xFF) / 255.0f;
        const float b = static_cast<float>(accent & 0xFF) / 255.0f;
        const float brightness = std::max({r, gr, b});
        // The strongest channel decides: an accent of 0x336699 peaks at 0.6 and gets mid grey, a
        // white one gets white lines.
        const float grey = brightness >= 0.8f ? 1.0f : 0.5f;
        SkPaint stroke;
        stroke.setAntiAlias(true);
        stroke.setStyle(SkPaint::kStroke_Style);
        stroke.setStrokeWidth(1.0f);
        stroke.setColor4f({grey, grey, grey, 0.45f});
        canvas->drawPath(lockPattern, stroke);
    }

    if (standalone)
    {
        loadDrawings(current);
        background.draw(canvas);
        label.draw(canvas);
    }

    paintControl(canvas, current);
    // Advanced after drawing, so that everything in this frame used the same levels.
    for (Layer& layer : layers)
        layer.advanceFrame();
    canvas->restore();
}
