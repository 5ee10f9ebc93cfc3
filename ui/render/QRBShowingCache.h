#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// juce::Component::isShowing asks the window system whether the top-level window is minimised on
// every call (an X round trip on Linux), and a frame tick asks it for every control. While a cache
// is in scope, isShowingCached asks it once per window; outside, it is juce's isShowing.
// Message thread only; scopes do not nest.
class QRBShowingCache
{
public:
    QRBShowingCache();
    ~QRBShowingCache();
    QRBShowingCache(const QRBShowingCache&) = delete;
    QRBShowingCache& operator=(const QRBShowingCache&) = delete;

private:
    friend bool isShowingCached(const juce::Component& component);
    struct Entry
    {
        const juce::ComponentPeer* peer = nullptr;
        bool minimised = false;
    };
    // An editor has one window; popups and menus add a few.
    std::array<Entry, 4> entries{};
    std::size_t used = 0;
};

bool isShowingCached(const juce::Component& component);
