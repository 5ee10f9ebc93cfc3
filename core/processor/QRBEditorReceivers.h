#pragma once

#include "core/processor/QRBAudioSettings.h"

#include <memory>

class QRBAudioProcessorEditor;
class MeterMessaging;

// What the processor's editor queues deliver to the editor. The editor library installs its
// functions here when it loads; until then (and for any left empty) the delivered items do
// nothing. Read on the message and render threads, written once at load.
struct QRBEditorReceivers
{
    // Message thread (editor timer queue).
    void (*setHostTempo)(QRBAudioProcessorEditor&, double tempoBpm) = nullptr;
    void (*storeAudioSettings)(QRBAudioProcessorEditor&, const QRBAudioSettings&) = nullptr;
    // Render thread (editor render queue).
    void (*updateHostState)(QRBAudioProcessorEditor&, double ppqPosition, double tempoBpm) = nullptr;
    void (*playingStateChanged)(QRBAudioProcessorEditor&, bool playing) = nullptr;
    void (*setSketchAudioSettings)(QRBAudioProcessorEditor&, const QRBAudioSettings&,
                                   const std::weak_ptr<MeterMessaging>&) = nullptr;
    void (*resetVisualisations)(QRBAudioProcessorEditor&) = nullptr;
};

QRBEditorReceivers& editorReceivers();
