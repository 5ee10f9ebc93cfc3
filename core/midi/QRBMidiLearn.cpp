/*
 * Looks up the parameter bound to a MIDI message, works out a plain value from the message and
 * queues it in normalised form.
 */
#include "core/midi/QRBMidiLearn.h"

#include "core/parameters/QRBAudioParameter.h"
#include "product/tables/LRK0047DSPParams.h"

bool applyMidiLearn(const QRBMidiEvent& event, const QRBMidiLearnTable& table,
                    std::span<QRBAudioParameter* const> parameters, QRBParameterEventTable& events) noexcept
{
    const int bound = table.lookup(event.type, event.number);
    // Covers an unbound key (-1), an index beyond this parameter list and an empty entry in it.
    if (bound < 0 || static_cast<std::size_t>(bound) >= parameters.size() ||
        parameters[static_cast<std::size_t>(bound)] == nullptr)
        return false;

    const auto t = static_cast<unsigned>(bound);
    auto& parameter = *parameters[t];
    float plain = 0.0f;
    if (event.type == midiNote && parameter.getNumSteps() == 2)
    {
        if (!event.isNote)
            return false;
        // Velocity is ignored here: any note-on gives 1.
        plain = event.isNoteOn ? 1.0f : 0.0f;
    }
    else if (event.type == midiNote && event.isNote && !event.isNoteOn)
    {
        // Without this branch a note-off would set the parameter from its release velocity.
        plain = 0.0f;
    }
    else
    {
        plain = LRK0047Params::constrain(t, LRK0047Params::fromNormalisedUnclamped(t, event.value));
    }

    if (!parameter.isValueAllowed(plain))
        return false;

    return events.add(event.samplePosition, LRK0047Params::toNormalised(t, plain), t);
}
