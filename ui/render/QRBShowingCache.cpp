#include "ui/render/QRBShowingCache.h"

namespace
{
QRBShowingCache* activeCache = nullptr;
}

QRBShowingCache::QRBShowingCache()
{
    if (activeCache == nullptr)
        activeCache = this;
}

QRBShowingCache::~QRBShowingCache()
{
    if (activeCache == this)
        activeCache = nullptr;
}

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
    if (peer == nullptr)
        return false;

    QRBShowingCache* cache = activeCache;
    if (cache == nullptr)
        return !peer->isMinimised();
    for (std::size_t i = 0; i < cache->used; ++i)
        if (cache->entries[i].peer == peer)
            return !cache->entries[i].minimised;
    const bool minimised = peer->isMinimised();
    if (cache->used < cache->entries.size())
        cache->entries[cache->used++] = {peer, minimised};
    return !minimised;
}
