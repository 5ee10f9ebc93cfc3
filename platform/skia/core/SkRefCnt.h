/*
 * Objects carry their own atomic count and delete themselves when the last reference goes. sk_sp
 * owns one reference and gives it back in its destructor or in reset. Copying a pointer adds a
 * reference, while moving hands the existing one over without touching the count. A new object
 * starts with one reference, so a raw pointer from new goes straight into sk_sp, whereas a
 * borrowed pointer must go through sk_ref_sp.
 */
#pragma once
// Intrusive reference counting and the shared pointer the drawing API hands out.
#include <atomic>
#include <cstddef>
#include <utility>

class SkRefCntBase
{
public:
    SkRefCntBase() = default;
    SkRefCntBase(const SkRefCntBase&) = delete;
    SkRefCntBase& operator=(const SkRefCntBase&) = delete;
    virtual ~SkRefCntBase() = default;

    bool unique() const { return refCount.load(std::memory_order_acquire) == 1; }
    // Relaxed order is enough because the caller already holds a reference that keeps the object
    // alive.
    void ref() const { refCount.fetch_add(1, std::memory_order_relaxed); }
    void unref() const
    {
        // fetch_sub returns the previous value, so 1 means this was the last reference.
        // Acquire-release order makes the writes of other former owners visible before the
        // destructor runs.
        if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    // Mutable so that const objects can be shared too.
    mutable std::atomic<int> refCount{1};
};

using SkRefCnt = SkRefCntBase;

template <typename T>
using SkNVRefCnt = SkRefCntBase;

template <typename T>
inline T* SkSafeRef(T* obj)
{
    if (obj)
        obj->ref();
    return obj;
}

template <typename T>
inline void SkSafeUnref(T* obj)
{
    if (obj)
        obj->unref();
}

template <typename T>
class sk_sp
{
public:
    using element_type = T;

    constexpr sk_sp() : ptr(nullptr) {}
    constexpr sk_sp(std::nullptr_t) : ptr(nullptr) {}
    explicit sk_sp(T* obj) : ptr(obj) {} // adopts the reference
    sk_sp(const sk_sp& other) : ptr(SkSafeRef(other.ptr)) {}
    template <typename U>
    sk_sp(const sk_sp<U>& other) : ptr(SkSafeRef(other.get()))
    {}
    // release() empties the source, so its destructor has nothing to give back.
    sk_sp(sk_sp&& other) noexcept : ptr(other.release()) {}
    template <typename U>
    sk_sp(sk_sp<U>&& other) noexcept : ptr(other.release())
    {}
    ~sk_sp() { SkSafeUnref(ptr); }

    sk_sp& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }
    sk_sp& operator=(const sk_sp& other)
    {
        // The new reference is taken before the old one is dropped, which matters when the old
        // object holds the last other reference to the new one.
        if (this != &other)
            reset(SkSafeRef(other.ptr));
        return *this;
    }
    template <typename U>
    sk_sp& operator=(const sk_sp<U>& other)
    {
        reset(SkSafeRef(other.get()));
        return *this;
    }
    sk_sp& operator=(sk_sp&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    template <typename U>
    sk_sp& operator=(sk_sp<U>&& other) noexcept
    {
        reset(other.release());
        return *this;
    }

    T& operator*() const { return *ptr; }
    T* operator->() const { return ptr; }
    T* get() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }

    // Takes over a reference the caller already holds and does not add one.
    void reset(T* obj = nullptr)
    {
        T* old = ptr;
        // The new pointer is stored before the old object is released, so a destructor that
        // reaches back here does not see a dying object.
        ptr = obj;
        SkSafeUnref(old);
    }
    // The caller becomes responsible for the reference; the count is unchanged.
    T* release()
    {
        T* p = ptr;
        ptr = nullptr;
        return p;
    }
    void swap(sk_sp& other) { std::swap(ptr, other.ptr); }

private:
    T* ptr;
};

template <typename T, typename U>
inline bool operator==(const sk_sp<T>& a, const sk_sp<U>& b)
{
    return a.get() == b.get();
}
template <typename T>
inline bool operator==(const sk_sp<T>& a, std::nullptr_t)
{
    return !a;
}
template <typename T, typename U>
inline bool operator!=(const sk_sp<T>& a, const sk_sp<U>& b)
{
    return a.get() != b.get();
}
template <typename T>
inline bool operator!=(const sk_sp<T>& a, std::nullptr_t)
{
    return static_cast<bool>(a);
}

template <typename T, typename... Args>
sk_sp<T> sk_make_sp(Args&&... args)
{
    return sk_sp<T>(new T(std::forward<Args>(args)...));
}
template <typename T>
sk_sp<T> sk_ref_sp(T* obj)
{
    return sk_sp<T>(SkSafeRef(obj));
}
template <typename T>
sk_sp<T> sk_ref_sp(const T* obj)
{
    return sk_sp<T>(const_cast<T*>(SkSafeRef(obj)));
}
