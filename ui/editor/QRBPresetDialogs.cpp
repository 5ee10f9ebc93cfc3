/*
 * Builds the concrete preset dialogs and carries out what they do on confirm. A constructor adds
 * its fields in display order through the base helpers and calls setFields last, once the list is
 * complete. A confirm reads the widgets or the request, calls the store, and then emits finished
 * to go back, or shows a message and stays open when input is missing or a save fails. Create and
 * replace work as a pair: a name already in use makes the first emit modalRequested with the typed
 * data, and the second writes that data and closes both.
 */
#include "ui/editor/QRBPresetDialogs.h"

namespace
{
// The bytes are wrapped in CharPointer_UTF8 because juce::String's plain char constructor expects
// ASCII.
const juce::String openQuote = juce::String(juce::CharPointer_UTF8("\xE2\x80\x9C"));
const juce::String closeQuote = juce::String(juce::CharPointer_UTF8("\xE2\x80\x9D"));
constexpr const char* nameRequired = "Preset name is required";
// Shown when the store could not write the preset (the user file locked, unreadable or full).
constexpr const char* saveFailed = "The preset could not be saved";

juce::String quoted(const juce::String& name) { return openQuote + name + closeQuote; }

// State 1 is the checked one, matching the value the edit dialog sets for the default preset.
bool toggleOn(const QRBComponentWithLabel<QRBTextButton>& toggle) { return toggle.component->getState() == 1; }

// Compares exactly, so "Lead" and "lead" are different names. It searches the whole list whatever
// a preset's source, and with repeated names the lowest index wins.
std::optional<unsigned> firstWithName(const QRBPresetController& store, const juce::String& name)
{
    const auto& presets = store.getPresets();
    for (unsigned i = 0; i < presets.size(); ++i)
        if (presets[i].name == name)
            return i;
    return std::nullopt;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Create

QRBPresetSaveModal::QRBPresetSaveModal(std::shared_ptr<QRBPresetController> s, const Values& v, const juce::String& u,
                                       const QRBModalViewer::ModalSettings& r)
    : QRBPresetModal(std::move(s), v, u, r)
{
    addTitle("Create New Preset");
    nameField = makeNameField({}, "New Preset");
    fields.push_back(nameField);
    notesField = makeNotesField({});
    fields.push_back(notesField);
    defaultToggle = makeToggle("Make Default");
    fields.push_back(defaultToggle);
    urlField = addUrlField();
    addHelpLink(notesField->getWidth());
    addMessageBlock();
    addButtonRow("Save");
    setFields(fields);
}

void QRBPresetSaveModal::confirm()
{
    const juce::String name = nameField->editor->getText();
    // Tested before the store is touched; the dialog stays open with the notes and check box as
    // they were.
    if (name.isEmpty())
    {
        setMessage(nameRequired);
        return;
    }
    const juce::String notes = notesField->editor->getText();
    const bool makeDefault = toggleOn(*defaultToggle);
    if (const auto existing = firstWithName(*store, name))
    {
        auto replace = makePresetDialogRequest(replaceDialog);
        replace.values[QRBPresetDialogKey::uuid] = store->getPresets()[*existing].uuid;
        replace.values[QRBPresetDialogKey::name] = name;
        replace.values[QRBPresetDialogKey::notes] = notes;
        replace.values[QRBPresetDialogKey::makeDefault] = makeDefault;
        // No finished here: this dialog stays in the history under the replace dialog, so
        // cancelling that one comes back to it.
        modalRequested.emit(replace);
        return;
    }
    const juce::String uuid = store->savePresetAs(name, notes, url, values);
    // An empty uuid is how the store reports a failed save; the default flag is then left alone.
    if (uuid.isEmpty())
    {
        setMessage(saveFailed);
        return;
    }
    // Has to follow the save, because the flag is set by the uuid the store has just handed out.
    store->setFavorite(uuid, makeDefault);
    finished.emit(1);
}

// ---------------------------------------------------------------------------------------------
// Update

QRBPresetUpdateModal::QRBPresetUpdateModal(std::shared_ptr<QRBPresetController> s, const Values& v,
                                           const juce::String& u, const QRBModalViewer::ModalSettings& r)
    : QRBPresetModal(std::move(s), v, u, r)
{
    addTitle("Update " + quoted(presetName()));
    urlField = addUrlField();
    addHelpLink(urlField->getWidth());
    auto explanation = std::make_shared<QRBTextBlock>();
    explanation->addLines(
        {"Copy and paste this URL into any\n", "RV47", "to instantly set all controls to this preset."});
    // Laid out to the URL field's width, so the explanation lines up with the field above it.
    explanation->layout(0.0f, 12.0f, static_cast<float>(urlField->getWidth()), 40.0f, 0.0f);
    fields.push_back(explanation);
    addMessageBlock();
    addButtonRow("Save");
    setFields(fields);
}

// The order of the tests matters: the index is dereferenced only after isValid, and updatePreset,
// the call that writes, comes last, so it runs for a user preset alone.
void QRBPresetUpdateModal::confirm()
{
    // Only a listed user preset is written; for a factory preset or one gone meanwhile the dialog
    // just closes.
    if (const auto uuid = requestString(QRBPresetDialogKey::uuid))
        if (const auto index = store->findPresetIndex(*uuid);
            index.isValid() && store->getPresets()[*index].source == QRBPresetFile::userSource &&
            !store->updatePreset(*uuid, url, values))
        {
            setMessage(saveFailed);
            return;
        }
    finished.emit(1);
}

// ---------------------------------------------------------------------------------------------
// Edit

QRBPresetEditModal::QRBPresetEditModal(std::shared_ptr<QRBPresetController> s, const Values& v, const juce::String& u,
                                       const QRBModalViewer::ModalSettings& r)
    : QRBPresetModal(std::move(s), v, u, r)
{
    const juce::String uuid = requestString(QRBPresetDialogKey::uuid).value_or(juce::String());
    addTitle("Edit " + quoted(presetName()));
    // The texts come from the store, since an edit request needs to carry no more than the uuid.
    // They are read once, when the dialog opens.
    const juce::String name = store->getPresetName(uuid);
    const juce::String note = store->getPresetText(uuid);
    const auto index = store->findPresetIndex(uuid);
    // isValid guards the dereference; for a preset no longer listed the box starts unchecked.
    const bool favourite = index.isValid() && *index == store->getFavoriteIndex();

    nameField = makeNameField(name, {});
    fields.push_back(nameField);
    notesField = makeNotesField(note);
    fields.push_back(notesField);
    defaultToggle = makeToggle("Make Default");
    defaultToggle->component->setState(favourite ? 1 : 0, false);
    fields.push_back(defaultToggle);
    addMessageBlock();
    addButtonRow("Save");
    setFields(fields);
}

void QRBPresetEditModal::confirm()
{
    const juce::String uuid = requestString(QRBPresetDialogKey::uuid).value_or(juce::String());
    const juce::String name = nameField->editor->getText();
    if (name.isEmpty())
    {
        setMessage(nameRequired);
        return;
    }
    // The preset is addressed by uuid, so a changed name does not affect which preset the next
    // call flags.
    store->editUserPreset(uuid, name, notesField->editor->getText());
    // Called for both states of the box, so unchecking it reaches the store too.
    store->setFavorite(uuid, toggleOn(*defaultToggle));
    finished.emit(1);
}

// ---------------------------------------------------------------------------------------------
// Delete

QRBPresetDeleteModal::QRBPresetDeleteModal(std::shared_ptr<QRBPresetController> s, const Values& v,
                                           const juce::String& u, const QRBModalViewer::ModalSettings& r)
    : QRBPresetModal(std::move(s), v, u, r)
{
    addTitle("Delete " + quoted(presetName()) + "?");
    addButtonRow("Delete");
    setFields(fields);
}

void QRBPresetDeleteModal::confirm()
{
    // The uuid becomes an index only now, because the list may have changed since the dialog
    // opened. A preset already gone needs no work, and the dialog closes as usual.
    if (const auto uuid = requestString(QRBPresetDialogKey::uuid))
        if (const auto index = store->findPresetIndex(*uuid); index.isValid())
            store->deleteUserPreset(*index);
    finished.emit(1);
}

// ---------------------------------------------------------------------------------------------
// Replace

QRBPresetReplaceModal::QRBPresetReplaceModal(std::shared_ptr<QRBPresetController> s, const Values& v,
                                             const juce::String& u, const QRBModalViewer::ModalSettings& r)
    : QRBPresetModal(std::move(s), v, u, r)
{
    addTitle("Replace " + quoted(presetName()) + "?");
    addMessageBlock();
    addButtonRow("Replace");
    setFields(fields);
}

void QRBPresetReplaceModal::confirm()
{
    const auto uuid = requestString(QRBPresetDialogKey::uuid);
    const auto name = requestString(QRBPresetDialogKey::name);
    const auto notes = requestString(QRBPresetDialogKey::notes);
    const auto flag = request.values.find(QRBPresetDialogKey::makeDefault);
    // QRBPresetModal::create demands the same four keys; the test here covers a dialog constructed
    // directly, whose confirm then does nothing.
    if (!uuid || !name || !notes || flag == request.values.end())
        return;
    // Name, notes and snapshot go under the existing uuid. The default flag is handled after this
    // succeeds, so a failed save leaves it unchanged.
    if (!store->savePreset(*uuid, *name, *notes, url, values))
    {
        setMessage(saveFailed);
        return;
    }
    const bool makeDefault = static_cast<bool>(flag->second);
    // Looked up after the save, so the index fits the list as it stands now.
    if (const auto index = store->findPresetIndex(*uuid); index.isValid())
    {
        // An unchecked box clears the default only where this preset holds it: replacing index 4
        // while index 2 is the default leaves 2 in place.
        if (makeDefault)
            store->setFavoriteIndex(*index);
        else if (*index == store->getFavoriteIndex())
            store->setFavorite(*uuid, false);
    }
    // The replace dialog and the create dialog under it.
    finished.emit(2);
}

// ---------------------------------------------------------------------------------------------
// Notice of a damaged user preset file

QRBPresetNoticeModal::QRBPresetNoticeModal(std::shared_ptr<QRBPresetController> s, const Values& v,
                                           const juce::String& u, const QRBModalViewer::ModalSettings& r)
    : QRBPresetModal(std::move(s), v, u, r)
{
    addTitle("Preset File Damaged");
    notice = std::make_shared<QRBTextBlock>();
    notice->addText(store->getFileNotice());
    notice->layout(0.0f, 12.0f, 296.0f, 16.0f, 0.0f);
    fields.push_back(notice);
    // The row still brings its Cancel button; here it does the same as OK, one step back.
    addButtonRow("OK");
    setFields(fields);
}

void QRBPresetNoticeModal::confirm() { finished.emit(1); }
