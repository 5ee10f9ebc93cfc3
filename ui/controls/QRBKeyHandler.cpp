/*
 * Turns juce's key presses and general key-state changes into press, repeat and release calls for
 * one owner. A handled press enters the held-key map; a later state change polls the codes in it
 * and reports those that have gone up.
 */
#include "ui/controls/QRBKeyHandler.h"

#include "ui/controls/QRBControlSeams.h"

#include <vector>

bool QRBKeyHandler::keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (!isForMe(originatingComponent))
        return false;

    const int64_t now = QRBControlSeams::current().wallClockMs();
    KeyRecord record{key, now, now, false};
    const int code = key.getKeyCode();
    if (heldKeys.count(code) != 0)
    {
        if (suppressKeyRepeat)
            return true;
        record.isRepeat = true;
    }

    // Reset before the action runs: if it clears the held keys, the key being handled must not be
    // put back in the map afterwards.
    keysCleared = false;
    const bool handled = keyAction(record);
    if (handled && !keysCleared)
        heldKeys[code] = record;
    return handled;
}

bool QRBKeyHandler::keyStateChanged(bool isKeyDown, juce::Component* originatingComponent)
{
    if (!isForMe(originatingComponent) || isKeyDown || heldKeys.empty())
        return false;

    // Released keys leave the map before their keyReleased runs: a release may clear the held keys
    // or move the focus, which must not disturb this walk.
    const QRBControlSeams& seams = QRBControlSeams::current();
    std::vector<KeyRecord> released;
    for (auto it = heldKeys.begin(); it != heldKeys.end();)
    {
        if (seams.isKeyDown(it->first))
        {
            ++it;
            continue;
        }
        released.push_back(it->second);
        it = heldKeys.erase(it);
    }

    const int64_t now = seams.wallClockMs();
    bool used = false;
    for (KeyRecord& record : released)
    {
        record.time = now;
        // The call stands before the "or", since short-circuiting would otherwise skip the
        // releases after the first used one.
        used = keyReleased(record) || used;
    }
    return used;
}

void QRBKeyHandler::clearHeldKeys()
{
    heldKeys.clear();
    keysCleared = true;
}
