#pragma once

#include "core/parametermanager/QRBParameterChangeSet.h"
#include "core/signals/QRBSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QRBAudioProcessor;
class QRBPresetController;
class QRBUndoManager;

// Turns what users do into undo steps: each host gesture opens or joins one change action
// holding the values before and after it, and finished actions go to the undo manager. An
// unnamed action joins the last step when that step is less than 0.5 s old. Also carries out
// named changes (preset loads, pastes) as whole-state steps, keeps the A/B states and pushes
// linked parameters along while their partner moves.
//
// Gestures, named changes and A/B run on the message thread; audioProcessorParameterChanged may
// arrive on any thread and takes no lock.
class QRBParameterManager : public juce::AudioProcessorListener, public QRBSignals::Trackable
{
public:
    // Wall-clock milliseconds, as the undo steps are stamped.
    using Clock = std::function<std::int64_t()>;

    QRBParameterManager(QRBAudioProcessor& processor, QRBUndoManager& undoManager);
    ~QRBParameterManager() override;

    QRBParameterManager(const QRBParameterManager&) = delete;
    QRBParameterManager& operator=(const QRBParameterManager&) = delete;

    // Set by the processor once the preset store exists.
    void setPresetController(std::weak_ptr<QRBPresetController> controller)
    {
        presetController = std::move(controller);
    }
    // Tests replace the wall clock.
    void setClock(Clock clock) { now = std::move(clock); }

    // juce::AudioProcessorListener
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float normalised) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;

    // A named change always starts a new step; whatever action was open is discarded.
    void beginChangeAction(juce::String name);
    // Pushed even when nothing changed.
    void endChangeAction(juce::String name);

    // Switches between the A and B states (copy: both become the current state). Returns the
    // active slot, 0 for A and 1 for B.
    int toggleAB(juce::String presetUuid, bool copy);
    int getActiveSlot() const noexcept { return activeSlot; }
    bool hasOpenAction() const noexcept { return currentAction != nullptr; }

    // Every parameter change (index, normalised value).
    QRBSignals::Signal<void(int, float)> parameterChanged;

    // The parameters a gesture on i moves along (partners, or an exclusive group).
    static std::vector<int> linkedParameters(int i);
    static float limitLinkedValue(int a, float x, float y);

private:
    struct StateSnapshot
    {
        explicit StateSnapshot(QRBParameterChangeSet capturedState) : state(std::move(capturedState)) {}
        QRBParameterChangeSet state;
    };

    std::shared_ptr<StateSnapshot> snapshot(const juce::String& name);
    void pushCurrentAction();
    void setLinkedGesture(int index, bool open);
    void clearLinkedGestures();

    QRBAudioProcessor& processor;
    QRBUndoManager& undoManager;
    std::unique_ptr<QRBChangeAction> currentAction;
    std::map<std::string, std::shared_ptr<StateSnapshot>> snapshots;
    // The parameters with an open gesture that moves linked partners, by index. Written on the
    // message thread, read by the change callback on whatever thread the host sets values from.
    std::array<std::atomic<bool>, 69> linkedGestures{};
    int openLinkedGestures = 0;
    // Lets the change callback skip the flags while no linked gesture is open.
    std::atomic<bool> anyLinkedGesture{false};
    std::weak_ptr<QRBPresetController> presetController;
    int activeSlot = 0;
    Clock now;
};
