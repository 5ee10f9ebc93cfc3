#pragma once

#include "core/diagnostics/QRBDiagnostic.h"
#include "core/diagnostics/QRBDiagnosticsInfo.h"
#include "core/diagnostics/QRBDiagnosticsReport.h"
#include "core/processor/QRBCPUUsage.h"
#include "ui/render/QRBPopupMenu.h"
#include "ui/render/text/QRBParagraph.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QRBAudioProcessor;
class SkCanvas;

// The Diagnostics submenu's only item: a live panel of the short report (build, format, channels,
// DSP load, GPU, scale, latency, buffer size, version) ending in "Click to Copy to Clipboard". A
// click runs the copy function, shows "Diagnostics copied to clipboard" and closes every open menu
// 850 ms later; nothing reaches the clipboard otherwise. Message thread; the load is read
// atomically from the record the audio thread writes.
namespace QRBDiagnostic
{
// How long the copied note stays before the menus close.
inline constexpr int dismissDelayMs = 850;
// The panel repaints once a second so the DSP load stays current.
inline constexpr int refreshPeriodMs = 1000;

// Paragraphs of the runs in the given colour (each run's own colour is replaced): a run followed
// by one of another alignment, and the last run, lose their first "\n" and what follows; a change
// of alignment starts a new paragraph. Titles and the closing hint thus stand alone, centred, the
// labelled lines between them form left-aligned paragraphs. Not laid out.
std::vector<QRBParagraph> buildParagraphs(const std::vector<InfoRun>& runs, uint32_t colour);

// The panel's text. Sized once at construction to its text laid out 1000 px wide, plus margins;
// colours from the look-and-feel's popup-menu colours.
class TextCaches : public juce::Component
{
public:
    // Switches the record's load measuring on and sets its load to -1 (no value yet); closing a
    // menu switches measuring off again. The record is held weakly.
    TextCaches(QRBDiagnosticsInfo info, const std::shared_ptr<QRBCPUUsage>& cpuUsage, std::function<void()> onCopy,
               juce::String gpuName);

    // Rebuilds the runs while the record lives (the current load), then paints through Skia.
    void paint(juce::Graphics& g) override;
    // Runs the copy function (an empty one throws std::bad_function_call), shows the copied note
    // and passes the press on to the menu item, which closes the menus after its delay.
    void mouseDown(const juce::MouseEvent& event) override;

    // In logical units over the component's size: the paragraphs with a faint rule between them,
    // or, once copied, the note on the menu's background.
    void paintSkia(SkCanvas* canvas);

    const std::vector<InfoRun>& getRuns() const { return runs; }
    bool isCopied() const { return copied; }
    float getTextWidth() const { return textWidth; }
    float getTextHeight() const { return textHeight; }

private:
    void rebuildRuns(const std::shared_ptr<QRBCPUUsage>& record);

    QRBDiagnosticsInfo infoMap;
    std::weak_ptr<QRBCPUUsage> cpuUsage;
    std::function<void()> onCopy;
    juce::String gpuName;
    bool copied = false;
    float textWidth = 0.0f;
    float textHeight = 0.0f;
    std::vector<InfoRun> runs;
};

// The menu item owning a TextCaches of the information: not triggered by a click, its ideal size
// the panel's, closing the menus dismissDelayMs after a press, repainted every refreshPeriodMs.
// gpuName is the graphics adapter's name (cachedGPUInfo).
std::unique_ptr<QRBPopupMenu::CustomComponent> getPopupMenu(const QRBDiagnosticsInfo& info,
                                                            const std::shared_ptr<QRBCPUUsage>& cpuUsage,
                                                            std::function<void()> copy, const juce::String& gpuName);
} // namespace QRBDiagnostic

// What the editor's Diagnostics menu calls: the item of the short report, whose click copies the
// full report as the diagnostics text. Message thread.
class QRBDiagnosticsActions
{
public:
    struct Hooks
    {
        // What only the editor knows: its copy of the audio settings, its display scale times the
        // host scale, its preferences and the adapter's name (cachedGPUInfo). Read anew for every
        // item and every copy. Empty: no audio settings, scale 1, no preferences.
        std::function<QRBDiagnosticsSources()> sources;
        // Default: juce::SystemClipboard (which copies nothing when the clipboard cannot be opened).
        std::function<void(const juce::String& text)> copyToClipboard;
    };

    QRBDiagnosticsActions(QRBAudioProcessor& processor, Hooks hooks);
    ~QRBDiagnosticsActions();
    QRBDiagnosticsActions(const QRBDiagnosticsActions&) = delete;
    QRBDiagnosticsActions& operator=(const QRBDiagnosticsActions&) = delete;

    // The item of the short report (collected now, which runs the registry self-test). Its click
    // calls copyDiagnosticsToClipboard while this object lives and does nothing after, so a menu
    // left open past the editor is harmless.
    std::unique_ptr<QRBPopupMenu::CustomComponent> makePopupItem();

    // The full report as the diagnostics text, onto the clipboard.
    void copyDiagnosticsToClipboard();

private:
    QRBDiagnosticsSources currentSources() const;

    QRBAudioProcessor& processor;
    Hooks hooks;
    std::shared_ptr<QRBDiagnosticsActions*> self;
};
