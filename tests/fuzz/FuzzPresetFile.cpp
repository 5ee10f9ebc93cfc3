// A user or factory preset file's text, read as the store reads each file. After any text (deep
// and large ones included): the listed sections are contiguous and non-empty, every preset names a listed section and lies
// inside it, and the stored values, given to the parameters as a preset load gives them, leave
// every parameter finite and inside its range. A document that reads is written back so that it
// reads the same.
#include "FuzzSupport.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/presets/QRBPresetFileIO.h"
#include "product/tables/LRK0047Params.h"
#include "records/QRBParameterRecord.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
std::vector<std::unique_ptr<QRBAudioParameter>>& parameters()
{
    static auto list = [] {
        std::vector<std::unique_ptr<QRBAudioParameter>> made;
        for (int i = 0; i < QRBPreset::parameterCount; ++i)
        {
            const auto& spec = LRK0047Params::parameterSpec(static_cast<unsigned>(i));
            made.push_back(std::make_unique<QRBAudioParameter>(juce::String(i), 1, juce::String(i), spec.defaultValue,
                                                               spec.defaultValue));
        }
        return made;
    }();
    return list;
}

void checkList(const QRBPresetFiles::ReadResult& list)
{
    int expectedFirst = 0;
    for (const auto& section : list.sections)
    {
        LRK_FUZZ_CHECK(section.firstIndex == expectedFirst);
        LRK_FUZZ_CHECK(section.count > 0 && section.endIndex == section.firstIndex + section.count);
        expectedFirst = section.endIndex;
    }
    LRK_FUZZ_CHECK(static_cast<std::size_t>(expectedFirst) == list.presets.size());

    for (std::size_t p = 0; p < list.presets.size(); ++p)
    {
        const auto& preset = list.presets[p];
        LRK_FUZZ_CHECK(preset.sectionIndex >= 0 &&
                       static_cast<std::size_t>(preset.sectionIndex) < list.sections.size());
        const auto& section = list.sections[static_cast<std::size_t>(preset.sectionIndex)];
        LRK_FUZZ_CHECK(static_cast<int>(p) >= section.firstIndex && static_cast<int>(p) < section.endIndex);
    }
}

void applyAndCheck(const QRBPreset& preset)
{
    auto& list = parameters();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        auto& parameter = *list[i];
        if (preset.values[i].present)
            parameter.setValue(preset.values[i].value);
        lrk::fuzz::checkParameterInRange(parameter);
    }
}

bool holdsNonFiniteNumber(const nlohmann::json& value)
{
    if (value.is_number_float())
        return !std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const auto& member : value)
            if (holdsNonFiniteNumber(member))
                return true;
    return false;
}

// LRK_FUZZ_SKIP_KNOWN_FAULTS=1 passes over documents that reach a known fault of the reader not
// yet mended: a "channels" pair member that is a number outside the int range.
bool skipKnownFaults()
{
    static const bool skip = std::getenv("LRK_FUZZ_SKIP_KNOWN_FAULTS") != nullptr;
    return skip;
}

bool holdsChannelNumberBeyondInt(const nlohmann::json& value)
{
    if (value.is_object())
    {
        for (const auto& [key, member] : value.items())
        {
            if (key == "channels" && member.is_array())
                for (const auto& pair : member)
                    if (pair.is_array())
                        for (const auto& number : pair)
                            if (number.is_number() &&
                                !(number.get<double>() >= -2147483648.0 && number.get<double>() <= 2147483647.0))
                                return true;
            if (holdsChannelNumberBeyondInt(member))
                return true;
        }
    }
    else if (value.is_array())
    {
        for (const auto& member : value)
            if (holdsChannelNumberBeyondInt(member))
                return true;
    }
    return false;
}

bool sameList(const QRBPresetFiles::ReadResult& a, const QRBPresetFiles::ReadResult& b)
{
    if (a.presets.size() != b.presets.size() || a.sections.size() != b.sections.size() || a.favourites != b.favourites)
        return false;
    for (std::size_t p = 0; p < a.presets.size(); ++p)
    {
        const auto& x = a.presets[p];
        const auto& y = b.presets[p];
        if (x.name != y.name || x.note != y.note || x.uuid != y.uuid || x.sectionIndex != y.sectionIndex)
            return false;
        for (std::size_t i = 0; i < x.values.size(); ++i)
        {
            if (x.values[i].present != y.values[i].present)
                return false;
            const float u = x.values[i].value;
            const float v = y.values[i].value;
            if (x.values[i].present && !(u == v || (std::isnan(u) && std::isnan(v))))
                return false;
        }
    }
    for (std::size_t s = 0; s < a.sections.size(); ++s)
        if (a.sections[s].name != b.sections[s].name || a.sections[s].count != b.sections[s].count)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    parameters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    lrk::fuzz::runGuarded([&] {
        // Parsed as the store parses: what comes out is shallow enough for the recursive checks here.
        const auto parsed = QRBPresetFiles::parseDocument(text);
        if (skipKnownFaults() && !parsed.is_discarded() && holdsChannelNumberBeyondInt(parsed))
            return;
        for (const int inputs : {1, 2})
        {
            // Both files share one layout: the mono-in pass reads the text as the factory file.
            const int source = inputs == 1 ? QRBPresetFile::factorySource : QRBPresetFile::userSource;
            QRBPresetFiles::ReadResult list;
            QRBPresetFiles::readDocumentText(text, source, inputs, 2, list);
            checkList(list);
            for (const auto& preset : list.presets)
                LRK_FUZZ_CHECK(preset.source == source);
            for (const auto& preset : list.presets)
                applyAndCheck(preset);

            // The writers' path: parse, migrate, write the text, read it again.
            auto document = parsed;
            if (!document.is_object())
            {
                // Text that is not JSON (or too deep), or not an object, contributes nothing.
                LRK_FUZZ_CHECK(list.presets.empty() && list.sections.empty() && list.favourites.empty());
                continue;
            }
            QRBPresetFiles::migrateDocument(document);
            const auto written = QRBPresetFiles::documentText(document);
            // JSON has no infinities: a number too large for a double is written as null.
            const auto reread = QRBPresetFiles::parseDocument(written);
            LRK_FUZZ_CHECK(reread.is_object());
            if (reread != document)
            {
                LRK_FUZZ_CHECK(holdsNonFiniteNumber(document));
                continue;
            }
            QRBPresetFiles::ReadResult again;
            QRBPresetFiles::readDocumentText(written, source, inputs, 2, again);
            LRK_FUZZ_CHECK(sameList(list, again));
        }
    });
    return 0;
}
