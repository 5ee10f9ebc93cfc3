/*
 * Converts the MIDI-learn map to JSON text and back. The reader treats its input as foreign data:
 * it checks shape and then range before it converts a value, so no cast can change a number. A
 * wrong shape ends the reading, while a value out of range costs just that entry.
 */
#include "core/state/QRBMidiMapJson.h"

#include "platform/win32/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace
{
// One less than QRBPluginState::parameterCount (69); the two have to change together.
constexpr std::int64_t maxParameterIndex = 68;
}

std::string midiMapToJson(const QRBMidiMap& map)
{
    auto array = nlohmann::json::array();
    for (const auto& [key, index] : map)
        array.push_back(
            nlohmann::json::array({nlohmann::json::array({static_cast<int>(key.first), key.second}), index}));
    return array.dump();
}

QRBMidiMap midiMapFromJson(const std::string& text)
{
    QRBMidiMap map;
    if (text.empty())
        return map;

    const auto document = lrk::win32::parseBoundedJson(text, maxStateJsonDepth).value;
    if (!document.is_array())
        return map;

    for (const auto& element : document)
    {
        if (!element.is_array() || element.size() < 2)
            break;
        const auto& key = element[0];
        const auto& index = element[1];
        // is_number_integer holds for signed and unsigned values but not for 1.0, so a fraction
        // ends the reading here. The get calls below rely on this check.
        if (!key.is_array() || key.size() < 2 || !key[0].is_number_integer() || !key[1].is_number_integer() ||
            !index.is_number_integer())
            break;

        // Integers too large for 64 bits are stored unsigned; none of them names anything.
        const bool typeFits = key[0].is_number_unsigned()
                                  ? key[0].get<std::uint64_t>() <= 2u
                                  : key[0].get<std::int64_t>() >= 0 && key[0].get<std::int64_t>() <= 2;
        const bool indexFits = index.is_number_unsigned()
                                   ? index.get<std::uint64_t>() <= static_cast<std::uint64_t>(maxParameterIndex)
                                   : index.get<std::int64_t>() >= 0 && index.get<std::int64_t>() <= maxParameterIndex;
        // Skips one entry: [[[0,1],99],[[1,7],17]] loses the first and keeps the second.
        if (!typeFits || !indexFits)
            continue;

        // The unsigned case needs its own test: 18446744073709551615 read as a signed 64-bit value
        // would be -1 and pass for a real number.
        const bool numberFits =
            key[1].is_number_unsigned()
                ? key[1].get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                : key[1].get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                      key[1].get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!numberFits)
            continue;

        const auto type = static_cast<QRBMidiMessageType>(key[0].get<std::int64_t>());
        map[{type, static_cast<int>(key[1].get<std::int64_t>())}] = static_cast<unsigned>(index.get<std::int64_t>());
    }
    return map;
}
