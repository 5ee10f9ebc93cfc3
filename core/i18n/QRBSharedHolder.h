#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Where one process-wide object is found while anyone holds it. The holder keeps only a weak
// reference: the object goes with its last user, and the next demand makes a fresh one. Callers
// that meet while one of them makes the object wait for it (spinning, then yielding) and share
// it. Any thread.
template <typename T>
class QRBSharedHolder
{
public:
    // The live object, or the one make() returns (a std::unique_ptr<T>), kept from now on. An
    // exception from make leaves the holder as it was and reaches the caller.
    template <typename Make>
    std::shared_ptr<T> share(Make&& make)
    {
        const juce::SpinLock::ScopedLockType guard(lock);
        if (std::shared_ptr<T> live = object.lock())
            return live;
        // Its own control block: the weak reference keeps no memory of a dead object.
        std::shared_ptr<T> made(make());
        object = made;
        return made;
    }

private:
    juce::SpinLock lock;
    std::weak_ptr<T> object;
};
