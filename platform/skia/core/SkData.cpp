#include "platform/skia/core/SkData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void freeProc(const void* ptr, void*) { std::free(const_cast<void*>(ptr)); }
} // namespace

SkData::~SkData()
{
    if (releaseProc)
        releaseProc(ptr, releaseContext);
}

sk_sp<SkData> SkData::MakeUninitialized(size_t length)
{
    void* p = std::malloc(length ? length : 1);
    if (!p)
        return nullptr;
    return sk_sp<SkData>(new SkData(p, length, freeProc, nullptr));
}

sk_sp<SkData> SkData::MakeWithCopy(const void* data, size_t length)
{
    auto d = MakeUninitialized(length);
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
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return nullptr;
    sk_sp<SkData> result;
    if (std::fseek(f, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(f);
        if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0)
        {
            auto d = MakeUninitialized(size_t(size));
            if (d && std::fread(d->writable_data(), 1, size_t(size), f) == size_t(size))
                result = std::move(d);
        }
    }
    std::fclose(f);
    return result;
}

bool SkData::equals(const SkData* other) const
{
    return other && other->length == length && (length == 0 || std::memcmp(ptr, other->ptr, length) == 0);
}
