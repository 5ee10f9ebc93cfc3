/*
 * Builds the plug-in's editor window and takes it down again. The constructor settles preferences,
 * theme and scale, makes the parts, joins them through callbacks that capture the editor, and lets
 * buildChildren stack them in one content component before OpenGL and the frame timer start. What
 * the processor sends arrives through a table of receivers that is filled once and gets the editor
 * as an argument. Language and dark mode are worked out from the preferences, with the system's
 * setting as the fallback. The destructor stops the sources of callbacks before the parts they use
 * go away.
 */
#include "ui/editor/QRBAudioProcessorEditor.h"

#include "core/i18n/QRBLanguage.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/processor/QRBEditorReceivers.h"
#include "product/tables/LRK0047GPUCheck.h"
#include "product/tables/LRK0047Layout.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBFocusRingParent.h"
#include "ui/controls/QRBHUDControl.h"
#include "ui/editor/QRBControlFactory.h"
#include "ui/editor/QRBDiagnosticsPopup.h"
#include "ui/editor/QRBEditorMenuHost.h"
#include "ui/editor/QRBMidiLearnOverlay.h"
#include "ui/editor/QRBPresetBrowserView.h"
#include "ui/editor/QRBTaskActions.h"
#include "ui/render/QRBColorPalette.h"
#include "ui/render/QRBComponentRenderPass.h"
#include "ui/render/QRBHelpers.h"
#include "ui/render/QRBLayoutComponent.h"
#include "ui/render/QRBLookAndFeelWrapper.h"
#include "ui/render/gl/QuadCompositor.h"
#include "ui/render/sketch/QRBSketchPublic.h"
#include "ui/widgets/QRBHUDTextButton.h"
#include "ui/widgets/QRBModalViewer.h"
#include "ui/widgets/QRBTaskButtons.h"
#include "ui/widgets/QRBToolbar.h"

#include <algorithm>
#include <mutex>

namespace
{
constexpr unsigned tempoModeIndex = 9;
constexpr unsigned tempoBpmIndex = 10;
constexpr int sideColumnGroup = 0;
constexpr int mainToolbarType = 1;
constexpr int leftBannerType = 2;
constexpr int rightBannerType = 3;
// The factory preset a project without a recorded preset names.
constexpr const char* defaultPresetUuid = "0281ef94-139b-4deb-a5d7-648dd0e4350e";

// What the processor's editor queues deliver, routed to the editor's parts. Installed once.
void installEditorReceivers()
{
    // The receivers capture nothing and are handed the editor on each call, so one installation
    // serves every editor opened later and holds no pointer to a closed one.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& r = editorReceivers();
        r.setHostTempo = [](QRBAudioProcessorEditor& e, double tempo) { e.setHostTempo(tempo); };
        r.storeAudioSettings = [](QRBAudioProcessorEditor& e, const QRBAudioSettings& s) { e.storeAudioSettings(s); };
        r.updateHostState = [](QRBAudioProcessorEditor& e, double ppq, double tempo) {
            e.getSketchHost().updateHostState(QRBHostState{ppq, tempo});
        };
        r.playingStateChanged = [](QRBAudioProcessorEditor& e, bool playing) {
            // Just the start of playback is passed on; a stop changes nothing in the sketch.
            if (playing)
                e.getSketchHost().playbackStarted();
        };
        r.setSketchAudioSettings = [](QRBAudioProcessorEditor& e, const QRBAudioSettings& s,
                                      const std::weak_ptr<MeterMessaging>& hub) {
            e.getSketchHost().setAudioSettings(s, hub);
        };
        r.resetVisualisations = [](QRBAudioProcessorEditor& e) { e.getSketchHost().resetSketch(); };
    });
}

template <typename Toolbar, typename Actions>
void connectToolbar(Toolbar& toolbar, Actions& actions, QRBSignals::Trackable& receiver)
{
    // The handlers hold actions by reference, so it must outlive the buttons' connections. The ids
    // arrive as plain unsigned numbers and are cast back to QRTaskButtonId here.
    for (auto& [id, button] : toolbar.buttons)
    {
        button->clicked.connect(receiver, [&actions](unsigned buttonId, unsigned state) {
            actions.onTaskButton(static_cast<QRTaskButtonId>(buttonId), state);
        });
        button->altClicked.connect(receiver, [&actions](unsigned buttonId) {
            actions.onTaskButtonAlt(static_cast<QRTaskButtonId>(buttonId));
        });
        button->ctrlClicked.connect(receiver, [&actions](unsigned buttonId) {
            actions.onTaskButtonCtrl(static_cast<QRTaskButtonId>(buttonId));
        });
    }
}

// The read-out strip's description: the definition's rectangle and entries.
QRBHUDControl::Description describeHud(const LRK0047Params::HUDDefinition& definition)
{
    const auto rectangle = [](const QRBSpecRect& r) { return juce::Rectangle<float>(r.x, r.y, r.width, r.height); };
    QRBHUDControl::Description description;
    description.bounds = rectangle(definition.bounds);
    for (const LRK0047Params::HUDEntry& entry : definition.entries)
    {
        QRBHUDControl::Entry& described = description.entries.emplace_back();
        described.remember = entry.remember;
        described.parameterIndex = entry.parameterIndex;
        described.area = rectangle(entry.area);
        // Item labels are UTF-8 bytes; juce::String's plain constructor from a char pointer
        // expects ASCII.
        for (const LRK0047Params::HUDItem& item : entry.items)
            described.items.push_back({item.value, juce::String::fromUTF8(item.label)});
    }
    return description;
}

std::shared_ptr<QRBMetaComponent> makeContainer()
{
    auto container = std::make_shared<QRBMetaComponent>();
    // The container itself lets clicks through while its children still take them. Without this,
    // an empty spot in a container would block whatever lies beneath it.
    container->setInterceptsMouseClicks(false, true);
    return container;
}
} // namespace

QRBEditorSeams& QRBEditorSeams::current()
{
    // One object for the whole process. The code here tests each of its functions before calling
    // it and uses the normal source when it is empty.
    static QRBEditorSeams seams;
    return seams;
}

QRBAudioProcessorEditor::QRBAudioProcessorEditor(QRBAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor(processorToEdit), processor(processorToEdit)
{
    // The parsed layout document lives as long as the processor, not only as long as one window.
    processor.holdDrawingJson();
    // Done before the queue gates open below, so the receivers are in place by the time anything
    // can be delivered to this editor.
    installEditorReceivers();

    // Cached before effectiveDarkMode is first called, since the Auto preference is answered from
    // this member.
    osDarkMode = juce::Desktop::getInstance().isDarkModeActive();

    // Until an editor's first frame has checked the adapter, the advice is on; the tick after that
    // frame applies it (applyGPUAdvice).
    gpuAdviceApplied = LRK0047GPU::isGPUChecked();
    // May lower the preference from Enabled to Reduced, so the copy in gpuAcceleration is taken
    // after it.
    applyGPUAdvice();
    gpuAcceleration = static_cast<int32_t>(prefs.gpuAcceleration.value);

    lookAndFeel = getSharedLookAndFeel();
    cpuUsage = processor.getCPUUsage();

    // The drawing layer has no GPU back-end: the visualisation always takes its raster path.
    sketchHost = std::make_shared<QRBSketchPublic>(processor, false);
    advancedPane = makeContainer();
    contentComponent = makeContainer();
    mainArea = makeContainer();
    sideColumn = makeContainer();

    const int32_t language = effectiveLanguage();
    const int32_t theme = effectiveDarkMode();
    mainBackground = std::make_unique<QRBLayoutComponent>(language, theme, 0, QRBLayoutComponent::documentBuilders());
    advancedBackground =
        std::make_unique<QRBLayoutComponent>(language, theme, 1, QRBLayoutComponent::documentBuilders());

    presetController = processor.getPresetController();
    // A floor level of 0.001 (the distance a fade leaves after its run) before the fade time, whose
    // change recomputes the per-frame decay from it.
    repaintLayer.settleFraction.store(0.001f);
    repaintLayer.setFadeTime(500.0f);
    focusRingParent = std::make_shared<QRBFocusRingParent>();

    // Needs lookAndFeel, set above, and writes the palette into it before any child exists that
    // could be painted with it.
    applyTheme();
    lookAndFeel->uiScalePercent.store(prefs.uiScale.value);
    tooltipWindow.setOpaque(false);
    juce::Desktop::getInstance().addDarkModeSettingListener(this);

    setConstrainer(this);
    setResizable(false, false);
    setOpaque(true);

    {
        const auto size = computeEditorSize(static_cast<float>(prefs.uiScale.value) / 100.0f, false);
        // The scale is worked back from the size that computeEditorSize allowed, not copied from
        // the preference. A window three times the closed canvas width under a host scale of 2
        // stores 1.5.
        uiScale.store(static_cast<float>(size.getWidth()) / canvasWidthClosed / hostScale.load());
    }

    modalViewer = std::make_shared<QRBModalViewer>();
    modalViewer->dismissButton->tooltipOnHover = prefs.tooltips.value == QRBUserPrefs::Tooltips::Enabled;

    // What was queued while no editor existed is skipped unrun.
    processor.getEditorTimerQueue().openGate();
    processor.getEditorRenderQueue().openGate();

    {
        const auto& seam = QRBEditorSeams::current().hudDefinition;
        hudControl = std::make_shared<QRBHUDControl>(describeHud(seam ? seam() : LRK0047Params::hudDefinition()),
                                                     &QRBHUDTextButton::make);
    }

    QRBControlFactory::Context context{processor, prefs, *mainArea, *sideColumn, *advancedPane, *sketchHost};
    context.hud = hudControl.get();
    context.setPopupMenuOpen = [this](bool open) { setPopupMenuOpen(open); };
    // taskActions is made further down. The lambda reads the member when it is called, so it must
    // not run before the constructor has got that far.
    context.onABAction = [this](QRBControl::ABAction action) { taskActions->onABAction(action); };
    context.effectiveLanguage = [this] { return effectiveLanguage(); };
    context.effectiveDarkMode = [this] { return effectiveDarkMode(); };
    context.isAdvancedPaneOpen = [this] { return advancedPaneOpen; };
    context.isMidiLearnActive = [this] { return midiLearnActive; };
    context.flashAdvancedButton = [this] {
        // The side buttons are made in buildChildren, after the factory, so a call before then is
        // ignored. A layout without button 0 is ignored as well.
        if (taskButtons == nullptr)
            return;
        if (const auto found = taskButtons->buttons.find(0); found != taskButtons->buttons.end())
            found->second->painter->invalidateLayer(1);
    };
    // Unlike the flash above, this has no null checks: the toolbars and side buttons must exist,
    // which holds once buildChildren has run.
    context.setTooltipsOnHover = [this](bool on) {
        hudControl->setTooltipsOnHover(on);
        mainToolbar->setTooltipOnHover(on);
        taskButtons->setTooltipOnHover(on);
        for (const auto& toolbar : bannerToolbars)
            toolbar->setTooltipOnHover(on);
        modalViewer->dismissButton->tooltipOnHover = on;
    };
    // The context is moved from here and must not be used again; its lambdas now live in the
    // factory.
    factory = std::make_unique<QRBControlFactory>(std::move(context));

    menuHost = std::make_unique<MenuHost>(*this);
    QRBDiagnosticsActions::Hooks diagnosticsHooks;
    diagnosticsHooks.sources = [this] { return diagnosticsSources(); };
    diagnosticsHooks.copyToClipboard = [this](const juce::String& text) { menuHost->setClipboardText(text); };
    diagnosticsActions = std::make_unique<QRBDiagnosticsActions>(processor, std::move(diagnosticsHooks));

    QRBTaskActions::Hooks hooks;
    hooks.requestModalState = [this](int state, const QRBModalViewer::ModalSettings& settings) {
        requestModalState(state, settings);
    };
    hooks.restorePreviousModalState = [this] { restorePreviousModalState(); };
    hooks.showButtonMenu = [this](QRTaskButtonId id, juce::Point<int> anchor) { showTaskButtonMenu(id, anchor); };
    hooks.showSettingsMenu = [this](juce::Point<int> anchor) { showSettingsMenu(anchor, nullptr); };
    hooks.copyToClipboard = [this](const juce::String& text) { menuHost->setClipboardText(text); };
    hooks.setUIScalePercent = [this](int percent) { setUIScalePercent(static_cast<float>(percent)); };
    hooks.setAdvancedPaneOpen = [this](bool open, bool forced) { setAdvancedPaneOpen(open, forced); };
    // The main toolbar is made later, in buildChildren, so this hook must not be called before
    // that.
    hooks.setCopyDirection = [this](bool bActive) { mainToolbar->setCopyDirection(bActive); };
    taskActions = std::make_unique<QRBTaskActions>(processor, prefs, std::move(hooks));

    processor.parameterAvailabilityChanged.connect(*this, [this] { factory->updateControlEnablement(); });

    // Uses the factory, task actions, read-out strip, focus ring and modal viewer made above, and
    // makes the toolbars that the undo connection below relies on. Moving it either way would
    // leave null pointers in use.
    buildChildren();

    // Queued for the audio thread instead of being called here, so the message thread does not
    // touch the settings while audio runs. The lambda captures nothing and gets the processor as
    // its argument.
    processor.getAudioThreadQueue().push([](QRBAudioProcessor* p) { p->updateAudioSettings(true); });

    sketchHost->setLanguage(language);
    sketchHost->setDarkMode(theme);
    sketchHost->setMeteringEnabled(prefs.metering.value == QRBUserPrefs::Metering::Enabled);
    sketchHost->setFocusedControl(-1);

    // Either the preference or the state saved with the plug-in is enough to open the pane.
    const bool open = prefs.alwaysOpenAdvPane.value == QRBUserPrefs::AlwaysOpenAdvPane::Enabled ||
                      processor.getPluginState().getAdvancedPaneIsOpen();
    setAdvancedPaneOpen(open, true);

    auto& undo = processor.getUndoManager();
    undo.undoStateChanged.connect(
        *this, [this](bool canUndo, bool canRedo) { mainToolbar->setUndoRedoState(canUndo, canRedo); });
    // Sent after connecting, so the new toolbar receives the present undo state at once instead of
    // waiting for the next edit.
    undo.sendUndoRedoState();

    for (unsigned i = 0; i < QRBControlFactory::parameterCount; ++i)
    {
        // The controls were created without going through a parameter change, so each is given its
        // parameter's current value here, in normalised form.
        const float v = processor.getParameterUI(static_cast<int>(i)).getNormalisedValue();
        factory->updateControlValue(i, v, v);
    }

    // Any preference value other than DoubleClick counts as single-click entry, which needs the
    // editor to take keyboard focus on a click.
    const bool singleClickEntry = prefs.doubleClickKeyEntry.value != QRBUserPrefs::DoubleClickKeyEntry::DoubleClick;
    setWantsKeyboardFocus(singleClickEntry);
    setMouseClickGrabsKeyboardFocus(singleClickEntry);

    factory->applyLockStates(processor.getPluginState().getParameterLockStates());

    // Shows the default tempo until the host's own arrives through the setHostTempo receiver.
    setHostTempo(LRK0047Params::defaultValue(tempoBpmIndex));
    // at() throws when there is no control for the tempo index, so the controls must have been
    // created by now.
    if (LRK0047Params::defaultValue(tempoModeIndex) == 0.0f)
        factory->getControls().at(tempoBpmIndex)->setHostDriven(true, false);

    // juce requires the renderer, pixel format and other context options to be set before
    // attachTo. Once attached, the render thread may call this editor, which is why it comes after
    // all the parts are built.
    openGLContext.setRenderer(this);
    openGLContext.setOpenGLVersionRequired(juce::OpenGLContext::openGL3_2);
    // juce would otherwise paint the component tree into the context too; with this off, the
    // renderer callbacks do the drawing.
    openGLContext.setComponentPaintingEnabled(false);
    // Every quad lies on whole pixels: multisampling would change no pixel and costs a software
    // renderer four samples a pixel and a resolve a frame.
    openGLContext.setMultisamplingEnabled(false);
    // 8 bits for each colour channel, 8 for alpha, a 16-bit depth buffer and no stencil.
    juce::OpenGLPixelFormat format(8, 8, 16, 0);
    openGLContext.setPixelFormat(format);
    openGLContext.attachTo(*this);

    juce::Desktop::getInstance().addFocusChangeListener(this);

    // Runs the first tick by hand, so the window does not wait a full interval for its first
    // update.
    timerCallback();
    startTimer(frameIntervalMs);
}

QRBAudioProcessorEditor::~QRBAudioProcessorEditor()
{
    // First of all, so that no tick runs while the editor is being taken apart.
    stopTimer();
    scaleWrite.flush();
    // Both gates close while the members are still whole, since queued calls would reach into
    // them.
    processor.getEditorTimerQueue().closeGate();
    processor.getEditorRenderQueue().closeGate();
    juce::Desktop::getInstance().removeDarkModeSettingListener(this);
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    // Waits for the render thread to finish with this editor. It must come before the members are
    // destroyed, because the rendering callbacks use them.
    openGLContext.detach();
    juce::PopupMenu::dismissAllActiveMenus();
    // Counts down because each removal shifts the indices of the children after it.
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent(i);
    // The editor registered itself as its own constrainer; cleared here so the base class is not
    // left pointing at a part that is already destroyed.
    setConstrainer(nullptr);
}

void QRBAudioProcessorEditor::buildChildren()
{
    mainArea->setBounds(0, 0, 500, 288);
    // The pane begins where the closed canvas ends, so a window at the closed width stops just
    // short of it.
    advancedPane->setBounds(canvasWidthClosed, 0, 340, canvasHeight);
    sideColumn->setBounds(500, 0, 62, canvasHeight);
    buildModalChildren();
    mainBackground->setBounds(0, 0, canvasWidthOpen, canvasHeight);
    advancedBackground->setBounds(0, 0, canvasWidthOpen, canvasHeight);

    factory->createControls();

    sketchHost->setBounds(0, 0, canvasWidthOpen, canvasHeight);
    // Children added later lie above earlier ones: the sketch goes first as the bottom layer, and
    // the focus ring and modal viewer go last to cover the rest.
    contentComponent->addChild(sketchHost, true);
    contentComponent->addChild(advancedPane, false);
    contentComponent->addChild(mainArea, true);
    contentComponent->addChild(sideColumn, true);

    const bool tooltips = prefs.tooltips.value == QRBUserPrefs::Tooltips::Enabled;
    hudControl->setBounds(hudControl->getDescription().bounds.toType<int>());
    hudControl->updateButtonDrawings(static_cast<QRBLanguage::Language>(effectiveLanguage()));
    hudControl->setTooltipsOnHover(tooltips);
    // The strip does not set parameters itself; its requests go through the factory.
    hudControl->valueRequested.connect(*this, [this](unsigned index, float normalised) {
        factory->setParameterAndNotify(static_cast<int>(index), normalised);
    });
    contentComponent->addChild(hudControl, true);
    contentComponent->addChild(presetView, false);

    bannerToolbarLeft = std::make_shared<QRBBannerToolbar>(leftBannerType);
    // The rows stack without gaps: the main area ends at 288, the main toolbar fills 288 to 318
    // and the banners begin at 318.
    bannerToolbarLeft->setBounds(0, 318, 500, 22);
    bannerToolbarRight = std::make_shared<QRBBannerToolbar>(rightBannerType);
    // 840 is the 500 of the main area plus the 340 of the advanced pane, so this banner sits under
    // the side column of an open window.
    bannerToolbarRight->setBounds(840, 318, 62, 22);
    for (const auto& toolbar : {bannerToolbarLeft, bannerToolbarRight})
    {
        toolbar->setTooltipOnHover(tooltips);
        connectToolbar(*toolbar, *taskActions, *this);
        bannerToolbars.push_back(toolbar);
    }
    for (const auto& toolbar : bannerToolbars)
    {
        toolbar->updateZoomButtons(prefs.uiScale.value);
        contentComponent->addChild(toolbar, true);
    }

    juce::String presetUuid = processor.getPluginState().getLastPresetRecorded();
    // Replaced before the name is looked up, so the toolbar and the selection below work from the
    // same preset.
    if (presetUuid.isEmpty())
        presetUuid = defaultPresetUuid;
    const juce::String presetName = presetController->getPresetName(presetUuid);

    mainToolbar = std::make_shared<QRBMainToolbar>();
    mainToolbar->setCopyDirection(processor.getParameterManager().getActiveSlot() == 1);
    mainToolbar->setBounds(0, 288, 500, 30);
    mainToolbar->setPresetModified(presetController->isModified());
    mainToolbar->setPresetName(presetName, false);
    mainToolbar->setTooltipOnHover(tooltips);
    connectToolbar(*mainToolbar, *taskActions, *this);
    // Connected before the preset is selected below, so that a name or modified signal sent by the
    // selection reaches the toolbar.
    presetController->presetNameChanged.connect(
        *this, [this](const juce::String& name, bool animate) { mainToolbar->setPresetName(name, animate); });
    presetController->modifiedChanged.connect(*this,
                                              [this](bool modified) { mainToolbar->setPresetModified(modified); });
    contentComponent->addChild(mainToolbar, true);

    // A recorded preset that can no longer be found leaves the controller's selection as it is;
    // the toolbar keeps the name looked up above.
    if (presetController->findPresetIndex(presetUuid))
    {
        presetController->selectPresetByUuid(presetUuid, false);
        presetController->updateModified();
    }

    taskButtons = std::make_shared<QRBTaskButtons>();
    // The layout table covers more than this column: entries of other groups and hidden ones are
    // passed over.
    for (const auto& [id, entry] : LRK0047Params::taskButtonLayout())
        if (entry.group == sideColumnGroup && entry.hidden == 0)
            taskButtons->addButton(id);
    taskButtons->setInterceptsMouseClicks(false, true);
    taskButtons->setBounds(500, 0, 62, canvasHeight);
    taskButtons->setTooltipOnHover(tooltips);
    for (auto& [type, button] : taskButtons->buttons)
        button->clicked.connect(*this, [this](unsigned buttonType, unsigned state) {
            taskActions->onSideTaskButton(static_cast<int>(buttonType), state);
        });
    contentComponent->addChild(taskButtons, true);

    contentComponent->addChild(focusRingParent, true);
    contentComponent->addChild(modalViewer, false);
    // Attached last, so the finished tree enters the editor in one step. juce does not own a child
    // added by reference; the shared pointer keeps it alive.
    addAndMakeVisible(*contentComponent);
}

void QRBAudioProcessorEditor::applyTheme()
{
    const int32_t theme = effectiveDarkMode();
    // The palette is filled first, because the juce colours are then set from it.
    lookAndFeel->palette.setColours(makeLookAndFeelColours(theme));
    lookAndFeel->darkModeValue.store(theme);
    lookAndFeel->applyPaletteToJuceColours();
}

int32_t QRBAudioProcessorEditor::effectiveLanguage() const
{
    // Starts from the preference and asks the system only when none was chosen.
    auto chosen = static_cast<int32_t>(prefs.language.value);
    if (chosen == static_cast<int32_t>(QRBLanguage::None))
    {
        const auto& seam = QRBEditorSeams::current().hostLanguageCode;
        const std::string code = seam ? seam() : juce::SystemStats::getDisplayLanguage().toStdString();
        chosen = static_cast<int32_t>(QRBLanguage::fromCode(code));
    }
    const auto& offered = LRK0047Params::menuLanguages();
    // Applies to a chosen language as well as a detected one: either must be in the menu's list,
    // otherwise English is used.
    if (std::find(offered.begin(), offered.end(), chosen) == offered.end())
        return static_cast<int32_t>(QRBLanguage::English);
    return chosen;
}

int32_t QRBAudioProcessorEditor::effectiveDarkMode() const
{
    switch (prefs.darkMode.value)
    {
        case QRBUserPrefs::DarkMode::On: return 1;
        // Auto follows the cached system setting, which darkModeSettingChanged keeps current.
        case QRBUserPrefs::DarkMode::Auto: return osDarkMode ? 1 : 0;
        case QRBUserPrefs::DarkMode::Off: break;
    }
    return 0;
}

void QRBAudioProcessorEditor::darkModeSettingChanged()
{
    guarded([this] {
        // The cache is refreshed before the theme is applied, since Auto reads it. With On or Off
        // the result stays the same.
        osDarkMode = juce::Desktop::getInstance().isDarkModeActive();
        applyColourTheme(static_cast<int32_t>(prefs.darkMode.value));
    });
}

void QRBAudioProcessorEditor::storeAudioSettings(const QRBAudioSettings& settings)
{
    audioSettings = settings;
    // Tells settings that arrived from the default-constructed ones, so diagnosticsSources can
    // leave them out until then.
    audioSettingsReceived = true;
}

void QRBAudioProcessorEditor::setFrameObserver(std::function<void(int, int)> observer)
{
    // Replacing a std::function while another thread copies or calls it is a data race, so each
    // user of frameObserver has to take this lock.
    const std::lock_guard<std::mutex> guard(frameObserverLock);
    frameObserver = std::move(observer);
}

bool QRBAudioProcessorEditor::applyGPUAdvice()
{
    // Lowers Enabled and nothing else, so a user's own lower choice stays. True means the
    // preference changed: a second call finds Reduced and returns false.
    if (LRK0047GPU::isGPUAccelerationDefaultOn() ||
        prefs.gpuAcceleration.value != QRBUserPrefs::GPUAcceleration::Enabled)
        return false;
    prefs.gpuAcceleration.set(QRBUserPrefs::GPUAcceleration::Reduced);
    return true;
}

QRBDiagnosticsSources QRBAudioProcessorEditor::diagnosticsSources() const
{
    QRBDiagnosticsSources sources;
    if (audioSettingsReceived)
        sources.audioSettings = audioSettings;
    // The display's pixels per logical pixel of the window (juce's global scale factor is not the
    // display's) times the host's scale.
    sources.displayScale = static_cast<double>(getComponentPixelScale(this)) * static_cast<double>(hostScale.load());
    // A pointer to the editor's own preferences, not a copy: the returned sources must not be used
    // after the editor is gone.
    sources.prefs = &prefs;
    sources.gpuName = juce::String(LRK0047GPU::cachedGPUInfo().name);
    return sources;
}

bool QRBAudioProcessorEditor::isAAX() const { return processor.wrapperType == juce::AudioProcessor::wrapperType_AAX; }
