#include "tests/ui/editor/EditorTestSupport.h"

#include "product/tables/LRK0047GPUCheck.h"
#include "ui/editor/QRBSettingsMenu.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace
{
using lrk::test::EditorTest;

class EditorGPUCheckTest : public EditorTest
{
protected:
    void show(QRBAudioProcessorEditor& editor)
    {
        editor.addToDesktop(0);
        editor.setVisible(true);
    }

    // The full diagnostics text, as a click on the Diagnostics menu's read-out copies it.
    juce::String copiedDiagnostics(QRBAudioProcessorEditor& editor)
    {
        juce::String clipboard;
        editor.setClipboard([] { return juce::String(); }, [&](const juce::String& text) { clipboard = text; });
        const auto panel = editor.getMenuEditor().createDiagnosticsPopup();
        const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                     juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, panel.get(),
                                     panel.get(), juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                     juce::Time::getCurrentTime(), 1, false);
        panel->mouseDown(click);
        editor.setClipboard(nullptr, nullptr);
        return clipboard;
    }
};

// The adapter is known only where a GL context is current: the render thread checks it in the
// editor's frames and the process keeps that one record; the diagnostics name it.
TEST_F(EditorGPUCheckTest, TheFramesCheckTheAdapterOfTheirContextAndTheDiagnosticsNameIt)
{
    LRK_REQUIRE_DESKTOP();
    auto editor = makeEditor();
    std::mutex lock;
    std::string renderer;
    editor->setFrameObserver([&](int, int) {
        const std::lock_guard<std::mutex> guard(lock);
        renderer = reinterpret_cast<const char*>(juce::gl::glGetString(juce::gl::GL_RENDERER));
    });
    show(*editor);
    ASSERT_TRUE(lrk::test::pumpMessagesUntil(
        [&] {
            const std::lock_guard<std::mutex> guard(lock);
            return !renderer.empty();
        },
        5000));
    editor->setFrameObserver(nullptr);

    EXPECT_TRUE(LRK0047GPU::isGPUChecked());
    EXPECT_EQ(LRK0047GPU::cachedGPUInfo().name, renderer);
    EXPECT_TRUE(copiedDiagnostics(*editor).contains("GPU: " + juce::String(renderer) + "\n"));
}

// "HiDPI" is the display's pixels per logical pixel of the window times the host's scale, not
// juce's global scale factor.
TEST_F(EditorGPUCheckTest, TheDiagnosticsHiDPIIsTheDisplaysPixelScaleTimesTheHostScale)
{
    LRK_REQUIRE_DESKTOP();
    auto editor = makeEditor();
    show(*editor);
    auto& displays = const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays());
    ASSERT_FALSE(displays.displays.isEmpty());
    const double displayScale = displays.displays.getReference(0).scale;
    displays.displays.getReference(0).scale = 2.0;
    const juce::String atTwo = copiedDiagnostics(*editor);
    editor->setScaleFactor(1.5f);
    const juce::String withHost = copiedDiagnostics(*editor);
    displays.displays.getReference(0).scale = displayScale;

    EXPECT_TRUE(atTwo.contains("HiDPI: 2.00x\n")) << atTwo;
    EXPECT_TRUE(withHost.contains("HiDPI: 3.00x\n")) << withHost;
}

// On an adapter the check advises against (here an Intel UHD), a stored "Enabled" becomes
// "Reduced" in the registry: at the opening when the adapter is known, else on the tick after the
// frame that checked it.
TEST_F(EditorGPUCheckTest, OnAnAdapterTheCheckAdvisesAgainstAStoredEnabledBecomesReduced)
{
    LRK0047GPU::GPUInfo uhd;
    LRK0047GPU::classifyAdapterName(uhd, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
    ASSERT_FALSE(LRK0047GPU::isDefaultOnFor(uhd));
    for (const bool knownAtOpening : {true, false})
    {
        storePreference("GPUAcceleration", 1);
        std::optional<LRK0047GPU::ScopedGPUInfo> adapter;
        adapter.emplace(knownAtOpening ? std::optional<LRK0047GPU::GPUInfo>(uhd) : std::nullopt);
        auto editor = makeEditor();
        EXPECT_EQ(editor->getPrefs().gpuAcceleration.value == QRBUserPrefs::GPUAcceleration::Reduced, knownAtOpening);
        adapter.reset();
        adapter.emplace(uhd);
        editor->timerCallback();
        EXPECT_EQ(editor->getPrefs().gpuAcceleration.value, QRBUserPrefs::GPUAcceleration::Reduced) << knownAtOpening;
        EXPECT_EQ(editor->getMenuEditor().gpuAccelerationAtOpen(), 0) << knownAtOpening;
        EXPECT_EQ(writesOf("GPUAcceleration"), 1) << knownAtOpening;
        registry.clearWrites();
    }
}
} // namespace
