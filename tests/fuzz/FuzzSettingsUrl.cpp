// Pasted text, as "Paste From Clipboard" hands it to the settings reader.
//
// The processor starts from a state with some parameters moved. After each input every
// parameter is finite and inside its range; a refused text has left every value exactly as it
// was and added no undo step; an accepted one added exactly one step; the address of the pasted
// state pastes back to the same address; and undoing both pastes brings the values of before
// back (within a step: undo restores normalised values).
#include "FuzzSupport.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/settingsurl/QRBSettingsUrl.h"
#include "product/tables/LRK0047Params.h"
#include "records/QRBParameterRecord.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
constexpr int parameterCount = QRBAudioProcessor::parameterCount;
using Values = std::array<float, parameterCount>;

struct Fixture
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    std::unique_ptr<QRBAudioProcessor> processor;

    Fixture()
    {
        lrk::fuzz::usePrivateFolders();
        processor = std::make_unique<QRBAudioProcessor>();
        for (int j = 1; j < parameterCount; j += 5)
            processor->getParameterByIndex(j).setValue(0.25f);
    }

    Values values() const
    {
        Values current{};
        for (int j = 0; j < parameterCount; ++j)
            current[static_cast<std::size_t>(j)] = processor->getParameterByIndex(j).getPlainValue();
        return current;
    }

    void checkInRange() const
    {
        for (int j = 0; j < parameterCount; ++j)
        {
            const auto& parameter = processor->getParameterByIndex(j);
            const auto& spec = parameter.getSpec();
            const float plain = parameter.getPlainValue();
            const float normalised = parameter.getValue();
            const bool inRange = std::isfinite(plain) && plain >= std::min(spec.minValue, spec.maxValue) &&
                                 plain <= std::max(spec.minValue, spec.maxValue) && std::isfinite(normalised) &&
                                 normalised >= 0.0f && normalised <= 1.0f;
            if (!inRange)
                std::fprintf(stderr, "parameter %d: plain %.9g, normalised %.9g\n", j, static_cast<double>(plain),
                             static_cast<double>(normalised));
            LRK_FUZZ_CHECK(inRange);
        }
    }

    // Within one fine step of the given values.
    bool near(const Values& before) const
    {
        const auto current = values();
        for (int j = 0; j < parameterCount; ++j)
        {
            const auto u = static_cast<unsigned>(j);
            const float expected = before[static_cast<std::size_t>(j)];
            const float step = controlParameterStep(u, expected, LRK0047Params::stepModeFine).value();
            if (!(std::abs(current[static_cast<std::size_t>(j)] - expected) <= step))
            {
                std::fprintf(stderr, "parameter %d: %.9g after undo, %.9g before\n", j,
                             static_cast<double>(current[static_cast<std::size_t>(j)]), static_cast<double>(expected));
                return false;
            }
        }
        return true;
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Clipboard text arrives decoded: valid UTF-8 as it stands, other bytes one character each.
juce::String textOf(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    if (juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(size)))
        return juce::String::fromUTF8(bytes, static_cast<int>(size));
    juce::String text;
    text.preallocateBytes(size * 2);
    for (std::size_t i = 0; i < size; ++i)
        text += juce::String::charToString(static_cast<juce::juce_wchar>(data[i]));
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16))
        return 0;
    lrk::fuzz::runGuarded([&] {
        auto& f = fixture();
        auto& processor = *f.processor;
        auto& undo = processor.getUndoManager();
        const auto position = undo.getPosition();
        const auto before = f.values();

        const bool accepted = QRBSettingsUrl::pasteSettings(processor, textOf(data, size));
        f.checkInRange();
        LRK_FUZZ_CHECK(!processor.getParameterManager().hasOpenAction());
        if (!accepted)
        {
            LRK_FUZZ_CHECK(f.values() == before);
            LRK_FUZZ_CHECK(undo.getPosition() == position);
            return;
        }
        LRK_FUZZ_CHECK(undo.getPosition() == position + 1);

        const auto address = QRBSettingsUrl::getSettingsUrl(processor);
        LRK_FUZZ_CHECK(QRBSettingsUrl::isSettingsText(address));
        LRK_FUZZ_CHECK(QRBSettingsUrl::pasteSettings(processor, address));
        f.checkInRange();
        if (QRBSettingsUrl::getSettingsUrl(processor) != address)
            std::fprintf(stderr, "%s\npastes back as\n%s\n", address.toRawUTF8(),
                         QRBSettingsUrl::getSettingsUrl(processor).toRawUTF8());
        LRK_FUZZ_CHECK(QRBSettingsUrl::getSettingsUrl(processor) == address);

        undo.undo();
        undo.undo();
        LRK_FUZZ_CHECK(undo.getPosition() == position);
        LRK_FUZZ_CHECK(f.near(before));
    });
    return 0;
}
