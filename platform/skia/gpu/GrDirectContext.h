#pragma once
// GPU side of the drawing library. There is no GPU back-end: MakeGL always fails and callers take
// their raster path; the texture wrappers exist so that GPU code paths compile.
#include <cstddef>

#include "platform/skia/core/SkRefCnt.h"

// OpenGL function table of the GPU back-end; never made here.
struct GrGLInterface : public SkRefCnt
{
    static sk_sp<const GrGLInterface> MakeNative() { return nullptr; }
};
struct GrContextOptions
{};

enum GrSurfaceOrigin : int
{
    kTopLeft_GrSurfaceOrigin,
    kBottomLeft_GrSurfaceOrigin
};
enum class GrMipmapped : bool
{
    kNo = false,
    kYes = true
};
enum class GrMipMapped : bool
{
    kNo = false,
    kYes = true
};
using GrGLenum = unsigned int;
using GrGLuint = unsigned int;

struct GrGLTextureInfo
{
    GrGLenum fTarget = 0;
    GrGLuint fID = 0;
    GrGLenum fFormat = 0;
};

class GrBackendTexture
{
public:
    GrBackendTexture() = default;
    GrBackendTexture(int width, int height, GrMipmapped, const GrGLTextureInfo& info)
        : w(width), h(height), glInfo(info)
    {}
    bool isValid() const { return false; }
    int width() const { return w; }
    int height() const { return h; }

private:
    int w = 0, h = 0;
    GrGLTextureInfo glInfo;
};

class GrDirectContext : public SkRefCnt
{
public:
    static sk_sp<GrDirectContext> MakeGL(sk_sp<const GrGLInterface> = nullptr) { return nullptr; }
    static sk_sp<GrDirectContext> MakeGL(const GrContextOptions&) { return nullptr; }
    static sk_sp<GrDirectContext> MakeGL(sk_sp<const GrGLInterface>, const GrContextOptions&) { return nullptr; }

    size_t getResourceCacheLimit() const { return 0; }
    void setResourceCacheLimit(size_t) {}
    void flushAndSubmit() {}
    void resetContext(uint32_t = 0xffffffff) {}
    void abandonContext() {}
    void releaseResourcesAndAbandonContext() {}

private:
    GrDirectContext() = default;
};
