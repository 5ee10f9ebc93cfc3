#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// The parameter events of one block, ordered by sample position and, at one position, by
// arrival. Storage is reserved at preparation; adding never allocates. Audio thread.
class QRBParameterEventTable
{
public:
    struct Event
    {
        int position = 0;
        float normalisedValue = 0.0f;
        std::uint32_t parameterIndex = 0;
    };

    // Set-up thread.
    void reserve(std::size_t capacity) { events.reserve(capacity); }
    std::size_t capacity() const noexcept { return events.capacity(); }
    bool full() const noexcept { return events.size() >= events.capacity(); }

    void clear() noexcept { events.clear(); }

    // After every event at the same position. A full table keeps the newest value of the
    // parameter by overwriting that parameter's latest event; with no such event the new one is
    // dropped (false).
    bool add(int position, float normalisedValue, std::uint32_t parameterIndex) noexcept
    {
        if (events.size() < events.capacity())
        {
            auto at = std::upper_bound(events.begin(), events.end(), position,
                                       [](int p, const Event& e) { return p < e.position; });
            events.insert(at, Event{position, normalisedValue, parameterIndex});
            return true;
        }
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->parameterIndex == parameterIndex)
            {
                it->normalisedValue = normalisedValue;
                return true;
            }
        return false;
    }

    const std::vector<Event>& getEvents() const noexcept { return events; }
    bool empty() const noexcept { return events.empty(); }

private:
    std::vector<Event> events;
};
