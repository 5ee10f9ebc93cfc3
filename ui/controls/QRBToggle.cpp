/*
 * Lets the user pick one of a few values by clicking, dragging or pressing keys, and slides a knob
 * to the chosen one. The index of a position rectangle is also the plain value it stands for, and
 * both selection and drawing rest on that. Input handlers set the parameter, valueChangedVisual
 * later eases the knob towards the shown value's rectangle, and the painter reads the knob through
 * a spin lock. Gestures begun by keys stay open until the key is released or the held keys are
 * cleared.
 */
#include "ui/controls/QRBToggle.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkRRect.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBControlSeams.h"
#include "ui/render/drawing/QRBDrawingLookups.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
constexpr int32_t stylePowerSwitch = 7;
constexpr int32_t kindLabelled = 7;
constexpr int32_t kindOutlined = 8;
constexpr float knobFadeMs = 75.0f;
constexpr int64_t focusClickGraceMs = 50;
constexpr uint32_t paletteSwitchOff = 0x300000A;

bool isArrowKey(int keyCode)
{
    return keyCode == juce::KeyPress::leftKey || keyCode == juce::KeyPress::rightKey ||
           keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::downKey;
}

QRBControlOptions toggleOptions(const QRBParameterSpec& record)
{
    QRBControlOptions options;
    options.mode = 2;
    options.gestureOnPress = 1;
    options.suppressKeyRepeat = 1;
    if (record.tapFactor != 0.0f)
    {
        options.tapTempo = 1;
        options.clickTaps = 1;
    }
    return options;
}

QRBToggle::Positions makePositions(const QRBParameterSpec& record, const std::vector<QRBSpecRect>& editorRects)
{
    QRBToggle::Positions positions;
    positions.drawsValueLabels = record.controlKind == kindLabelled && record.controlStyle != stylePowerSwitch;
    // Moves the rectangles from the editor's coordinates into the control's, so they can be
    // compared with mouse positions directly: 120 in a control that starts at 100 becomes 20.
    for (const QRBSpecRect& r : editorRects)
        positions.rects.emplace_back(r.x - record.bounds.x, r.y - record.bounds.y, r.width, r.height);
    return positions;
}

SkRect toSkRect(juce::Rectangle<float> r) { return SkRect::MakeXYWH(r.getX(), r.getY(), r.getWidth(), r.getHeight()); }

// Replaces the alpha byte and keeps the colour. alpha has to be within 0 to 255.
uint32_t withAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (alpha << 24); }
} // namespace

// --- Construction -------------------------------------------------------------------------------

QRBToggle::QRBToggle(QRBAudioParameter* parameterIn, unsigned indexIn, const std::vector<QRBSpecRect>& rects)
    : QRBToggle(parameterIn, indexIn, rects, LRK0047Params::parameterSpec(indexIn))
{}

// positions is made from the base's record and is complete before the painter copies it. Controls
// that draw no value labels get a dashed focus ring.
QRBToggle::QRBToggle(QRBAudioParameter* parameterIn, unsigned indexIn, const std::vector<QRBSpecRect>& rects,
                     const QRBParameterSpec& recordIn)
    : QRBControl(parameterIn, indexIn, toggleOptions(recordIn), recordIn), positions(makePositions(getRecord(), rects))
{
    if (!positions.drawsValueLabels)
    {
        ringData->dashLength = 3.0f;
        ringData->gapLength = 2.0f;
        ringData->outset = 2.0f;
    }
    togglePainter = std::make_shared<ControlPainter>(painterSetup(), positions);
    installPainter(togglePainter);
    completeSetup();
}

QRBToggle::~QRBToggle() = default;

// --- Values -------------------------------------------------------------------------------------

float QRBToggle::currentPlain() const { return controlDenormaliseParameter(getIndex(), parameterValue()); }

int32_t QRBToggle::valueCount() const { return static_cast<int32_t>(getRecord().valueCount); }

const juce::Rectangle<float>* QRBToggle::positionOf(float plain) const
{
    // The checks have to precede the cast, since converting NaN or a number out of range to an
    // integer is undefined. Fractions are cut: 1.7 gives position 1. Callers must expect null.
    if (!std::isfinite(plain) || plain < 0.0f || plain >= static_cast<float>(positions.rects.size()))
        return nullptr;
    return &positions.rects[static_cast<std::size_t>(plain)];
}

void QRBToggle::advance()
{
    const unsigned index = getIndex();
    const float current = currentPlain();
    float next = current + controlParameterStep(index, current, 1).value();
    // Wraps round: with values 0 to 2, a step from 2 gives 3, which is above the maximum, and so
    // returns to 0.
    if (next > LRK0047Params::maxValue(index))
        next = LRK0047Params::minValue(index);
    setPlainValue(next, true);
}

bool QRBToggle::selectAt(juce::Point<float> point)
{
    // The first rectangle that contains the point wins. Between the rectangles the value stays as
    // it is.
    for (std::size_t i = 0; i < positions.rects.size(); ++i)
        if (positions.rects[i].contains(point))
        {
            setPlainValue(static_cast<float>(i), true);
            return true;
        }
    return false;
}

// --- Mouse --------------------------------------------------------------------------------------

void QRBToggle::mouseDown(const juce::MouseEvent& event)
{
    if (dragPressPreamble(event))
        return;
    // A press on the selected position changes nothing yet; with two positions mouseUp may still
    // switch it.
    if (const auto* selected = positionOf(currentPlain()); selected != nullptr && selected->contains(event.position))
        return;
    // The power switch goes on to its next value wherever else it is pressed, while the others
    // need a hit on a position.
    if (getRecord().controlStyle == stylePowerSwitch)
        advance();
    else
        selectAt(event.position);
}

void QRBToggle::mouseDrag(const juce::MouseEvent& event)
{
    if (!dragPreamble(event, event.position))
        selectAt(event.position);
}

void QRBToggle::mouseUp(const juce::MouseEvent& event)
{
    // On two positions a click on the selected one switches at the release, unless it is the
    // press that gave the control the focus.
    const bool onAPosition = std::any_of(positions.rects.begin(), positions.rects.end(),
                                         [&](const auto& r) { return r.contains(event.position); });
    // The anchor value must still equal the parameter, so that a value that changed during the
    // press is not switched back at the release. With focus gained at 1000 ms, a press at 1050 ms
    // is still ignored and one at 1051 ms counts.
    if (dragging && valueCount() == 2 && !dragMoved && dragAnchorValue.isValid() &&
        dragAnchorValue.get() == parameterValue() && mouseDownTime > focusClickTime + focusClickGraceMs && onAPosition)
        advance();
    QRBControl::mouseUp(event);
}

void QRBToggle::mouseMove(const juce::MouseEvent& event)
{
    const auto& labels = getRecord().valueLabels;
    if (!labels.empty())
        for (std::size_t i = 0; i < positions.rects.size(); ++i)
            if (positions.rects[i].contains(event.position) && i < labels.size() && labels[i] != nullptr &&
                labels[i][0] != '\0')
            {
                setTooltip(juce::String::fromUTF8(labels[i]));
                break;
            }
    QRBControl::mouseMove(event);
}

void QRBToggle::resized() { updateFrame(true); }

// --- Keys ---------------------------------------------------------------------------------------

bool QRBToggle::keyAction(const KeyRecord& record)
{
    if (record.key.getKeyCode() != juce::KeyPress::returnKey)
        return QRBControl::keyAction(record);
    // Returns false without the focus, so that the key is not reported as handled.
    if (!hasFocusWithin(*this))
        return false;
    // Opens a gesture that keyReleased closes, so the change made while Return is down belongs to
    // one gesture.
    beginOwnGesture(QRBAudioParameter::sourceKeys);
    advance();
    return true;
}

bool QRBToggle::keyReleased(const KeyRecord& record)
{
    const int code = record.key.getKeyCode();
    // Arrow keys are included because arrowStep opens gestures for them as well.
    if (code != juce::KeyPress::returnKey && !isArrowKey(code))
        return false;
    endOwnGesture(QRBAudioParameter::sourceKeys);
    return true;
}

void QRBToggle::clearHeldKeys()
{
    // Looked up before the base call, so that the answer does not depend on what that call leaves
    // in the set. Without the call below, a gesture opened by Return would stay open if its
    // release never arrived here.
    const bool heldReturn = getHeldKeys().count(juce::KeyPress::returnKey) != 0;
    QRBControl::clearHeldKeys();
    if (heldReturn)
        endOwnGesture(QRBAudioParameter::sourceKeys);
}

void QRBToggle::arrowStep(const KeyRecord& key)
{
    const QRBParameterSpec& record = getRecord();
    if (record.controlKind != kindLabelled)
    {
        QRBControl::arrowStep(key);
        return;
    }
    // With two values every arrow key means the other one, whatever its direction. Repeats open no
    // further gesture, as a single release has to close it.
    if (valueCount() == 2)
    {
        if (!key.isRepeat)
            beginOwnGesture(QRBAudioParameter::sourceKeys);
        advance();
        return;
    }

    // Towards the neighbour that lies in the key's direction on screen.
    const unsigned index = getIndex();
    const float c = currentPlain();
    const bool hasPrevious = c != LRK0047Params::minValue(index);
    const bool hasNext = c != LRK0047Params::maxValue(index);
    const auto* current = positionOf(c);
    const auto* previous = hasPrevious ? positionOf(c - 1.0f) : nullptr;
    const auto* next = hasNext ? positionOf(c + 1.0f) : nullptr;
    // A neighbour that exists as a value but has no rectangle makes directions on screen
    // meaningless. At either end of the range the absent neighbour is expected and is no reason to
    // leave here.
    if (current == nullptr || (hasPrevious && previous == nullptr) || (hasNext && next == nullptr))
    {
        // A value without a position of its own: plain steps.
        QRBControl::arrowStep(key);
        return;
    }

    const int code = key.key.getKeyCode();
    const bool vertical = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    const float sign = code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey ? -1.0f : 1.0f;
    // Gives 1 for a neighbour in the key's direction, -1 for one on the opposite side, and 0 for
    // an absent one or one within a pixel. With values 0, 1 and 2 from left to right, the right
    // key at 1 scores -1 for 0 and 1 for 2, and so steps up.
    auto score = [&](const juce::Rectangle<float>* neighbour) {
        if (neighbour == nullptr)
            return 0;
        const juce::Point<float> d = neighbour->getCentre() - current->getCentre();
        const float along = (vertical ? d.y : d.x) * sign;
        return along > 1.0f ? 1 : along < -1.0f ? -1 : 0;
    };
    const int previousScore = score(previous);
    const int nextScore = score(next);
    // Equal scores mean that the layout does not decide, for example for the up key in a
    // horizontal row, where both are 0.
    if (previousScore == nextScore)
    {
        QRBControl::arrowStep(key);
        return;
    }
    if (!key.isRepeat)
        beginOwnGesture(QRBAudioParameter::sourceKeys);
    const int mods = key.key.getModifiers().getRawFlags();
    // If neither scores 1, as for the right key on the last position of a row, the value stays.
    // The lower value is preferred by being tested first.
    if (previousScore == 1)
        stepDown(mods);
    else if (nextScore == 1)
        stepUp(mods);
}

// --- Per frame ----------------------------------------------------------------------------------

void QRBToggle::valueChangedVisual()
{
    if (positions.rects.empty())
        return;
    const QRBParameterSpec& record = getRecord();
    // Drawn at the shown value, which the editor passes on once per tick.
    if (const auto* selected = positionOf(controlDenormaliseParameter(getIndex(), value.load())))
    {
        juce::Rectangle<float> target = *selected;
        // The knob of the power switch is inset by 2 on each side, and limited to 0 for tiny
        // positions.
        if (record.controlStyle == stylePowerSwitch)
            target = {target.getX() + 2.0f, target.getY() + 2.0f, std::max(target.getWidth() - 4.0f, 0.0f),
                      std::max(target.getHeight() - 4.0f, 0.0f)};
        const auto& layer = togglePainter->layers[0];
        // While the layer is under way the knob keeps the share c of its distance: from 10 to 50
        // with c = 0.5 it gets to 30. Otherwise it lands exactly on the target.
        if (layer.running.load() != 0 && layer.level.load() != 1.0f)
        {
            const float c = layer.coefficient.load();
            auto ease = [c](float to, float from) { return to + (from - to) * c; };
            knobRect = {ease(target.getX(), knobRect.getX()), ease(target.getY(), knobRect.getY()),
                        ease(target.getWidth(), knobRect.getWidth()), ease(target.getHeight(), knobRect.getHeight())};
        }
        else
        {
            knobRect = target;
        }
        togglePainter->setKnob(knobRect);
    }
    // The same enlargement as for the outline in paintControl, so that ring and outline coincide.
    const juce::Rectangle<float> ring = record.controlKind == kindOutlined ? knobRect.expanded(1.0f) : knobRect;
    setRing(ring, record.focusRadius, themeColour(record, stagedPainterData().theme));
}

// --- Painter ------------------------------------------------------------------------------------

QRBToggle::ControlPainter::ControlPainter(const PainterSetup& setup, const Positions& positionsIn)
    : Painter(setup), positions(positionsIn), document(setup.drawing)
{
    layers[0].setFadeTime(knobFadeMs);
}

void QRBToggle::ControlPainter::setKnob(juce::Rectangle<float> newKnob)
{
    // The painter reads four floats; without the lock it could get a mixture of the old and the
    // new rectangle.
    std::lock_guard<QRBSpinLock> guard(knobLock);
    knob = newKnob;
}

juce::Rectangle<float> QRBToggle::ControlPainter::getKnob()
{
    std::lock_guard<QRBSpinLock> guard(knobLock);
    return knob;
}

void QRBToggle::ControlPainter::loadValueDrawings(const Data& state)
{
    // Called for every paint, so the drawings are kept until language, theme or preset browser
    // mode changes. The key is stored before the early returns, so an absent document or drawing
    // is not looked up again on each frame.
    if (drawingsLoaded && loadedLanguage == state.language && loadedTheme == state.theme &&
        loadedPresetBrowser == state.presetBrowserMode)
        return;
    drawingsLoaded = true;
    loadedLanguage = state.language;
    loadedTheme = state.theme;
    loadedPresetBrowser = state.presetBrowserMode;
    valueDrawings.clear();
    if (!document)
        return;

    const auto language = static_cast<QRBLanguage::Language>(state.language);
    const auto count = static_cast<int32_t>(record.valueCount);
    // Value 0 decides for them all: if its drawing has no shapes, none is loaded and paintControl
    // draws just the outline.
    if (getParamStringTranslation(*document, record.index, 0, language, state.theme).shapes.empty())
        return;
    // The accent colour's alpha byte becomes an opacity from 0 to 1, so 0x80 gives about 0.5.
    const float opacity =
        static_cast<float>(accentColour(record, state.theme, state.presetBrowserMode != 0) >> 24) / 255.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        valueDrawings.push_back(getParamStringTranslation(*document, record.index, i, language, state.theme));
        valueDrawings.back().opacity = opacity;
    }
}

void QRBToggle::ControlPainter::paintControl(SkCanvas* canvas, const Data& state)
{
    const juce::Rectangle<float> k = getKnob();
    if (positions.drawsValueLabels)
        loadValueDrawings(state);
    const uint32_t accent = themeColour(record, state.theme);
    const auto& rects = positions.rects;

    if (record.controlStyle == stylePowerSwitch)
    {
        // The first rectangle holds the circle and the second the bar, so both are needed.
        if (rects.size() < 2)
            return;
        const juce::Rectangle<float> ringArea = rects[0].reduced(4.0f);
        // For a position 30 wide the ring's radius is 11 and the resting knob's is 13, so the ring
        // lies 2 inside the knob's edge.
        const float ringRadius = std::max(rects[0].getWidth() - 8.0f, 0.0f) / 2.0f;
        const juce::Rectangle<float>& barArea = rects[1];
        const SkRect bar = SkRect::MakeXYWH(barArea.getCentreX() - 0.5f, barArea.getY() + 4.0f, 1.0f,
                                            std::max(barArea.getHeight() - 8.0f, 0.0f));

        SkPaint fill;
        fill.setAntiAlias(true);
        SkPaint ring;
        ring.setAntiAlias(true);
        ring.setStyle(SkPaint::kStroke_Style);
        ring.setStrokeWidth(1.0f);

        const bool on = controlDenormaliseParameter(static_cast<unsigned>(record.index), state.value) == 1.0f;
        if (!on)
        {
            fill.setColor(getColour(paletteSwitchOff));
            canvas->drawCircle(k.getCentreX(), k.getCentreY(), k.getWidth() / 2.0f, fill);
            canvas->drawRect(bar, fill);
            // Erases a thin circle from what has been drawn so far; this mode ignores the paint's
            // colour. It therefore has to be drawn after the knob, as the shared call below does.
            ring.setBlendMode(SkBlendMode::kClear);
        }
        else
        {
            fill.setColor(accent);
            canvas->drawCircle(k.getCentreX(), k.getCentreY(), k.getWidth() / 2.0f, fill);
            ring.setColor(accent);
            // fill is reused for the bar, so the colour may change only after the knob has been
            // drawn. The bar comes after the knob to stay visible on it.
            fill.setColor(SK_ColorWHITE);
            canvas->drawRect(bar, fill);
        }
        canvas->drawCircle(ringArea.getCentreX(), ringArea.getCentreY(), ringRadius, ring);
        return;
    }

    // Limited by both lists, as there may be fewer drawings than positions, or none.
    for (std::size_t i = 0; i < valueDrawings.size() && i < rects.size(); ++i)
    {
        // Rounded to whole pixels before centring. A drawing with its centre at (7, 8) in an area
        // centred on (50, 20) is moved by (43, 12), so its bounds need not start at zero.
        const juce::Rectangle<float> area = rects[i].toNearestInt().toFloat();
        const QRBDrawingRect b = valueDrawings[i].getBounds();
        canvas->save();
        canvas->translate(area.getCentreX() - (b.x + b.width / 2.0f), area.getCentreY() - (b.y + b.height / 2.0f));
        valueDrawings[i].draw(canvas);
        canvas->restore();
    }

    const juce::Rectangle<float> outline = record.controlKind == kindOutlined ? k.expanded(1.0f) : k;
    SkPaint stroke;
    stroke.setAntiAlias(true);
    stroke.setStyle(SkPaint::kStroke_Style);
    stroke.setStrokeWidth(2.0f);
    stroke.setColor(withAlpha(accent, 191));
    canvas->drawRRect(SkRRect::MakeRectXY(toSkRect(outline), record.focusRadius, record.focusRadius), stroke);
}
