#pragma once

#include "ui/render/QRBComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The container of the preset dialogs: an ordered list of fields stacked into a column that is
// centred horizontally and, with verticalGoldenPlacement, placed at 0.382 of the free height. The
// column lives in the children's transforms; their bounds are the caller's (a child's y is its
// top margin). A child whose juce property "floating" is true moves with the column at its current
// height but takes no room in it. Keyboard focus moves through the fields in list order. Message
// thread.
class QRBGenericForm : public QRBMetaComponent
{
public:
    class GenericFormFocusTraverser;

    // No fields, verticalGoldenPlacement set; the form takes no clicks, its children do.
    QRBGenericForm();
    ~QRBGenericForm() override;

    // Replaces every child by the fields, in order, visible (framework components become owned
    // children), then asks the whole tree to redraw.
    void setFields(std::vector<std::shared_ptr<juce::Component>> list);

    void resized() override;

    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    const std::vector<std::shared_ptr<juce::Component>>& getFields() const { return fields; }

    uint8_t verticalGoldenPlacement = 1;

private:
    std::vector<std::shared_ptr<juce::Component>> fields;
};

// Tab order through a copy of the form's fields, wrapping at both ends, skipping fields that do not
// want keyboard focus or are disabled; none when no field qualifies. No default component.
class QRBGenericForm::GenericFormFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    explicit GenericFormFocusTraverser(std::vector<std::shared_ptr<juce::Component>> fields);

    juce::Component* getDefaultComponent(juce::Component* parent) override;
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;

private:
    juce::Component* step(juce::Component* current, bool forward) const;

    std::vector<std::shared_ptr<juce::Component>> fields;
};

// The preset dialogs' Tab order (QRBPresetModal::PresetKeyboardFocusTraverser): the dialog's live
// focus list, which it does not own, in order and wrapping at both ends, with no focus test. The
// default is the first entry; next and previous of a component not in the list are the first and
// the last entry; with an empty list next and previous give the current component back.
class QRBPresetKeyboardFocusTraverser : public juce::KeyboardFocusTraverser
{
public:
    explicit QRBPresetKeyboardFocusTraverser(const std::vector<std::shared_ptr<juce::Component>>& focusOrder);

    juce::Component* getDefaultComponent(juce::Component* parent) override;
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents(juce::Component* parent) override;

private:
    const std::vector<std::shared_ptr<juce::Component>>& focusOrder;
};
