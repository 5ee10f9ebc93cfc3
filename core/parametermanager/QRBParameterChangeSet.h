#pragma once

#include "core/undo/QRBUndoableAction.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class QRBAudioProcessor;
class QRBPresetController;

// One recorded state: parameter values in the order recorded, the preset it belongs to (the
// uuid as name; empty for gestures) and the preset store's modified flag at the time. Message
// thread.
class QRBParameterChangeSet
{
public:
    struct Entry
    {
        int index = 0;
        float value = 0.0f; // normalised
    };

    QRBParameterChangeSet(QRBAudioProcessor& processor, std::weak_ptr<QRBPresetController> presetController);

    // All 69 parameters in index order, the name, then the modified flag.
    void capture(const juce::String& setName);
    // The store's modified flag, or true when the store is gone.
    void updateModifiedFlag();
    // Sets and announces every value in order, then restores the preset selection (named sets)
    // or the modified flag (unnamed sets).
    void apply() const;

    // The current normalised value of parameter i, as the parameter memoises it.
    float currentValue(int i) const;
    void append(int i, float value) { entries.push_back({i, value}); }
    // Sets the value of i's entry, appending one when there is none.
    void setValue(int i, float value);
    bool contains(int i) const;
    const Entry* find(int i) const;

    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    const juce::String& getName() const noexcept { return name; }
    bool getModified() const noexcept { return modified; }

private:
    QRBAudioProcessor* processor;
    std::vector<Entry> entries;
    juce::String name;
    bool modified = true;
    std::weak_ptr<QRBPresetController> presetController;
};

// One undoable change: the state before and after it.
class QRBChangeAction : public QRBUndoableAction
{
public:
    QRBChangeAction(QRBAudioProcessor& processor, std::weak_ptr<QRBPresetController> presetController)
        : before(processor, presetController), after(processor, presetController)
    {}

    bool perform() override
    {
        after.apply();
        return true;
    }
    bool undo() override
    {
        before.apply();
        return true;
    }

    QRBParameterChangeSet before;
    QRBParameterChangeSet after;
};
