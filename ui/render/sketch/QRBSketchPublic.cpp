/*
 * Keeps a sketch object for an editor component, passes it settings and parameter values, draws it
 * and turns its mouse edits into parameter changes. Message-thread setters leave values in atomics
 * with a changed flag, and renderSketch picks up the flagged ones on the GL thread before it
 * draws. A frame calls renderSketch first, then either compositeSketch or collectSketchQuads, not
 * both, since each of the two steps the glide. setAudioSettings replaces or drops the sketch under
 * sketchMutex, which mouse, key, file-drop and focus-loss handling also take. When there is no
 * sketch, renderSketch builds one from default settings.
 */
#include "ui/render/sketch/QRBSketchPublic.h"

#include "core/parameters/QRBAudioParameter.h"
#include "dsp/meters/MeterMessaging.h"
#include "product/tables/LRK0047DSPParams.h"

#include "ui/render/gl/QRBFrameQuads.h"

#include <limits>
#include <stdexcept>

namespace
{
// The frame-list id of the direct pass's place holder (texture serials start at 1, far below).
constexpr uint64_t directPassSerial = ~uint64_t{0} - 1;

// The settings of the sketch built when the processor has reported none.
QRBAudioSettings defaultSettings()
{
    QRBAudioSettings s;
    s.engineBlockSize = s.baseBlockSize = 64;
    s.engineSampleRate = s.baseSampleRate = 44100.0;
    s.inputChannels = s.outputChannels = 2;
    s.latencySamples = 0;
    return s;
}

bool validSettings(const QRBAudioSettings& s)
{
    // A NaN sample rate fails the > comparison and is rejected along with zero and negative rates.
    // The base sizes and the latency are not looked at.
    return s.engineBlockSize != 0 && s.engineSampleRate > 0.0 && s.inputChannels != 0 && s.outputChannels != 0;
}

// Reads and clears the flag in one step, so a change raised just afterwards is kept for the next
// call. If a setter runs between this and the caller's load of the value, the newer value is
// applied now and once more in the next frame, which costs a repeat but loses nothing.
template <typename T>
bool takeChanged(std::atomic<T>& flag)
{
    return flag.exchange(0, std::memory_order_acq_rel) != 0;
}
} // namespace

QRBSketchPublic::QRBSketchPublic(juce::AudioProcessor& owner, bool gpuRendering)
    : processor(owner), gpuFlag(gpuRendering ? 1 : 0)
{
    const auto& all = processor.getParameters();
    // Bounded by both sizes, so a processor with fewer parameters leaves the remaining slots null,
    // as does a parameter of another class. Later uses of a slot have to test for null.
    for (int i = 0; i < static_cast<int>(parameters.size()) && i < all.size(); ++i)
        parameters[static_cast<size_t>(i)] = dynamic_cast<QRBAudioParameter*>(all[i]);
    for (uint32_t i = 0; i < snapshot.size(); ++i)
    {
        const QRBAudioParameter* p = parameters[i];
        const float v = p != nullptr ? p->getValue() : LRK0047Params::toNormalised(i, LRK0047Params::defaultValue(i));
        // Current and previous value start out equal, so the first snapshot shows no change. A
        // null parameter contributes its table default, converted to the normalised range.
        snapshot[i].store(QRBSketchValuePair::pack({v, v}), std::memory_order_relaxed);
    }

    // Stored without raising the changed flags: pushSettings hands all of these values to the
    // first sketch when it is built.
    language.value.store(12, std::memory_order_relaxed);
    meteringEnabled.value.store(1, std::memory_order_relaxed);
    focusedControl.value.store(-1, std::memory_order_relaxed);
    // One value edit for each of the 69 parameters, and a begin and an end for each (2 x 69 =
    // 138), so a mouse event within those counts does not allocate.
    valueEdits.reserve(69);
    gestureEdits.reserve(138);
    // An initial hidden ring, so that getFocusRing returns an object even before the first frame
    // has placed one.
    focusRing.store(std::make_shared<const QRBSketchFocusRing>(), std::memory_order_release);

    setWantsKeyboardFocus(true);
    setInterceptsMouseClicks(true, false);
    setMouseClickGrabsKeyboardFocus(true);
}

QRBSketchPublic::~QRBSketchPublic()
{
    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    // Members are destroyed in reverse order of declaration, so without this reset the sketch
    // would outlive the hub reference, the control list and the mutex.
    sketch.reset();
}

bool QRBSketchPublic::sameSettings(const QRBAudioSettings& a, const QRBAudioSettings& b)
{
    // Exact comparison, rates included. The base block size and base rate take no part, so a
    // change in those alone causes no rebuild.
    return a.engineBlockSize == b.engineBlockSize && a.engineSampleRate == b.engineSampleRate &&
           a.inputChannels == b.inputChannels && a.outputChannels == b.outputChannels &&
           a.latencySamples == b.latencySamples;
}

void QRBSketchPublic::setAudioSettings(const QRBAudioSettings& settings, const std::weak_ptr<MeterMessaging>& weakHub)
{
    // The lock holds the hub alive for the whole call. If it has already gone, the present sketch,
    // hub and settings stay as they are.
    const std::shared_ptr<MeterMessaging> hub = weakHub.lock();
    if (hub == nullptr)
        return;
    // The default sketch that replaced a dropped one was not built from the stored settings.
    if (hub == meterHub && sameSettings(settings, audioSettings) && builtFromSettings != 0)
        return;

    // Both hubs are cleared before buildSketch gives the new one to the sketch; clearing
    // afterwards would also remove any listeners registered during the build.
    if (meterHub != nullptr)
        meterHub->removeAllListeners();
    hub->removeAllListeners();
    meterHub = hub;

    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    if (!validSettings(settings))
    {
        // The stored settings are left alone here. Going from valid settings A to invalid ones and
        // back to A still rebuilds, because dropping the sketch clears builtFromSettings and so
        // defeats the early return above.
        dropSketch();
        return;
    }
    buildSketch(settings, hub);
    audioSettings = settings;
    builtFromSettings = 1;
}

void QRBSketchPublic::dropSketch()
{
    if (sketch == nullptr)
        return;
    // GPU resources have to go while the object still exists to release them, and on the GL
    // thread.
    sketch->releaseGPUResources();
    sketch.reset();
    builtFromSettings = 0;
}

void QRBSketchPublic::buildSketch(const QRBAudioSettings& settings, const std::shared_ptr<MeterMessaging>& hub)
{
    if (sketch != nullptr)
        sketch->releaseGPUResources();
    // The old sketch stays in place, with its GPU resources released, until the new one is
    // complete. If making the new one throws, the pointer still refers to the old object.
    auto built = makeSketch(settings, hub);
    sketch = std::move(built);
    afterBuild();
}

std::unique_ptr<LRK0047QRBSketch> QRBSketchPublic::makeSketch(const QRBAudioSettings& settings,
                                                              const std::shared_ptr<MeterMessaging>& hub)
{
    const QRBSketchAbstract::Layout layout{902, 340, gpuFlag};
    // A factory takes precedence over the built-in sketch and may return null, which is why
    // afterBuild and renderSketch test the result.
    if (sketchFactory)
        return sketchFactory(layout, settings, hub);
    return std::make_unique<LRK0047QRBSketch>(layout, settings, hub);
}

void QRBSketchPublic::afterBuild()
{
    if (sketch == nullptr)
        return;
    sketch->setSketchControls(controlList);
    // Tells the next render call that the sketch is new; renderSketch clears it once that call has
    // returned.
    sketchRebuilt = 1;
    pushSettings();
}

// Sends every setting whether or not it changed, because a new sketch has received none of them.
// As the flags stay raised, a change still pending is sent again by the next renderSketch that
// finds a sketch.
void QRBSketchPublic::pushSettings()
{
    if (sketch == nullptr)
        return;
    sketch->setAdvancedPaneOpen(advancedPaneOpen.value.load(std::memory_order_acquire) != 0);
    sketch->setMeteringEnabled(meteringEnabled.value.load(std::memory_order_acquire) != 0);
    sketch->setHostState(hostState.current);
    sketch->broadcastDarkMode(darkMode.value.load(std::memory_order_acquire));
    sketch->broadcastLanguage(language.value.load(std::memory_order_acquire));
    sketch->setFocusedControl(focusedControl.value.load(std::memory_order_acquire));
    sketch->setMidiLearnActive(midiLearnActive.value.load(std::memory_order_acquire) != 0);
}

void QRBSketchPublic::deliverMeterData()
{
    if (meterHub == nullptr)
        return;
    try
    {
        meterHub->deliverPending();
    }
    catch (...)
    {
        // A failing listener loses the rest of this frame's items; the hub stays usable.
    }
}

void QRBSketchPublic::renderSketch(QRBSketchRenderContext& context)
{
    if (sketch == nullptr)
    {
        // Message-thread handlers read the pointer under this mutex, so it is held until the
        // default sketch has its controls and settings too.
        const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
        sketch = makeSketch(defaultSettings(), nullptr);
        builtFromSettings = 0;
        if (sketch == nullptr)
            return;
        afterBuild();
    }
    else
    {
        // Flagged settings are sent in this branch only, since afterBuild has just pushed all of
        // them in the other one.
        if (takeChanged(advancedPaneOpen.changed))
            sketch->setAdvancedPaneOpen(advancedPaneOpen.value.load(std::memory_order_acquire) != 0);
        if (takeChanged(language.changed))
            sketch->broadcastLanguage(language.value.load(std::memory_order_acquire));
        if (takeChanged(darkMode.changed))
            sketch->broadcastDarkMode(darkMode.value.load(std::memory_order_acquire));
        if (takeChanged(meteringEnabled.changed))
            sketch->setMeteringEnabled(meteringEnabled.value.load(std::memory_order_acquire) != 0);
        if (takeChanged(focusedControl.changed))
            sketch->setFocusedControl(focusedControl.value.load(std::memory_order_acquire));
        if (takeChanged(midiLearnActive.changed))
            sketch->setMidiLearnActive(midiLearnActive.value.load(std::memory_order_acquire) != 0);
        if (hostState.changed != 0)
        {
            hostState.changed = 0;
            sketch->setHostState(hostState.current);
        }
    }

    // A parameter write that lands after the flag is taken raises it again, so the next frame
    // picks it up.
    sketch->updateParameters(takeChanged(snapshotChanged), snapshot);
    sketch->render(context, sketchRebuilt != 0);
    // Cleared after render returns: if render throws, the next frame is still told that the sketch
    // is new.
    sketchRebuilt = 0;
}

void QRBSketchPublic::compositeSketch(QRBSketchRenderContext& context)
{
    if (sketch == nullptr)
        return;
    // The two ranges split the layers around the direct pass: a layer numbered 0 is drawn beneath
    // it, one numbered 1 on top.
    sketch->compositeLayers(std::numeric_limits<int32_t>::min(), 0);
    sketch->drawDirect(context);
    sketch->compositeLayers(1, std::numeric_limits<int32_t>::max());
    sketch->advanceRedrawLayer();
    placeFocusRing();
}

void QRBSketchPublic::collectSketchQuads(std::vector<QRBFrameQuad>& quads)
{
    if (sketch == nullptr)
        return;
    sketch->renderDirtyLayers();
    sketch->collectLayerQuads(std::numeric_limits<int32_t>::min(), 0, quads);
    // This reference must not be used after the next collectLayerQuads call, which can grow the
    // vector and move its elements. The quads are appended; whatever the caller already had in the
    // list stays.
    QRBFrameQuad& direct = quads.emplace_back();
    direct.kind = QRBFrameQuad::Kind::direct;
    direct.serial = directPassSerial;
    sketch->collectLayerQuads(1, std::numeric_limits<int32_t>::max(), quads);
    sketch->advanceRedrawLayer();
    placeFocusRing();
}

void QRBSketchPublic::drawDirect(QRBSketchRenderContext& context)
{
    if (sketch != nullptr)
        sketch->drawDirect(context);
}

bool QRBSketchPublic::isMoving() const
{
    if (sketch == nullptr)
        return false;
    return sketch->hasDirtyLayers() || sketch->redrawLayer.running.load(std::memory_order_acquire) != 0;
}

// Callers have already checked that sketch is not null. Without focus it leaves the published ring
// alone, as focusLost has hidden it.
void QRBSketchPublic::placeFocusRing()
{
    if (hasFocus.load(std::memory_order_acquire) == 0)
        return;
    QRBSketchFocusRing ring;
    ring.visible = true;
    if (LRKSketch* element = sketch->getFocusedElement())
    {
        LRKSketchFocusRect rect;
        element->getFocusRect(rect);
        const QRBSpecRect& origin = element->rectangle();
        // The element reports its rectangle relative to its own origin. With an origin of (100,
        // 40) and a rectangle starting at (4, 6), the ring starts at (104, 46) with the size
        // unchanged.
        ring.rectangle = juce::Rectangle<float>(rect.rectangle.fLeft + origin.x, rect.rectangle.fTop + origin.y,
                                                rect.rectangle.width(), rect.rectangle.height());
        ring.cornerRadius = rect.cornerRadius;
        ring.colour = rect.colour;
    }
    publishFocusRing(ring);
}

// Called every frame while focused, so an unchanged ring keeps its object and allocates no new
// one. A changed ring replaces the pointer as a whole, and a reader holding the earlier pointer
// keeps a complete, constant ring.
void QRBSketchPublic::publishFocusRing(const QRBSketchFocusRing& ring)
{
    const auto current = focusRing.load(std::memory_order_acquire);
    if (current != nullptr && *current == ring)
        return;
    focusRing.store(std::make_shared<const QRBSketchFocusRing>(ring), std::memory_order_release);
}

void QRBSketchPublic::releaseGPUResources()
{
    if (sketch != nullptr)
        sketch->releaseGPUResources();
}

void QRBSketchPublic::removeAllMeterListeners()
{
    if (meterHub != nullptr)
        meterHub->removeAllListeners();
}

void QRBSketchPublic::forgetPixelScale()
{
    if (sketch != nullptr)
        sketch->forgetPixelScale();
}

void QRBSketchPublic::resetSketch()
{
    if (sketch != nullptr)
        sketch->reset();
    // Any setting the restart clears would otherwise stay cleared until its next change, as
    // renderSketch sends flagged settings only.
    pushSettings();
}

void QRBSketchPublic::playbackStarted()
{
    if (sketch != nullptr)
        sketch->restartSecondClock();
}

void QRBSketchPublic::setAdvancedPaneOpen(bool open)
{
    // Value first, flag second. In the other order the GL thread could take the flag, read the old
    // value and never be told about the new one. The other setters keep the same order, and inputs
    // is raised last for takeInputs.
    advancedPaneOpen.value.store(open ? 1 : 0, std::memory_order_release);
    advancedPaneOpen.changed.exchange(1, std::memory_order_acq_rel);
    inputs.store(1, std::memory_order_release);
}

void QRBSketchPublic::setLanguage(int32_t languageId)
{
    language.value.store(languageId, std::memory_order_release);
    language.changed.exchange(1, std::memory_order_acq_rel);
    inputs.store(1, std::memory_order_release);
}

void QRBSketchPublic::setDarkMode(int32_t mode)
{
    darkMode.value.store(mode, std::memory_order_release);
    darkMode.changed.exchange(1, std::memory_order_acq_rel);
    inputs.store(1, std::memory_order_release);
}

void QRBSketchPublic::setMeteringEnabled(bool enabled)
{
    meteringEnabled.value.store(enabled ? 1 : 0, std::memory_order_release);
    meteringEnabled.changed.exchange(1, std::memory_order_acq_rel);
    inputs.store(1, std::memory_order_release);
}

void QRBSketchPublic::setFocusedControl(int32_t focusRingId)
{
    focusedControl.value.store(focusRingId, std::memory_order_release);
    focusedControl.changed.exchange(1, std::memory_order_acq_rel);
    inputs.store(1, std::memory_order_release);
}

void QRBSketchPublic::setMidiLearnActive(bool active)
{
    midiLearnActive.value.store(active ? 1 : 0, std::memory_order_release);
    midiLearnActive.changed.exchange(1, std::memory_order_acq_rel);
    inputs.store(1, std::memory_order_release);
}

void QRBSketchPublic::updateParameterValue(int32_t index, float normalised, float previous)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= snapshot.size())
        throw std::out_of_range("QRBSketchPublic: parameter index is out of range");
    // Writing the same pair again raises neither flag, so a repeated value does not ask for a new
    // frame.
    if (writeSnapshotPair(snapshot[static_cast<size_t>(index)], {normalised, previous}))
    {
        snapshotChanged.exchange(1, std::memory_order_acq_rel);
        inputs.store(1, std::memory_order_release);
    }
}

void QRBSketchPublic::addSketchControl(std::shared_ptr<juce::Component> component)
{
    // Nothing here informs a sketch that already exists; afterBuild passes the list on at the next
    // build.
    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    controlList.push_back(std::move(component));
}

void QRBSketchPublic::setSketchFactory(SketchFactory factory)
{
    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    sketchFactory = std::move(factory);
}

bool QRBSketchPublic::isInterestedInFileDrag(const juce::StringArray& files)
{
    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    return sketch != nullptr && sketch->isInterestedInFileDrag(files);
}

void QRBSketchPublic::filesDropped(const juce::StringArray& files, int x, int y)
{
    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    if (sketch != nullptr)
        sketch->filesDropped(processor, files, x, y);
}

bool QRBSketchPublic::handleMouse(int32_t action, const LRKSketchMouseEvent& event)
{
    inputs.store(1, std::memory_order_release);
    // Held while parameter listeners run below. The mutex is recursive, so a listener that calls
    // back into a locking method on this thread does not deadlock, but a rebuild on the GL thread
    // waits until the listeners return.
    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    if (sketch == nullptr)
        return false;
    if (!sketch->handleMouse(action, event, valueEdits, gestureEdits))
    {
        // The vectors are reused from event to event, so edits left by an unused event would
        // otherwise be applied with the next one.
        valueEdits.clear();
        gestureEdits.clear();
        return false;
    }

    // Three passes keep each value change inside its gesture. If one event reports a begin, a
    // value and an end for parameter 3, they are applied in that order, however the gesture list
    // is sorted.
    for (const QRBSketchGestureEdit& g : gestureEdits)
        if (g.begin != 0)
            if (QRBAudioParameter* p = parameters.at(static_cast<size_t>(g.index)))
                p->beginGesture(QRBAudioParameter::sourceMouse);

    for (const QRBSketchValueEdit& edit : valueEdits)
    {
        QRBAudioParameter* p = parameters.at(static_cast<size_t>(edit.index));
        const auto index = static_cast<unsigned>(edit.index);
        // The limits apply to the plain value, so the edit is converted, constrained and converted
        // back. What the parameter receives can therefore differ from edit.value.
        float plain = LRK0047Params::constrain(index, LRK0047Params::fromNormalised(index, edit.value));
        // Negative zero compares equal to 0.0f, so this assignment replaces it with positive zero
        // and leaves other values alone.
        if (plain == 0.0f)
            plain = 0.0f; // no negative zero reaches the host
        const float normalised = LRK0047Params::toNormalised(index, plain);
        if (p != nullptr)
        {
            // The value goes in before the listeners are called, so that one reading the parameter
            // back in its callback does not get the old value.
            p->setValue(normalised);
            p->sendValueChangedMessageToListeners(normalised);
        }
    }
    valueEdits.clear();

    for (const QRBSketchGestureEdit& g : gestureEdits)
        if (g.begin == 0)
            if (QRBAudioParameter* p = parameters.at(static_cast<size_t>(g.index)))
                p->endGesture(QRBAudioParameter::sourceMouse);
    gestureEdits.clear();
    return true;
}

LRKSketchMouseEvent QRBSketchPublic::toSketchEvent(const juce::MouseEvent& e) const
{
    LRKSketchMouseEvent event;
    event.position = e.position;
    // Rounded to the nearest pixel, not truncated: (10.6, 4.3) becomes (11, 4).
    event.integerPosition = e.position.roundToInt();
    event.mouseDownPosition = e.mouseDownPosition;
    event.modifiers = e.mods;
    event.numberOfClicks = e.getNumberOfClicks();
    event.mouseWasDragged = e.mouseWasDraggedSinceMouseDown();
    return event;
}

void QRBSketchPublic::passToParent(const juce::MouseEvent& event,
                                   void (juce::Component::*handler)(const juce::MouseEvent&))
{
    // The event is converted to the parent's coordinates, and the member pointer still dispatches
    // virtually, so the parent's own override runs. Without a parent the event ends here.
    if (juce::Component* parent = getParentComponent())
        (parent->*handler)(event.getEventRelativeTo(parent));
}

void QRBSketchPublic::mouseEnter(const juce::MouseEvent& e)
{
    // By the time the parent gets an unused event, handleMouse has returned and released the
    // mutex. The other mouse handlers work the same way.
    if (!handleMouse(sketchMouseEnter, toSketchEvent(e)))
        passToParent(e, &juce::Component::mouseEnter);
}

void QRBSketchPublic::mouseExit(const juce::MouseEvent& e)
{
    if (!handleMouse(sketchMouseExit, toSketchEvent(e)))
        passToParent(e, &juce::Component::mouseExit);
}

void QRBSketchPublic::mouseDown(const juce::MouseEvent& e)
{
    if (!handleMouse(sketchMouseDown, toSketchEvent(e)))
        passToParent(e, &juce::Component::mouseDown);
}

void QRBSketchPublic::mouseUp(const juce::MouseEvent& e)
{
    if (!handleMouse(sketchMouseUp, toSketchEvent(e)))
        passToParent(e, &juce::Component::mouseUp);
}

void QRBSketchPublic::mouseMove(const juce::MouseEvent& e)
{
    if (!handleMouse(sketchMouseMove, toSketchEvent(e)))
        passToParent(e, &juce::Component::mouseMove);
}

void QRBSketchPublic::mouseDrag(const juce::MouseEvent& e)
{
    if (!handleMouse(sketchMouseDrag, toSketchEvent(e)))
        passToParent(e, &juce::Component::mouseDrag);
}

bool QRBSketchPublic::keyPressed(const juce::KeyPress& key)
{
    inputs.store(1, std::memory_order_release);
    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    // Returning false, also when there is no sketch, lets JUCE offer the key to the parent
    // components.
    return sketch != nullptr && sketch->keyPressed(key, this);
}

bool QRBSketchPublic::keyStateChanged(bool isKeyDown)
{
    inputs.store(1, std::memory_order_release);
    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    return sketch != nullptr && sketch->keyStateChanged(isKeyDown, this);
}

void QRBSketchPublic::focusGained(FocusChangeType)
{
    // No ring is published here; placeFocusRing sees the flag in the next composited or collected
    // frame.
    hasFocus.exchange(1, std::memory_order_acq_rel);
    inputs.store(1, std::memory_order_release);
}

void QRBSketchPublic::focusLost(FocusChangeType)
{
    // Cleared before the hidden ring is published; in the other order, a frame in between would
    // still see the focus and show the ring again.
    hasFocus.exchange(0, std::memory_order_acq_rel);
    inputs.store(1, std::memory_order_release);
    publishFocusRing(QRBSketchFocusRing{});
    const std::lock_guard<std::recursive_mutex> lock(sketchMutex);
    if (sketch != nullptr)
        sketch->clearFocusedElement();
}
