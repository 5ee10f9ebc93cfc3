// editor_frame_capture FOLDER: writes the composited window of an open editor, read back with
// glReadPixels before the buffer swap, as PNG files, for byte comparisons of the pictures between
// builds: at 100 % and 200 %, with the advanced pane closed and open, in the light and the dark
// theme. Needs an X display with GLX (xvfb-run).
#include "bench/editor/EditorBenchEnvironment.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"
#include "ui/editor/QRBAudioProcessorEditor.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// The next frame's pixels, top row first.
juce::Image captureFrame(QRBAudioProcessorEditor& editor)
{
    std::mutex lock;
    juce::Image image;
    std::atomic<bool> taken{false};
    editor.setFrameObserver([&](int width, int height) {
        using namespace juce::gl;
        std::vector<uint32_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height));
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        juce::Image picture(juce::Image::ARGB, width, height, false);
        {
            const juce::Image::BitmapData data(picture, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    data.setPixelColour(x, y, juce::Colour(rows[static_cast<size_t>((height - 1 - y) * width + x)]));
        }
        const std::lock_guard<std::mutex> guard(lock);
        image = picture;
        taken.store(true);
    });
    for (int i = 0; i < 500 && !taken.load(); ++i)
    {
        editor.getOpenGLContext().triggerRepaint();
        lrk::test::pumpMessages(10);
    }
    editor.setFrameObserver(nullptr);
    const std::lock_guard<std::mutex> guard(lock);
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || !lrk::test::hasDesktop())
    {
        std::fprintf(stderr, "usage: editor_frame_capture FOLDER (with an X display)\n");
        return 2;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    folder.createDirectory();
    lrk::test::ignoreXErrors();
    auto* environment = new lrk::bench::EditorBenchEnvironment("lrk_editor_frame_capture");

    int written = 0;
    for (const int scale : {100, 200})
        for (const bool pane : {false, true})
            for (const int theme : {0, 1})
            {
                auto editor = std::make_unique<QRBAudioProcessorEditor>(environment->processor);
                editor->setUIScalePercent(static_cast<float>(scale));
                editor->setAdvancedPaneOpen(pane, true);
                editor->applyColourTheme(theme);
                editor->addToDesktop(0);
                editor->setVisible(true);
                // Frames until every painting is in and the visualisation has settled.
                for (int i = 0; i < 150; ++i)
                {
                    editor->getOpenGLContext().triggerRepaint();
                    lrk::test::pumpMessages(10);
                }
                const juce::Image image = captureFrame(*editor);
                const juce::File file = folder.getChildFile("frame-" + juce::String(scale) + (pane ? "-pane" : "") +
                                                            (theme != 0 ? "-dark" : "-light") + ".png");
                juce::PNGImageFormat png;
                file.deleteFile();
                juce::FileOutputStream out(file);
                if (image.isValid() && out.openedOk() && png.writeImageToStream(image, out))
                    ++written;
                else
                    std::fprintf(stderr, "no frame for %s\n", file.getFullPathName().toRawUTF8());
                editor.reset();
            }
    std::printf("%d pictures in %s\n", written, folder.getFullPathName().toRawUTF8());
    return written == 8 ? 0 : 1;
}
