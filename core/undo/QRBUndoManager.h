#pragma once

#include "core/signals/QRBSignals.h"
#include "core/undo/QRBUndoableAction.h"

#include <cstdint>
#include <memory>
#include <vector>

// The plug-in's undo history: a list of steps and a position between done and undone steps.
// Message thread only.
class QRBUndoManager
{
public:
    QRBUndoManager();
    virtual ~QRBUndoManager();

    QRBUndoManager(const QRBUndoManager&) = delete;
    QRBUndoManager& operator=(const QRBUndoManager&) = delete;

    // Adds an action to the last step, or to a new step when the new-set flag is set or the
    // history is empty; drops the redo tail first. Always true.
    bool push(std::unique_ptr<QRBUndoableAction> action);

    // Undoes the step before the position (last action first) or redoes the one at it (first action
    // first). A step moves whole or not at all: when an action fails (or throws), the actions this
    // walk already changed are changed back and the position stays. True when the step moved.
    bool undo();
    bool redo();

    bool canUndo() const noexcept;
    bool canRedo() const noexcept;

    // Emits undoStateChanged with (can undo, can redo).
    void sendUndoRedoState();

    // (can undo, can redo)
    QRBSignals::Signal<void(bool, bool)> undoStateChanged;

    const std::vector<std::shared_ptr<QRBActionSet>>& getHistory() const noexcept { return history; }
    std::uint32_t getPosition() const noexcept { return position; }
    std::int64_t getTimeStampMs(std::size_t step) const { return history.at(step)->timeStampMs; }

    bool getNewSetFlag() const noexcept { return newSetFlag; }
    void setNewSetFlag(bool startNewStep) noexcept { newSetFlag = startNewStep; }

    // Wall-clock time as the steps record it (seconds x 1000 + milliseconds).
    static std::int64_t currentTimeMs();

private:
    std::vector<std::shared_ptr<QRBActionSet>> history;
    std::uint32_t position = 0; // number of done steps
    bool newSetFlag = true;
};
