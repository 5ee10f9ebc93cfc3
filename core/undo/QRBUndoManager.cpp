#include "core/undo/QRBUndoManager.h"

#include <chrono>

namespace
{
constexpr std::size_t reservedSteps = 1000; // room only; the history grows past it
}

QRBUndoManager::QRBUndoManager() { history.reserve(reservedSteps); }

QRBUndoManager::~QRBUndoManager()
{
    history.clear();
    position = 0;
    newSetFlag = true;
    sendUndoRedoState();
}

std::int64_t QRBUndoManager::currentTimeMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool QRBUndoManager::canUndo() const noexcept { return !history.empty() && position > 0; }

bool QRBUndoManager::canRedo() const noexcept { return !history.empty() && position < history.size(); }

void QRBUndoManager::sendUndoRedoState() { undoStateChanged.emit(canUndo(), canRedo()); }

bool QRBUndoManager::push(std::unique_ptr<QRBUndoableAction> action)
{
    std::shared_ptr<QRBUndoableAction> shared(std::move(action));

    if (!history.empty() && position < history.size())
        history.erase(history.begin() + position, history.end());

    if (history.empty() || newSetFlag)
    {
        auto set = std::make_shared<QRBActionSet>();
        set->timeStampMs = currentTimeMs();
        history.push_back(std::move(set));
    }

    newSetFlag = false;
    history.back()->actions.push_back(std::move(shared));
    position = static_cast<std::uint32_t>(history.size());
    sendUndoRedoState();
    return true;
}

void QRBUndoManager::undo()
{
    if (history.empty() || position == 0)
        return;

    // Held so the step outlives anything an action does to the history.
    auto step = history[position - 1];
    bool allDone = true;
    for (auto it = step->actions.rbegin(); it != step->actions.rend(); ++it)
    {
        if (!(*it)->undo())
        {
            allDone = false;
            break;
        }
    }

    if (allDone)
        --position;

    newSetFlag = true;
    sendUndoRedoState();
}

void QRBUndoManager::redo()
{
    if (history.empty() || position >= history.size())
        return;

    auto step = history[position];
    bool allDone = true;
    for (auto& action : step->actions)
    {
        if (!action->perform())
        {
            allDone = false;
            break;
        }
    }

    if (allDone)
        ++position;

    newSetFlag = true;
    sendUndoRedoState();
}
