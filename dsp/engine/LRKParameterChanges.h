#pragma once

#include "dsp/engine/LRKDSPParameterState.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <vector>

// True as soon as one listed parameter has its changed flag set; an index the listed states do
// not hold throws std::out_of_range. Audio thread, once per block for a group of parameters.
inline bool anyParameterChanged(std::span<const uint32_t> indices, const std::vector<LRKDSPParameterState>& states)
{
    for (const uint32_t index : indices)
    {
        if (index >= states.size())
            throw std::out_of_range("invalid vector subscript");
        if (states[index].changed != 0)
            return true;
    }
    return false;
}

inline bool anyParameterChanged(std::initializer_list<uint32_t> indices,
                                const std::vector<LRKDSPParameterState>& states)
{
    return anyParameterChanged(std::span<const uint32_t>(indices.begin(), indices.size()), states);
}
