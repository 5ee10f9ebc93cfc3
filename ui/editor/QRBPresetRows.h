#pragma once

#include "core/presets/QRBPresetController.h"
#include "core/signals/QRBSignals.h"
#include "ui/render/QRBComponent.h"
#include "ui/render/text/QRBParagraph.h"
#include "ui/render/text/QRBTextRun.h"
#include "ui/widgets/QRBModalViewer.h"
#include "ui/widgets/QRBTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SkCanvas;

// Laid-out row texts by (text, note, width, colour), shared by the rows of successive rebuilds so
// that a rebuild lays out only what changed. A laid-out paragraph is never changed again, so rows
// and painters share it. Message thread.
class QRBPresetRowTextCache
{
public:
    std::shared_ptr<QRBParagraph> find(const juce::String& key) const;
    void add(const juce::String& key, std::shared_ptr<QRBParagraph> paragraph);
    void clear()
    {
        entries.clear();
        oneLineKeys.clear();
        lineHeights.fill(-1);
    }
    std::size_t size() const { return entries.size(); }

    // The height (whole pixels) of a row text that fits on one line, by whether it has a name and a
    // note; measured once from a laid-out sample.
    int oneLineHeight(bool hasName, bool hasNote);
    // Texts (by the same key) measured to fit on one line, whose layout waited for their rows to be
    // shown.
    bool fitsOneLine(const juce::String& key) const { return oneLineKeys.contains(key); }
    void addFitsOneLine(const juce::String& key);

    // Past this many entries the cache starts again (a list of presets is far smaller).
    static constexpr std::size_t capacity = 8192;

private:
    std::unordered_map<juce::String, std::shared_ptr<QRBParagraph>> entries;
    std::unordered_set<juce::String> oneLineKeys;
    std::array<int, 4> lineHeights{-1, -1, -1, -1};
};

// The content of the preset browser: one collapsible header per section of the store, one row per
// preset inside its section's header. A press on a row loads its preset, the right button asks for
// the preset menu, a drag reorders the presets of a user section, the arrow keys step through the
// list. Everything is rebuilt from the store whenever the browser rebuilds its list; a preset that
// has gone from the store meanwhile (deleted by another instance) is looked up and left alone.
// Message thread; the painters' data reaches the render thread through atomics.
class QRBPresetElement : public QRBComponent, public QRBSignals::Trackable
{
public:
    class Painter;

    static constexpr int32_t textInset = 32;

    QRBPresetElement(int presetIndex, const QRBPreset& preset, std::shared_ptr<QRBPresetController> store,
                     std::shared_ptr<QRBPresetRowTextCache> textCache = nullptr);
    ~QRBPresetElement() override;

    // Lays the text out for the row width w (cached per width) and sizes the row; the row height.
    int layoutForWidth(int width);
    // Sizes the row for the width as layoutForWidth does, but leaves the text to layoutText when it
    // surely fits on one line (its height is then known without it). Rows without a text cache lay
    // their text out at once.
    int placeForWidth(int width);
    // Lays out the text a placed row still lacks; true when the row's height changed.
    bool layoutText();
    bool isTextPending() const { return textPending; }
    void updateSelectedState();
    void setHighlightedRow(int index);
    void updateMarkedRow();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void resized() override;

    int getPresetIndex() const { return presetIndex; }
    const juce::String& getUuid() const { return uuid; }
    bool isSelected() const { return selected; }

    QRBSignals::Signal<void(juce::String uuid, const juce::MouseEvent& event, bool isMouseUp)> mouseEvent;

    const std::shared_ptr<Painter> painter;

private:
    bool computeSelected() const;
    float textWidthFor(int width) const;
    juce::String textKey(float textWidth) const;
    bool surelyFitsOneLine(float textWidth) const;

    std::shared_ptr<QRBPresetController> store;
    std::shared_ptr<QRBPresetRowTextCache> textCache;
    juce::String name;
    juce::String note;
    juce::String uuid;
    const int presetIndex;
    bool selected = false;
    int cachedWidth = 0;
    int cachedHeight = 0;
    bool textPending = false;
};

// The current preset's row is filled in 0x3000007 with a darker left edge; the favourite carries
// the marker glyph U+E907 at the left.
class QRBPresetElement::Painter : public QRBSkiaComponent::PainterBase
{
public:
    Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold, int presetIndex);
    void paint(SkCanvas* canvas) override;

    const int presetIndex;
    std::atomic<int> highlightedIndex{-1};
    std::atomic<int> favouriteIndex{-1};
    std::atomic<std::shared_ptr<QRBParagraph>> text;

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
};

class QRBHeaderElement : public QRBMetaComponent, public QRBSignals::Trackable
{
public:
    class Painter;
    class DraggableElement;

    static constexpr int barHeight = 20;

    // Throws std::out_of_range for a section index outside the store's section list.
    QRBHeaderElement(unsigned sectionIndex, std::shared_ptr<QRBPresetController> store,
                     std::shared_ptr<QRBPresetRowTextCache> textCache = nullptr);
    ~QRBHeaderElement() override;

    void setOpen(bool open);
    void toggleOpen();
    void onSectionOpenChanged(unsigned index);
    void onRowMouse(const juce::String& uuid, const juce::MouseEvent& event, bool isMouseUp);

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;
    bool updateFrame(bool force) override;

    bool isOpen() const { return open; }
    bool isFixed() const { return fixed; }
    unsigned getSectionIndex() const { return sectionIndex; }
    int getFirstIndex() const { return firstIndex; }
    const std::vector<std::shared_ptr<QRBPresetElement>>& getRows() const { return rows; }
    const QRBTextButton& getCollapseButton() const { return collapseButton; }
    DraggableElement& getDragOverlay() const { return *dragOverlay; }

    QRBSignals::Signal<void()> heightChanged;
    QRBSignals::Signal<void(juce::String uuid)> menuRequested;

    const std::shared_ptr<Painter> painter;

private:
    bool sectionValid() const;
    void invertOpen();

    std::shared_ptr<QRBPresetController> store;
    const unsigned sectionIndex;
    bool fixed = false;
    bool open = false;
    int firstIndex = 0;
    QRBTextButton collapseButton;
    std::vector<std::shared_ptr<QRBPresetElement>> rows;
    std::unique_ptr<DraggableElement> dragOverlay;
};

class QRBHeaderElement::Painter : public QRBSkiaComponent::PainterBase
{
public:
    Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold, unsigned sectionIndex);
    void paint(SkCanvas* canvas) override;

    const unsigned sectionIndex;
    std::atomic<uint8_t> open{0};
    std::atomic<uint8_t> lastSection{0};
    std::atomic<std::shared_ptr<const QRBTextRun>> title;

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
};

// The overlay over a header's rows while one of them is dragged: it computes where the row would
// land and draws the drop marker there. Takes no clicks and no focus.
class QRBHeaderElement::DraggableElement : public QRBComponent
{
public:
    class Painter;

    explicit DraggableElement(std::vector<std::shared_ptr<QRBPresetElement>> rows);
    ~DraggableElement() override;

    // Nothing for a position outside the rows or a section of fewer than 2 rows.
    void startDrag(unsigned position);
    // The gap (0 to the number of rows) the dragged row would move to; nothing when it would stay.
    std::optional<unsigned> dropIndex() const;
    void updateMarker();
    void reset();

    bool dragging = false;
    unsigned sourcePosition = 0;
    juce::Point<int> offset;

    const std::shared_ptr<Painter> painter;

private:
    std::vector<std::shared_ptr<QRBPresetElement>> rows;
};

class QRBHeaderElement::DraggableElement::Painter : public QRBSkiaComponent::PainterBase
{
public:
    explicit Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold);
    void paint(SkCanvas* canvas) override;

    std::atomic<int> markerY{0};
    std::atomic<uint8_t> markerVisible{0};

private:
    std::weak_ptr<QRBSkiaComponent::Scaffold> scaffold;
};

class QRBPresetComponent : public QRBMetaComponent, public QRBSignals::Trackable
{
public:
    explicit QRBPresetComponent(std::shared_ptr<QRBPresetController> store,
                                std::shared_ptr<QRBPresetRowTextCache> textCache = nullptr);
    ~QRBPresetComponent() override;

    // Sizes every header for the width (a bar of 20, the open rows and 1) and the list around them,
    // then lays out the texts of the rows now shown.
    void relayout(int width);
    // Lays out the texts of the shown rows (inside every ancestor's bounds) that still lack them,
    // before they are first drawn.
    bool updateFrame(bool force) override;

    // Up/Left and Down/Right load the previous and the next preset; not handled at the ends of the
    // list, without a current preset or with an empty list.
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    const std::vector<std::shared_ptr<QRBHeaderElement>>& getHeaders() const { return headers; }

private:
    juce::Rectangle<int> shownArea() const;
    void placeHeaders(int width);
    bool layoutShownRows();

    std::shared_ptr<QRBPresetController> store;
    std::vector<std::shared_ptr<QRBHeaderElement>> headers;
};
