#pragma once

#include <cstdint>

// The host's play position and tempo as the processor last reported them.
struct QRBHostState
{
    double positionQuarterNotes = 0.0;
    double tempoBpm = 120.0;

    bool operator==(const QRBHostState&) const = default;
};

// The host state with its previous value and a changed byte. GL render thread (the processor
// queues the updates there).
struct QRBHostStateTracker
{
    // A pair equal to the current one changes nothing; any other becomes current and sets changed.
    void update(QRBHostState state)
    {
        if (state == current)
            return;
        previous = current;
        current = state;
        changed = 1;
    }

    QRBHostState current;
    QRBHostState previous;
    uint8_t changed = 1;
};
