/*
 * Opens preset dialogs through their factory and confirms them, then checks three places: the
 * controller's presets, the JSON file on disk and the signals a dialog sends. A dialog gets a
 * snapshot of the parameter values when it opens and saves that, whatever happens to the
 * parameters later. On success it reports how many dialogs to close; otherwise it stays open with
 * a message or requests a further dialog. Several tests also cover presets that are gone or belong
 * to the factory.
 */
#include "ui/editor/QRBPresetDialog.h"

#include "tests/ui/editor/PresetBrowserTestSupport.h"
#include "ui/editor/QRBPresetDialogs.h"

#include "platform/desktop/BrowserLauncher.h"

#include <nlohmann/json.hpp>

namespace lrk::test
{
namespace
{
const juce::String snapshotUrl = "https://www.larkspire.com/rv47/3.11.0/?atime=250";

// For the kinds that act on an existing preset. The uuid is not checked here, so tests can also
// name a preset that does not exist.
QRBModalViewer::ModalSettings requestFor(int kind, const std::string& uuid)
{
    auto request = makePresetDialogRequest(kind);
    request.values[QRBPresetDialogKey::uuid] = juce::String(uuid);
    return request;
}
} // namespace

class PresetDialogTest : public BrowserTest
{
protected:
    // Parameter 1 is moved off its default, so a saved snapshot can be told from plain defaults
    // and from the live values the tests set after opening. The constraint keeps it a value the
    // parameter can really take.
    PresetDialogTest()
    {
        snapshot = defaultPlainValues();
        snapshot[1] = LRK0047Params::constrain(1, snapshot[1] + 100.0f);
    }

    // Returns null when the factory refuses the request, so the signals are connected only to a
    // real dialog. The two vectors belong to the fixture and keep growing over the dialogs of one
    // test: three that close give {1, 1, 1}.
    std::shared_ptr<QRBPresetModal> open(const QRBModalViewer::ModalSettings& request)
    {
        auto dialog = QRBPresetModal::create(controller, snapshot, snapshotUrl, request);
        if (dialog != nullptr)
        {
            dialog->finished.connect(*dialog, [this](unsigned n) { finished.push_back(n); });
            dialog->modalRequested.connect(*dialog,
                                           [this](QRBModalViewer::ModalSettings s) { requested.push_back(s); });
            dialog->setBounds(0, 0, 500, 300);
        }
        return dialog;
    }

    // Reads the file itself rather than asking the controller, so it proves what was stored. A
    // uuid that is not in the user file gives a JSON null; that includes factory presets until one
    // is replaced.
    nlohmann::json userPreset(const std::string& uuid) const
    {
        const auto document = nlohmann::json::parse(readFile(folders.userFile()));
        for (const auto& section : document["RV3X"]["sections"])
            for (const auto& preset : section["presets"])
                if (preset.value("uuid", "") == uuid)
                    return preset;
        return nullptr;
    }

    // Copied into a dialog's keeping when it is created through open().
    QRBPresetController::PlainValues snapshot{};
    // The number of dialogs to close: 1 for the dialog itself, 2 when the one beneath is to go as
    // well.
    std::vector<unsigned> finished;
    std::vector<QRBModalViewer::ModalSettings> requested;
};

// The kind alone is enough for the create and notice dialogs; update, edit and delete also need a
// uuid, and replace needs the uuid, name, notes and default flag. Anything incomplete or of an
// unknown kind gives null.
TEST_F(PresetDialogTest, TheFactoryMakesTheDialogOfTheKindAndNothingForARequestItCannotMeet)
{
    makeStore({{"User", presetRun("U", 1)}}, {});
    auto replace = requestFor(replaceDialog, "u1");
    replace.values[QRBPresetDialogKey::name] = "U1";
    replace.values[QRBPresetDialogKey::notes] = "";
    replace.values[QRBPresetDialogKey::makeDefault] = false;
    EXPECT_NE(dynamic_cast<QRBPresetSaveModal*>(open(makePresetDialogRequest(createDialog)).get()), nullptr);
    EXPECT_NE(dynamic_cast<QRBPresetUpdateModal*>(open(requestFor(updateDialog, "u1")).get()), nullptr);
    EXPECT_NE(dynamic_cast<QRBPresetEditModal*>(open(requestFor(editDialog, "u1")).get()), nullptr);
    EXPECT_NE(dynamic_cast<QRBPresetDeleteModal*>(open(requestFor(deleteDialog, "u1")).get()), nullptr);
    EXPECT_NE(dynamic_cast<QRBPresetReplaceModal*>(open(replace).get()), nullptr);

    EXPECT_EQ(open(QRBModalViewer::ModalSettings{true, {}}), nullptr);
    EXPECT_NE(dynamic_cast<QRBPresetNoticeModal*>(open(makePresetDialogRequest(fileNoticeDialog)).get()), nullptr);
    EXPECT_EQ(open(makePresetDialogRequest(6)), nullptr);
    EXPECT_EQ(open(makePresetDialogRequest(-1)), nullptr);
    for (const int kind : {updateDialog, editDialog, deleteDialog, replaceDialog})
        EXPECT_EQ(open(makePresetDialogRequest(kind)), nullptr) << kind;
    // A flag of false was accepted above; a missing one is not the same and makes the request
    // unusable.
    replace.values.erase(QRBPresetDialogKey::makeDefault);
    EXPECT_EQ(open(replace), nullptr);
}

// A uuid that no longer exists still opens a dialog, with "None" for the name. Only a missing uuid
// is refused.
TEST_F(PresetDialogTest, TitlesNameThePresetOrNone)
{
    makeStore({{"User", presetRun("U", 1)}}, {});
    const juce::String open_(juce::CharPointer_UTF8("\xE2\x80\x9C"));
    const juce::String close_(juce::CharPointer_UTF8("\xE2\x80\x9D"));
    EXPECT_EQ(open(makePresetDialogRequest(createDialog))->getTitle(), "Create New Preset");
    EXPECT_EQ(open(requestFor(updateDialog, "u1"))->getTitle(), "Update " + open_ + "U1" + close_);
    EXPECT_EQ(open(requestFor(editDialog, "u1"))->getTitle(), "Edit " + open_ + "U1" + close_);
    EXPECT_EQ(open(requestFor(deleteDialog, "gone"))->getTitle(), "Delete " + open_ + "None" + close_ + "?");
    EXPECT_EQ(open(requestFor(updateDialog, "gone"))->getTitle(), "Update " + open_ + "None" + close_);
}

TEST_F(PresetDialogTest, ReturnConfirmsEscapeIsLeftToTheModalLayerAndTabWraps)
{
    makeStore({{"User", presetRun("U", 1)}}, {});
    auto dialog = std::dynamic_pointer_cast<QRBPresetSaveModal>(open(makePresetDialogRequest(createDialog)));
    ASSERT_NE(dialog, nullptr);
    // Name, notes, toggle, URL, confirm, cancel.
    const auto& focus = dialog->getFocusList();
    ASSERT_EQ(focus.size(), 6u);
    EXPECT_EQ(focus[0].get(), dialog->nameField->editor.get());
    auto traverser = dialog->createKeyboardFocusTraverser();
    // Tab from the last control returns to the first, and backwards from the first to the last, so
    // the focus stays within the dialog.
    EXPECT_EQ(traverser->getNextComponent(focus[5].get()), focus[0].get());
    EXPECT_EQ(traverser->getPreviousComponent(focus[0].get()), focus[5].get());
    EXPECT_EQ(traverser->getDefaultComponent(dialog.get()), focus[0].get());

    // The editor leaves Return and Escape unhandled so that they reach the dialog. The dialog
    // takes Return, with or without Shift, but passes Escape on as well.
    EXPECT_FALSE(dialog->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(dialog->nameField->editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(dialog->nameField->editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(dialog->keyPressed(juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    // The name is still empty, so the key reached confirm() but nothing was saved or closed.
    EXPECT_EQ(dialog->getMessage(), "Preset name is required");
    EXPECT_TRUE(finished.empty());

    const juce::Colour accent(dialog->getColour(0x3000002));
    auto* row = dialog->getButtonRow();
    // Confirm stands out by a fifth of white mixed into the accent colour; cancel has the plain
    // accent.
    EXPECT_EQ(row->getButton(0).scaffold->getColour(0), accent.interpolatedWith(juce::Colours::white, 0.2f).getARGB());
    EXPECT_EQ(row->getButton(1).scaffold->getColour(0), accent.getARGB());
    // Cancelling reports one dialog to close, just as a successful save does.
    row->getButton(1).clicked.emit(1, 0);
    EXPECT_EQ(finished, (std::vector<unsigned>{1}));
}

TEST_F(PresetDialogTest, CreateSavesTheSnapshotAsOneUndoStepAndItSurvivesAReload)
{
    makeStore({{"User", presetRun("U", 1)}}, {{"F", presetRun("F", 1)}});
    const unsigned favourite = controller->getFavoriteIndex();
    auto dialog = std::dynamic_pointer_cast<QRBPresetSaveModal>(open(makePresetDialogRequest(createDialog)));
    EXPECT_EQ(dialog->urlField->editor->getText(), snapshotUrl);
    EXPECT_TRUE(dialog->urlField->editor->readOnly);
    // The live value is now 300 above the default while the snapshot is 100 above it, so the
    // checks below can tell which of the two was saved.
    drag(1, LRK0047Params::defaultValue(1) + 300.0f); // after the dialog opened: not saved
    dialog->nameField->editor->setText("Mine");
    dialog->notesField->editor->setText("warm");
    dialog->confirm();
    EXPECT_EQ(finished, (std::vector<unsigned>{1}));
    EXPECT_TRUE(requested.empty());

    const auto& presets = controller->getPresets();
    ASSERT_TRUE(controller->getHasCurrent());
    // A copy, since the reference to the list ends with the controller that is replaced below.
    const QRBPreset saved = presets[controller->getCurrentIndex()];
    EXPECT_EQ(saved.name, "Mine");
    EXPECT_EQ(saved.note, "warm");
    EXPECT_EQ(saved.source, QRBPresetFile::userSource);
    EXPECT_FLOAT_EQ(plainValue(1), snapshot[1]);
    // Favourites are held as an index here and user presets come before factory ones, so the new
    // preset pushes the favourite one place down.
    EXPECT_EQ(controller->getFavoriteIndex(), favourite + 1); // the same factory preset, one further down
    // The save's load is one step: undoing it gives the values of before the save back.
    ASSERT_TRUE(undoManager.canUndo());
    undoManager.undo();
    EXPECT_FLOAT_EQ(plainValue(1), LRK0047Params::constrain(1, LRK0047Params::defaultValue(1) + 300.0f));

    // Undo has taken back the parameter values, but the saved preset stays in the file.
    const auto file = userPreset(saved.uuid.toStdString());
    ASSERT_FALSE(file.is_null());
    EXPECT_EQ(file["name"], "Mine");
    EXPECT_EQ(file["url"], snapshotUrl.toStdString());
    EXPECT_FLOAT_EQ(file["values"]["1"].get<float>(), snapshot[1]);
    const juce::String uuid = saved.uuid;
    // A fresh controller has to find the preset from what is on disk.
    makeController();
    ASSERT_TRUE(controller->findPresetIndex(uuid).isValid());
    EXPECT_EQ(controller->getPresetName(uuid), "Mine");
}

// The uuid matters only when the dialog asks to replace; the other cases leave it empty.
struct CreateCase
{
    const char* name;
    bool makeDefault;
    bool asksToReplace;
    const char* replacedUuid;
};

// PresetDialogTest is a test fixture already, so the parameter comes in through the interface
// alone; TestWithParam would add a second Test base.
class PresetCreateFlowTest : public PresetDialogTest, public ::testing::WithParamInterface<CreateCase>
{};

TEST_P(PresetCreateFlowTest, CreateStoresANewPresetOrAsksToReplaceTheFirstWithTheName)
{
    const CreateCase& c = GetParam();
    makeStore({{"User", presetRun("U", 2)}}, {{"F", presetRun("F", 2)}});
    // Remembered by uuid, because saving a preset can shift the indices.
    const juce::String favouriteUuid = controller->getPresets()[controller->getFavoriteIndex()].uuid;
    const std::size_t count = controller->getPresets().size();
    auto dialog = std::dynamic_pointer_cast<QRBPresetSaveModal>(open(makePresetDialogRequest(createDialog)));
    dialog->nameField->editor->setText(c.name);
    dialog->notesField->editor->setText("n2");
    dialog->defaultToggle->component->setState(c.makeDefault ? 1 : 0, false);
    dialog->confirm();
    // Nothing is stored yet and the create dialog stays open beneath. What was typed travels in
    // the request, since the replace dialog has no fields to take it from.
    if (c.asksToReplace)
    {
        EXPECT_TRUE(finished.empty());
        EXPECT_EQ(controller->getPresets().size(), count);
        ASSERT_EQ(requested.size(), 1u);
        const auto& r = requested[0];
        EXPECT_EQ(static_cast<int>(r.values.at(QRBPresetDialogKey::kind)), replaceDialog);
        EXPECT_EQ(r.getString(QRBPresetDialogKey::uuid), std::optional<std::string>(c.replacedUuid));
        EXPECT_EQ(r.getString(QRBPresetDialogKey::name), std::optional<std::string>(c.name));
        EXPECT_EQ(r.getString(QRBPresetDialogKey::notes), std::optional<std::string>("n2"));
        EXPECT_EQ(static_cast<bool>(r.values.at(QRBPresetDialogKey::makeDefault)), c.makeDefault);
        return;
    }
    EXPECT_EQ(finished, (std::vector<unsigned>{1}));
    EXPECT_EQ(controller->getPresets().size(), count + 1);
    const QRBPreset& saved = controller->getPresets()[controller->getCurrentIndex()];
    EXPECT_EQ(saved.name, c.name);
    const juce::String expectedFavourite = c.makeDefault ? saved.uuid : favouriteUuid;
    EXPECT_EQ(controller->getPresets()[controller->getFavoriteIndex()].uuid, expectedFavourite);
}

// Names are compared exactly, so "u1" is new beside "U1". The name of a factory preset also leads
// to the question.
INSTANTIATE_TEST_SUITE_P(Names, PresetCreateFlowTest,
                         ::testing::Values(CreateCase{"New", false, false, ""}, CreateCase{"New", true, false, ""},
                                           CreateCase{"u1", false, false, ""}, // differs in case only
                                           CreateCase{"U1", true, true, "u1"}, CreateCase{"F2", false, true, "f2"}));

struct ReplaceCase
{
    const char* uuid;      // of the replaced preset, whose name the new one repeats
    const char* favourite; // before
    bool makeDefault;
    const char* favouriteAfter;
};

class PresetReplaceFlowTest : public PresetDialogTest, public ::testing::WithParamInterface<ReplaceCase>
{};

// Confirming closes two dialogs, this one and the create dialog that asked for it. Replacing a
// factory preset puts an entry with the same uuid into the user file, and from then on the preset
// counts as the user's.
TEST_P(PresetReplaceFlowTest, ReplaceWritesUnderTheUuidClosesBothDialogsAndMovesTheFavourite)
{
    const ReplaceCase& c = GetParam();
    makeStore({{"User", presetRun("U", 2)}}, {{"F", presetRun("F", 2)}});
    controller->setFavoriteIndex(indexOf(c.favourite));
    auto request = requestFor(replaceDialog, c.uuid);
    const juce::String name = controller->getPresetName(c.uuid);
    request.values[QRBPresetDialogKey::name] = name;
    request.values[QRBPresetDialogKey::notes] = "new notes";
    request.values[QRBPresetDialogKey::makeDefault] = c.makeDefault;
    open(request)->confirm();
    EXPECT_EQ(finished, (std::vector<unsigned>{2}));
    const auto file = userPreset(c.uuid);
    ASSERT_FALSE(file.is_null());
    EXPECT_EQ(file["name"], name.toStdString());
    EXPECT_EQ(file["note"], "new notes");
    EXPECT_EQ(file["url"], snapshotUrl.toStdString());
    EXPECT_EQ(controller->getPresets()[controller->getCurrentIndex()].uuid, juce::String(c.uuid));
    EXPECT_EQ(controller->getPresets()[controller->getCurrentIndex()].source, QRBPresetFile::userSource);
    EXPECT_EQ(controller->getPresets()[controller->getFavoriteIndex()].uuid, juce::String(c.favouriteAfter));
}

// The default moves in two cases: to the replaced preset when asked for, and to the first factory
// preset when the replaced one was the default and is no longer wanted as such. Otherwise it stays
// with its preset.
INSTANTIATE_TEST_SUITE_P(Favourites, PresetReplaceFlowTest,
                         ::testing::Values(ReplaceCase{"u1", "u2", false, "u2"}, ReplaceCase{"u1", "u2", true, "u1"},
                                           ReplaceCase{"u1", "u1", false, "f1"}, ReplaceCase{"f2", "f1", false, "f1"}));

TEST_F(PresetDialogTest, UpdateStoresTheSnapshotAndKeepsNameAndNotesAndLeavesFactoryPresetsAlone)
{
    makeStore({{"User", presetRun("U", 2)}}, {{"F", presetRun("F", 1)}});
    auto dialog = open(requestFor(updateDialog, "u2"));
    // Moves the live value away from the snapshot after the dialog has opened; the file must still
    // get the snapshot.
    drag(1, LRK0047Params::defaultValue(1) + 300.0f);
    dialog->confirm();
    EXPECT_EQ(finished, (std::vector<unsigned>{1}));
    const auto file = userPreset("u2");
    EXPECT_EQ(file["name"], "U2");
    EXPECT_EQ(file["note"], "n");
    EXPECT_EQ(file["url"], snapshotUrl.toStdString());
    EXPECT_FLOAT_EQ(file["values"]["1"].get<float>(), snapshot[1]);

    // The whole file is compared, so even rewriting it with other contents would show. Both
    // dialogs close all the same.
    const std::string before = readFile(folders.userFile());
    open(requestFor(updateDialog, "f1"))->confirm();
    open(requestFor(updateDialog, "gone"))->confirm();
    EXPECT_EQ(readFile(folders.userFile()), before);
    EXPECT_EQ(finished, (std::vector<unsigned>{1, 1, 1}));
}

TEST_F(PresetDialogTest, EditRenamesRequiresANameAndSwitchingTheDefaultOffFallsBackToTheFactory)
{
    makeStore({{"User", presetRun("U", 2)}}, {{"F", presetRun("F", 2)}});
    controller->setFavoriteIndex(indexOf("u2"));
    auto dialog = std::dynamic_pointer_cast<QRBPresetEditModal>(open(requestFor(editDialog, "u2")));
    EXPECT_EQ(dialog->nameField->editor->getText(), "U2");
    EXPECT_EQ(dialog->notesField->editor->getText(), "n");
    EXPECT_EQ(dialog->defaultToggle->component->getState(), 1u);

    // An empty name is refused and the dialog stays open, so the same dialog can be corrected and
    // confirmed below.
    dialog->nameField->editor->setText("");
    dialog->confirm();
    EXPECT_EQ(dialog->getMessage(), "Preset name is required");
    EXPECT_TRUE(finished.empty());

    dialog->nameField->editor->setText("U1"); // a name another preset has is accepted
    dialog->notesField->editor->setText("edited");
    dialog->defaultToggle->component->setState(0, false);
    dialog->confirm();
    EXPECT_EQ(finished, (std::vector<unsigned>{1}));
    EXPECT_EQ(userPreset("u2")["name"], "U1");
    EXPECT_EQ(userPreset("u2")["note"], "edited");
    // u2 was the default. With the toggle off the role falls to the first factory preset, not to
    // the other user preset.
    EXPECT_EQ(controller->getPresets()[controller->getFavoriteIndex()].uuid, "f1");
}

TEST_F(PresetDialogTest, DeleteRemovesThePresetAndAGoneOneJustCloses)
{
    makeStore({{"User", presetRun("U", 3)}}, {});
    open(requestFor(deleteDialog, "u2"))->confirm();
    EXPECT_EQ(names(), (std::vector<std::string>{"U1", "U3"}));
    EXPECT_TRUE(userPreset("u2").is_null());
    // The preset is already gone: the list stays as it is and the dialog closes without a message.
    open(requestFor(deleteDialog, "u2"))->confirm();
    EXPECT_EQ(names(), (std::vector<std::string>{"U1", "U3"}));
    EXPECT_EQ(finished, (std::vector<unsigned>{1, 1}));
}

TEST_F(PresetDialogTest, TheHelpLinkOfCreateAndUpdateOpensTheSitesPage)
{
    makeStore({{"User", presetRun("U", 1)}}, {});
    lrk::desktop::RecordingBrowserLauncher launcher;
    // Declared after the launcher and therefore destroyed before it, so the recorder is not left
    // in place beyond its life. While both exist no real browser is started.
    const lrk::desktop::ScopedBrowserLauncher scope(launcher);
    for (const auto& request : {makePresetDialogRequest(createDialog), requestFor(updateDialog, "u1")})
    {
        auto dialog = open(request);
        QRBClickableLink* link = nullptr;
        for (const auto& field : dialog->getFields())
            if (auto* found = dynamic_cast<QRBClickableLink*>(field.get()))
                link = found;
        ASSERT_NE(link, nullptr);
        // The press alone opens the page; no release is sent.
        link->mouseDown(mouseEventOn(*link, {5.0f, 5.0f}, {5.0f, 5.0f}));
    }
    EXPECT_EQ(launcher.addresses,
              (std::vector<std::string>{"https://larkspire.com/faq#copypaste", "https://larkspire.com/faq#copypaste"}));
}

TEST_F(PresetDialogTest, UpdateShowsAFailedSaveAndStaysOpen)
{
    makeStore({{"User", presetRun("U", 2)}}, {});
    const std::string before = readFile(folders.userFile());
    // Nothing can lock the file for the write.
    std::filesystem::create_directory(folders.userFile().parent_path() / ".LrkUserPresets.json.lock");
    auto dialog = open(requestFor(updateDialog, "u2"));
    dialog->confirm();
    EXPECT_EQ(dialog->getMessage(), "The preset could not be saved");
    // Staying open lets the user try again without losing the dialog.
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(readFile(folders.userFile()), before);
}

TEST_F(PresetDialogTest, TheNoticeDialogTellsWhereADamagedFileWasSetAside)
{
    writeFile(folders.userFile().string() + ".bak", documentJson({{"User", presetRun("U", 2)}}));
    makeStore({{"User", "{"}}, {});
    // The user file cannot be parsed, so the presets come from the backup.
    ASSERT_EQ(names(), (std::vector<std::string>{"U1", "U2"}));
    auto create = std::dynamic_pointer_cast<QRBPresetSaveModal>(open(makePresetDialogRequest(createDialog)));
    create->nameField->editor->setText("New");
    // Saving works on top of the recovered presets and keeps them.
    create->confirm();
    EXPECT_EQ(names(), (std::vector<std::string>{"U1", "U2", "New"}));

    auto notice = std::dynamic_pointer_cast<QRBPresetNoticeModal>(open(makePresetDialogRequest(fileNoticeDialog)));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getTitle(), "Preset File Damaged");
    EXPECT_TRUE(controller->getFileNotice().contains(folders.userFile().string() + ".corrupt"));
    notice->confirm();
    // The create dialog above has already reported a 1, so the last entry is the one from the
    // notice.
    EXPECT_EQ(finished.back(), 1u);
}
} // namespace lrk::test
