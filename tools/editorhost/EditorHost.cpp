// The editor host: loads the built VST2 module as a Linux host does, opens the plug-in's editor in
// an X11 window of its own (effEditOpen), plays audio through the plug-in on a thread of its own
// while the host thread drives the editor (effEditIdle), and writes PNG pictures of the window:
// the first after a while and once the editor has drawn, the second as soon as the main area's
// pixels changed (at most 5 s later), and one after closing and opening the editor again.
//
//     lrk_editorhost [--module FILE] [--output PREFIX] [--seconds S] [--clicks X,Y;X,Y...]
//     lrk_editorhost [--module FILE] --measure CYCLES [--seconds S] [--audio playing|silence|none] [--hide]
//
// writes PREFIX-1.png, PREFIX-2.png and PREFIX-reopened.png (default prefix "editor") and prints
// the editor's size. With --clicks it writes no pictures: it clicks the points of the editor (its
// pixels) one after the other with a real pointer and prints, in the order the host sees them,
// "click N X Y t=MS" before each press and what the plug-in tells the host: "automate INDEX VALUE
// t=MS" for a parameter change and "resize WIDTH HEIGHT t=MS" for a new window size (t counts
// milliseconds since the host started). With --measure it writes no pictures either: it keeps the
// plug-in processing (a tone with noise bursts and a playing transport, silence with the transport
// stopped, or no processing at all) and alternates S seconds (default 10) with the editor closed
// and S seconds open, CYCLES times, after as long again to settle; it prints each open's time
// ("open N ms=OPEN longest=MS": effEditOpen and the longest host loop step of the second after it,
// the time the host's UI thread was blocked) and the process's CPU in percent of a core for every
// phase ("closed N cpu=P", "open N cpu=P"), all threads counted. --hide unmaps the host window
// while the editor is open, as a host hides its plug-in window. Runs against any X display with
// GLX (xvfb-run -s "+extension GLX" in tests). Exit status 0 when the editor opened every time and
// every picture was written.
#include "platform/win32/UserFiles.h"
#include "plugin/vst2shim/pluginterfaces/vst2.x/aeffectx.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Options
{
    std::string module = LRK_DEFAULT_MODULE_PATH;
    std::string output = "editor";
    double seconds = 1.0;
    std::vector<std::pair<int, int>> clicks; // editor pixels
    int measureCycles = 0;
    std::string audio = "playing";
    bool hide = false;
};

// What the plug-in asks of its host: the version, the rate and block size, the transport (playing
// at 120 BPM unless stopped), and a window size change.
struct HostState
{
    VstTimeInfo time{};
    Display* display = nullptr;
    Window window = 0;
    std::atomic<double> samplePosition{0.0};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool playing = true;
};
HostState host;

long long elapsedMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - host.start).count();
}

VstIntPtr hostCallback(AEffect*, int opcode, int index, VstIntPtr value, void* pointer, float option)
{
    switch (opcode)
    {
        case audioMasterVersion: return 2400;
        case audioMasterGetSampleRate: return static_cast<VstIntPtr>(sampleRate);
        case audioMasterGetBlockSize: return blockSize;
        case audioMasterGetTime:
        {
            const double position = host.samplePosition.load();
            host.time.sampleRate = sampleRate;
            host.time.samplePos = position;
            host.time.tempo = 120.0;
            host.time.ppqPos = position / sampleRate * 2.0;
            host.time.timeSigNumerator = 4;
            host.time.timeSigDenominator = 4;
            host.time.flags =
                (host.playing ? kVstTransportPlaying : 0) | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
            return reinterpret_cast<VstIntPtr>(&host.time);
        }
        case audioMasterCanDo:
            return pointer != nullptr && std::strcmp(static_cast<const char*>(pointer), "sizeWindow") == 0 ? 1 : 0;
        case audioMasterAutomate:
            std::printf("automate %d %.4f t=%lld\n", index, static_cast<double>(option), elapsedMs());
            std::fflush(stdout);
            return 1;
        case audioMasterSizeWindow:
            std::printf("resize %d %d t=%lld\n", index, static_cast<int>(value), elapsedMs());
            std::fflush(stdout);
            if (host.display != nullptr && index > 0 && value > 0)
                XResizeWindow(host.display, host.window, static_cast<unsigned>(index), static_cast<unsigned>(value));
            return 1;
        default: return 0;
    }
}

// Hosts install their own X error handler. Without a window manager Xvfb has not interned the
// window-manager atoms, and the plug-in's toolkit sets properties with atom 0; Xlib's default
// handler would end the process.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

VstIntPtr dispatch(AEffect* effect, int opcode, int index = 0, VstIntPtr value = 0, void* pointer = nullptr,
                   float option = 0.0f)
{
    return effect->dispatcher(effect, opcode, index, value, pointer, option);
}

// Plays a sine with a noise burst every half second through the plug-in, or silence, paced at real
// time.
class AudioThread
{
public:
    AudioThread(AEffect* plugin, bool silent) : effect(plugin), silence(silent), thread([this] { run(); }) {}
    ~AudioThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        std::vector<float> inL(blockSize), inR(blockSize), outL(blockSize), outR(blockSize);
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        uint32_t noise = 12345;
        long long frame = 0;
        const auto blockTime = std::chrono::microseconds(static_cast<long long>(blockSize * 1.0e6 / sampleRate));
        auto next = std::chrono::steady_clock::now();
        while (running)
        {
            for (int i = 0; i < blockSize; ++i, ++frame)
            {
                noise = noise * 1664525u + 1013904223u;
                const bool burst = frame % 24000 < 2400;
                const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                const float tone = 0.3f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * frame / sampleRate));
                inL[static_cast<size_t>(i)] = silence ? 0.0f : tone + (burst ? 0.4f * white : 0.0f);
                inR[static_cast<size_t>(i)] = inL[static_cast<size_t>(i)];
            }
            effect->processReplacing(effect, inputs, outputs, blockSize);
            if (host.playing)
                host.samplePosition.store(static_cast<double>(frame));
            next += blockTime;
            std::this_thread::sleep_until(next);
        }
    }

    AEffect* effect;
    const bool silence;
    std::atomic<bool> running{true};
    std::thread thread;
};

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Drives the editor for a while: effEditIdle and the host window's own events, every 10 ms.
// Returns the longest step (idle call and events), in ms.
double idleFor(AEffect* effect, double seconds)
{
    double longest = 0.0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        const auto step = std::chrono::steady_clock::now();
        dispatch(effect, effEditIdle);
        while (XPending(host.display) > 0)
        {
            XEvent event;
            XNextEvent(host.display, &event);
        }
        longest = std::max(longest, msSince(step));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return longest;
}

void appendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The image as an RGB PNG; false when libpng failed.
bool encodePng(XImage* image, int width, int height, std::string& encoded)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &encoded, appendPngBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<png_byte>((pixel & image->red_mask) >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>((pixel & image->green_mask) >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel & image->blue_mask);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The window's pixels as they are on the screen (the editor's own window lies inside it); null
// when they cannot be read.
XImage* grabWindow(int width, int height)
{
    XSync(host.display, False);
    int rootX = 0, rootY = 0;
    Window child = 0;
    const Window root = DefaultRootWindow(host.display);
    XTranslateCoordinates(host.display, host.window, root, 0, 0, &rootX, &rootY, &child);
    return XGetImage(host.display, root, rootX, rootY, static_cast<unsigned>(width), static_cast<unsigned>(height),
                     AllPlanes, ZPixmap);
}

// Pixels of the area (0, 0, width, height) whose colours differ by more than tolerance in a channel.
int differingPixels(XImage* a, XImage* b, int width, int height, int tolerance)
{
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long p = XGetPixel(a, x, y), q = XGetPixel(b, x, y);
            int distance = 0;
            for (const int shift : {0, 8, 16})
                distance = std::max(
                    distance, std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)));
            count += distance > tolerance ? 1 : 0;
        }
    return count;
}

// The window's pixels written as an RGB PNG; an existing regular file is replaced whole, anything
// else is refused.
bool writeWindowPng(const std::string& path, int width, int height)
{
    XImage* image = grabWindow(width, height);
    if (image == nullptr)
        return false;
    std::string encoded;
    const bool ok = encodePng(image, width, height, encoded);
    XDestroyImage(image);
    if (!ok)
        return false;
    const auto written = lrk::win32::writeFileAtomically(path, encoded);
    if (!written.written)
        std::fprintf(stderr, "lrk_editorhost: cannot write the picture: %s\n", written.error.c_str());
    return written.written;
}

// Opens the editor into the host window and sizes the window to it; false when the plug-in refuses.
bool openEditor(AEffect* effect, int& width, int& height)
{
    ERect* rect = nullptr;
    dispatch(effect, effEditGetRect, 0, 0, &rect);
    if (dispatch(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(host.window)) == 0)
        return false;
    rect = nullptr;
    dispatch(effect, effEditGetRect, 0, 0, &rect);
    if (rect == nullptr)
        return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    XResizeWindow(host.display, host.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(host.display, False);
    return width > 0 && height > 0;
}

// Clicks with a real pointer (the X test extension) as a user does: the pointer rests on each
// point long enough for a tooltip to show, presses, holds for 80 ms and releases; then the host
// idles on without further input.
void clickThrough(AEffect* effect, const std::vector<std::pair<int, int>>& clicks)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(host.display, host.window, DefaultRootWindow(host.display), 0, 0, &rootX, &rootY, &child);
    int n = 0;
    for (const auto& [x, y] : clicks)
    {
        XTestFakeMotionEvent(host.display, -1, rootX + x, rootY + y, CurrentTime);
        XFlush(host.display);
        idleFor(effect, 0.9);
        std::printf("click %d %d %d t=%lld\n", n++, x, y, elapsedMs());
        std::fflush(stdout);
        XTestFakeButtonEvent(host.display, 1, True, CurrentTime);
        XFlush(host.display);
        idleFor(effect, 0.08);
        XTestFakeButtonEvent(host.display, 1, False, CurrentTime);
        XFlush(host.display);
        // No input for a while: a click the editor left waiting would wait for the next one.
        idleFor(effect, 1.5);
    }
}

// Idles until the pixels of the main area (0, 0, 500 x 288 editor units at the window's scale)
// differ from those at the start in more than 20 places by more than 2 in a channel, at most
// timeout seconds: a visualisation that moves is caught in its next frame however slowly the
// machine draws, and one that stands still is pictured unchanged.
// Until the window shows the editor rather than a cleared surface (more than a hundred colours
// among every other pixel), at most for the timeout: a first frame may take seconds on a loaded
// machine or under a sanitizer.
void idleUntilDrawn(AEffect* effect, int width, int height, double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (msSince(start) < timeoutSeconds * 1000.0)
    {
        XImage* now = grabWindow(width, height);
        if (now == nullptr)
            return;
        std::set<unsigned long> colours;
        for (int y = 0; y < height && colours.size() <= 100; y += 2)
            for (int x = 0; x < width && colours.size() <= 100; x += 2)
                colours.insert(XGetPixel(now, x, y) & 0xffffff);
        XDestroyImage(now);
        if (colours.size() > 100)
            return;
        idleFor(effect, 0.05);
    }
}

void idleUntilMainAreaChanges(AEffect* effect, int width, int height, double timeoutSeconds)
{
    const int areaWidth = std::min(width, width * 500 / 562);
    const int areaHeight = std::min(height, height * 288 / 340);
    XImage* before = grabWindow(width, height);
    if (before == nullptr)
        return;
    const auto start = std::chrono::steady_clock::now();
    while (msSince(start) < timeoutSeconds * 1000.0)
    {
        idleFor(effect, 0.05);
        XImage* now = grabWindow(width, height);
        if (now == nullptr)
            break;
        const bool changed = differingPixels(before, now, areaWidth, areaHeight, 2) > 20;
        XDestroyImage(now);
        if (changed)
            break;
    }
    XDestroyImage(before);
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Percent of one core the whole process took while the host idled for a while.
double cpuPercentWhileIdling(AEffect* effect, double seconds)
{
    const double cpu = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    idleFor(effect, seconds);
    return 100.0 * (processCpuSeconds() - cpu) / (msSince(start) * 1e-3);
}

// The measuring mode (--measure): closed and open phases of the editor, each after a settle.
bool measure(AEffect* effect, const Options& options)
{
    for (int cycle = 0; cycle < options.measureCycles; ++cycle)
    {
        idleFor(effect, options.seconds);
        std::printf("closed %d cpu=%.2f\n", cycle, cpuPercentWhileIdling(effect, options.seconds));
        std::fflush(stdout);

        int width = 0, height = 0;
        const auto start = std::chrono::steady_clock::now();
        if (!openEditor(effect, width, height))
        {
            std::fprintf(stderr, "the plug-in did not open its editor\n");
            return false;
        }
        const double openMs = msSince(start);
        const double longest = idleFor(effect, 1.0);
        std::printf("open %d ms=%.1f longest=%.1f\n", cycle, openMs, longest);
        if (options.hide)
        {
            XUnmapWindow(host.display, host.window);
            XSync(host.display, False);
        }
        idleFor(effect, std::max(options.seconds - 1.0, 0.0));
        std::printf("open %d cpu=%.2f\n", cycle, cpuPercentWhileIdling(effect, options.seconds));
        std::fflush(stdout);
        dispatch(effect, effEditClose);
        if (options.hide)
        {
            XMapWindow(host.display, host.window);
            XSync(host.display, False);
        }
    }
    return true;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--hide")
        {
            options.hide = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        if (arg == "--module")
            options.module = argv[++i];
        else if (arg == "--output")
            options.output = argv[++i];
        else if (arg == "--seconds")
            options.seconds = std::atof(argv[++i]);
        else if (arg == "--measure")
            options.measureCycles = std::atoi(argv[++i]);
        else if (arg == "--audio")
            options.audio = argv[++i];
        else if (arg == "--clicks")
        {
            std::string list = argv[++i];
            for (std::size_t at = 0; at < list.size();)
            {
                const std::size_t end = std::min(list.find(';', at), list.size());
                int x = 0, y = 0;
                if (std::sscanf(list.substr(at, end - at).c_str(), "%d,%d", &x, &y) != 2)
                    return false;
                options.clicks.emplace_back(x, y);
                at = end + 1;
            }
        }
        else
            return false;
    }
    return options.seconds > 0.0 && options.measureCycles >= 0 &&
           (options.audio == "playing" || options.audio == "silence" || options.audio == "none");
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    const bool secondsGiven = std::find_if(argv, argv + argc, [](const char* arg) {
                                  return std::strcmp(arg, "--seconds") == 0;
                              }) != argv + argc;
    if (!parseOptions(argc, argv, options))
    {
        std::fprintf(stderr,
                     "usage: lrk_editorhost [--module FILE] [--output PREFIX] [--seconds S] [--clicks X,Y;X,Y...]\n"
                     "       lrk_editorhost [--module FILE] --measure CYCLES [--seconds S] "
                     "[--audio playing|silence|none] [--hide]\n");
        return 2;
    }
    if (options.measureCycles > 0 && !secondsGiven)
        options.seconds = 10.0;
    host.playing = options.audio == "playing";

    XInitThreads();
    XSetErrorHandler(ignoreXError);
    host.display = XOpenDisplay(nullptr);
    if (host.display == nullptr)
    {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(host.display);
    host.window = XCreateSimpleWindow(host.display, RootWindow(host.display, screen), 0, 0, 902, 340, 0,
                                      BlackPixel(host.display, screen), BlackPixel(host.display, screen));
    XMapWindow(host.display, host.window);
    XSync(host.display, False);

    void* library = dlopen(options.module.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = library != nullptr ? reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain")) : nullptr;
    AEffect* effect = entry != nullptr ? entry(hostCallback) : nullptr;
    if (effect == nullptr || (effect->flags & effFlagsHasEditor) == 0)
    {
        std::fprintf(stderr, "%s: %s\n", options.module.c_str(),
                     effect == nullptr ? (library == nullptr ? dlerror() : "no plug-in") : "no editor");
        return 1;
    }

    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatch(effect, effSetBlockSize, 0, blockSize);
    dispatch(effect, effMainsChanged, 0, 1);
    dispatch(effect, effStartProcess);

    bool ok = true;
    {
        std::unique_ptr<AudioThread> audio;
        if (options.audio != "none")
            audio = std::make_unique<AudioThread>(effect, options.audio == "silence");
        int width = 0, height = 0;
        if (options.measureCycles > 0)
        {
            ok = measure(effect, options);
        }
        else if (!(ok = openEditor(effect, width, height)))
        {
            std::fprintf(stderr, "the plug-in did not open its editor\n");
        }
        else
        {
            std::printf("editor %d x %d\n", width, height);
            std::fflush(stdout);
            idleFor(effect, options.seconds);
        }
        if (options.measureCycles == 0 && ok && !options.clicks.empty())
        {
            clickThrough(effect, options.clicks);
            dispatch(effect, effEditClose);
        }
        else if (options.measureCycles == 0 && ok)
        {
            idleUntilDrawn(effect, width, height, 30.0);
            ok = writeWindowPng(options.output + "-1.png", width, height);
            idleUntilMainAreaChanges(effect, width, height, 5.0);
            ok = writeWindowPng(options.output + "-2.png", width, height) && ok;
            dispatch(effect, effEditClose);
            idleFor(effect, 0.1);
            ok = openEditor(effect, width, height) && ok;
            if (ok)
            {
                idleFor(effect, options.seconds * 0.5);
                idleUntilDrawn(effect, width, height, 30.0);
                ok = writeWindowPng(options.output + "-reopened.png", width, height);
                dispatch(effect, effEditClose);
            }
        }
    }

    dispatch(effect, effStopProcess);
    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);
    dlclose(library);
    XDestroyWindow(host.display, host.window);
    XCloseDisplay(host.display);
    return ok ? 0 : 1;
}
