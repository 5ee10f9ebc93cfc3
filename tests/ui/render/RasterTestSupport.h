/*
 * Gives render tests a surface to draw on and probe, and keeps them apart from the machine's own
 * data. A test draws through the canvas and reads the result back from the same surface, as single
 * pixels or as the box around everything drawn. The other two types work by scope: one redirects
 * an environment variable, the other owns a folder on disk, and their destructors undo the change.
 */
#pragma once

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkSurface.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace lrk::test
{
// A raster surface (BGRA premultiplied) to draw into and probe.
class Raster
{
public:
    Raster(int width, int height, uint32_t background = 0) : surface(SkSurface::MakeRasterN32Premul(width, height))
    {
        surface->getCanvas()->clear(background);
    }

    SkCanvas* canvas() { return surface->getCanvas(); }
    int width() const { return surface->width(); }
    int height() const { return surface->height(); }

    // The premultiplied pixel as 0xAARRGGBB.
    uint32_t pixel(int x, int y) const
    {
        uint32_t p = 0;
        // Rows are stepped by rowBytes, which may be more than width * 4. Copying the bytes 33 22
        // 11 FF on a little-endian machine gives 0xFF112233. Nothing checks the range: x and y
        // must lie inside the surface.
        std::memcpy(&p, static_cast<const uint8_t*>(surface->pixels()) + y * surface->rowBytes() + x * 4, 4);
        return p;
    }
    uint8_t alpha(int x, int y) const { return static_cast<uint8_t>(pixel(x, y) >> 24); }

    // The box of pixels that differ from background (left, top, right, bottom exclusive); empty
    // when none does.
    struct Box
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool empty() const { return right <= left || bottom <= top; }
        float centreX() const { return 0.5f * static_cast<float>(left + right); }
        float centreY() const { return 0.5f * static_cast<float>(top + bottom); }
    };
    Box ink(uint32_t background = 0) const
    {
        // Starts inside out, so the first differing pixel sets all four edges: a lone pixel at (3,
        // 5) gives 3, 5, 4, 6. background is compared with the premultiplied value that pixel
        // returns.
        Box box{width(), height(), 0, 0};
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (pixel(x, y) != background)
                {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        // Any hit makes right at least 1, so 0 means no pixel differed, and a zero box is returned
        // in place of the inside-out one.
        return box.right == 0 ? Box{} : box;
    }

private:
    sk_sp<SkSurface> surface;
};

// Points the Program Files folder elsewhere for a scope and restores it after.
class ScopedProgramFiles
{
public:
    explicit ScopedProgramFiles(const std::filesystem::path& folder)
    {
        // Copied into a string because setenv may invalidate the pointer from getenv. A variable
        // set to empty text is restored as empty, one that was not set is removed again.
        if (const char* value = std::getenv(name))
            previous = value;
        ::setenv(name, folder.c_str(), 1);
    }
    ~ScopedProgramFiles()
    {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ScopedProgramFiles(const ScopedProgramFiles&) = delete;
    ScopedProgramFiles& operator=(const ScopedProgramFiles&) = delete;

private:
    static constexpr const char* name = "LRK_PROGRAM_FILES_DIR";
    std::optional<std::string> previous;
};

// A fresh empty folder under the system's temporary folder, removed with the object.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : path(std::filesystem::temp_directory_path() / ("lrk-ui-render-" + juce::Uuid().toString().toStdString()))
    {
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder()
    {
        // The overload with an error code does not throw for a file system error, which would end
        // the program from a destructor; a folder that cannot be removed is left behind.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path path;
};
} // namespace lrk::test
