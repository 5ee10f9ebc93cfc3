#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/ui/editor/HostWindow.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using lrk::test::EditorTest;

// The host's transport, stopped.
class StoppedTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(false);
        info.setBpm(120.0);
        info.setPpqPosition(0.0);
        return info;
    }
};

// A host processing silence with its transport stopped, in real time on a thread of its own: every
// block feeds the visualisation, and nothing in it moves.
class Silence
{
public:
    explicit Silence(QRBAudioProcessor& p) : processor(p)
    {
        processor.setPlayHead(&transport);
        processor.prepareToPlay(48000.0, 512);
        thread = std::thread([this] {
            juce::AudioBuffer<float> buffer(2, 512);
            juce::MidiBuffer midi;
            while (running.load())
            {
                buffer.clear();
                processor.processBlock(buffer, midi);
                std::this_thread::sleep_for(std::chrono::microseconds(10667));
            }
        });
    }
    ~Silence()
    {
        running.store(false);
        thread.join();
        processor.setPlayHead(nullptr);
    }

private:
    QRBAudioProcessor& processor;
    StoppedTransport transport;
    std::atomic<bool> running{true};
    std::thread thread;
};

class EditorFrameSchedule : public EditorTest
{
protected:
    void SetUp() override
    {
        LRK_REQUIRE_DESKTOP();
        lrk::test::ignoreXErrors();
    }

    // On the desktop, or inside a host's window; then frames until nothing moves.
    void show(QRBAudioProcessorEditor& editor, bool inHostWindow = false)
    {
        if (inHostWindow)
            host = std::make_unique<lrk::test::HostWindow>(editor.getWidth(), editor.getHeight());
        editor.addToDesktop(0, host != nullptr ? host->handle() : nullptr);
        editor.setVisible(true);
        ASSERT_TRUE(lrk::test::pumpMessagesUntil([&] { return editor.getFramesRendered() > 0; }, 5000));
        lrk::test::pumpMessages(1000);
    }

    static uint64_t framesDuring(QRBAudioProcessorEditor& editor, int ms)
    {
        const uint64_t before = editor.getFramesRendered();
        lrk::test::pumpMessages(ms);
        return editor.getFramesRendered() - before;
    }

    // The window's pixels after the next frame, read back before its buffer swap.
    static std::vector<uint32_t> nextPicture(QRBAudioProcessorEditor& editor, bool whole)
    {
        std::mutex lock;
        std::vector<uint32_t> picture;
        std::atomic<bool> taken{false};
        editor.setFrameObserver([&](int width, int height) {
            std::vector<uint32_t> pixels(static_cast<std::size_t>(width * height));
            juce::gl::glReadPixels(0, 0, width, height, juce::gl::GL_BGRA, juce::gl::GL_UNSIGNED_BYTE, pixels.data());
            const std::lock_guard<std::mutex> guard(lock);
            picture = std::move(pixels);
            taken.store(true);
        });
        if (whole)
            editor.redrawWholeFrame();
        else
            editor.getOpenGLContext().triggerRepaint();
        EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return taken.load(); }, 5000));
        editor.setFrameObserver(nullptr);
        const std::lock_guard<std::mutex> guard(lock);
        return picture;
    }

    void setParameter(const char* name, float normalised)
    {
        processor->getParameterByIndex(static_cast<int>(parameterNamed(name))).setValueNotifyingHost(normalised);
    }

    std::unique_ptr<lrk::test::HostWindow> host; // outlives the editors of a case
};

TEST_F(EditorFrameSchedule, AWindowWhereNothingChangesDrawsNoFramesUntilSomethingDoes)
{
    auto editor = makeEditor();
    show(*editor);
    EXPECT_EQ(framesDuring(*editor, 600), 0u);

    setParameter("Mix", 0.2f);
    EXPECT_GT(framesDuring(*editor, 300), 0u) << "a changed control is not drawn";
    lrk::test::pumpMessages(500);
    EXPECT_EQ(framesDuring(*editor, 400), 0u);
}

// Every block of the host's processing feeds the visualisation; while nothing in it moves, only a
// look now and then finds out (at 60 frames a second Mesa's software renderer takes a core).
TEST_F(EditorFrameSchedule, ProcessingThatMovesNothingDrawsOnlyAFewFramesASecond)
{
    Silence silence(*processor);
    auto editor = makeEditor();
    show(*editor);
    lrk::test::pumpMessages(1000);
    EXPECT_LE(framesDuring(*editor, 1000), 15u);
}

// A host hiding its plug-in window unmaps its own window: nothing is drawn then, whatever changes,
// and the window is drawn again once it is shown.
TEST_F(EditorFrameSchedule, AHiddenWindowDrawsNoFrames)
{
    auto editor = makeEditor();
    show(*editor, true);
    host->setMapped(false);
    lrk::test::pumpMessages(200);
    setParameter("Mix", 0.8f);
    EXPECT_EQ(framesDuring(*editor, 400), 0u);

    host->setMapped(true);
    EXPECT_GT(framesDuring(*editor, 400), 0u);
}

// The frames that are drawn only where something changed add up to the picture a whole frame
// draws, after controls, the visualisation and the advanced pane changed.
TEST_F(EditorFrameSchedule, AFrameDrawnWhereItChangedEqualsTheWholeFrame)
{
    auto editor = makeEditor();
    show(*editor);
    setParameter("Mix", 0.9f);
    setParameter("A: Time", 0.3f);
    lrk::test::pumpMessages(300);
    editor->setAdvancedPaneOpen(true, true);
    lrk::test::pumpMessages(300);
    setParameter("Feedback", 0.7f);
    lrk::test::pumpMessages(1000);

    const std::vector<uint32_t> inParts = nextPicture(*editor, false);
    const std::vector<uint32_t> whole = nextPicture(*editor, true);
    ASSERT_EQ(inParts.size(), static_cast<std::size_t>(902 * 340));
    std::size_t differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i)
        differing += inParts[i] != whole[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}
} // namespace
