#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>

class LRKPublicDSP;

// The link face of a parameter: which parameters it drives (targets), which drive it (sources),
// and the latest and previous normalised value it handed to its targets.
class QRBMetaParameter
{
public:
    enum LinkKind : int
    {
        noLink = 0,
        linkedValueSource = 1, // drives its targets while the switch is on
        linkSwitch = 2,        // couples pairs of parameters
        engineDriven = 3       // the active engine decides
    };

    // Forwards an engine-driven link to the DSP host's active engine (target, driver). Supplied
    // by the processor together with the host; runs on the thread that set the driver.
    using EngineLinkedUpdate = void (*)(LRKPublicDSP&, QRBMetaParameter& target, QRBMetaParameter& driver);

    struct LinkPair
    {
        float latest = 0.0f;
        float previous = 0.0f;
    };

    QRBMetaParameter(unsigned parameterIndex, bool invertLinkedValue, float startNormalised) noexcept
        : metaIndex(parameterIndex), invert(invertLinkedValue), linkPair(pack({startNormalised, startNormalised}))
    {}

    virtual ~QRBMetaParameter() = default;

    // Sets the value as a gesture of source 2 (MIDI and linked updates); message thread.
    virtual void setValueInGesture(float normalised, bool notify) = 0;

    // Called on a target after the driver with this index changed.
    virtual void applyLinkedUpdate(unsigned driverIndex) = 0;

    unsigned getMetaIndex() const noexcept { return metaIndex; }
    bool isLinkInverted() const noexcept { return invert; }

    int getLinkKind() const noexcept { return linkKind; }
    void setLinkKind(int kind) noexcept { linkKind = kind; }

    // Set while the audio thread is stopped (the processor's wiring); read from any thread.
    const std::map<unsigned, QRBMetaParameter*>& getTargets() const noexcept { return targets; }
    const std::map<unsigned, QRBMetaParameter*>& getSources() const noexcept { return sources; }
    void addTarget(QRBMetaParameter& target) { targets[target.metaIndex] = &target; }
    void addSource(QRBMetaParameter& source) { sources[source.metaIndex] = &source; }

    // False while a link switch holds this parameter linked; setValue is then ignored.
    bool isActive() const noexcept { return active.load(std::memory_order_acquire); }
    void setActive(bool isNowActive) noexcept { active.exchange(isNowActive, std::memory_order_acq_rel); }

    LinkPair getLinkPair() const noexcept { return unpack(linkPair.load(std::memory_order_acquire)); }

    // Message thread, at each preparation that builds a DSP host.
    void setDSPHost(std::weak_ptr<LRKPublicDSP> host, EngineLinkedUpdate forward) noexcept
    {
        dspHost = std::move(host);
        engineLinkedUpdate = forward;
    }

protected:
    // Both halves in one exchange, so a reader never mixes two updates.
    LinkPair exchangeLinkPair(LinkPair p) noexcept
    {
        return unpack(linkPair.exchange(pack(p), std::memory_order_acq_rel));
    }

    void forwardToEngine(QRBMetaParameter& driver)
    {
        if (engineLinkedUpdate == nullptr)
            return;
        if (auto host = dspHost.lock())
            engineLinkedUpdate(*host, *this, driver);
    }

private:
    static std::uint64_t pack(LinkPair p) noexcept
    {
        return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(p.latest)) |
               (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(p.previous)) << 32);
    }

    static LinkPair unpack(std::uint64_t bits) noexcept
    {
        return {std::bit_cast<float>(static_cast<std::uint32_t>(bits)),
                std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32))};
    }

    const unsigned metaIndex;
    const bool invert; // a linked value arrives as 1 - value
    int linkKind = noLink;
    std::map<unsigned, QRBMetaParameter*> targets;
    std::map<unsigned, QRBMetaParameter*> sources;
    std::atomic<bool> active{true};
    std::atomic<std::uint64_t> linkPair;
    std::weak_ptr<LRKPublicDSP> dspHost;
    EngineLinkedUpdate engineLinkedUpdate = nullptr;
};
