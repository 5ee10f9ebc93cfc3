#pragma once

#include "core/presets/QRBPresetController.h"
#include "core/signals/QRBSignals.h"
#include "ui/render/QRBGenericForm.h"
#include "ui/widgets/QRBComponentWithLabel.h"
#include "ui/widgets/QRBDialogWidgets.h"
#include "ui/widgets/QRBModalViewer.h"
#include "ui/widgets/QRBTextButton.h"
#include "ui/widgets/QRBTextEditorWithLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

// The keys of a preset dialog request (QRBModalViewer::ModalSettings values).
namespace QRBPresetDialogKey
{
inline constexpr int32_t kind = 0;        // int: a QRBPresetDialogKind
inline constexpr int32_t name = 1;        // string, replace only
inline constexpr int32_t notes = 2;       // string, replace only
inline constexpr int32_t uuid = 3;        // string: the preset the dialog is about
inline constexpr int32_t makeDefault = 4; // bool, replace only: make the preset the default
} // namespace QRBPresetDialogKey

enum QRBPresetDialogKind : int
{
    createDialog = 0,
    updateDialog = 1,
    editDialog = 2,
    deleteDialog = 3,
    replaceDialog = 4,
    fileNoticeDialog = 5,
};

// A request {dismiss button shown, key 0 = kind}; callers add the uuid for an existing preset.
QRBModalViewer::ModalSettings makePresetDialogRequest(int kind);

// The frame of the preset dialogs: a form of fields (title, labelled text fields, the Make Default
// check box, a message line, the confirm and Cancel buttons), Return to confirm, Tab through the
// focus list wrapping at both ends. A dialog works on the snapshot it was made with (the plain
// parameter values and the settings URL of the moment it opened) and changes preset data only
// through the store.
//
// What the host (the editor) provides: it makes a dialog with create from a request, giving the
// snapshot, shows it on its modal layer with the request's settings, and connects
//   finished(count)        -> go back count steps in its modal history,
//   modalRequested(request) -> open that dialog as a new step.
// Escape is left to the modal layer. Message thread.
class QRBPresetModal : public QRBGenericForm, public QRBSignals::Trackable
{
public:
    using Values = QRBPresetController::PlainValues;

    // The dialog of the request's kind; empty for a request without a kind, an unknown kind, or one
    // without the keys its dialog needs.
    static std::shared_ptr<QRBPresetModal> create(std::shared_ptr<QRBPresetController> store, const Values& values,
                                                  const juce::String& url,
                                                  const QRBModalViewer::ModalSettings& request);

    ~QRBPresetModal() override;

    virtual void confirm() = 0;
    virtual void cancel();

    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    const std::vector<std::shared_ptr<juce::Component>>& getFocusList() const { return focusList; }
    const QRBTextBlock* getMessageBlock() const { return messageBlock.get(); }
    const juce::String& getMessage() const { return message; }
    const juce::String& getTitle() const { return title; }
    const QRBModalViewer::ModalSettings& getRequest() const { return request; }
    const Values& getValues() const { return values; }
    const juce::String& getUrl() const { return url; }
    QRBTextButtonRow* getButtonRow() const { return buttonRow.get(); }

    QRBSignals::Signal<void(unsigned count)> finished;
    QRBSignals::Signal<void(QRBModalViewer::ModalSettings)> modalRequested;

protected:
    QRBPresetModal(std::shared_ptr<QRBPresetController> store, const Values& values, const juce::String& url,
                   const QRBModalViewer::ModalSettings& request);

    void addTitle(const juce::String& text);
    std::shared_ptr<QRBTextEditorWithLabel> makeTextField(const juce::String& label, bool optional);
    std::shared_ptr<QRBTextEditorWithLabel> makeNameField(const juce::String& text, const juce::String& placeholder);
    std::shared_ptr<QRBTextEditorWithLabel> makeNotesField(const juce::String& text);
    std::shared_ptr<QRBComponentWithLabel<QRBTextButton>> makeToggle(const juce::String& label);
    void addMessageBlock();
    void setMessage(const juce::String& text);
    void addButtonRow(const juce::String& confirmLabel);
    // The read-only URL field holding the snapshot's URL and the floating help link beside it.
    std::shared_ptr<QRBTextEditorWithLabel> addUrlField();
    void addHelpLink(int rowWidth);
    // The name of the preset under the uuid key; "None" when no preset has it.
    juce::String presetName() const;
    std::optional<juce::String> requestString(int32_t key) const;

    std::shared_ptr<QRBPresetController> store;
    const Values values;
    const juce::String url;
    std::vector<std::shared_ptr<juce::Component>> fields;
    std::vector<std::shared_ptr<juce::Component>> focusList;
    std::shared_ptr<QRBTextBlock> messageBlock;
    std::shared_ptr<QRBTextButtonRow> buttonRow;
    const QRBModalViewer::ModalSettings request;
    juce::String message;
    juce::String title;
};
