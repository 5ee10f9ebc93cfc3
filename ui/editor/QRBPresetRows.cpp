/*
 * Shows the presets as a list of collapsible sections whose user rows can be dragged into a new
 * order. The list owns one header per section and a header owns its rows; heights are added up
 * from the rows, and a header that opens or closes signals the list to place everything again. To
 * avoid shaping long lists, a row may take a guessed one-line height, and its text is laid out
 * once it comes into view. Components pass their state to painter objects, which reach colours and
 * bounds through a weak reference to the scaffold. Loading, moving and opening go through the
 * store, whose signals bring the changes back.
 */
#include "ui/editor/QRBPresetRows.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkFont.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/effects/SkGradientShader.h"
#include "ui/render/QRBLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t textColourId = 0x3000005;
constexpr int32_t highlightColourId = 0x3000007;
constexpr int32_t panelColourId = 0x3000008;
constexpr int32_t markerColourId = 0x3000001;
constexpr const char* symbolFamily = "Lrk Symbols";

constexpr float textSize = 14.0f;
constexpr const char* separator = "\u2009\u2014\u2009";

// Width left unused by a text measured to fit on one line: the shaped width (kerning) may differ
// from the sum of the glyph advances a little, never by this much.
constexpr float fitMargin = 0.9f;

// Replaces the alpha and keeps the colour: 0xFF336699 with 0x40 gives 0x40336699.
uint32_t withAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (alpha << 24); }

std::shared_ptr<QRBParagraph> makeRowText(const juce::String& name, const juce::String& note, uint32_t colour,
                                          float width)
{
    auto paragraph = std::make_shared<QRBParagraph>();
    paragraph->begin(false);
    paragraph->addText(name.toStdString(), {0, textSize, colour, 0});
    if (note.isNotEmpty())
    {
        // The separator gets about a quarter and the note about half of full opacity, so the name
        // stands out. Without a note there is no separator either.
        paragraph->addText(separator, {1, textSize, withAlpha(colour, 0x40), 0});
        paragraph->addText(note.toStdString(), {1, textSize, withAlpha(colour, 0x80), 0});
    }
    // A very narrow list can make the width zero or negative once the scroll bar and inset are
    // taken off; 1 is the floor.
    paragraph->layout(std::max(width, 1.0f));
    return paragraph;
}

int textHeight(const QRBParagraph& paragraph)
{
    // Rounded up so that the last line is not cut: 18.2 becomes 19.
    return paragraph.isEmpty() ? 0 : static_cast<int>(std::ceil(paragraph.getHeight()));
}

// The advance width of text in the font id's typeface, or nothing when the typeface lacks one of
// its characters (the paragraph would fall back to another font, of other metrics).
std::optional<float> advanceWidth(const juce::String& text, int32_t fontId)
{
    // Looked up once: finding a typeface asks fontconfig.
    static const std::array<sk_sp<SkTypeface>, 2> typefaces{getParagraphTypeface(0), getParagraphTypeface(1)};
    // Id 0 is the face of the name, and any other id selects the second face, used for notes.
    const auto& typeface = typefaces[fontId == 0 ? 0u : 1u];
    if (typeface == nullptr)
        return std::nullopt;
    // Glyph 0 is the typeface's missing glyph, so one such character is enough to give up on
    // measuring.
    for (const juce::juce_wchar c : text)
        if (typeface->unicharToGlyph(static_cast<SkUnichar>(c)) == 0)
            return std::nullopt;
    const SkFont font(typeface, textSize);
    const auto utf8 = text.toRawUTF8();
    // Skia wants the length in bytes, not characters, hence strlen on the UTF-8 text.
    return font.measureText(utf8, std::strlen(utf8), SkTextEncoding::kUTF8);
}

juce::AttributedString symbolLabel(juce::juce_wchar codePoint, float size, juce::Colour colour)
{
    juce::AttributedString label;
    label.append(juce::String::charToString(codePoint), juce::Font(symbolFamily, size, juce::Font::plain), colour);
    return label;
}

uint32_t shade(const QRBSkiaComponent::Scaffold& scaffold, uint32_t argb, float amount)
{
    // Without a look-and-feel the colour is used unshaded.
    return scaffold.lookAndFeel != nullptr ? scaffold.lookAndFeel->shadeColour(argb, amount) : argb;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Row texts

std::shared_ptr<QRBParagraph> QRBPresetRowTextCache::find(const juce::String& key) const
{
    const auto it = entries.find(key);
    // Null means not cached, and the caller then shapes the text itself.
    return it != entries.end() ? it->second : nullptr;
}

int QRBPresetRowTextCache::oneLineHeight(bool hasName, bool hasNote)
{
    // One slot per combination, with the name counting 2 and the note 1: both give slot 3, a note
    // alone slot 1. A negative height marks a slot not measured yet.
    int& height = lineHeights[(hasName ? 2u : 0u) + (hasNote ? 1u : 0u)];
    if (height < 0)
        height = textHeight(*makeRowText(hasName ? "x" : "", hasNote ? "x" : "", 0xFF000000u, 1000.0f));
    return height;
}

void QRBPresetRowTextCache::addFitsOneLine(const juce::String& key)
{
    // A full set is emptied rather than trimmed; a lost key costs no more than another
    // measurement.
    if (oneLineKeys.size() >= capacity)
        oneLineKeys.clear();
    oneLineKeys.insert(key);
}

void QRBPresetRowTextCache::add(const juce::String& key, std::shared_ptr<QRBParagraph> paragraph)
{
    // Clearing does not take text away from rows on screen, because their painters hold the
    // paragraphs through shared pointers of their own.
    if (entries.size() >= capacity)
        entries.clear();
    entries[key] = std::move(paragraph);
}

// ---------------------------------------------------------------------------------------------
// Rows

QRBPresetElement::QRBPresetElement(int index, const QRBPreset& preset, std::shared_ptr<QRBPresetController> s,
                                   std::shared_ptr<QRBPresetRowTextCache> cache)
    : painter(std::make_shared<Painter>(scaffold, index)), store(std::move(s)), textCache(std::move(cache)),
      name(preset.name), note(preset.note), uuid(preset.uuid), presetIndex(index)
{
    selected = computeSelected();
    // -1 matches no row, so nothing is highlighted when there is no current preset.
    painter->highlightedIndex.store(store->getHasCurrent() ? static_cast<int>(store->getCurrentIndex()) : -1);
    painter->favouriteIndex.store(static_cast<int>(store->getFavoriteIndex()));
    setPainter(painter);

    store->modifiedChanged.connect(*this, [this](bool) { updateSelectedState(); });
    store->presetIndexChanged.connect(*this, [this](unsigned i) { setHighlightedRow(static_cast<int>(i)); });
    store->favoriteChanged.connect(*this, [this] { updateMarkedRow(); });
    setWantsKeyboardFocus(true);
}

QRBPresetElement::~QRBPresetElement() = default;

bool QRBPresetElement::computeSelected() const
{
    // Narrower than the highlight: the row must be the current preset and the preset must also be
    // modified.
    return store->getHasCurrent() && static_cast<int>(store->getCurrentIndex()) == presetIndex && store->isModified();
}

void QRBPresetElement::updateSelectedState()
{
    const bool now = computeSelected();
    if (now == selected)
        return;
    selected = now;
    // Zero differs from any real row width, so the next layoutForWidth fetches the text again
    // instead of trusting the old height.
    cachedWidth = 0;
    cachedHeight = 0;
    markNeedsRedraw();
}

void QRBPresetElement::setHighlightedRow(int index)
{
    // A row stores the highlighted index rather than a flag of its own, and the painter compares
    // it with the row's index. One signal therefore updates both the row losing the highlight and
    // the one gaining it.
    painter->highlightedIndex.exchange(index);
    markNeedsRedraw();
}

void QRBPresetElement::updateMarkedRow()
{
    painter->favouriteIndex.exchange(static_cast<int>(store->getFavoriteIndex()));
    markNeedsRedraw();
}

float QRBPresetElement::textWidthFor(int width) const
{
    // The scroll bar's width is taken off whether or not the bar is showing, so lines do not break
    // differently when it appears.
    return static_cast<float>(width - getLookAndFeel().getDefaultScrollbarWidth() - textInset);
}

juce::String QRBPresetElement::textKey(float textWidth) const
{
    // The control character keeps the parts apart: name "ab" with note "c" must not share a key
    // with name "a" and note "bc". Width and colour belong to the key because a shaped paragraph
    // is tied to both.
    return name + juce::String::charToString(0x1F) + note + juce::String::charToString(0x1F) + juce::String(textWidth) +
           "/" + juce::String::toHexString(static_cast<int>(getColour(textColourId)));
}

bool QRBPresetElement::surelyFitsOneLine(float textWidth) const
{
    // An empty row has another height than a line of text, so it is left to the real layout.
    if (name.isEmpty() && note.isEmpty())
        return false;
    // The separator may come from a fallback font (as in the one-line sample); it is narrower than
    // this allowance.
    float total = note.isEmpty() ? 0.0f : 2.0f * textSize;
    for (const auto& [text, fontId] : {std::pair{name, 0}, std::pair{note, 1}})
    {
        if (text.isEmpty())
            continue;
        const auto width = advanceWidth(text, fontId);
        // One part that cannot be measured makes the sum meaningless, so the row is shaped
        // properly.
        if (!width.has_value())
            return false;
        total += *width;
    }
    // With a text width of 250 the limit is 225. A name of 80, a note of 110 and the separator
    // allowance of 28 make 218 and fit; a note of 120 makes 228 and does not. False means not
    // certain, not that the text wraps.
    return total <= fitMargin * textWidth;
}

int QRBPresetElement::layoutForWidth(int width)
{
    // An unchanged width skips the text work entirely; the bounds are still applied below.
    if (width != cachedWidth)
    {
        const float textWidth = textWidthFor(width);
        const juce::String key = textKey(textWidth);
        auto paragraph = textCache != nullptr ? textCache->find(key) : nullptr;
        if (paragraph == nullptr)
        {
            paragraph = makeRowText(name, note, getColour(textColourId), textWidth);
            if (textCache != nullptr)
                textCache->add(key, paragraph);
        }
        cachedHeight = textHeight(*paragraph);
        cachedWidth = width;
        // An empty paragraph is handed over as null, which the painter skips.
        painter->text.store(paragraph->isEmpty() ? nullptr : paragraph);
    }
    textPending = false;
    // The 3 extra pixels are room around the text, which the painter starts 1.25 below the top
    // edge.
    const int height = cachedHeight + 3;
    setBounds(getX(), getY(), width, height);
    // setBounds cleared the cache through resized; the layout just made is for this very width.
    cachedWidth = width;
    markNeedsRedraw();
    return height;
}

// Gives the row a height at the lowest cost: a known layout if there is one, otherwise a guess
// when the text surely fits on one line, and full shaping as the last resort.
int QRBPresetElement::placeForWidth(int width)
{
    if (textCache == nullptr || width == cachedWidth)
        return layoutForWidth(width);
    // Already guessed for this width, so repeated placing before the row is seen costs nothing
    // more.
    if (textPending && width == getWidth())
        return getHeight();
    const float textWidth = textWidthFor(width);
    const juce::String key = textKey(textWidth);
    // A shaped paragraph is at hand, perhaps from an earlier row with the same text, so the exact
    // height is as cheap as a guess.
    if (textCache->find(key) != nullptr)
        return layoutForWidth(width);
    if (!textCache->fitsOneLine(key))
    {
        if (!surelyFitsOneLine(textWidth))
            return layoutForWidth(width);
        textCache->addFitsOneLine(key);
    }
    cachedHeight = textCache->oneLineHeight(name.isNotEmpty(), note.isNotEmpty());
    const int height = cachedHeight + 3;
    setBounds(getX(), getY(), width, height);
    // Set after setBounds, while cachedWidth still differs from width, so the later layoutText
    // really fetches the text.
    textPending = true;
    return height;
}

bool QRBPresetElement::layoutText()
{
    if (!textPending)
        return false;
    const int before = getHeight();
    // True only when the real height differs from the guess, which tells the list that the rows
    // below have to move.
    return layoutForWidth(getWidth()) != before;
}

// JUCE calls this when the size changes, not on a mere move, so a header restacking its rows keeps
// their layouts.
void QRBPresetElement::resized() { cachedWidth = 0; }

// Press and drag are sent alike; the header tells them apart from the event itself.
void QRBPresetElement::mouseDown(const juce::MouseEvent& event) { mouseEvent.emit(uuid, event, false); }
void QRBPresetElement::mouseDrag(const juce::MouseEvent& event) { mouseEvent.emit(uuid, event, false); }
void QRBPresetElement::mouseUp(const juce::MouseEvent& event) { mouseEvent.emit(uuid, event, true); }

QRBPresetElement::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> s, int index)
    : presetIndex(index), scaffold(std::move(s))
{}

void QRBPresetElement::Painter::paint(SkCanvas* canvas)
{
    const auto owner = scaffold.lock();
    // The component may be gone by the time its painter runs; the weak reference then yields
    // nothing to draw.
    if (owner == nullptr)
        return;
    const float w = static_cast<float>(owner->applied.bounds.getWidth());
    const float h = static_cast<float>(owner->applied.bounds.getHeight());
    canvas->clear(SK_ColorTRANSPARENT);
    if (highlightedIndex.load() == presetIndex)
    {
        const uint32_t c = owner->getColour(highlightColourId);
        SkPaint fill;
        fill.setColor(c);
        canvas->drawRect(SkRect::MakeXYWH(0, 0, w, h), fill);
        const auto darker = [c](int shift) {
            // Five sixths of a channel, truncated: 192 becomes 160. The darker strip covers the
            // left 4 pixels of the highlighted row.
            return static_cast<uint32_t>(static_cast<float>((c >> shift) & 0xFF) * (5.0f / 6.0f)) << shift;
        };
        fill.setColor(0xFF000000u | darker(16) | darker(8) | darker(0));
        canvas->drawRect(SkRect::MakeXYWH(0, 0, 4, h), fill);
    }
    if (favouriteIndex.load() == presetIndex)
        drawSimpleText(canvas, SkRect::MakeXYWH(0, 0, 32, 20), "\xEE\xA4\x87", 18.0f, owner->getColour(textColourId));
    // Null for an empty row and for one whose text has not been laid out yet.
    if (const auto paragraph = text.load())
        paragraph->paint(canvas, paragraph->rectForTopLeft(static_cast<float>(textInset), 1.25f));
}

// ---------------------------------------------------------------------------------------------
// Drag overlay

QRBHeaderElement::DraggableElement::DraggableElement(std::vector<std::shared_ptr<QRBPresetElement>> r)
    : painter(std::make_shared<Painter>(scaffold)), rows(std::move(r))
{
    setPainter(painter);
    // The overlay lies over the rows, so clicks have to pass through it to reach them.
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
}

QRBHeaderElement::DraggableElement::~DraggableElement() = default;

void QRBHeaderElement::DraggableElement::startDrag(unsigned position)
{
    // A section with a single row has nowhere to move it. After a refusal dragging stays false.
    if (position >= rows.size() || rows.size() < 2)
        return;
    sourcePosition = position;
    dragging = true;
    setVisible(true);
}

// Returns a gap, not a row: 2 means before row 2, and the row count means after the last. Take
// rows 20 high at y 25, 45 and 65, so centres 35, 55 and 75. Dragging row 0 down by 25 puts its
// top at 50; the first centre not above that is row 1's, and a downward move takes the gap after
// it, 2.
std::optional<unsigned> QRBHeaderElement::DraggableElement::dropIndex() const
{
    if (sourcePosition >= rows.size())
        return std::nullopt;
    const int m = rows[sourcePosition]->getY() + offset.y;
    for (unsigned i = 0; i < rows.size(); ++i)
    {
        const int centre = rows[i]->getY() + rows[i]->getHeight() / 2;
        if (centre < m)
            continue;
        const unsigned candidate = offset.y >= 0 ? i + 1 : i;
        // The gaps on either side of the dragged row would leave the order as it is, so they count
        // as no target.
        if (candidate == sourcePosition || candidate == sourcePosition + 1)
            return std::nullopt;
        return candidate;
    }
    // The dragged top lies below the last row's centre: no drop there.
    return std::nullopt;
}

void QRBHeaderElement::DraggableElement::updateMarker()
{
    const auto d = dropIndex();
    if (!d.has_value())
        painter->markerVisible.exchange(0);
    else
    {
        // Row positions are relative to the header, the marker to the overlay, hence the
        // subtraction. The gap after the last row is drawn at the overlay's bottom edge.
        const int y = *d < rows.size() ? rows[*d]->getY() - getY() : getHeight();
        // The position is written before the flag, so a marker that has just become visible
        // already has its new place.
        painter->markerY.exchange(y);
        painter->markerVisible.exchange(1);
    }
    markNeedsRedraw();
}

// Runs on each mouse release over a row, including a plain click, so it must also work when no
// drag was started.
void QRBHeaderElement::DraggableElement::reset()
{
    setVisible(false);
    dragging = false;
    sourcePosition = 0;
    offset = {};
    painter->markerVisible.exchange(0);
}

QRBHeaderElement::DraggableElement::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> s)
    : scaffold(std::move(s))
{}

void QRBHeaderElement::DraggableElement::Painter::paint(SkCanvas* canvas)
{
    // Cleared before the early return, so hiding the marker wipes the line drawn before.
    canvas->clear(SK_ColorTRANSPARENT);
    const auto owner = scaffold.lock();
    if (owner == nullptr || markerVisible.load() == 0)
        return;
    SkPaint line;
    line.setStyle(SkPaint::kStroke_Style);
    line.setStrokeWidth(3.0f);
    line.setColor(owner->getColour(markerColourId));
    const float y = static_cast<float>(markerY.load());
    canvas->drawLine(0, y, static_cast<float>(owner->applied.bounds.getWidth()), y, line);
}

// ---------------------------------------------------------------------------------------------
// Section headers

QRBHeaderElement::QRBHeaderElement(unsigned index, std::shared_ptr<QRBPresetController> s,
                                   std::shared_ptr<QRBPresetRowTextCache> textCache)
    : painter(std::make_shared<Painter>(scaffold, index)), store(std::move(s)), sectionIndex(index),
      collapseButton(0, 2)
{
    const auto& sections = store->getSections();
    // Factory sections keep their order: a fixed header neither starts a drag nor adds the overlay
    // as a child.
    fixed = sectionValid() && sections[sectionIndex].source == QRBPresetFile::factorySource;

    const juce::Colour text(getColour(textColourId));
    collapseButton.setTextForState(0, symbolLabel(0xE114, 16.0f, text));
    collapseButton.setTextForState(1, symbolLabel(0xE113, 16.0f, text));
    collapseButton.setWantsKeyboardFocus(false);
    // The button must not flip itself; setOpen gives it the state of the section.
    collapseButton.autoAdvance = false;
    collapseButton.setBounds(0, 0, barHeight, barHeight);
    collapseButton.scaffold->setColour(2, 0);
    collapseButton.scaffold->setColour(4, 0);
    collapseButton.clicked.connect(*this, [this](unsigned, unsigned) { toggleOpen(); });
    addAndMakeVisible(collapseButton);

    setPainter(painter);

    const QRBPresetSection& section = sections.at(sectionIndex);
    firstIndex = section.firstIndex;
    const auto& presets = store->getPresets();
    for (int position = 0; position < section.count; ++position)
    {
        const int presetIndex = firstIndex + position;
        // Stops where the section's count runs past the preset list, leaving the header with fewer
        // rows.
        if (presetIndex < 0 || static_cast<std::size_t>(presetIndex) >= presets.size())
            break;
        auto row = std::make_shared<QRBPresetElement>(presetIndex, presets[static_cast<std::size_t>(presetIndex)],
                                                      store, textCache);
        row->mouseEvent.connect(*this, [this](juce::String uuid, const juce::MouseEvent& event, bool isMouseUp) {
            onRowMouse(uuid, event, isMouseUp);
        });
        rows.push_back(row);
        addChild(row, true);
    }
    // Has to exist before setOpen below, because a size change there reaches resized, which uses
    // the overlay unchecked. A fixed section needs the object for the same reason.
    dragOverlay = std::make_unique<DraggableElement>(rows);
    dragOverlay->setVisible(false);

    auto title = std::make_shared<QRBTextRun>();
    title->shape(section.name.toStdString(), {0, 14.0f, getColour(textColourId), 0}, {0.0f, 0.0f});
    painter->title.store(title);

    setOpen(section.open != 0);
    store->sectionOpened.connect(*this, [this](unsigned i) { onSectionOpenChanged(i); });
    painter->lastSection.store(sectionIndex + 1 == sections.size() ? 1 : 0);
    if (!fixed)
        addChildComponent(*dragOverlay);
    // Clicks are accepted by the header for its bar and by its children, so rows and button get
    // their own.
    setInterceptsMouseClicks(true, true);
    setWantsKeyboardFocus(true);
}

QRBHeaderElement::~QRBHeaderElement()
{
    if (dragOverlay != nullptr)
        removeChildComponent(dragOverlay.get());
    removeChildComponent(&collapseButton);
}

// The store's list can change while a header still waits to be rebuilt, so handlers ask again
// before indexing it.
bool QRBHeaderElement::sectionValid() const { return sectionIndex < store->getSections().size(); }

void QRBHeaderElement::invertOpen()
{
    if (!sectionValid())
    {
        setOpen(false);
        return;
    }
    // The new state is derived from the store, not from the header's own flag, so the two cannot
    // drift apart here.
    const bool now = store->getSections()[sectionIndex].open == 0;
    store->setSectionOpen(sectionIndex, now);
    // setOpen assigns rather than toggles, so running it again after the store's sectionOpened
    // signal gives the same result.
    setOpen(now);
}

void QRBHeaderElement::toggleOpen() { invertOpen(); }

void QRBHeaderElement::mouseDown(const juce::MouseEvent&)
{
    invertOpen();
    markNeedsRedraw();
}

void QRBHeaderElement::onSectionOpenChanged(unsigned index)
{
    if (index != sectionIndex)
        return;
    setOpen(sectionValid() && store->getSections()[sectionIndex].open != 0);
}

void QRBHeaderElement::setOpen(bool shouldBeOpen)
{
    open = shouldBeOpen;
    for (const auto& row : rows)
        row->setVisible(open);
    int height = barHeight;
    // A first estimate from where the rows stand now; the list corrects it when it answers
    // heightChanged.
    if (open && !rows.empty())
        height = rows.back()->getBottom();
    setSize(getWidth(), height);
    collapseButton.setState(open ? 1 : 0, false);
    painter->open.store(open ? 1 : 0);
    markNeedsRedraw();
    // Emitted last, since the list reads isOpen while placing the headers and has to see the new
    // state.
    heightChanged.emit();
}

void QRBHeaderElement::resized()
{
    // Rows start one pixel below the bar, leaving room for the line the painter draws there. With
    // a bar of 24 and rows 17 high they land at 25 and 42.
    int y = barHeight + 1;
    for (const auto& row : rows)
    {
        row->setBounds(0, y, row->getWidth(), row->getHeight());
        y = row->getBottom();
    }
    collapseButton.setBounds(0, 0, barHeight, barHeight);
    dragOverlay->setBounds(0, barHeight, getWidth(), std::max(getHeight() - barHeight, 0));
}

bool QRBHeaderElement::updateFrame(bool force)
{
    const bool children = QRBMetaComponent::updateFrame(force);
    // Called on its own line so that the || below cannot skip the button's update when the
    // children have already changed.
    const bool button = collapseButton.updateFrame(force);
    return children || button;
}

void QRBHeaderElement::onRowMouse(const juce::String& uuid, const juce::MouseEvent& event, bool isMouseUp)
{
    if (isMouseUp)
    {
        if (!fixed && dragOverlay->dragging)
            if (const auto target = dragOverlay->dropIndex())
            {
                unsigned t = *target;
                // The gap was counted with the dragged row still in place; taking it out shifts
                // later gaps up by one. Source 0 and gap 2 become position 1.
                if (t > dragOverlay->sourcePosition)
                    --t;
                // The source is passed as an index into the whole list, the target as a position
                // within the section.
                store->moveUserPreset(static_cast<unsigned>(firstIndex) + dragOverlay->sourcePosition, t);
            }
        // The move rebuilt the store's list; this header is rebuilt on the next message-loop turn.
        dragOverlay->reset();
        return;
    }
    if (event.mods.isRightButtonDown())
    {
        menuRequested.emit(uuid);
        return;
    }
    // A preset that has gone from the list (deleted by another instance) is neither loaded nor
    // dragged.
    const auto index = store->findPresetIndex(uuid);
    if (!index.isValid())
        return;
    store->loadPresetByUuid(uuid.toStdString());
    // The press itself loads the preset; going on to a drag needs a user section and a mouse that
    // has really moved.
    if (fixed || !event.mouseWasDraggedSinceMouseDown())
        return;
    if (!dragOverlay->dragging)
    {
        // From list index to row: index 14 in a section starting at 12 is row 2. A negative result
        // means the preset now sits before this section; startDrag checks the upper end.
        const int position = static_cast<int>(*index) - firstIndex;
        if (position < 0)
            return;
        dragOverlay->startDrag(static_cast<unsigned>(position));
    }
    // Both positions are relative to the pressed row, which stays put during the drag, so their
    // difference is the total distance moved. Dragging is vertical only.
    dragOverlay->offset = {0, juce::roundToInt(event.position.y - event.mouseDownPosition.y)};
    dragOverlay->updateMarker();
}

QRBHeaderElement::Painter::Painter(std::weak_ptr<QRBSkiaComponent::Scaffold> s, unsigned index)
    : sectionIndex(index), scaffold(std::move(s))
{}

void QRBHeaderElement::Painter::paint(SkCanvas* canvas)
{
    const auto owner = scaffold.lock();
    if (owner == nullptr)
        return;
    const float w = static_cast<float>(owner->applied.bounds.getWidth());
    const float h = static_cast<float>(owner->applied.bounds.getHeight());
    const float bar = static_cast<float>(barHeight);
    canvas->clear(SK_ColorTRANSPARENT);
    const uint32_t c8 = owner->getColour(panelColourId);
    // The shading runs from 0.1 at the top of the bar to 0.15 at its foot.
    const SkPoint points[2] = {{0.0f, 0.0f}, {0.0f, bar}};
    const SkColor colours[2] = {shade(*owner, c8, 0.1f), shade(*owner, c8, 0.15f)};
    SkPaint fill;
    fill.setShader(SkGradientShader::MakeLinear(points, colours, nullptr, 2, SkTileMode::kClamp, 0, nullptr));
    canvas->drawRect(SkRect::MakeXYWH(0, 0, w, bar), fill);
    SkPaint line;
    line.setColor(shade(*owner, c8, 0.25f));
    // The bottom line separates this section from the next, so the last one goes without.
    if (lastSection.load() == 0)
        canvas->drawRect(SkRect::MakeLTRB(0, h - 1, w, h), line);
    if (open.load() != 0)
        canvas->drawRect(SkRect::MakeLTRB(0, bar, w, bar + 1), line);
    if (const auto run = title.load())
        run->draw(canvas, {0.0f, 0.0f}, SkRect::MakeXYWH(bar, 0, std::max(w - bar, 1.0f), bar));
}

// ---------------------------------------------------------------------------------------------
// The list

QRBPresetComponent::QRBPresetComponent(std::shared_ptr<QRBPresetController> s,
                                       std::shared_ptr<QRBPresetRowTextCache> textCache)
    : store(std::move(s))
{
    // The new current row may need other bounds than before, so the list is placed again before it
    // is redrawn.
    store->presetIndexChanged.connect(*this, [this](unsigned) {
        relayout(getWidth());
        repaintTree();
    });
    const std::size_t count = store->getSections().size();
    for (unsigned i = 0; i < count; ++i)
    {
        auto header = std::make_shared<QRBHeaderElement>(i, store, textCache);
        headers.push_back(header);
        addChild(header, true);
        // Connected after the header is built, so the setOpen in its constructor does not trigger
        // a layout of a half-filled list.
        header->heightChanged.connect(*this, [this] { relayout(getWidth()); });
    }
    setWantsKeyboardFocus(true);
}

QRBPresetComponent::~QRBPresetComponent() = default;

void QRBPresetComponent::placeHeaders(int width)
{
    int total = 0;
    for (const auto& header : headers)
    {
        // With a bar of 24, an open section with rows of 20 and 37 comes to 24 + 57 + 1 = 82, plus
        // a last pixel for the bottom line: 83. Closed, it takes 25.
        int height = QRBHeaderElement::barHeight;
        if (header->isOpen())
        {
            for (const auto& row : header->getRows())
                height += row->placeForWidth(width);
            height += 1;
        }
        header->setBounds(header->getX(), header->getY(), width, height + 1);
        total += height + 1;
    }
    setBounds(getX(), getY(), width, total);
    // Called explicitly because setBounds skips it when the total size is unchanged, although one
    // header may have grown by what another lost.
    resized();
}

void QRBPresetComponent::relayout(int width)
{
    // Places with guessed heights first, as which rows are in view depends on their positions.
    placeHeaders(width);
    layoutShownRows();
}

juce::Rectangle<int> QRBPresetComponent::shownArea() const
{
    // Clipped by each ancestor in turn, in the list's own coordinates. A list 900 high, scrolled
    // down by 300 in a view 200 high, shows y 300 to 500.
    auto area = getLocalBounds();
    for (const juce::Component* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        area = area.getIntersection(getLocalArea(parent, parent->getLocalBounds()));
    return area;
}

bool QRBPresetComponent::layoutShownRows()
{
    bool laidOut = false;
    // A text taller than its one-line guess moves the rows below; those now shown follow. Each
    // pass lays out at least one row, so the loop ends.
    for (bool moved = true; moved;)
    {
        moved = false;
        // Taken anew on each pass, since placing the headers may have changed the list's bounds.
        const auto area = shownArea();
        for (const auto& header : headers)
        {
            if (!header->isOpen() || !area.intersects(header->getBounds()))
                continue;
            // Rows stack downward: start at the first whose bottom is inside the area.
            const auto& rows = header->getRows();
            // Into the header's coordinates, where the rows live: an area from 300 to 500 and a
            // header at 250 give 50 to 250.
            const int top = area.getY() - header->getY();
            const int bottom = area.getBottom() - header->getY();
            auto row =
                std::partition_point(rows.begin(), rows.end(), [top](const auto& r) { return r->getBottom() <= top; });
            for (; row != rows.end() && (*row)->getY() < bottom; ++row)
                if ((*row)->isTextPending())
                {
                    laidOut = true;
                    // layoutText stands to the left of ||, so it runs for each pending row even
                    // after an earlier one has moved.
                    moved = (*row)->layoutText() || moved;
                }
        }
        // Left until the sweep is done, so several rows that changed height cost one placement.
        if (moved)
            placeHeaders(getWidth());
    }
    return laidOut;
}

bool QRBPresetComponent::updateFrame(bool force)
{
    // Checked on each frame because scrolling can bring pending rows into view without any call to
    // relayout. It precedes the children's update, so freshly laid out text is picked up in the
    // same frame.
    const bool laidOut = (force || isShowing()) && layoutShownRows();
    const bool children = QRBMetaComponent::updateFrame(force);
    return laidOut || children;
}

void QRBPresetComponent::resized()
{
    int y = 0;
    for (const auto& header : headers)
    {
        // Restacks only: widths and heights stay as placeHeaders set them.
        header->setBounds(0, y, header->getWidth(), header->getHeight());
        y += header->getHeight();
    }
}

bool QRBPresetComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool back = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
    const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
    if (!back && !forward)
        return false;
    // An empty list has no current preset: the keys do nothing.
    if (!store->getHasCurrent() || store->getPresets().empty())
        return false;
    const unsigned current = store->getCurrentIndex();
    // At either end the key is reported as unhandled instead of wrapping round. Testing current >
    // 0 first also keeps the unsigned subtraction from running below zero.
    if (back)
        return current > 0 && store->loadPreset(current - 1, true, true);
    // With 5 presets and the last one, index 4, current, 5 < 5 fails and nothing is loaded.
    return current + 1 < store->getPresets().size() && store->loadPreset(current + 1, true, true);
}
