#pragma once
// Immutable shared byte buffer, owned or borrowed with a release callback.
#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkTypes.h"

class SkData final : public SkRefCnt
{
public:
    using ReleaseProc = void (*)(const void* ptr, void* context);

    static sk_sp<SkData> MakeWithCopy(const void* data, size_t length);
    static sk_sp<SkData> MakeUninitialized(size_t length);
    // Borrows ptr; proc(ptr, ctx) runs when the last reference goes (a no-op proc leaves the bytes where they are).
    static sk_sp<SkData> MakeWithProc(const void* ptr, size_t length, ReleaseProc proc, void* ctx);
    static sk_sp<SkData> MakeWithoutCopy(const void* data, size_t length)
    {
        return MakeWithProc(data, length, nullptr, nullptr);
    }
    static sk_sp<SkData> MakeEmpty();
    // The whole regular file read into memory; null when it cannot be read, is not a regular file
    // (a FIFO or device is never opened) or is beyond any font's size.
    static sk_sp<SkData> MakeFromFileName(const char path[]);

    ~SkData() override;

    size_t size() const { return length; }
    bool isEmpty() const { return length == 0; }
    const void* data() const { return ptr; }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(ptr); }
    void* writable_data() { return const_cast<void*>(ptr); }
    bool equals(const SkData* other) const;

private:
    SkData(const void* p, size_t n, ReleaseProc proc, void* ctx)
        : ptr(p), length(n), releaseProc(proc), releaseContext(ctx)
    {}

    const void* ptr;
    size_t length;
    ReleaseProc releaseProc;
    void* releaseContext;
};
