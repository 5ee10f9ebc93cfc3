#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// The base of the compositor's GL objects. An object is made and freed on the GL render thread
// with the context current; whoever stops wanting it (a Scaffold, on any thread) only raises
// `released`, and the compositor frees it at the end of the frame (QuadCompositor::popRenderTarget),
// so no quad of the same frame can refer to a deleted name.
class QRBGPUReleasable
{
public:
    QRBGPUReleasable() = default;
    virtual ~QRBGPUReleasable() = default;

    QRBGPUReleasable(const QRBGPUReleasable&) = delete;
    QRBGPUReleasable& operator=(const QRBGPUReleasable&) = delete;

    // GL thread, context current. Frees the GL object; the handle stays usable as an empty one.
    virtual void release() = 0;

    std::atomic<uint8_t> released{0}; // any thread sets, the GL thread reads at the end of a frame
};

// Any thread. Raises the released flag of the object when it is still alive, and in every case
// clears the reference.
template <typename T>
void markTextureReleased(std::weak_ptr<T>& reference)
{
    if (const std::shared_ptr<T> object = reference.lock())
        object->released.store(1, std::memory_order_release);
    reference.reset();
}
