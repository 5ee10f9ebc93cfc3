#pragma once

#include "core/midi/QRBMidiLearnTable.h"
#include "core/processor/QRBParameterEventTable.h"

#include <span>

class QRBAudioParameter;

// Turns a message bound in the table into one parameter event at the message's position:
// controllers and the pitch wheel sweep the parameter's range; a note switches a two-step
// parameter on at note-on and off at note-off (pressure does nothing there) and sets any other
// parameter to its velocity at note-on and to plain 0 at note-off. A value the parameter does
// not allow adds nothing. True when an event was added. Audio thread, allocation-free.
bool applyMidiLearn(const QRBMidiEvent& event, const QRBMidiLearnTable& table,
                    std::span<QRBAudioParameter* const> parameters, QRBParameterEventTable& events) noexcept;
