/*
 * Implements a multi-state button whose message-thread side and render-thread painter share
 * little: a data record written through a writer, an atomic label pointer and the scaffold's
 * colours. Setters change these and mark the button dirty; updateFrame turns that mark, or a
 * running fade, into a redraw. Layer 0 times the pop after a press and layer 1 the blink. Colour
 * slots 0 and 1 are fill and outline of the first state, 2 and 3 those of later states, and 4 and
 * 5 are laid over them on hover or focus.
 */
#include "ui/widgets/QRBTextButton.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkPath.h"
#include "platform/skia/core/SkRRect.h"
#include "ui/render/QRBHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float pressFadeMs = 125.0f;
constexpr float blinkFadeMs = 500.0f;
constexpr int32_t checkTickColourId = 0x1006502; // juce::ToggleButton::tickColourId

// The check mark, one closed polygon (non-zero winding) in its own units.
SkPath makeCheckMark()
{
    static constexpr SkPoint points[] = {{6.338f, 4.647f}, {7.749f, 3.942f},  {9.720f, 7.884f}, {8.309f, 7.884f},
                                         {12.251f, 0.0f},  {13.662f, 0.705f}, {9.014f, 10.0f}};
    SkPath path = SkPath::Polygon(points, 7, true);
    // The polygon crosses itself where the two strokes meet, near (9.0, 7.4). An even-odd fill
    // would leave a small hole there.
    path.setFillType(SkPathFillType::kWinding);
    return path;
}

SkColor4f toSk(juce::Colour c) { return SkColor4f::FromColor(c.getARGB()); }
} // namespace

// A request for 0 states yields 1, so labels[0] exists and press can take a remainder by
// stateCount.
QRBTextButton::QRBTextButton(int buttonId, unsigned requestedStates)
    : painter(std::make_shared<Painter>(scaffold)), id(buttonId), stateCount(std::max(requestedStates, 1u)),
      labels(stateCount)
{
    setMouseClickGrabsKeyboardFocus(false);

    const bool multiState = stateCount >= 2;
    scaffold->setColour(0, 0x00000000);
    scaffold->setColour(1, 0x00000000);
    scaffold->setColour(2, multiState ? 0x66000000 : 0x00000000); // 40 % black
    scaffold->setColour(3, multiState ? 0x40000000 : 0x00000000); // 25 % black
    scaffold->setColour(4, 0x1A000000);                           // 10 % black
    scaffold->setColour(5, 0x00000000);

    setPainter(painter);
    showLabel();
    {
        const auto writer = painter->data.makeWriter();
        writer.data->blinkLevel = 1.0f;
        writer.commit();
    }

    auto& press = painter->layers[0];
    press.setFadeTime(pressFadeMs);
    painter->invalidateLayer(0); // settled: a new button shows no pop
    auto& blink = painter->layers[1];
    blink.setFadeTime(blinkFadeMs);
    blink.startSettled = 0;
    blink.completed.connect(*this, [this] { blinkFinished.emit(static_cast<unsigned>(id)); });
}

QRBTextButton::~QRBTextButton() = default;

std::shared_ptr<const QRBTextButton::ButtonData> QRBTextButton::getLabel(unsigned state) const
{
    return state < labels.size() ? labels[state] : nullptr;
}

// Must follow each change of the current state or of its label, since the painter sees this
// pointer and not `labels`.
void QRBTextButton::showLabel() { painter->label.store(labels[currentState], std::memory_order_release); }

void QRBTextButton::setLabel(unsigned state, std::shared_ptr<const ButtonData> label)
{
    if (state >= labels.size())
        return;
    // A label for another state is just kept here until setState switches to it.
    labels[state] = std::move(label);
    if (state == currentState)
        showLabel();
    dirty = 1;
}

void QRBTextButton::setText(const juce::AttributedString& text)
{
    auto label = std::make_shared<ButtonData>();
    label->richText = std::make_unique<QRBRichText>();
    label->richText->setText(text, 2);
    // All states share one label object, so a later setTextForState replaces the pointer of its
    // own state and leaves the others.
    std::fill(labels.begin(), labels.end(), label);
    showLabel();
    dirty = 1;
}

void QRBTextButton::setTextForState(unsigned state, const juce::AttributedString& text)
{
    if (state >= labels.size())
        return;
    auto label = std::make_shared<ButtonData>();
    label->richText = std::make_unique<QRBRichText>();
    label->richText->setText(text, 2);
    setLabel(state, std::move(label));
}

void QRBTextButton::setDrawingForState(unsigned state, const QRBVectorDrawing& drawing)
{
    if (state >= labels.size())
        return;
    auto label = std::make_shared<ButtonData>();
    label->drawing = std::make_unique<QRBVectorDrawing>(drawing);
    setLabel(state, std::move(label));
}

void QRBTextButton::setParagraph(std::unique_ptr<QRBParagraph> paragraph, bool animate)
{
    // A null paragraph is accepted and leaves the button without a label.
    auto label = std::make_shared<ButtonData>();
    label->paragraph = std::move(paragraph);
    std::fill(labels.begin(), labels.end(), std::shared_ptr<const ButtonData>(label));
    showLabel();
    if (animate)
        painter->invalidateLayer(0);
    dirty = 1;
}

void QRBTextButton::setState(unsigned state, bool animate)
{
    if (state >= stateCount)
        return;
    // Comes before the test for an unchanged state, so that pressing a button with one state still
    // shows the pop.
    if (animate)
        painter->invalidateLayer(0);
    if (state == currentState)
        return;
    currentState = state;
    showLabel();
    const auto writer = painter->data.makeWriter();
    // The painter learns just whether the state is 0 or not: states 1 and 2 of a three-state
    // button share fill and outline and differ by label.
    writer.data->active = state != 0 ? 1 : 0;
    writer.commit();
    applyClickRule();
    dirty = 1;
}

void QRBTextButton::applyClickRule()
{
    // While the current state is listed as inert, clicks pass through the button to what lies
    // behind it. The rule depends on the state, so it has to be applied again after each change.
    const bool inert =
        std::find(inertStates.begin(), inertStates.end(), static_cast<int32_t>(currentState)) != inertStates.end();
    setInterceptsMouseClicks(!inert, !inert);
}

void QRBTextButton::setShape(int32_t shape)
{
    const auto writer = painter->data.makeWriter();
    writer.data->shape = shape;
    writer.commit();
    dirty = 1;
}

void QRBTextButton::setOutlined(bool outlined)
{
    const auto writer = painter->data.makeWriter();
    writer.data->outlined = outlined ? 1 : 0;
    writer.commit();
    dirty = 1;
}

void QRBTextButton::setShadow(bool shadow)
{
    const auto writer = painter->data.makeWriter();
    writer.data->shadow = shadow ? 1 : 0;
    writer.commit();
    dirty = 1;
}

void QRBTextButton::setHighlightColour(int which, uint32_t argb)
{
    // `which` must be 0 for the fill (slot 4) or 1 for the outline (slot 5); other values reach
    // unrelated slots.
    scaffold->setColour(4 + which, argb);
    dirty = 1;
}

void QRBTextButton::setFirstStateInert()
{
    if (std::find(inertStates.begin(), inertStates.end(), 0) == inertStates.end())
        inertStates.push_back(0);
    applyClickRule();
}

void QRBTextButton::clearHighlight()
{
    // Level 1 without running is the settled end of a fade: the painter then draws no pop and
    // takes the state's colours at once.
    for (auto& layer : painter->layers)
    {
        layer.running.store(0, std::memory_order_release);
        layer.level.store(1.0f, std::memory_order_release);
    }
    const auto writer = painter->data.makeWriter();
    writer.data->highlighted = 0;
    writer.commit();
    dirty = 1;
}

void QRBTextButton::press()
{
    // With three states and autoAdvance, presses go 0, 1, 2, 0. Without it the state stays and the
    // listener decides what to show.
    const unsigned next = autoAdvance ? (currentState + 1) % stateCount : currentState;
    setState(next, true);
    // Emitted after the change, so listeners get the new state and not the one that was clicked.
    clicked.emit(static_cast<unsigned>(id), currentState);
}

void QRBTextButton::mouseDown(const juce::MouseEvent& event)
{
    if (!getWantsKeyboardFocus() || !isEnabled())
        returnKeyboardFocusToEditor(this);

    hideTooltip(true);

    if (event.mods.isRightButtonDown())
    {
        QRBComponent::mouseDown(event);
        return;
    }

    // The pressed mouse button is part of the modifiers and would spoil the comparisons below.
    // These ask for exactly one key: Alt-click emits altClicked, while Alt-Shift-click counts as a
    // plain press.
    const juce::ModifierKeys keys = event.mods.withoutMouseButtons();
    if (keys == juce::ModifierKeys(juce::ModifierKeys::altModifier))
    {
        altClicked.emit(static_cast<unsigned>(id));
        return;
    }
    if (keys == juce::ModifierKeys(juce::ModifierKeys::ctrlModifier))
    {
        ctrlClicked.emit(static_cast<unsigned>(id));
        return;
    }
    press();
}

bool QRBTextButton::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // A disabled button leaves the key unhandled, so it can travel on to the parent.
        if (!isEnabled())
            return false;
        press();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::tabKey)
    {
        // Shift alone goes backwards; Tab with any other modifiers, or none, goes forwards. The
        // backquote below is a second key for going back.
        moveKeyboardFocusToSibling(key.getModifiers() != juce::ModifierKeys(juce::ModifierKeys::shiftModifier));
        return true;
    }
    if (key.getTextCharacter() == '`')
    {
        moveKeyboardFocusToSibling(false);
        return true;
    }
    return false;
}

void QRBTextButton::mouseEnter(const juce::MouseEvent&)
{
    {
        const auto writer = painter->data.makeWriter();
        writer.data->highlighted = 1;
        writer.commit();
    }
    if (handCursor)
        setMouseCursor(juce::MouseCursor::PointingHandCursor);
    hovered = true;
    if (tooltipOnHover)
        showTooltip();
    dirty = 1;
}

void QRBTextButton::mouseExit(const juce::MouseEvent&) { resetState(); }

void QRBTextButton::resetState()
{
    hideTooltip(true);
    const auto writer = painter->data.makeWriter();
    writer.data->highlighted = 0;
    writer.commit();
    setMouseCursor(juce::MouseCursor::NormalCursor);
    dirty = 1;
}

// The painter draws focus as a highlight or a thicker box, so gaining or losing it needs a redraw.
void QRBTextButton::focusGained(FocusChangeType) { dirty = 1; }

void QRBTextButton::focusLost(FocusChangeType) { dirty = 1; }

void QRBTextButton::resized()
{
    // An empty button has nothing to pop.
    const float area = static_cast<float>(getWidth()) * static_cast<float>(getHeight());
    const auto writer = painter->data.makeWriter();
    // Growth shrinks with size: 100 x 25 has area 2500, so 5 / 50 = 0.1 and the label peaks at 1.1
    // times its size; 200 x 200 gives just 0.025.
    writer.data->popAmount = area > 0.0f ? 5.0f / std::sqrt(area) : 0.0f;
    writer.commit();
}

bool QRBTextButton::updateFrame(bool force)
{
    bool result = dirty != 0;
    dirty = 0;
    // A running fade asks for a redraw each frame, even when no setter has touched the button.
    for (const auto& layer : painter->layers)
        result = result || layer.running.load(std::memory_order_acquire) != 0;
    result = result || force;

    auto& blink = painter->layers[1];
    const bool blinking = blink.running.load(std::memory_order_acquire) != 0;
    // A finished blink leaves the label fully opaque, not at the last level seen while it ran.
    if (blinking || blink.finished.load(std::memory_order_acquire) != 0)
    {
        const float dip = std::cos(std::numbers::pi_v<float> * blink.level.load(std::memory_order_acquire));
        const auto writer = painter->data.makeWriter();
        // One smooth dip per blink: at levels 0 and 1 the squared cosine is 1 and the label is
        // opaque, at 0.5 it is 0 and the opacity falls to 0.35.
        writer.data->blinkLevel = blinking ? 0.35f + 0.65f * dip * dip : 1.0f;
        writer.commit();
        // Also covers the finished blink, whose restored opacity would otherwise not be drawn.
        result = true;
    }

    painter->updateLayers();
    if (result)
        markNeedsRedraw();
    return result;
}

QRBTextButton::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> owner)
    : PainterBase(2), data(Data{}), scaffold(std::move(owner))
{}

void QRBTextButton::Painter::paint(SkCanvas* canvas)
{
    const std::shared_ptr<QRBSkiaComponent::Scaffold> owner = scaffold.lock();
    if (owner == nullptr)
        return;
    const Data& d = data.read();
    const auto w = static_cast<float>(owner->applied.bounds.getWidth());
    const auto h = static_cast<float>(owner->applied.bounds.getHeight());

    const Layer& press = layers[0];
    const bool pressing = press.running.load(std::memory_order_acquire) != 0;
    const float a0 = press.level.load(std::memory_order_acquire);
    constexpr float pi = std::numbers::pi_v<float>;
    // The inner sine makes the pop rise fast and settle slowly: 0 at level 0, its peak at a third
    // (sin 30° = 0.5, sin 90° = 1), and 0 again at level 1.
    const float pop = pressing ? std::sin(std::sin(a0 * pi / 2.0f) * pi) : 0.0f;
    const float scale = 1.0f + d.popAmount * pop;

    const float target = d.active != 0 ? 1.0f : 0.0f;
    // Each painted frame keeps the coefficient's share of the distance to the target. With 0.8, a
    // change from 0 to 1 passes 0.2 and then 0.36. Outside a press, or at its end, the level jumps
    // to the target, so a state set without animation changes colour at once.
    if (pressing && a0 != 1.0f)
        activeLevel = (activeLevel - target) * press.coefficient.load(std::memory_order_acquire) + target;
    else
        activeLevel = target;

    paintShape(canvas, *owner, d, w, h, std::clamp(activeLevel, 0.0f, 1.0f));
    if (const std::shared_ptr<const ButtonData> current = label.load(std::memory_order_acquire))
        paintLabel(canvas, *current, d, w, h, scale);

    for (Layer& layer : layers)
        layer.advanceFrame();
}

void QRBTextButton::Painter::paintShape(SkCanvas* canvas, const QRBSkiaComponent::Scaffold& owner, const Data& d,
                                        float w, float h, float mix)
{
    juce::Colour fill = juce::Colour(owner.getColour(0)).interpolatedWith(juce::Colour(owner.getColour(2)), mix);
    juce::Colour outline = juce::Colour(owner.getColour(1)).interpolatedWith(juce::Colour(owner.getColour(3)), mix);
    const bool focused = owner.applied.focusState == 1;
    // Hover and focus together lay the highlight over the colours once, not twice.
    if (d.highlighted != 0 || focused)
    {
        fill = fill.overlaidWith(juce::Colour(owner.getColour(4)));
        outline = outline.overlaidWith(juce::Colour(owner.getColour(5)));
    }

    SkPaint fillPaint;
    fillPaint.setAntiAlias(true);
    fillPaint.setColor(toSk(fill));
    SkPaint stroke;
    stroke.setAntiAlias(true);
    stroke.setStroke(true);
    stroke.setStrokeWidth(1.0f);
    stroke.setColor(toSk(outline));

    switch (d.shape)
    {
        case circle:
        {
            // The radius comes from the width alone, so the height must be at least as large for
            // the circle to fit.
            canvas->drawCircle(w / 2.0f, h / 2.0f, w / 2.0f, fillPaint);
            if (d.outlined != 0)
            {
                // Same centre as the fill, with a radius a quarter pixel smaller: width 40 gives
                // 19.75 around x = 20. The max keeps tiny sizes from going negative.
                const float r = std::max(w - 0.5f, 0.0f) / 2.0f;
                canvas->drawCircle(r + 0.25f, std::max(h - 0.5f, 0.0f) / 2.0f + 0.25f, r, stroke);
            }
            break;
        }
        case roundedRectangle:
        {
            const SkRect r = SkRect::MakeWH(w, h);
            canvas->drawRRect(SkRRect::MakeRectXY(r, 2.0f, 2.0f), fillPaint);
            // The inset is half the stroke width, which keeps the whole outline inside the button.
            if (d.outlined != 0)
                canvas->drawRRect(SkRRect::MakeRectXY(r.makeInset(0.5f, 0.5f), 2.0f, 2.0f), stroke);
            break;
        }
        case rectangle: canvas->drawRect(SkRect::MakeWH(w, h), fillPaint); break;
        default:
        {
            // Any other shape is a check box at the left edge, drawn without the fill and outline
            // mixed above. Its side stops growing at 16.5: height 16 gives 1.1 x 12 = 13.2, height
            // 24 gives 1.1 x 15 = 16.5.
            const float side = 1.1f * std::min(0.75f * h, 15.0f);
            const float top = (h - side) / 2.0f;
            if (d.outlined != 0)
            {
                SkPaint box;
                box.setAntiAlias(true);
                box.setStroke(true);
                box.setStrokeWidth(focused ? 2.0f : 1.0f);
                box.setColor(owner.getColour(focused ? juce::TextEditor::focusedOutlineColourId
                                                     : juce::TextEditor::outlineColourId));
                canvas->drawRRect(SkRRect::MakeRectXY(SkRect::MakeLTRB(0.5f, top, side + 0.5f, top + side), 2.0f, 2.0f),
                                  box);
            }
            if (d.active != 0)
            {
                const SkPath mark = makeCheckMark();
                const SkRect from = mark.getBounds();
                // For a side of 16.5 the mark gets 8.5 x 6.5 pixels. A side of 10 or less leaves
                // it no height, and no tick appears.
                const SkRect to =
                    SkRect::MakeXYWH(4.5f, top + 5.0f, std::max(side - 8.0f, 0.0f), std::max(side - 10.0f, 0.0f));
                SkMatrix stretch;
                // Width and height are stretched separately, so the mark takes the target's
                // proportions and not its own.
                stretch.setRectToRect(from, to, SkMatrix::kFill_ScaleToFit);
                SkPaint tick;
                tick.setAntiAlias(true);
                tick.setColor(owner.getColour(checkTickColourId));
                canvas->save();
                canvas->concat(stretch);
                canvas->drawPath(mark, tick);
                canvas->restore();
            }
            break;
        }
    }
}

void QRBTextButton::Painter::paintLabel(SkCanvas* canvas, const ButtonData& current, const Data& d, float w, float h,
                                        float scale)
{
    const float opacity = d.blinkLevel;
    // A separate layer lets opacity and shadow act on the finished label as one picture, so
    // overlapping parts don't show through each other. Plain labels avoid its cost.
    const bool layered = opacity != 1.0f || d.shadow != 0;
    if (layered)
    {
        SkPaint layer;
        if (d.shadow != 0)
            layer.setImageFilter(QRBShadowStyle{}.makeImageFilter());
        // At the bottom of a blink 0.35 x 255 = 89.25 becomes 89.
        if (opacity != 1.0f)
            layer.setAlpha(static_cast<U8CPU>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f)));
        canvas->saveLayer(nullptr, &layer);
    }

    // The first kind of content that is set gets drawn: rich text, then a drawing, then a
    // paragraph.
    if (current.richText != nullptr)
    {
        current.richText->draw(canvas, {0.0f, 0.0f, w, h}, scale);
    }
    else if (current.drawing != nullptr)
    {
        const QRBDrawingRect bounds = current.drawing->getBounds();
        canvas->save();
        // Centres the scaled size: in a width of 100, a drawing 40 wide at scale 1.1 starts at 50
        // - 22 = 28. Just the size of the bounds enters here, not their origin.
        canvas->translate(w / 2.0f - scale * bounds.width / 2.0f, h / 2.0f - scale * bounds.height / 2.0f);
        canvas->scale(scale, scale);
        current.drawing->draw(canvas);
        canvas->restore();
    }
    else if (current.paragraph != nullptr && current.paragraph->getParagraph() != nullptr)
    {
        canvas->save();
        if (scale != 1.0f)
        {
            // Moves the centre to the origin and back around the scaling, so the paragraph grows
            // evenly from the middle of the button.
            canvas->translate(w / 2.0f, h / 2.0f);
            canvas->scale(scale, scale);
            canvas->translate(-w / 2.0f, -h / 2.0f);
        }
        current.paragraph->paint(canvas, SkRect::MakeWH(w, h));
        canvas->restore();
    }

    // Balances the saveLayer above and must hang on the same condition; this is where the shadow
    // and opacity are applied.
    if (layered)
        canvas->restore();
}
