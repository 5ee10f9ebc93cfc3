#include "ui/render/QRBShowingCache.h"

#include <array>

namespace
{
struct Answer
{
    juce::uint32 peerId = 0; // juce's unique id of the window's peer; 0 for an unused entry
    bool minimised = false;
    juce::uint32 askedMs = 0;
};

// An editor has one window; popups and menus add a few. The oldest answer makes room.
std::array<Answer, 4> answers;

bool isMinimised(const juce::ComponentPeer& peer)
{
    const juce::uint32 now = juce::Time::getMillisecondCounter();
    const juce::uint32 id = peer.getUniqueID();
    Answer* oldest = &answers[0];
    for (Answer& answer : answers)
    {
        if (answer.peerId == id)
        {
            if (now - answer.askedMs >= minimisedRecheckMs)
                answer = {id, peer.isMinimised(), now};
            return answer.minimised;
        }
        if (now - answer.askedMs > now - oldest->askedMs)
            oldest = &answer;
    }
    *oldest = {id, peer.isMinimised(), now};
    return oldest->minimised;
}
} // namespace

bool isShowingCached(const juce::Component& component)
{
    const juce::Component* top = &component;
    for (; top != nullptr; top = top->getParentComponent())
    {
        if (!top->isVisible())
            return false;
        if (top->getParentComponent() == nullptr)
            break;
    }
    const juce::ComponentPeer* peer = top->getPeer();
    return peer != nullptr && !isMinimised(*peer);
}
