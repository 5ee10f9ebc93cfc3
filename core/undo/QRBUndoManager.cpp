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

namespace
{
// An action that throws counts as one that failed.
template <typename Call>
bool succeeds(Call&& call)
{
    try
    {
        return call();
    }
    catch (...)
    {
        return false;
    }
}
} // namespace

bool QRBUndoManager::undo()
{
    if (history.empty() || position == 0)
        return false;

    // Held so the step outlives anything an action does to the history.
    auto step = history[position - 1];
    const auto& actions = step->actions;
    std::size_t undone = 0;
    while (undone < actions.size() && succeeds([&] { return actions[actions.size() - 1 - undone]->undo(); }))
        ++undone;

    const bool allDone = undone == actions.size();
    if (allDone)
        --position;
    else
        // A step is undone whole or not at all: what this walk undid is done again, in order.
        for (std::size_t k = actions.size() - undone; k < actions.size(); ++k)
            succeeds([&] { return actions[k]->perform(); });

    newSetFlag = true;
    sendUndoRedoState();
    return allDone;
}

bool QRBUndoManager::redo()
{
    if (history.empty() || position >= history.size())
        return false;

    auto step = history[position];
    const auto& actions = step->actions;
    std::size_t done = 0;
    while (done < actions.size() && succeeds([&] { return actions[done]->perform(); }))
        ++done;

    const bool allDone = done == actions.size();
    if (allDone)
        ++position;
    else
        // Redone whole or not at all: what this walk did is undone again, last first.
        while (done > 0)
        {
            --done;
            succeeds([&] { return actions[done]->undo(); });
        }

    newSetFlag = true;
    sendUndoRedoState();
    return allDone;
}
