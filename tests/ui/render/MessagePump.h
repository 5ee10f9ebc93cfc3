#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// juce's Linux message-loop step (juce_linux_Messaging.cpp); the modal loops that wrap it are not
// built (JUCE_MODAL_LOOPS_PERMITTED is 0).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace lrk::test
{
// Dispatches the message thread's messages (timers, async updates, X events) for about timeMs.
inline void pumpMessages(int timeMs)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeMs);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

// Pumps messages until done() holds, at most about timeoutMs; returns done().
inline bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 2000)
{
    for (int waited = 0; waited < timeoutMs && !done(); waited += 10)
        pumpMessages(10);
    return done();
}
} // namespace lrk::test
