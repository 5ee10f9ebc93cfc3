/*
 * Turns a keyed request into one of six modal dialogs and supplies the frame they share. A request
 * is checked for the keys its kind reads before a dialog is built. The concrete constructors then
 * call the add and make helpers, which fill two lists: fields, the content of the form, and
 * focusList, the Tab order. The make helpers enter their widget in the focus list alone, so the
 * caller has to push the result into fields itself. Return and the first button end in confirm,
 * the second button in cancel, and both report back through signals.
 */
#include "ui/editor/QRBPresetDialog.h"

#include "core/settingsurl/QRBSettingsUrl.h"
#include "ui/editor/QRBPresetDialogs.h"

namespace
{
constexpr int32_t accentColourId = 0x3000002;
constexpr int32_t placeholderColourId = 0x3000004;
constexpr int32_t textEditorBackgroundId = 0x1000200;

// Tests presence alone: a key stored with an empty text still counts, so empty notes do not make a
// replace request incomplete.
bool hasKey(const QRBModalViewer::ModalSettings& request, int32_t key)
{
    return request.values.find(key) != request.values.end();
}

// Whether the request holds every key its dialog reads.
bool requestIsComplete(int kind, const QRBModalViewer::ModalSettings& request)
{
    switch (kind)
    {
        case createDialog:
        case fileNoticeDialog: return true;
        case updateDialog:
        case editDialog:
        case deleteDialog: return hasKey(request, QRBPresetDialogKey::uuid);
        // The replace dialog has no text fields of its own, so what the user typed before has to
        // travel in the request.
        case replaceDialog:
            return hasKey(request, QRBPresetDialogKey::uuid) && hasKey(request, QRBPresetDialogKey::name) &&
                   hasKey(request, QRBPresetDialogKey::notes) && hasKey(request, QRBPresetDialogKey::makeDefault);
        default: return false;
    }
}
} // namespace

QRBModalViewer::ModalSettings makePresetDialogRequest(int kind)
{
    // Complete as it stands for the create and notice kinds; for the others QRBPresetModal::create
    // returns null until the caller has added the remaining keys.
    QRBModalViewer::ModalSettings request;
    request.showDismiss = true;
    request.values[QRBPresetDialogKey::kind] = kind;
    return request;
}

std::shared_ptr<QRBPresetModal> QRBPresetModal::create(std::shared_ptr<QRBPresetController> store, const Values& values,
                                                       const juce::String& url,
                                                       const QRBModalViewer::ModalSettings& request)
{
    const auto it = request.values.find(QRBPresetDialogKey::kind);
    // A null store is refused here because the dialogs dereference theirs without a check.
    if (it == request.values.end() || store == nullptr)
        return nullptr;
    const int kind = static_cast<int>(it->second);
    if (!requestIsComplete(kind, request))
        return nullptr;
    switch (kind)
    {
        case createDialog: return std::make_shared<QRBPresetSaveModal>(std::move(store), values, url, request);
        case updateDialog: return std::make_shared<QRBPresetUpdateModal>(std::move(store), values, url, request);
        case editDialog: return std::make_shared<QRBPresetEditModal>(std::move(store), values, url, request);
        case deleteDialog: return std::make_shared<QRBPresetDeleteModal>(std::move(store), values, url, request);
        case replaceDialog: return std::make_shared<QRBPresetReplaceModal>(std::move(store), values, url, request);
        case fileNoticeDialog: return std::make_shared<QRBPresetNoticeModal>(std::move(store), values, url, request);
        // Unknown kinds were already turned away by requestIsComplete; this case just gives the
        // switch a result on each path.
        default: return nullptr;
    }
}

// The values, URL and request are const copies, so a control moved while the dialog is open does
// not change what confirm writes.
QRBPresetModal::QRBPresetModal(std::shared_ptr<QRBPresetController> s, const Values& v, const juce::String& u,
                               const QRBModalViewer::ModalSettings& r)
    : store(std::move(s)), values(v), url(u), request(r)
{
    verticalGoldenPlacement = 1;
}

QRBPresetModal::~QRBPresetModal() = default;

// One step back: cancelling the replace dialog returns to the create dialog beneath it.
void QRBPresetModal::cancel() { finished.emit(1); }

bool QRBPresetModal::keyPressed(const juce::KeyPress& key)
{
    // Other keys are reported as unhandled and travel on, which is how Escape gets to the modal
    // layer.
    if (key.getKeyCode() != juce::KeyPress::returnKey)
        return false;
    confirm();
    return true;
}

std::unique_ptr<juce::ComponentTraverser> QRBPresetModal::createKeyboardFocusTraverser()
{
    // Tab follows the order in which the constructor called the helpers, since each appends to
    // focusList as it runs.
    return std::make_unique<QRBPresetKeyboardFocusTraverser>(focusList);
}

std::optional<juce::String> QRBPresetModal::requestString(int32_t key) const
{
    // Absent and empty stay distinct: a missing key gives nullopt, while stored notes without text
    // give a set optional holding an empty string.
    const auto it = request.values.find(key);
    if (it == request.values.end())
        return std::nullopt;
    return it->second.toString();
}

juce::String QRBPresetModal::presetName() const
{
    return store->getPresetName(requestString(QRBPresetDialogKey::uuid).value_or(juce::String()));
}

void QRBPresetModal::addTitle(const juce::String& text)
{
    title = text;
    // The form keeps insertion order, so addTitle has to be the first helper called for the title
    // to lead.
    auto block = std::make_shared<QRBTextBlock>();
    block->style = {2, 17.0f, 0xFFFFFFFF, 1, 0xFF111111, 0.0f};
    block->addText(text);
    block->layout(0.0f, 0.0f, 280.0f, 0.0f, 12.0f);
    fields.push_back(block);
}

std::shared_ptr<QRBTextEditorWithLabel> QRBPresetModal::makeTextField(const juce::String& label, bool optional)
{
    auto field = std::make_shared<QRBTextEditorWithLabel>(juce::Point<int>{192, 26}, label, 96, juce::Point<int>{8, 4},
                                                          optional);
    field->editor->scaffold->setColour(textEditorBackgroundId, getColour(accentColourId));
    // Return has to pass through the editor to reach keyPressed and confirm the dialog while the
    // user is typing.
    field->editor->consumeReturnAndEscape = false;
    focusList.push_back(field->editor);
    return field;
}

std::shared_ptr<QRBTextEditorWithLabel> QRBPresetModal::makeNameField(const juce::String& text,
                                                                      const juce::String& placeholder)
{
    auto field = makeTextField("Preset Name", false);
    field->editor->setText(text);
    // The caret goes behind the last character, so typing extends an existing name; for an empty
    // text this is position 0.
    field->editor->setCaret(text.length());
    field->editor->setPlaceholder(placeholder, getColour(placeholderColourId));
    return field;
}

std::shared_ptr<QRBTextEditorWithLabel> QRBPresetModal::makeNotesField(const juce::String& text)
{
    auto field = makeTextField("Notes", true);
    field->editor->setText(text);
    field->editor->setCaret(text.length());
    return field;
}

std::shared_ptr<QRBComponentWithLabel<QRBTextButton>> QRBPresetModal::makeToggle(const juce::String& label)
{
    auto button = std::make_shared<QRBTextButton>(0, 2);
    button->setShape(QRBTextButton::checkBox);
    button->setOutlined(true);
    // No click handler is connected: the button changes its own state, and the dialog reads that
    // state on confirm.
    button->autoAdvance = true;
    button->setWantsKeyboardFocus(true);
    button->setMouseClickGrabsKeyboardFocus(true);
    focusList.push_back(button);
    return std::make_shared<QRBComponentWithLabel<QRBTextButton>>(button, juce::Point<int>{192, 26}, label, 96,
                                                                  juce::Point<int>{12, 4}, false);
}

void QRBPresetModal::addMessageBlock()
{
    messageBlock = std::make_shared<QRBTextBlock>();
    messageBlock->setBounds(0, 10, 220, 30);
    fields.push_back(messageBlock);
}

void QRBPresetModal::setMessage(const juce::String& text)
{
    message = text;
    // Without a message block the text is still recorded for getMessage, but nothing is drawn.
    if (messageBlock == nullptr)
        return;
    // Emptied first, so a second failed confirm replaces the earlier message instead of adding to
    // it.
    messageBlock->clear();
    messageBlock->style = {1, 14.0f, 0xFFFFFFFF, 1, 0xFF111111, 0.0f};
    messageBlock->addText(text);
    messageBlock->layout(0.0f, 6.0f, static_cast<float>(messageBlock->getWidth()), 0.0f, 18.0f);
    messageBlock->markNeedsRedraw();
    resized();
}

void QRBPresetModal::addButtonRow(const juce::String& confirmLabel)
{
    buttonRow = std::make_shared<QRBTextButtonRow>(juce::Point<int>{80, 24}, juce::Point<int>{6, 8});
    const juce::String labels[2] = {confirmLabel, "Cancel"};
    const juce::Colour accent(getColour(accentColourId));
    for (int i = 0; i < 2; ++i)
    {
        QRBTextButton& button = buttonRow->getButton(i);
        juce::AttributedString label;
        label.append(labels[i], juce::Font(17.0f), juce::Colours::white);
        button.setText(label);
        button.setShape(QRBTextButton::roundedRectangle);
        button.setOutlined(true);
        button.scaffold->setColour(1, juce::Colours::white.withAlpha(static_cast<uint8_t>(0xB2)).getARGB());
        // The confirm button is the accent moved a fifth of the way to white: an opaque channel of
        // 100 becomes about 131.
        const juce::Colour fill = i == 0 ? accent.interpolatedWith(juce::Colours::white, 0.2f) : accent;
        button.scaffold->setColour(0, fill.getARGB());
        button.autoAdvance = false;
        button.setWantsKeyboardFocus(true);
        // The row owns its buttons; the focus list only refers to them.
        focusList.push_back(std::shared_ptr<juce::Component>(buttonRow, &button));
    }
    buttonRow->getButton(0).clicked.connect(*this, [this](unsigned, unsigned) { confirm(); });
    buttonRow->getButton(1).clicked.connect(*this, [this](unsigned, unsigned) { cancel(); });
    fields.push_back(buttonRow);
}

std::shared_ptr<QRBTextEditorWithLabel> QRBPresetModal::addUrlField()
{
    auto field = makeTextField("Preset URL", false);
    QRBTextEditor& editor = *field->editor;
    editor.style.fontId = 1;
    editor.style.size = 16.0f;
    editor.setText(url);
    editor.setReadOnly();
    editor.displayMode = true;
    editor.setCaret(url.length());
    editor.updateLayout();
    // Unlike the make helpers, this one also adds its field to the form, so callers must not push
    // it again.
    fields.push_back(field);
    return field;
}

void QRBPresetModal::addHelpLink(int rowWidth)
{
    auto link = std::make_shared<QRBClickableLink>();
    link->setLink("?", QRBSettingsUrl::siteAddress() + "/faq#copypaste");
    // Meant to be called straight after addUrlField: the negative y lifts the link back up beside
    // that field, and a row 300 wide puts it at x 330.
    link->setBounds(rowWidth + 30, -28, 30, 24);
    link->getProperties().set("floating", true);
    fields.push_back(link);
}
