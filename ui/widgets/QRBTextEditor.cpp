#include "ui/widgets/QRBTextEditor.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkRRect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace
{
using skia::textlayout::Paragraph;
using skia::textlayout::RectHeightStyle;
using skia::textlayout::RectWidthStyle;

constexpr juce::juce_wchar bullet = 0x2022;
constexpr float layoutWidth = 10000.0f; // one line: nothing the field shows comes near it
constexpr float textSize = 14.5f;
constexpr float scrollMargin = 7.0f; // room kept between the caret and the box's edges

// The caret blinks once per 66 frames; this is the single-precision step the painter adds.
const float blinkStep = std::bit_cast<float>(0x3C783E11u);

// The paragraph queries count UTF-16 units; the editor counts code points.
int toUtf16(const juce::String& s, int codePoints)
{
    int units = 0;
    auto p = s.getCharPointer();
    for (int i = 0; i < codePoints && !p.isEmpty(); ++i)
        units += p.getAndAdvance() >= 0x10000 ? 2 : 1;
    return units;
}

int fromUtf16(const juce::String& s, int units)
{
    int codePoints = 0;
    auto p = s.getCharPointer();
    while (units > 0 && !p.isEmpty())
    {
        units -= p.getAndAdvance() >= 0x10000 ? 2 : 1;
        ++codePoints;
    }
    return codePoints;
}

// The queries leave a laid-out paragraph as it is; the interface declares them non-const.
Paragraph* queryable(const std::shared_ptr<QRBParagraph>& p)
{
    return p != nullptr ? const_cast<Paragraph*>(p->getParagraph()) : nullptr;
}

juce::String bullets(int count) { return juce::String::repeatedString(juce::String::charToString(bullet), count); }

// The word (or run of spaces or punctuation) around a character, in UTF-16 units.
struct WordRange
{
    int start;
    int end;
};

WordRange wordOf(Paragraph& p, const juce::String& shown, int index)
{
    const auto range = p.getWordBoundary(static_cast<unsigned>(toUtf16(shown, index)));
    return {static_cast<int>(range.start), static_cast<int>(range.end)};
}

bool hostRepeatsPasteByDefault() { return juce::PluginHostType().isProTools(); }
} // namespace

QRBTextEditor::QRBTextEditor()
{
    hostRepeatsPaste = hostRepeatsPasteByDefault;
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    setWantsKeyboardFocus(true);
    setInterceptsMouseClicks(true, true);
    setMouseClickGrabsKeyboardFocus(true);
    painter = std::make_shared<Painter>(scaffold);
    setPainter(painter);
    updateLayout();
}

QRBTextEditor::~QRBTextEditor() = default;

void QRBTextEditor::setText(const juce::String& newText)
{
    text = newText;
    clampPositions();
    updateLayout();
    redraw();
}

void QRBTextEditor::setPlaceholder(const juce::String& newPlaceholder, uint32_t colour)
{
    placeholder = newPlaceholder;
    placeholderColour = colour;
    updateLayout();
    redraw();
}

void QRBTextEditor::moveCaretToStart()
{
    dragType = notDragging;
    setCaret(0);
    selection = {0, 0};
    pushPainterData();
    redraw();
}

void QRBTextEditor::setMasked(bool shouldBeMasked)
{
    masked = shouldBeMasked;
    updateLayout();
    redraw();
}

void QRBTextEditor::setReadOnly()
{
    readOnly = true;
    updateLayout();
    redraw();
}

void QRBTextEditor::removeInset()
{
    boxInset = 0;
    updateLayout();
    redraw();
}

juce::String QRBTextEditor::shownText() const { return masked ? bullets(text.length()) : text; }

void QRBTextEditor::updateLayout()
{
    const bool showPlaceholder = !hasKeyboardFocus(false) && text.isEmpty() && placeholder.isNotEmpty();
    QRBTextStyle runStyle = style;
    runStyle.size = textSize;
    runStyle.fillColour = showPlaceholder ? placeholderColour : getColour(juce::TextEditor::textColourId);

    auto next = std::make_shared<QRBParagraph>();
    next->begin(false);
    next->addText((showPlaceholder ? placeholder : shownText()).toStdString(), runStyle);
    next->layout(layoutWidth);
    paragraph = next;
    painter->setParagraph(std::move(next));

    float c = textX;
    if (paragraph->getParagraph() == nullptr)
    {
        c = scrollMargin;
    }
    else
    {
        const float f = caretOffset();
        const float lineWidth = paragraph->getLongestLine();
        const float limit = static_cast<float>(getWidth() - 2 * boxInset) - scrollMargin;
        if (limit < f + c)
            c = limit - f;
        else if (f + c < scrollMargin)
            c = scrollMargin - f;
        else if (limit > lineWidth + c)
            c = limit - scrollMargin < lineWidth ? limit - lineWidth : scrollMargin;
    }
    textX = c;
    textY = 3.0f;
    pushPainterData();
}

float QRBTextEditor::caretOffset() const { return caret <= 0 ? 0.0f : firstBoxOfRange({caret - 1, caret}).fRight; }

SkRect QRBTextEditor::firstBoxOfRange(juce::Range<int> range) const
{
    Paragraph* p = queryable(paragraph);
    if (p == nullptr)
        return SkRect::MakeEmpty();
    const juce::String shown = shownText();
    const juce::Range<int> within = range.getIntersectionWith({0, shown.length()});
    if (within.isEmpty())
        return SkRect::MakeEmpty();
    const auto boxes = p->getRectsForRange(static_cast<unsigned>(toUtf16(shown, within.getStart())),
                                           static_cast<unsigned>(toUtf16(shown, within.getEnd())),
                                           RectHeightStyle::kTight, RectWidthStyle::kTight);
    return boxes.empty() ? SkRect::MakeEmpty() : boxes.front().rect;
}

int QRBTextEditor::indexAt(juce::Point<float> position) const
{
    Paragraph* p = queryable(paragraph);
    if (p == nullptr)
        return 0;
    const auto inset = static_cast<float>(boxInset);
    const int units =
        p->getGlyphPositionAtCoordinate(position.x - (inset + textX), position.y - (inset + textY)).position;
    return std::clamp(fromUtf16(shownText(), units), 0, text.length());
}

int QRBTextEditor::getCharIndexForPoint(juce::Point<int> point) const { return indexAt(point.toFloat()); }

void QRBTextEditor::pushPainterData()
{
    const auto writer = painter->data.makeWriter();
    Painter::Data& d = *writer.data;
    const auto inset = static_cast<float>(boxInset);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float f = caretOffset();

    d.caretVisible = !readOnly && selection.isEmpty() ? 1 : 0;
    d.textX = textX;
    d.textY = textY;
    d.box = SkRect::MakeLTRB(inset, inset, width - inset, height - inset);
    d.caret = SkRect::MakeLTRB(textX + f, inset + textY, textX + f + 2.0f, height - inset - 6.0f + textY);
    d.selection = selection.isEmpty() ? SkRect::MakeEmpty() : firstBoxOfRange(selection).makeOffset(textX, textY);
    d.underline.reset();
    for (const auto& range : underlines)
    {
        const SkRect box = firstBoxOfRange(range);
        if (!box.isEmpty())
            d.underline.addRect(SkRect::MakeLTRB(box.fLeft + textX, box.fBottom - 2.0f + textY, box.fRight + textX,
                                                 box.fBottom + textY));
    }
    writer.commit();
}

void QRBTextEditor::redraw() { markNeedsRedraw(); }

void QRBTextEditor::clampPositions()
{
    const int length = text.length();
    const auto clamped = [length](juce::Range<int> r) {
        return juce::Range<int>(std::clamp(r.getStart(), 0, length), std::clamp(r.getEnd(), 0, length));
    };
    caret = std::clamp(caret, 0, length);
    selection = clamped(selection);
    for (auto& range : underlines)
        range = clamped(range);
}

void QRBTextEditor::setCaret(int index)
{
    caret = std::clamp(index, 0, text.length());
    painter->blinkReset.store(1, std::memory_order_release);
    updateLayout();
    redraw();
}

void QRBTextEditor::moveCaretTo(int index, bool selecting)
{
    if (!selecting)
    {
        dragType = notDragging;
        setCaret(index);
        selection = {caret, caret};
    }
    else
    {
        setCaret(index);
        if (dragType == notDragging)
            dragType = std::abs(selection.getStart() - caret) < std::abs(selection.getEnd() - caret) ? draggingStart
                                                                                                     : draggingEnd;
        if (dragType == draggingStart)
        {
            if (caret >= selection.getEnd())
                dragType = draggingEnd;
            selection = juce::Range<int>::between(caret, selection.getEnd());
        }
        else
        {
            if (caret < selection.getStart())
                dragType = draggingStart;
            selection = juce::Range<int>::between(caret, selection.getStart());
        }
    }
    pushPainterData();
    redraw();
}

void QRBTextEditor::copy()
{
    if (masked || selection.isEmpty())
        return;
    juce::SystemClipboard::copyTextToClipboard(text.substring(selection.getStart(), selection.getEnd()));
}

void QRBTextEditor::cut()
{
    copy();
    deleteSelection();
}

void QRBTextEditor::paste()
{
    if (readOnly)
        return;
    const juce::String clip = juce::SystemClipboard::getTextFromClipboard();
    if (clip.isNotEmpty())
        insertTextAtCaret(clip);
}

void QRBTextEditor::deleteSelection()
{
    if (readOnly)
        return;
    setCaret(selection.getEnd());
    insertTextAtCaret({});
}

void QRBTextEditor::selectAll()
{
    moveCaretTo(text.length(), false);
    moveCaretTo(0, true);
}

juce::PopupMenu QRBTextEditor::makeContextMenu() const
{
    juce::PopupMenu menu;
    if (!masked)
    {
        menu.addItem(cutItem, "Cut", !readOnly);
        menu.addItem(copyItem, "Copy", !selection.isEmpty());
    }
    menu.addItem(pasteItem, "Paste", !readOnly);
    menu.addItem(deleteItem, "Delete", !readOnly);
    menu.addSeparator();
    menu.addItem(selectAllItem, "Select All");
    return menu;
}

void QRBTextEditor::performMenuItem(int itemId)
{
    switch (itemId)
    {
        case cutItem: cut(); break;
        case deleteItem: deleteSelection(); break;
        case copyItem: copy(); break;
        case pasteItem: paste(); break;
        case selectAllItem: selectAll(); break;
        default: break;
    }
}

void QRBTextEditor::mouseDown(const juce::MouseEvent& event)
{
    if (displayMode)
        return;
    if (event.mods.isRightButtonDown())
    {
        juce::PopupMenu::dismissAllActiveMenus();
        const auto at = event.getScreenPosition();
        const auto options = juce::PopupMenu::Options()
                                 .withTargetComponent(this)
                                 .withTargetScreenArea({at.x, at.y, 0, 0})
                                 .withMaximumNumColumns(1)
                                 .withStandardItemHeight(22);
        makeContextMenu().showMenuAsync(options,
                                        [safe = juce::Component::SafePointer<QRBTextEditor>(this)](int result) {
                                            if (safe != nullptr)
                                                safe->performMenuItem(result);
                                        });
        return;
    }
    moveCaretTo(indexAt(event.position), event.mods.isShiftDown());
}

void QRBTextEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (displayMode || event.mods.isRightButtonDown())
        return;
    moveCaretTo(indexAt(event.position), true);
}

void QRBTextEditor::mouseUp(const juce::MouseEvent& event)
{
    if (displayMode || event.mods.isRightButtonDown() || event.mouseWasDraggedSinceMouseDown())
        return;
    setCaret(indexAt(event.position));
}

void QRBTextEditor::mouseDoubleClick(const juce::MouseEvent& event)
{
    Paragraph* p = queryable(paragraph);
    if (event.getNumberOfClicks() >= 3 || p == nullptr)
    {
        selectAll();
        return;
    }
    const juce::String shown = shownText();
    const WordRange word = wordOf(*p, shown, indexAt(event.position));
    moveCaretTo(fromUtf16(shown, word.end), false);
    moveCaretTo(fromUtf16(shown, word.start), true);
}

bool QRBTextEditor::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    const bool shift = mods.isShiftDown();
    const bool ctrl = mods.isCtrlDown();
    const bool alt = mods.isAltDown();
    const int modifierBits = (shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0);
    const int code = key.getKeyCode();
    const auto is = [code](int keyCode) { return code == keyCode; };
    // On Linux Ctrl+letter arrives as the letter, in either case.
    const auto letter = [code](char upper) {
        return juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(code)) == upper;
    };
    const bool ctrlOnly = modifierBits == 2;
    const bool shiftOnly = modifierBits == 1;

    if (ctrlOnly && letter('V') && hostRepeatsPaste && hostRepeatsPaste() &&
        text.endsWith(juce::SystemClipboard::getTextFromClipboard()))
        return false;

    if (readOnly && !(ctrlOnly && (letter('C') || letter('A'))))
        return false;

    if (!(ctrl && alt))
    {
        const bool word = ctrl || alt;
        Paragraph* p = queryable(paragraph);
        const juce::String shown = shownText();
        const int length = text.length();
        const bool plainMove = !ctrl && !alt;

        std::optional<int> target;
        if (is(juce::KeyPress::leftKey))
        {
            if (!word)
                target = !selection.isEmpty() && !shift ? selection.getStart() : caret - 1;
            else if (p == nullptr || caret == 0)
                target = 0;
            else
                target = fromUtf16(shown, wordOf(*p, shown, caret - 1).start);
        }
        else if (is(juce::KeyPress::rightKey))
        {
            if (!word)
                target = !selection.isEmpty() && !shift ? selection.getEnd() : caret + 1;
            else
                target = p == nullptr ? length : fromUtf16(shown, wordOf(*p, shown, caret).end);
        }
        else if (is(juce::KeyPress::homeKey))
            target = 0;
        else if (is(juce::KeyPress::endKey))
            target = length;
        else if (plainMove && (is(juce::KeyPress::pageUpKey) || is(juce::KeyPress::upKey)))
            target = 0;
        else if (plainMove && (is(juce::KeyPress::pageDownKey) || is(juce::KeyPress::downKey)))
            target = length;

        if (target.has_value())
        {
            moveCaretTo(*target, shift);
            return true;
        }

        if (ctrlOnly && (letter('C') || is(juce::KeyPress::insertKey)))
        {
            copy();
            return true;
        }
        if ((ctrlOnly && letter('X')) || (shiftOnly && is(juce::KeyPress::deleteKey)))
        {
            cut();
            return true;
        }
        if ((ctrlOnly && letter('V')) || (shiftOnly && is(juce::KeyPress::insertKey)))
        {
            paste();
            return true;
        }
        if (ctrlOnly && letter('A'))
        {
            selectAll();
            return true;
        }
        if (is(juce::KeyPress::backspaceKey))
        {
            if (selection.isEmpty() && caret > 0)
                selection = {caret - 1, caret};
            deleteSelection();
            return true;
        }
        if (is(juce::KeyPress::deleteKey))
        {
            if (selection.isEmpty() && caret < length)
                selection = {caret, caret + 1};
            deleteSelection();
            return true;
        }
    }

    if (is(juce::KeyPress::returnKey) && !shift && !ctrl && !alt)
    {
        returnPressed.emit();
        pushPainterData();
        return consumeReturnAndEscape;
    }
    if (is(juce::KeyPress::escapeKey))
    {
        escapePressed.emit();
        pushPainterData();
        return consumeReturnAndEscape;
    }

    // Ctrl and Alt combinations are commands (the editor window's undo among them), never text.
    const juce::juce_wchar character = key.getTextCharacter();
    if (character < 32 || ctrl || alt)
        return false;
    insertTextAtCaret(juce::String::charToString(character));
    return true;
}

void QRBTextEditor::focusGained(FocusChangeType)
{
    if (displayMode)
        selectAll();
    painter->blinkReset.store(1, std::memory_order_release);
    updateLayout();
    layoutPending.store(1, std::memory_order_release);
}

void QRBTextEditor::focusLost(FocusChangeType)
{
    underlines.clear();
    dragType = notDragging;
    selection = {caret, caret};
    painter->blinkReset.store(1, std::memory_order_release);
    updateLayout();
    pushPainterData();
    layoutPending.store(1, std::memory_order_release);
}

void QRBTextEditor::resized() { updateLayout(); }

bool QRBTextEditor::updateFrame(bool force)
{
    if (layoutPending.exchange(0, std::memory_order_acq_rel) != 0 || force || hasKeyboardFocus(false))
    {
        pushPainterData();
        markNeedsRedraw();
        return true;
    }
    return false;
}

bool QRBTextEditor::isTextInputActive() const { return !readOnly && isEnabled(); }

void QRBTextEditor::setHighlightedRegion(const juce::Range<int>& newRange)
{
    dragType = notDragging;
    setCaret(newRange.getStart());
    selection = {caret, caret};
    moveCaretTo(newRange.getEnd(), true);
}

void QRBTextEditor::setTemporaryUnderlining(const juce::Array<juce::Range<int>>& ranges)
{
    underlines = ranges;
    pushPainterData();
}

juce::String QRBTextEditor::getTextInRange(const juce::Range<int>& range) const
{
    const juce::Range<int> within = range.getIntersectionWith({0, text.length()});
    if (masked)
        return bullets(within.getLength());
    return text.substring(within.getStart(), within.getEnd());
}

void QRBTextEditor::insertTextAtCaret(const juce::String& textToInsert)
{
    clampPositions();
    const int start = selection.getStart();
    text = text.substring(0, start) + textToInsert + text.substring(selection.getEnd());
    dragType = notDragging;
    setCaret(start + textToInsert.length());
    selection = {caret, caret};
    pushPainterData();
    textChanged.emit();
    updateLayout();
    redraw();
}

juce::Rectangle<int> QRBTextEditor::getCaretRectangleForCharIndex(int) const
{
    const float f = caretOffset();
    const auto inset = static_cast<float>(boxInset);
    return juce::Rectangle<float>::leftTopRightBottom(textX + f, inset + textY, textX + f + 2.0f,
                                                      static_cast<float>(getHeight()) - inset - 6.0f + textY)
        .toNearestInt();
}

juce::RectangleList<int> QRBTextEditor::getTextBounds(juce::Range<int> textRange) const
{
    juce::RectangleList<int> list;
    const SkRect box = firstBoxOfRange(textRange).makeOffset(textX, textY);
    if (!box.isEmpty())
        list.add(
            juce::Rectangle<float>::leftTopRightBottom(box.fLeft, box.fTop, box.fRight, box.fBottom).toNearestInt());
    return list;
}

QRBTextEditor::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> owner)
    : data(Data{}), scaffold(std::move(owner))
{}

void QRBTextEditor::Painter::setParagraph(std::shared_ptr<QRBParagraph> newParagraph)
{
    paragraph.store(std::move(newParagraph), std::memory_order_release);
}

void QRBTextEditor::Painter::paint(SkCanvas* canvas)
{
    const std::shared_ptr<QRBSkiaComponent::Scaffold> owner = scaffold.lock();
    if (owner == nullptr)
        return;
    const Data& d = data.read();
    const SkRRect box = SkRRect::MakeRectXY(d.box.makeInset(1.0f, 1.0f), 2.0f, 2.0f);

    SkPaint fill;
    fill.setAntiAlias(true);
    fill.setColor(owner->getColour(juce::TextEditor::backgroundColourId));
    canvas->drawRRect(box, fill);

    SkPaint edge;
    edge.setAntiAlias(true);
    edge.setStroke(true);
    edge.setStrokeWidth(0.0f);
    edge.setColor(SkColorSetARGB(191, 0, 0, 0));
    edge.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(2.0f)));
    canvas->drawRRect(box, edge);

    const bool focused = owner->applied.focusState == 1;
    SkPaint border;
    border.setAntiAlias(true);
    border.setStroke(true);
    border.setStrokeWidth(focused ? 2.0f : 1.0f);
    border.setColor(
        owner->getColour(focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    canvas->drawRRect(box, border);

    canvas->save();
    canvas->clipRRect(box, true);
    if (const std::shared_ptr<QRBParagraph> p = paragraph.load(std::memory_order_acquire); p != nullptr)
        p->paint(canvas, p->rectForTopLeft(d.textX, d.textY));

    const uint32_t textColour = owner->getColour(juce::TextEditor::textColourId);
    if (!d.selection.isEmpty())
    {
        SkPaint highlight;
        highlight.setAntiAlias(true);
        highlight.setColor(owner->getColour(juce::TextEditor::highlightColourId));
        canvas->drawRect(d.selection, highlight);
    }
    if (!d.underline.isEmpty())
    {
        SkPaint underline;
        underline.setAntiAlias(true);
        underline.setColor(textColour);
        canvas->drawPath(d.underline, underline);
    }
    if (focused && d.caretVisible != 0)
    {
        if (blinkReset.exchange(0, std::memory_order_acq_rel) != 0)
            blinkPhase = 0.0f;
        else
            blinkPhase = std::fmod(blinkPhase + blinkStep, 1.0f);
        if (blinkPhase <= 0.5f)
        {
            SkPaint caretPaint;
            caretPaint.setColor(textColour);
            canvas->drawRect(d.caret, caretPaint);
        }
    }
    canvas->restore();
}
