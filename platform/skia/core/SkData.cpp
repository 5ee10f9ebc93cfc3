/*
 * Creates byte buffers that differ only in how they are released: each factory pairs the pointer
 * with a callback, and the destructor runs it once, if there is one. Borrowed and empty buffers
 * can have none.
 */
#include "platform/skia/core/SkData.h"

#include "platform/win32/UserFiles.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void freeProc(const void* ptr, void*) { std::free(const_cast<void*>(ptr)); }
void deleteString(const void*, void* held) { delete static_cast<std::string*>(held); }

// Beyond the largest font collections (a CJK collection is about 30 MB).
constexpr std::uintmax_t maxFileBytes = std::uintmax_t{256} << 20;
} // namespace

SkData::~SkData()
{
    if (releaseProc)
        releaseProc(ptr, releaseContext);
}

sk_sp<SkData> SkData::MakeUninitialized(size_t length)
{
    // malloc(0) may return null, which would look like a failed allocation, so an empty buffer
    // still asks for one byte.
    void* p = std::malloc(length ? length : 1);
    if (!p)
        return nullptr;
    return sk_sp<SkData>(new SkData(p, length, freeProc, nullptr));
}

sk_sp<SkData> SkData::MakeWithCopy(const void* data, size_t length)
{
    auto d = MakeUninitialized(length);
    // With length 0 the source is never touched, so it may be null.
    if (d && length)
        std::memcpy(d->writable_data(), data, length);
    return d;
}

sk_sp<SkData> SkData::MakeWithProc(const void* ptr, size_t length, ReleaseProc proc, void* ctx)
{
    return sk_sp<SkData>(new SkData(ptr, length, proc, ctx));
}

sk_sp<SkData> SkData::MakeEmpty() { return MakeWithProc(nullptr, 0, nullptr, nullptr); }

sk_sp<SkData> SkData::MakeFromFileName(const char path[])
{
    if (!path)
        return nullptr;
    auto file = lrk::win32::readFileText(path, maxFileBytes);
    if (file.outcome != lrk::win32::FileReadOutcome::read)
        return nullptr;
    // The bytes stay in the string that read them.
    auto* held = new std::string(std::move(file.text));
    // The string is the release context and must stay unmoved on the heap, because a short string
    // keeps its bytes inside the object itself.
    return MakeWithProc(held->data(), held->size(), deleteString, held);
}

bool SkData::equals(const SkData* other) const
{
    return other && other->length == length && (length == 0 || std::memcmp(ptr, other->ptr, length) == 0);
}
