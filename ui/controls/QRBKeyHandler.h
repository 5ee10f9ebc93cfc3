#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>

// Keeps the keys its owner handled while they are held, so that the owner also hears of their
// release (juce reports presses and only a general key-state change), and can swallow auto-repeat.
// Registered as the owner's key listener. Message thread.
//
// Key codes are juce's KeyPress codes throughout: on Linux the arrows and other non-character keys
// carry juce's extended-key flag, not Windows virtual-key values, and a held key is looked up with
// juce's key-state query by that same code (QRBControlSeams::isKeyDown).
class QRBKeyHandler : public juce::KeyListener
{
public:
    struct KeyRecord
    {
        juce::KeyPress key;
        int64_t time = 0;      // ms since the epoch: the press, or the release when given to keyReleased
        int64_t pressTime = 0; // ms since the epoch
        bool isRepeat = false;
    };

    explicit QRBKeyHandler(juce::Component& owner) : ownerComponent(owner) {}
    ~QRBKeyHandler() override = default;

    QRBKeyHandler(const QRBKeyHandler&) = delete;
    QRBKeyHandler& operator=(const QRBKeyHandler&) = delete;

    // A press for the owner: a held key's repeat is swallowed with suppressKeyRepeat, otherwise
    // marked as a repeat; keyAction decides, and a handled key is held from then on (unless the
    // action cleared the held keys).
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    // A key went up: every held key that is no longer down goes to keyReleased (with the release
    // time) and is forgotten. True when any keyReleased returned true.
    bool keyStateChanged(bool isKeyDown, juce::Component* originatingComponent) override;

    virtual bool keyAction(const KeyRecord& record)
    {
        (void)record;
        return false;
    }
    virtual bool keyReleased(const KeyRecord& record)
    {
        (void)record;
        return false;
    }
    virtual bool isForMe(const juce::Component* component) const { return component == &ownerComponent; }

    // Forgets every held key without reporting its release.
    virtual void clearHeldKeys();

    const std::map<int, KeyRecord>& getHeldKeys() const noexcept { return heldKeys; }

    bool keysCleared = false;
    bool suppressKeyRepeat = false;

private:
    juce::Component& ownerComponent;
    std::map<int, KeyRecord> heldKeys;
};
