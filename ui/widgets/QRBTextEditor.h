#pragma once

#include "core/signals/QRBSignals.h"
#include "platform/skia/core/SkPath.h"
#include "platform/skia/core/SkRect.h"
#include "ui/render/LRKDataMover.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/text/QRBParagraph.h"
#include "ui/render/text/QRBTextStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A single-line text field drawn by its own painter: the text is one paragraph that never wraps,
// scrolled horizontally to keep the caret visible. Takes typed text as key presses and through
// juce::TextInputTarget (input methods and their temporary underlines), keeps a caret and a
// selection, and offers Cut, Copy, Paste, Delete and Select All on a right click.
//
// Positions (caret, selection, ranges of the text-input interface) count characters (code points)
// and always lie within the text. Message thread throughout, except the painter.
class QRBTextEditor : public QRBComponent, public juce::TextInputTarget, public QRBSignals::Trackable
{
public:
    class Painter;

    // Context-menu item ids.
    enum MenuItem : int
    {
        deleteItem = 4098,
        cutItem = 4099,
        copyItem = 4100,
        pasteItem = 4101,
        selectAllItem = 4102,
    };

    QRBTextEditor();
    ~QRBTextEditor() override;

    // The caret and the selection stay where they are, moved back inside a shorter text.
    void setText(const juce::String& newText);
    const juce::String& getText() const { return text; }

    // Shown in its own colour (ARGB) while the text is empty and the field has no keyboard focus.
    void setPlaceholder(const juce::String& newPlaceholder, uint32_t colour);

    // Collapses the selection and puts the caret before the first character.
    void moveCaretToStart();

    // A masked field shows one bullet (U+2022) per character and never gives its text away: no
    // copying, no cutting, and the text-input interface reads bullets.
    void setMasked(bool shouldBeMasked);
    // No typing, pasting, cutting or deleting, and no caret. There is no way back.
    void setReadOnly();
    void removeInset();

    // Lays the shown text out again and hands it to the painter; after a change of `style`.
    void updateLayout();

    // Clamps index into the text.
    void setCaret(int index);
    // Moves the caret; selecting extends the selection from the end the caret left.
    void moveCaretTo(int index, bool selecting);

    void copy();
    void cut();
    void paste();
    void deleteSelection();
    void selectAll();

    int getCaret() const { return caret; }
    juce::Range<int> getSelection() const { return selection; }
    float getTextX() const { return textX; }
    const juce::Array<juce::Range<int>>& getUnderlines() const { return underlines; }

    // The right-click menu as it would open now, and the action of one of its items.
    juce::PopupMenu makeContextMenu() const;
    void performMenuItem(int itemId);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    bool updateFrame(bool force) override;

    bool isTextInputActive() const override;
    juce::Range<int> getHighlightedRegion() const override { return selection; }
    void setHighlightedRegion(const juce::Range<int>& newRange) override;
    void setTemporaryUnderlining(const juce::Array<juce::Range<int>>& ranges) override;
    juce::String getTextInRange(const juce::Range<int>& range) const override;
    void insertTextAtCaret(const juce::String& textToInsert) override;
    int getCaretPosition() const override { return caret; }
    juce::Rectangle<int> getCaretRectangleForCharIndex(int characterIndex) const override;
    int getTotalNumChars() const override { return text.length(); }
    int getCharIndexForPoint(juce::Point<int> point) const override;
    juce::RectangleList<int> getTextBounds(juce::Range<int> textRange) const override;

    QRBSignals::Signal<void()> textChanged; // after every insertion or deletion
    QRBSignals::Signal<void()> escapePressed;
    QRBSignals::Signal<void()> returnPressed;

    bool masked = false;
    bool readOnly = false;
    bool consumeReturnAndEscape = true;
    // Presses, drags and releases are ignored (double clicks still select); focus selects all.
    bool displayMode = false;

    int32_t boxInset = 2;
    QRBTextStyle style{1, 11.0f, 0xFFFFFFFF, 0, 0xFF111111, 0.0f};

    // Some hosts handle Ctrl+V themselves and then pass the same key on to the plug-in, which
    // would paste a second time. True when the plug-in runs in such a host.
    std::function<bool()> hostRepeatsPaste;

private:
    // 0 not dragging, 1 moving the selection's start, 2 moving its end.
    enum DragType : int32_t
    {
        notDragging = 0,
        draggingStart = 1,
        draggingEnd = 2,
    };

    juce::String shownText() const;
    float caretOffset() const;
    SkRect firstBoxOfRange(juce::Range<int> range) const;
    int indexAt(juce::Point<float> position) const;
    void pushPainterData();
    void redraw();
    void clampPositions();

    std::shared_ptr<Painter> painter;
    std::shared_ptr<QRBParagraph> paragraph;

    float textX = 7.0f;
    float textY = 3.0f;
    int caret = 0;
    juce::Range<int> selection;
    juce::Array<juce::Range<int>> underlines;
    std::atomic<uint8_t> layoutPending{1};
    int32_t dragType = notDragging;

    juce::String text;
    juce::String placeholder;
    uint32_t placeholderColour = 0;
};

class QRBTextEditor::Painter : public QRBSkiaComponent::PainterBase
{
public:
    struct Data
    {
        uint8_t caretVisible = 1;
        float textX = 0.0f;
        float textY = 0.0f;
        SkRect box = SkRect::MakeEmpty();
        SkRect caret = SkRect::MakeEmpty();
        SkRect selection = SkRect::MakeEmpty();
        SkPath underline;
    };

    explicit Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold);

    // Render thread.
    void paint(SkCanvas* canvas) override;

    // Message thread.
    void setParagraph(std::shared_ptr<QRBParagraph> newParagraph);

    LRKDataMover<Data> data;
    std::atomic<uint8_t> blinkReset{0};
    float blinkPhase = 0.0f; // render thread

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
    std::atomic<std::shared_ptr<QRBParagraph>> paragraph;
};
