#pragma once

#include "ui/editor/QRBPresetDialog.h"

// The preset dialogs, made by QRBPresetModal::create from the request's kind.

// Kind 0: a new user preset from the snapshot; a name that a listed preset already has asks for
// the replace dialog instead.
class QRBPresetSaveModal : public QRBPresetModal
{
public:
    QRBPresetSaveModal(std::shared_ptr<QRBPresetController> store, const Values& values, const juce::String& url,
                       const QRBModalViewer::ModalSettings& request);
    void confirm() override;

    std::shared_ptr<QRBTextEditorWithLabel> nameField;
    std::shared_ptr<QRBTextEditorWithLabel> notesField;
    std::shared_ptr<QRBTextEditorWithLabel> urlField;
    std::shared_ptr<QRBComponentWithLabel<QRBTextButton>> defaultToggle;
};

// Kind 1: the snapshot's values and URL into an existing user preset, name and notes kept.
class QRBPresetUpdateModal : public QRBPresetModal
{
public:
    QRBPresetUpdateModal(std::shared_ptr<QRBPresetController> store, const Values& values, const juce::String& url,
                         const QRBModalViewer::ModalSettings& request);
    void confirm() override;

    std::shared_ptr<QRBTextEditorWithLabel> urlField;
};

// Kind 2: a user preset's name, notes and default flag.
class QRBPresetEditModal : public QRBPresetModal
{
public:
    QRBPresetEditModal(std::shared_ptr<QRBPresetController> store, const Values& values, const juce::String& url,
                       const QRBModalViewer::ModalSettings& request);
    void confirm() override;

    std::shared_ptr<QRBTextEditorWithLabel> nameField;
    std::shared_ptr<QRBTextEditorWithLabel> notesField;
    std::shared_ptr<QRBComponentWithLabel<QRBTextButton>> defaultToggle;
};

// Kind 3: removes a user preset.
class QRBPresetDeleteModal : public QRBPresetModal
{
public:
    QRBPresetDeleteModal(std::shared_ptr<QRBPresetController> store, const Values& values, const juce::String& url,
                         const QRBModalViewer::ModalSettings& request);
    void confirm() override;
};

// Kind 4: stores the create dialog's preset under the uuid of the preset whose name it repeats;
// closes both dialogs.
class QRBPresetReplaceModal : public QRBPresetModal
{
public:
    QRBPresetReplaceModal(std::shared_ptr<QRBPresetController> store, const Values& values, const juce::String& url,
                          const QRBModalViewer::ModalSettings& request);
    void confirm() override;
};

// Kind 5: tells the user what the store found wrong with the user preset file (it could not be
// read, and where a damaged file was set aside); the preset view asks for it when it shows a new
// notice.
class QRBPresetNoticeModal : public QRBPresetModal
{
public:
    QRBPresetNoticeModal(std::shared_ptr<QRBPresetController> store, const Values& values, const juce::String& url,
                         const QRBModalViewer::ModalSettings& request);
    void confirm() override;

    std::shared_ptr<QRBTextBlock> notice;
};
