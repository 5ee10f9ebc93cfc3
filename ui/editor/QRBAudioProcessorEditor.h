#pragma once

#include "core/diagnostics/QRBDiagnosticsReport.h"
#include "core/prefs/QRBUserPrefs.h"
#include "core/processor/QRBAudioSettings.h"
#include "core/signals/QRBSignals.h"
#include "product/tables/LRK0047Layout.h"
#include "ui/controls/QRBFocusRing.h"
#include "ui/controls/QRBTooltipWindow.h"
#include "ui/render/QRBRenderSnapshot.h"
#include "ui/render/QRBSkiaComponent.h"
#include "ui/render/QRBWindowVisibility.h"
#include "ui/render/gl/QRBFramePresenter.h"
#include "ui/render/gl/QRBFrameQuads.h"
#include "ui/widgets/QRBModalViewer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QRBAudioProcessor;
class QRBBannerToolbar;
class QRBControlFactory;
class QRBCPUUsage;
class QRBComponent;
class QRBControl;
class QRBFocusRingParent;
class QRBHUDControl;
class QRBLayoutComponent;
class QRBLookAndFeel;
class QRBMainToolbar;
class QRBMenuEditor;
class QRBMetaComponent;
class QRBMidiLearnOverlay;
class QRBDiagnosticsActions;
class QRBPresetView;
class QRBPresetController;
class QRBSketchPublic;
class QRBTaskActions;
class QRBTaskButtons;
class QRBTextButton;
class QRBToolbar;
class QuadCompositor;
class QRBComponentPainting;
struct QRBSketchRenderContext;

// Holds whether one of the editor's popup menus is open; the controls' popup signal sets it.
class QRBPopupMenuHandler
{
public:
    void setPopupMenuOpen(bool open) noexcept { popupMenuOpen.store(open ? 1 : 0, std::memory_order_relaxed); }
    bool isPopupMenuOpen() const noexcept { return popupMenuOpen.load(std::memory_order_relaxed) != 0; }

private:
    std::atomic<uint8_t> popupMenuOpen{0};
};

// What the editor asks of the outside world on its render thread. Tests put their own function in
// before an editor opens; empty members take the real thing.
struct QRBEditorSeams
{
    // The driver's GL_VERSION text (default: glGetString of the current context).
    std::function<std::string()> glVersionText;
    // The host's language code ("de", "ja-JP"; default: the system's display language).
    std::function<std::string()> hostLanguageCode;
    // The read-out strip's definition (default: the product's, which is empty).
    std::function<LRK0047Params::HUDDefinition()> hudDefinition;

    static QRBEditorSeams& current();
};

// The plug-in's window: builds and owns the whole interface (containers, backgrounds, one control
// per parameter, toolbars, task buttons, modal layer, focus ring, tooltip window, the visualisation
// host and the OpenGL context that composites all of it), keeps the controls in step with the
// parameters on a 16 ms timer and hands one render snapshot per tick to the render thread.
//
// The layout is a canvas of 902 x 340 units (562 wide with the advanced pane closed), scaled as a
// whole by the host's display scale times the UI scale. When OpenGL is unusable the context is
// detached and the window paints the backgrounds and every component's painter through juce's own
// painting instead.
//
// Threads: everything on the message thread, except renderOpenGL and the two context callbacks
// (render thread), which reach the editor only through the atomics below, the snapshot exchange
// and the processor's render queue. No exception leaves a juce callback of the editor.
class QRBAudioProcessorEditor : public juce::AudioProcessorEditor,
                                public QRBPopupMenuHandler,
                                public QRBSignals::Trackable,
                                public juce::Timer,
                                public juce::OpenGLRenderer,
                                public juce::ComponentBoundsConstrainer,
                                public juce::DarkModeSettingListener,
                                public juce::FileDragAndDropTarget,
                                public juce::FocusChangeListener
{
public:
    // What the modal layer shows.
    enum QRBModalState : int32_t
    {
        modalNone = 0,
        modalPresetBrowser = 1,
        modalPresetDialog = 2
    };
    using ModalEntry = std::pair<int32_t, QRBModalViewer::ModalSettings>;

    enum GPUState : int32_t
    {
        gpuUntested = 0,
        gpuUnusable = 1,
        gpuRendering = 2
    };

    static constexpr int canvasWidthClosed = 562;
    static constexpr int canvasWidthOpen = 902;
    static constexpr int canvasHeight = 340;
    static constexpr int aaxMinimumWidth = 453;
    static constexpr int minimumWidth = 100;
    static constexpr int frameIntervalMs = 1000 / 60;
    // The float just below 0.8: the smallest scale a user resize gives.
    static constexpr float smallestResizeScale = 0.79999995f;
    // The largest window the preferences accept; a larger frame buffer is not usable.
    static constexpr float largestScale = static_cast<float>(QRBUserPrefs::maxScalePercent) / 100.0f;
    // A user resize stores the scale this long after its last step (or at its end).
    static constexpr int scaleWriteDelayMs = 400;
    static constexpr uint32_t clearColour = 0xff333333;
    // A frame is asked for only when the last one started at least this long ago.
    static constexpr int64_t minimumFrameSpacingNs = 4'000'000;
    // Frames go on this many ticks after the picture last changed (167 ms).
    static constexpr int changeHoldTicks = 10;
    // While the processor feeds the visualisation and nothing moves, a frame every this many ticks
    // (100 ms) looks whether its meters move.
    static constexpr int lookTicks = 6;

    // Message thread; only the processor's createEditor builds one.
    explicit QRBAudioProcessorEditor(QRBAudioProcessor& processor);
    ~QRBAudioProcessorEditor() override;

    // Window size for a UI scale: the canvas (902 or 562 by 340) times hostScale x scale, floored;
    // the width at least 453 under AAX and 100 otherwise, the UI scale held to 0..largestScale.
    static juce::Rectangle<int> computeEditorSize(float scale, bool paneOpen, float hostScale, bool aax);
    juce::Rectangle<int> computeEditorSize(float scale, bool paneOpen) const;

    // Sizes the window for a UI scale; the effective scale follows the rounded width.
    void applyScale(float scale);
    // The zoom and menu entry point: stores the rounded percent (held to the preferences' range) and
    // sizes the window.
    void setUIScalePercent(float percent);
    void setAdvancedPaneOpen(bool open, bool forced);

    // Message thread; called by the processor's timer queue and once at construction.
    void setHostTempo(double tempoBpm);
    void storeAudioSettings(const QRBAudioSettings& settings);

    // juce::Component
    void resized() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void setScaleFactor(float newScale) override;
    // Escape leaves the preset browser (keys the browser does not use come here).
    bool keyPressed(const juce::KeyPress& key) override;
    // No hit while one of the editor's popup menus is open.
    bool hitTest(int x, int y) override;
    // The parameter of a parameter control, for the host's own context actions; -1 while Alt alone
    // is held.
    int getControlParameterIndex(juce::Component& component) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    // The focused control's focus-ring id goes to the visualisation host and becomes the MIDI-learn
    // target.
    void globalFocusChanged(juce::Component* focusedComponent) override;

    // juce::FileDragAndDropTarget: one file at a time, to the visualisation host's sketch.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // Modal states: 0 none, 1 the preset browser, 2 a preset dialog for the settings' request. A
    // recorded switch pushes the state it leaves onto the history; a request equal to what is shown
    // does nothing, and a dialog request that makes no dialog changes nothing.
    void setModalState(int32_t state, bool record, const QRBModalViewer::ModalSettings& settings);
    void requestModalState(int32_t state, const QRBModalViewer::ModalSettings& settings);
    // One step back in the history (to state 0 once it is empty); count steps.
    void restorePreviousModalState();
    void restoreModalStates(unsigned count);
    int32_t getModalState() const noexcept { return modalState.load(std::memory_order_acquire); }
    const QRBModalViewer::ModalSettings& getModalSettings() const noexcept { return modalSettings; }
    const std::deque<ModalEntry>& getModalHistory() const noexcept { return modalHistory; }
    QRBPresetView& getPresetView() noexcept { return *presetView; }
    QRBModalViewer& getModalViewer() noexcept { return *modalViewer; }
    // Loads the last recorded preset; nothing when it is no longer in the list.
    void backToLastRecordedPreset();

    // The settings menu at a point of the content component, for the control under it.
    void showSettingsMenu(juce::Point<int> position, QRBComponent* component);
    // The editor as its menus see it.
    QRBMenuEditor& getMenuEditor() noexcept;
    // The clipboard the menus and task buttons use (default: the system's); tests replace it.
    void setClipboard(std::function<juce::String()> read, std::function<void(const juce::String&)> write);

    // Stores the DarkMode preference (0 off, 1 on, 2 follow the system) and re-themes the window.
    void applyColourTheme(int32_t darkModeValue);
    // Passes the Language preference on: backgrounds, visualisation and controls in the new language.
    void applyLanguage();

    void toggleMidiLearn();
    bool isMidiLearnActive() const noexcept { return midiLearnActive; }
    QRBMidiLearnOverlay* getMidiLearnOverlay() const noexcept { return midiLearnOverlay.get(); }

    // juce::ComponentBoundsConstrainer: the user's resize sets the UI scale.
    void resizeStart() override;
    void resizeEnd() override;
    void applyBoundsToComponent(juce::Component& component, juce::Rectangle<int> bounds) override;

    // juce::Timer: one frame of the message thread.
    void timerCallback() override;

    // juce::OpenGLRenderer, render thread.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    void darkModeSettingChanged() override;

    // The language the interface shows (the Language preference, or the host's for None; English
    // for a language the product does not offer), and
    // the theme (1 dark, 0 light; the DarkMode preference with Auto following the system).
    int32_t effectiveLanguage() const;
    int32_t effectiveDarkMode() const;

    // Render thread, after each composited frame with the frame still bound, before the buffer
    // swap: for tests and measurements (read back pixels, time a frame). Set from any thread.
    void setFrameObserver(std::function<void(int width, int height)> observer);

    // Any thread: the next frame is drawn whole, not only where it may have changed, and is asked
    // for now.
    void redrawWholeFrame();

    // For tests and the diagnostics.
    int32_t getGPUState() const noexcept { return gpuState.load(std::memory_order_acquire); }
    float getUIScale() const noexcept { return uiScale.load(std::memory_order_acquire); }
    float getHostScale() const noexcept { return hostScale.load(std::memory_order_acquire); }
    bool isAdvancedPaneOpen() const noexcept { return advancedPaneOpen; }
    QRBUserPrefs& getPrefs() noexcept { return prefs; }
    QRBControlFactory& getControlFactory() noexcept { return *factory; }
    QRBSketchPublic& getSketchHost() noexcept { return *sketchHost; }
    QRBHUDControl& getHudControl() noexcept { return *hudControl; }
    juce::OpenGLContext& getOpenGLContext() noexcept { return openGLContext; }
    QRBMetaComponent& getContentComponent() noexcept { return *contentComponent; }
    const QRBAudioSettings& getAudioSettings() const noexcept { return audioSettings; }
    bool hasAudioSettings() const noexcept { return audioSettingsReceived; }
    double getHostTempo() const noexcept { return hostTempo; }
    // Frames the render thread has composited.
    uint64_t getFramesRendered() const noexcept { return framesRendered.load(std::memory_order_acquire); }
    // Steady-clock time (ns) at which the last frame's rendering started.
    int64_t getLastRenderStartNs() const noexcept { return lastRenderStartNs.load(std::memory_order_acquire); }
    // Exceptions caught at the editor's callback entry points.
    int getCaughtExceptionCount() const noexcept { return caughtExceptions.load(std::memory_order_relaxed); }
    // The editor's own animated layer (fade 500 ms, floor level 0.001), advanced once per tick.
    QRBSkiaComponent::PainterBase::Layer& getRepaintLayer() noexcept { return repaintLayer; }
    // Whether the UIScale preference still has a write pending from a user resize.
    bool hasPendingScaleWrite() const noexcept { return scaleWrite.isTimerRunning(); }

private:
    class MenuHost;
    class FocusTraverser;

    // Stores the UIScale preference a while after the user's last resize step, so a drag writes the
    // registry once, not at every mouse move.
    class DeferredScaleWrite : public juce::Timer
    {
    public:
        explicit DeferredScaleWrite(QRBUserPrefs& prefsToWrite) : prefs(prefsToWrite) {}
        // Writes the preference's current value when the delay has passed.
        void schedule();
        void cancel();
        void flush();
        void timerCallback() override { flush(); }

    private:
        QRBUserPrefs& prefs;
        bool pending = false;
    };

    void buildChildren();
    void buildModalChildren();
    void showModal(std::shared_ptr<juce::Component> component, float alpha,
                   const QRBModalViewer::ModalSettings& settings);
    void hideModal();
    void setPresetBrowserMode(bool on, bool mainOnly);
    void copyLinkedValues(QRBControl& source, bool ctrl, bool shift);
    QRBTextButton* findTaskButton(int taskButtonId) const;
    void showTaskButtonMenu(int taskButtonId, juce::Point<int> anchor);
    void applyTheme();
    void sizeWindowKeepingScale(int base);
    // The MIDI-learn overlay covers the content component, whatever its width.
    void placeMidiLearnOverlay();
    void placeContent();
    void runTick();
    void renderFrame();
    void pollParameters();
    void paintBackgrounds(juce::Image& image, float scale);
    // Render thread: draws the frame's quads into the scene where the damage says.
    void drawScene(const QRBRenderTarget& target, QRBSketchRenderContext& sketchContext);
    void paintWithoutGPU(juce::Graphics& g);
    bool takeSoftwareRedraw();
    bool wantsFrame(bool componentsChanged);
    void requestFrame();
    void releaseGPUObjects();
    bool passesGPUCheck();
    bool isAAX() const;
    // The GPU check's advice against acceleration on this adapter turns a stored "Enabled" into
    // "Reduced"; true when it did.
    bool applyGPUAdvice();
    QRBDiagnosticsSources diagnosticsSources() const;
    void updateZoomButtons();
    template <typename Action>
    void guarded(Action&& action) noexcept;

    QRBAudioProcessor& processor;
    bool osDarkMode = false;
    QRBUserPrefs prefs;
    int32_t gpuAcceleration = 1;
    bool gpuAdviceApplied = false; // the adapter's check was known when applyGPUAdvice last ran
    std::shared_ptr<QRBLookAndFeel> lookAndFeel;

    double hostTempo = 0.0, previousHostTempo = 0.0;
    bool hostTempoChanged = true, hostTempoFirst = true, hostTempoRose = false, hostTempoFell = false;

    std::shared_ptr<QRBCPUUsage> cpuUsage;
    juce::OpenGLContext openGLContext;
    juce::Image backgroundImage; // render thread

    std::shared_ptr<QRBSketchPublic> sketchHost;
    std::shared_ptr<QRBMetaComponent> advancedPane, contentComponent, mainArea, sideColumn;
    std::unique_ptr<QRBLayoutComponent> mainBackground, advancedBackground;
    std::shared_ptr<QRBHUDControl> hudControl;
    std::shared_ptr<QRBTaskButtons> taskButtons;
    std::shared_ptr<QRBMainToolbar> mainToolbar;
    std::shared_ptr<QRBBannerToolbar> bannerToolbarLeft, bannerToolbarRight;
    std::vector<std::shared_ptr<QRBToolbar>> bannerToolbars;
    std::shared_ptr<QRBModalViewer> modalViewer;
    QRBTooltipWindow tooltipWindow;
    std::unique_ptr<QRBControlFactory> factory;
    std::unique_ptr<QRBTaskActions> taskActions;
    std::shared_ptr<QRBPresetController> presetController;

    bool advancedPaneOpen = false;
    int editorWidth = 0, editorHeight = 0;
    QRBSkiaComponent::PainterBase::Layer repaintLayer;

    std::atomic<int32_t> gpuState{gpuUntested};
    std::atomic<bool> backgroundDirty{true};
    int backgroundWidth = 0, backgroundHeight = 0; // render thread
    float backgroundScale = 0.0f;                  // render thread
    std::atomic<float> uiScale{1.0f};
    std::atomic<float> hostScale{1.0f};
    QRBAudioSettings audioSettings;
    bool audioSettingsReceived = false;
    std::atomic<bool> resizing{false};
    std::unique_ptr<QuadCompositor> compositor;     // render thread
    std::unique_ptr<QRBComponentPainting> painting; // render thread: the threads that paint components
    // Render thread: where the frame is drawn, the quads it was last drawn from, this frame's quads
    // and the parts of the picture they change.
    QRBFramePresenter presenter;
    std::vector<QRBFrameQuad> shownQuads, frameQuads;
    QRBFrameDamage damage;
    uint64_t backgroundVersion = 0;
    int32_t frameVertexArray = 0;
    // The last frame changed the picture, or left work for the next one (set by the render thread).
    std::atomic<bool> lastFrameChanged{true};
    std::atomic<bool> wholeFrameRequested{false};

    std::shared_ptr<QRBFocusRingParent> focusRingParent;
    QRBRenderSnapshotExchange<QRBFocusRing::Data> renderSnapshots;
    std::atomic<int64_t> lastRenderStartNs{0};
    std::atomic<uint64_t> framesRendered{0};
    bool midiLearnActive = false;
    std::shared_ptr<QRBMidiLearnOverlay> midiLearnOverlay;
    std::atomic<int32_t> modalState{modalNone};
    QRBModalViewer::ModalSettings modalSettings;
    std::deque<ModalEntry> modalHistory;
    std::shared_ptr<QRBPresetView> presetView;
    std::unique_ptr<QRBDiagnosticsActions> diagnosticsActions;
    std::unique_ptr<MenuHost> menuHost;
    bool contextDetached = false;
    juce::Component* lastFocused = nullptr; // compared only, never dereferenced
    std::atomic<bool> modalLayerShown{false};
    std::vector<QRBSkiaComponent::RenderRecord> softwareRecords; // message thread
    int ticksSinceFrameRequest = 0;
    int ticksSinceChange = 0;
    uint64_t lastLayoutFingerprint = 0;
    QRBFocusRing::Data lastRing;
    QRBWindowVisibility windowVisibility;
    juce::Point<float> lastPointer; // screen position, for pointer movement over the window
    std::atomic<int> caughtExceptions{0};

    std::mutex frameObserverLock;
    std::function<void(int, int)> frameObserver;

    DeferredScaleWrite scaleWrite{prefs};
};

template <typename Action>
void QRBAudioProcessorEditor::guarded(Action&& action) noexcept
{
    try
    {
        action();
    }
    catch (const std::exception& e)
    {
        caughtExceptions.fetch_add(1, std::memory_order_relaxed);
        DBG("editor callback: " << e.what());
        juce::ignoreUnused(e);
    }
    catch (...)
    {
        caughtExceptions.fetch_add(1, std::memory_order_relaxed);
    }
}
