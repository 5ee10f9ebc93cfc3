#pragma once
// GPU context of the drawing library. There is no GPU back-end: MakeGL always fails and callers
// take their raster path.
#include <cstddef>

#include "platform/skia/core/SkRefCnt.h"

struct GrGLInterface;
struct GrContextOptions;

class GrDirectContext : public SkRefCnt
{
public:
    static sk_sp<GrDirectContext> MakeGL(sk_sp<const GrGLInterface> = nullptr) { return nullptr; }
    static sk_sp<GrDirectContext> MakeGL(sk_sp<const GrGLInterface>, const GrContextOptions&) { return nullptr; }

    size_t getResourceCacheLimit() const { return 0; }
    void setResourceCacheLimit(size_t) {}
    void flushAndSubmit() {}
    void abandonContext() {}
    void releaseResourcesAndAbandonContext() {}

private:
    GrDirectContext() = default;
};
