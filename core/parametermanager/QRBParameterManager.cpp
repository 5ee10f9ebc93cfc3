/*
 * Groups parameter gestures into undoable before/after pairs, stores two switchable states and
 * moves linked parameters within their limits. A gesture begin records the old values, a gesture
 * end the new ones, and the action is finished once both sides hold equally many entries. In
 * between, per-parameter flags let the change callback move linked partners. Named changes drop an
 * open action, lower those flags and record the whole state on both sides.
 */
#include "core/parametermanager/QRBParameterManager.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/undo/QRBUndoManager.h"
#include "product/tables/LRK0047Params.h"

#include <algorithm>

namespace
{
constexpr int parameterCount = QRBAudioProcessor::parameterCount;
constexpr double mergeWindowSeconds = 0.5;

bool validIndex(int i) { return i >= 0 && i < parameterCount; }
} // namespace

QRBParameterManager::QRBParameterManager(QRBAudioProcessor& owner, QRBUndoManager& undo)
    : processor(owner), undoManager(undo), now(&QRBUndoManager::currentTimeMs)
{
    processor.addListener(this);
}

QRBParameterManager::~QRBParameterManager() { processor.removeListener(this); }

// The first kind of link found wins: a partner, then a paired parameter, then the group. A
// parameter without links gives an empty list.
std::vector<int> QRBParameterManager::linkedParameters(int i)
{
    const auto& record = LRK0047Params::parameterSpec(static_cast<unsigned>(i));
    std::vector<int> linked;
    if (record.partnerIndex >= 0)
        linked.push_back(record.partnerIndex);
    else if (record.pairedIndex >= 0)
        linked.push_back(record.pairedIndex);
    else
        linked.assign(record.groupIndices.begin(), record.groupIndices.end());
    std::erase_if(linked, [](int j) { return !validIndex(j); });
    return linked;
}

// Gives the plain value that the parameter at y must take once parameter a stands at x. With a
// factor of 2 and x = 3 the limit is 6: a partner at 10 comes down to 6 and one at 4 stays, while
// a paired parameter at 4 is raised to 6.
float QRBParameterManager::limitLinkedValue(int a, float x, float y)
{
    const auto& record = LRK0047Params::parameterSpec(static_cast<unsigned>(a));
    if (!record.groupIndices.empty())
        return x == 1.0f ? 0.0f : y; // one member switched on switches the others off
    const float k = record.partnerFactor;
    if (record.partnerIndex >= 0)
        return std::min(k * x, y);
    if (record.pairedIndex >= 0)
        return std::max(k * x, y);
    return 0.0f;
}

void QRBParameterManager::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i)
{
    if (!validIndex(i))
        return;
    if (currentAction == nullptr)
    {
        currentAction = std::make_unique<QRBChangeAction>(processor, presetController);
        currentAction->before.updateModifiedFlag();
    }
    auto& before = currentAction->before;
    // A second begin of the same parameter keeps the first value: a duplicate entry would keep
    // the action open for good and stop the recording.
    if (before.contains(i))
        return;
    // The linked values are recorded now, before the gesture can move them, so undo restores them
    // too.
    before.append(i, before.currentValue(i));
    const auto linked = linkedParameters(i);
    for (int j : linked)
        if (!before.contains(j))
            before.append(j, before.currentValue(j));
    if (!linked.empty())
        setLinkedGesture(i, true);
}

void QRBParameterManager::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i)
{
    if (!validIndex(i) || currentAction == nullptr || !currentAction->before.contains(i))
        return;
    auto& before = currentAction->before;
    auto& after = currentAction->after;
    after.setValue(i, after.currentValue(i));
    if (linkedGestures[static_cast<std::size_t>(i)].load(std::memory_order_acquire))
    {
        for (int j : linkedParameters(i))
            after.setValue(j, after.currentValue(j));
        setLinkedGesture(i, false);
    }

    // With unlinked parameters 5 and 9 held together, before has two entries; ending 5 gives after
    // one, and ending 9 completes the pair.
    if (after.getEntries().size() != before.getEntries().size())
        return; // other gestures of this action are still open

    // The same entries in the same order (a NaN is never equal) under the same name.
    const bool unchanged =
        before.getName() == after.getName() &&
        std::equal(before.getEntries().begin(), before.getEntries().end(), after.getEntries().begin(),
                   after.getEntries().end(),
                   [](const auto& a, const auto& b) { return a.index == b.index && a.value == b.value; });
    // A touch without effect leaves no step. Overlapping gestures that end in another order than
    // they began list their entries differently and so count as a change.
    if (unchanged)
    {
        currentAction.reset();
        return;
    }

    after.updateModifiedFlag();
    if (before.getName().isEmpty())
    {
        const auto position = undoManager.getPosition();
        // Without an earlier step the stamp is 0, which puts a wall-clock time far past the
        // window. After a step stamped 10000, an action ending at 10300 may join it (0.3 s), while
        // one at 10500 starts a new step (0.5 s).
        const std::int64_t stamp =
            undoManager.getHistory().empty() || position == 0 ? 0 : undoManager.getTimeStampMs(position - 1);
        if (static_cast<double>(now() - stamp) * 0.001 >= mergeWindowSeconds)
            undoManager.setNewSetFlag(true);
    }
    pushCurrentAction();
}

void QRBParameterManager::audioProcessorParameterChanged(juce::AudioProcessor*, int i, float v)
{
    if (!validIndex(i))
        return;
    parameterChanged.emit(i, v);
    if (!anyLinkedGesture.load(std::memory_order_acquire) ||
        !linkedGestures[static_cast<std::size_t>(i)].load(std::memory_order_acquire))
        return;

    const auto ui = static_cast<unsigned>(i);
    const float c = LRK0047Params::fromNormalised(ui, v);
    for (int j : linkedParameters(i))
    {
        const auto uj = static_cast<unsigned>(j);
        auto& partner = processor.getParameterByIndex(j);
        const float d = LRK0047Params::constrain(uj, partner.getPlainValue());
        // Both sides are snapped to values the parameter can hold, so a limit that falls between
        // two steps does not count as a change by itself.
        const float f = LRK0047Params::constrain(uj, limitLinkedValue(i, c, d));
        if (f != d)
        {
            const float normalised = LRK0047Params::toNormalised(uj, f);
            partner.setValue(normalised);
            // Announcing the value calls this function again for the partner, which moves nothing
            // further unless the partner has a linked gesture of its own.
            partner.sendValueChangedMessageToListeners(normalised);
        }
        else
        {
            // The moved parameter is pushed back by its partner's rule.
            const float h = LRK0047Params::constrain(ui, limitLinkedValue(j, d, c));
            if (h != c)
            {
                auto& moved = processor.getParameterByIndex(i);
                const float normalised = LRK0047Params::toNormalised(ui, h);
                moved.setValue(normalised);
                moved.sendValueChangedMessageToListeners(normalised);
            }
        }
    }
}

// The exchange tells whether the flag really flips, so opening the same parameter twice counts
// once and the counter matches the number of raised flags.
void QRBParameterManager::setLinkedGesture(int index, bool open)
{
    if (linkedGestures[static_cast<std::size_t>(index)].exchange(open, std::memory_order_acq_rel) != open)
        openLinkedGestures += open ? 1 : -1;
    anyLinkedGesture.store(openLinkedGestures > 0, std::memory_order_release);
}

void QRBParameterManager::clearLinkedGestures()
{
    for (auto& flag : linkedGestures)
        flag.store(false, std::memory_order_release);
    openLinkedGestures = 0;
    anyLinkedGesture.store(false, std::memory_order_release);
}

void QRBParameterManager::beginChangeAction(juce::String name)
{
    undoManager.setNewSetFlag(true);
    currentAction = std::make_unique<QRBChangeAction>(processor, presetController);
    // A raised flag would let the change callback move partners while the named change sets its
    // values.
    clearLinkedGestures();
    currentAction->before.capture(name);
}

void QRBParameterManager::endChangeAction(juce::String name)
{
    if (currentAction == nullptr)
        return;
    currentAction->after.capture(name);
    pushCurrentAction();
}

void QRBParameterManager::pushCurrentAction()
{
    // Taken first: applying values during the push may call back into the manager.
    auto action = std::move(currentAction);
    undoManager.push(std::move(action));
}

std::shared_ptr<QRBParameterManager::StateSnapshot> QRBParameterManager::snapshot(const juce::String& name)
{
    QRBParameterChangeSet state(processor, presetController);
    state.capture(name);
    return std::make_shared<StateSnapshot>(std::move(state));
}

// Without copy, the slot being left is saved before the other is applied, since applying
// overwrites the live values. If the other slot has no snapshot yet, the current values simply
// carry over. Neither path pushes an undo step.
int QRBParameterManager::toggleAB(juce::String presetUuid, bool copy)
{
    const int previous = activeSlot;
    activeSlot = 1 - previous;
    if (copy)
    {
        snapshots["A"] = snapshot(presetUuid);
        snapshots["B"] = snapshot(presetUuid);
        return activeSlot;
    }
    snapshots[previous == 0 ? "A" : "B"] = snapshot(presetUuid);
    const auto other = snapshots.find(previous == 0 ? "B" : "A");
    if (other != snapshots.end())
        other->second->state.apply();
    return activeSlot;
}
