// The localisation file: any bytes given to the gzip-and-JSON reader, then merged into a drawing
// document as the loader does. The first byte picks the form: 0 reads the rest as it stands (a
// gzip stream); anything else compresses the rest first, so the JSON reader behind the
// decompressor sees mutated text rather than streams that fail their checksum.
#include "FuzzSupport.h"

#include "core/i18n/QRBLocalisation.h"
#include "core/i18n/QRDrawingJSON.h"

#include <juce_core/juce_core.h>

namespace
{
juce::MemoryBlock gzipOf (const std::uint8_t* data, std::size_t size)
{
    juce::MemoryOutputStream out;
    {
        // Window bits 15 + 16: the gzip wrapper, as the shipped file has it.
        juce::GZIPCompressorOutputStream gzip (out, 6, 31);
        gzip.write (data, size);
        gzip.flush();
    }
    return out.getMemoryBlock();
}

const nlohmann::json& baseDocument()
{
    static const nlohmann::json base = nlohmann::json::parse (R"({"param-labels":{"2":{"en":[{"bounds":[0,0,1,1]}]}},
        "clump-labels":{"en":[]},"param-string-translations":{"3":{"0":{"en":[]}}}})");
    return base;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    lrk::fuzz::runGuarded ([&] {
        nlohmann::json table;
        if (data[0] == 0)
        {
            table = parseGzippedJson (data + 1, size - 1);
        }
        else
        {
            const auto packed = gzipOf (data + 1, size - 1);
            table = parseGzippedJson (packed.getData(), packed.getSize());
        }

        nlohmann::json document = baseDocument();
        // The loader leaves the document alone for anything but an object.
        if (! table.is_object())
            return;
        QRBLocalisation::mergeInto (document, table);
        LRK_FUZZ_CHECK (document.is_object());
        // Every member of the file is now in the document; objects on both sides were merged.
        for (const auto& [key, value] : table.items())
        {
            LRK_FUZZ_CHECK (document.contains (key));
            if (! value.is_object())
                LRK_FUZZ_CHECK (document[key] == value);
        }
        // Members only the document had stay.
        for (const auto& [key, value] : baseDocument().items())
            if (! table.contains (key))
                LRK_FUZZ_CHECK (document[key] == value);

        // Publishing keeps readers of the old value valid.
        QRDrawingJSON drawing (baseDocument());
        const auto before = drawing.load();
        drawing.store (std::make_shared<const nlohmann::json> (std::move (document)));
        LRK_FUZZ_CHECK (*before == baseDocument());
    });
    return 0;
}
