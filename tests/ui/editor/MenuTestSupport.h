/*
 * Lets tests build and run the editor's menus without a real editor window. FakeMenuEditor gives
 * the menu code a real processor and real preferences, but only records what the menus ask of the
 * window, mostly as lines in its log. The free functions turn a juce menu into plain values or
 * find one entry by its text, so a test can compare what a menu shows and then check the log for
 * what an action did.
 */
#pragma once

#include "core/prefs/QRBUserPrefs.h"
#include "core/processor/QRBAudioProcessor.h"
#include "platform/desktop/BrowserLauncher.h"
#include "platform/win32/RecordingRegistry.h"
#include "product/tables/LRK0047Params.h"
#include "tests/core/PresetTestSupport.h"
#include "ui/controls/QRBSlider.h"
#include "ui/editor/QRBSettingsMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lrk::test
{
// A menu entry as the tests compare it.
struct MenuEntry
{
    std::string text;
    int id = 0;
    bool enabled = false;
    bool ticked = false;
    bool separator = false;
    bool hasSubMenu = false;
};

// Lists the top level only, in menu order; a submenu shows as hasSubMenu and its own entries are
// left out.
inline std::vector<MenuEntry> entriesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back({item.text.toStdString(), item.itemID, item.isEnabled, item.isTicked, item.isSeparator,
                           item.subMenu != nullptr});
    }
    return entries;
}

// Separators become "---", so one comparison checks wording, order and grouping.
inline std::vector<std::string> textsOf(const juce::PopupMenu& menu)
{
    std::vector<std::string> texts;
    for (const auto& entry : entriesOf(menu))
        texts.push_back(entry.separator ? "---" : entry.text);
    return texts;
}

// Searches the top level only. Null when no entry has the text, and also when the first that has
// it opens no submenu. The menu keeps ownership of the result.
inline const juce::PopupMenu* subMenuOf(const juce::PopupMenu& menu, const std::string& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (it.getItem().text.toStdString() == text)
            return it.getItem().subMenu.get();
    return nullptr;
}

// Searches submenus too and returns the first match. The pointer leads into the menu itself, so it
// holds only while the menu lives unchanged.
inline const juce::PopupMenu::Item* itemWithText(const juce::PopupMenu& menu, const std::string& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text.toStdString() == text)
            return &it.getItem();
    return nullptr;
}

// A component that records its resets.
class ResettingComponent : public QRBComponent
{
public:
    void resetState() override { ++resets; }
    int resets = 0;
};

// The editor as the menus see it: a real processor with presets and preferences in a recording
// registry, a content component holding slider controls for some parameters, and a log of every
// call into the window.
class FakeMenuEditor : public QRBMenuEditor
{
public:
    FakeMenuEditor()
    {
        // The preset files are written before the processor is made, so they are in place from its
        // construction on. The three presets differ in the value under key "2" (600, 300 and 250),
        // which tells them apart after loading.
        writeFile(folders.factoryFile(), documentJson({{"Factory", presetJson("Warm", "f1", "{\"2\":600.0}") + "," +
                                                                       presetJson("Bright", "f2", "{\"2\":300.0}")}}));
        writeFile(folders.userFile(), documentJson({{"User", presetJson("Mine", "u1", "{\"2\":250.0}")}}));
        processor = std::make_unique<QRBAudioProcessor>();
        prefs = std::make_unique<QRBUserPrefs>([] { return true; });
        editorComponent.setBounds(0, 0, 902, 340);
        content.setBounds(0, 0, 902, 340);
        editorComponent.addAndMakeVisible(content);
        // A juce component starts hidden, and addAndMakeVisible above showed only the content.
        editorComponent.setVisible(true);
    }

    // A visible slider control for the parameter at its layout bounds.
    QRBControl& addControl(int index)
    {
        const auto& record = LRK0047Params::parameterSpec(static_cast<unsigned>(index));
        // A slider is made whatever kind of parameter the index names.
        auto control = std::make_unique<QRBSlider>(&processor->getParameterByIndex(index), static_cast<unsigned>(index),
                                                   0, static_cast<unsigned>(record.widthHint));
        control->setBounds(
            juce::Rectangle<float>(record.bounds.x, record.bounds.y, record.bounds.width, record.bounds.height)
                .toNearestInt());
        content.addAndMakeVisible(*control);
        // Taken before the move below; the control stays where it is on the heap, so the reference
        // remains good.
        auto& result = *control;
        // A second call for the same index destroys the earlier control, and references to it with
        // it.
        controls[index] = std::move(control);
        return result;
    }

    juce::Component& getEditorComponent() override { return editorComponent; }
    juce::Component& getContentComponent() override { return content; }
    QRBAudioProcessor& getProcessor() override { return *processor; }
    QRBUserPrefs& getPrefs() override { return *prefs; }
    // Null for any parameter that had no addControl call.
    QRBControl* getControl(int32_t index) override
    {
        const auto it = controls.find(index);
        return it != controls.end() ? it->second.get() : nullptr;
    }
    QRBMidiMap& getMidiMap() override { return midiMap; }
    bool isMidiLearnOn() const override { return midiLearnOn; }
    QRBLanguage::Language effectiveLanguage() const override { return language; }
    int32_t gpuAccelerationAtOpen() const override { return 1; }
    std::unique_ptr<juce::Component> createDiagnosticsPopup() override
    {
        auto popup = std::make_unique<juce::Component>();
        popup->setSize(200, 80);
        return popup;
    }
    // The flag holds the present state, while the log keeps the open and close pair even after the
    // menu has gone.
    void setPopupMenuOpen(bool open) override
    {
        popupMenuOpen = open;
        log.push_back(open ? "menuOpen" : "menuClosed");
    }
    void resetModalButtons() override { log.push_back("resetModalButtons"); }
    // Keeps a copy of the flags for the test to read; the controls themselves are not touched.
    void applyLockStates(const std::array<bool, 69>& flags) override
    {
        appliedLocks = flags;
        log.push_back("applyLockStates");
    }
    void toggleLockState(int32_t index) override { log.push_back("toggleLockState " + std::to_string(index)); }
    void requestModalState(int32_t state, const QRBModalViewer::ModalSettings& request) override
    {
        // Both lists grow together, so the nth "modal" line in the log belongs to the nth request.
        requests.push_back(request);
        log.push_back("modal " + std::to_string(state));
    }
    // Only logged, like the theme and the toggles below: nothing is resized or switched, so later
    // menus show no change.
    void setUIScalePercent(int32_t percent) override { log.push_back("scale " + std::to_string(percent)); }
    void applyColourTheme(int32_t value) override { log.push_back("theme " + std::to_string(value)); }
    void toggleMidiLearn() override { log.push_back("toggleMidiLearn"); }
    void togglePreference(int32_t action) override { log.push_back("toggle " + std::to_string(action)); }
    void preferenceChanged(int32_t id) override { log.push_back("pref " + std::to_string(id)); }
    // The clipboard is a plain member, so tests neither read nor overwrite the desktop's.
    juce::String getClipboardText() override { return clipboard; }
    void setClipboardText(const juce::String& text) override { clipboard = text; }

    // Order matters here: members are destroyed from the bottom up. The registry and preset
    // folders outlast the processor and preferences, and the controls go before the content that
    // shows them and the processor whose parameters they point to.
    lrk::win32::RecordingRegistry registry;
    lrk::win32::ScopedRegistryStore registryScope{registry};
    lrk::desktop::RecordingBrowserLauncher browser;
    lrk::desktop::ScopedBrowserLauncher browserScope{browser};
    ScopedPresetFolders folders;
    std::unique_ptr<QRBAudioProcessor> processor;
    std::unique_ptr<QRBUserPrefs> prefs;
    juce::Component editorComponent;
    ResettingComponent content;
    std::map<int32_t, std::unique_ptr<QRBControl>> controls;
    QRBMidiMap midiMap;
    bool midiLearnOn = false;
    QRBLanguage::Language language = QRBLanguage::English;
    bool popupMenuOpen = false;
    juce::String clipboard;
    std::array<bool, 69> appliedLocks{};
    std::vector<QRBModalViewer::ModalSettings> requests;
    std::vector<std::string> log;
};
} // namespace lrk::test
