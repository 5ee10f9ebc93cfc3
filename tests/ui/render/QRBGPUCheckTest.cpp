// No juce header here: the GLX headers bring Xlib's macros.
#include "ui/render/QRBGPUCheck.h"

#include "tests/ui/render/JuceGuiEnvironment.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <dlfcn.h>

namespace
{
using LRK0047GPU::GPUVendor;

struct AdapterCase
{
    const char* renderer;
    GPUVendor vendor;
    int32_t model;
    bool defaultOn;
};

class GPUCheck : public testing::TestWithParam<AdapterCase>
{};

// Hands runGPUCheck a probe built from strings, so no GL context is needed. The version passes
// through unchanged, while vendor and model are read out of the renderer name.
TEST_P(GPUCheck, ClassifiesTheRendererAndGivesTheDefault)
{
    const AdapterCase& c = GetParam();
    LRK0047GPU::GPUInfo info;
    runGPUCheck(info, QRBAdapterProbe{c.renderer, "4.5 (Core Profile) Mesa 22.3.6"});
    EXPECT_EQ(info.name, c.renderer);
    EXPECT_EQ(info.vendor, c.vendor);
    EXPECT_EQ(info.model, c.model);
    EXPECT_EQ(info.driverVersion, "4.5 (Core Profile) Mesa 22.3.6");
    EXPECT_EQ(LRK0047GPU::isDefaultOnFor(info), c.defaultOn);
}

// The model is the first run of digits in the name: in the RX 580 row, 580 comes before polaris10
// and 15.0.6, and llvmpipe yields 15 from its LLVM version. A name without digits keeps the start
// value 1. The default depends on the vendor as well as the number: 630 is off for Intel but on
// for NVIDIA.
const AdapterCase adapterCases[] = {
    {"Intel(R) UHD Graphics 620", GPUVendor::Intel, 620, false},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", GPUVendor::Intel, 620, false},
    {"Mesa Intel(R) UHD Graphics 750 (RKL GT1)", GPUVendor::Intel, 750, false}, // by the UHD rule alone
    {"Intel(R) HD Graphics 620", GPUVendor::Intel, 620, false},
    {"Mesa Intel(R) HD Graphics 630 (KBL GT2)", GPUVendor::Intel, 630, false},
    {"Intel(R) HD Graphics 520", GPUVendor::Intel, 520, true},
    {"Mesa DRI Intel(R) HD Graphics 3000 (SNB GT2)", GPUVendor::Intel, 3000, false},
    {"Intel(R) uhd Graphics 520", GPUVendor::Intel, 520, true}, // "UHD" is matched case-sensitively
    {"AMD Radeon HD 5450", GPUVendor::AMD, 5450, false},
    {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", GPUVendor::AMD, 580, true},
    {"NVIDIA GeForce GTX 1060/PCIe/SSE2", GPUVendor::NVIDIA, 1060, true},
    {"NVIDIA AMD Hybrid 630", GPUVendor::NVIDIA, 630, true}, // NVIDIA is looked for first
    {"llvmpipe (LLVM 15.0.6, 256 bits)", GPUVendor::Other, 15, true},
    {"Intel Graphics 4294967295", GPUVendor::Intel, -1, true}, // the largest 32-bit value, as int32
    // 2^32 + 620 would wrap onto a listed model with a 64-bit conversion; it keeps model 1.
    {"Intel Graphics 4294967916", GPUVendor::Intel, 1, true},
    {"Intel Graphics 99999999999999999999999", GPUVendor::Intel, 1, true},
    {"Microsoft Basic Render Driver", GPUVendor::Other, 1, true},
    {"", GPUVendor::Other, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Adapters, GPUCheck, testing::ValuesIn(adapterCases));

TEST(GPUCheckRecord, WithoutAnAdapterTheRecordKeepsItsStartValuesAndTheDefaultIsOn)
{
    LRK0047GPU::GPUInfo info;
    // An empty optional means that no adapter was found, and info must come out as it was
    // constructed.
    runGPUCheck(info, std::nullopt);
    EXPECT_EQ(info.name, "");
    EXPECT_EQ(info.driverVersion, "1.0");
    EXPECT_EQ(info.model, 1);
    EXPECT_EQ(info.vendor, GPUVendor::Other);
    EXPECT_TRUE(LRK0047GPU::isDefaultOnFor(info));
}

TEST(GPUCheckRecord, WithoutACurrentContextTheCheckFindsNoAdapterAndStoresNothing)
{
    EXPECT_FALSE(probeCurrentGLAdapter().has_value());
    // The record is shared by the whole process and another test may have filled it already, so
    // the state is compared before and after instead of being expected to be false.
    const bool checkedBefore = LRK0047GPU::isGPUChecked();
    EXPECT_FALSE(checkGPUWithCurrentContext()) << "the test thread has no GL context";
    EXPECT_EQ(LRK0047GPU::isGPUChecked(), checkedBefore);
}

// A GLX context on a pbuffer of the test display, current on this thread while it lives.
class CurrentGLContext
{
public:
    // Each failing step returns early and leaves current false, so a caller has to test isCurrent
    // before using GL.
    CurrentGLContext()
    {
        x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        if (x11 == nullptr)
            return;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(x11, "XCloseDisplay"));
        // The display is opened only once both functions were found, because || stops at the first
        // true operand. A display that is not null therefore implies that the destructor can call
        // closeDisplay.
        if (openDisplay == nullptr || closeDisplay == nullptr || (display = openDisplay(nullptr)) == nullptr)
            return;

        const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, 0};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display, 0, attributes, &count);
        if (configs == nullptr || count == 0)
            return;
        // Zero ends this list as it does the one above. The pbuffer is an off-screen surface of 16
        // by 16 pixels, so no window is needed.
        const int size[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, 0};
        pbuffer = glXCreatePbuffer(display, configs[0], size);
        // Context and pbuffer are made from the same configuration, which keeps them compatible
        // when they are bound together.
        context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True);
        current = context != nullptr && glXMakeContextCurrent(display, pbuffer, pbuffer, context);
    }

    // Unbinds the context from the thread first, then destroys context and pbuffer, and closes the
    // display last because the other calls need it. With a null display none of these was created.
    ~CurrentGLContext()
    {
        if (display == nullptr)
            return;
        glXMakeContextCurrent(display, 0, 0, nullptr);
        if (context != nullptr)
            glXDestroyContext(display, context);
        if (pbuffer != 0)
            glXDestroyPbuffer(display, pbuffer);
        closeDisplay(display);
    }

    bool isCurrent() const { return current; }

private:
    void* x11 = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Display* display = nullptr;
    GLXPbuffer pbuffer = 0;
    GLXContext context = nullptr;
    bool current = false;
};

TEST(GPUCheckRecord, WithACurrentContextTheCheckStoresItsRendererForTheProcess)
{
    LRK_REQUIRE_DESKTOP();
    CurrentGLContext gl;
    ASSERT_TRUE(gl.isCurrent()) << "no GLX context on the test display";

    const auto probe = probeCurrentGLAdapter();
    ASSERT_TRUE(probe.has_value());
    // GL answers for the context that is current on the calling thread, so the probe and this
    // direct query must read the same strings.
    EXPECT_EQ(probe->renderer, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(probe->version, reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    // The process's one record takes the adapter once; a later check changes nothing.
    checkGPUWithCurrentContext();
    // The first check's return value is left untested. What counts is that the record is filled
    // afterwards and that the final check returns false.
    EXPECT_TRUE(LRK0047GPU::isGPUChecked());
    EXPECT_EQ(LRK0047GPU::cachedGPUInfo().name, probe->renderer);
    EXPECT_EQ(LRK0047GPU::cachedGPUInfo().driverVersion, probe->version);
    EXPECT_FALSE(checkGPUWithCurrentContext());
}
} // namespace
