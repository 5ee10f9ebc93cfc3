// The localisation file: any bytes given to the gzip-and-JSON reader, then merged into a drawing
// document as the loader does. The first byte picks the form: 0 reads the rest as it stands (a
// gzip stream); anything else compresses the rest first, so the JSON reader behind the
// decompressor sees mutated text rather than streams that fail their checksum.
#include "FuzzSupport.h"

#include "core/i18n/QRBLocalisation.h"
#include "core/i18n/QRBLocalisationTable.h"
#include "core/i18n/QRDrawingJSON.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
juce::MemoryBlock gzipOf(const std::uint8_t* data, std::size_t size)
{
    juce::MemoryOutputStream out;
    {
        // Window bits 15 + 16: the gzip wrapper, as the shipped file has it.
        juce::GZIPCompressorOutputStream gzip(out, 6, 31);
        gzip.write(data, size);
        gzip.flush();
    }
    return out.getMemoryBlock();
}

const nlohmann::json& baseDocument()
{
    static const nlohmann::json base = nlohmann::json::parse(R"({"param-labels":{"2":{"en":[{"bounds":[0,0,1,1]}]}},
        "clump-labels":{"en":[]},"param-string-translations":{"3":{"0":{"en":[]}}}})");
    return base;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The loader reads <Program Files>/Larkspire/v3.11.0/0047_i18n.gz; here Program Files is a
    // folder of this run's own.
    const auto folder = lrk::fuzz::makeRunFolder(lrk::fuzz::scratchFolder(), "lrk-fuzz-i18n-");
    ::setenv("LRK_PROGRAM_FILES_DIR", folder.c_str(), 1);
    const auto file = QRBLocalisation::localisationFilePath();
    LRK_FUZZ_CHECK(file.has_value());
    std::filesystem::create_directories(file->parent_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    lrk::fuzz::runGuarded([&] {
        juce::MemoryBlock fileBytes;
        if (data[0] == 0)
            fileBytes = juce::MemoryBlock(data + 1, size - 1);
        else
            fileBytes = gzipOf(data + 1, size - 1);
        const auto table = parseGzippedJson(fileBytes.getData(), fileBytes.getSize());

        nlohmann::json expected = baseDocument();
        if (table.is_object())
        {
            QRBLocalisation::mergeInto(expected, table);
            // Every member of the file is now in the document; objects on both sides were merged.
            for (const auto& [key, value] : table.items())
            {
                LRK_FUZZ_CHECK(expected.contains(key));
                if (!value.is_object())
                    LRK_FUZZ_CHECK(expected[key] == value);
            }
            // Members only the document had stay.
            for (const auto& [key, value] : baseDocument().items())
                if (!table.contains(key))
                    LRK_FUZZ_CHECK(expected[key] == value);
        }

        // The loader through the file: the merged document, or the old one untouched for a file
        // that is not a gzip stream of a JSON object. Readers of the old value keep it.
        const auto file = *QRBLocalisation::localisationFilePath();
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(static_cast<const char*>(fileBytes.getData()), static_cast<std::streamsize>(fileBytes.getSize()));
        }
        QRDrawingJSON drawing(baseDocument());
        const auto before = drawing.load();
        QRBLocalisation::load(drawing);
        LRK_FUZZ_CHECK(*drawing.load() == expected);
        LRK_FUZZ_CHECK(*before == baseDocument());

        // One language's entries: the fast reader of the text gives what the JSON library's table
        // does, and the first lookup in that language merges exactly them.
        const nlohmann::json korean =
            table.is_object() ? QRBLocalisation::languageEntries(table, QRBLanguage::Korean) : nlohmann::json();
        if (const auto text = inflateGzippedText(fileBytes.getData(), fileBytes.getSize()))
            LRK_FUZZ_CHECK(QRBLocalisation::readLanguageEntries(*text, QRBLanguage::Korean) == korean);
        nlohmann::json expectedKorean = baseDocument();
        if (korean.is_object())
            QRBLocalisation::mergeInto(expectedKorean, korean);
        QRDrawingJSON lookedUp(baseDocument());
        QRBLocalisation::ensureLoaded(lookedUp, QRBLanguage::Korean);
        LRK_FUZZ_CHECK(*lookedUp.load() == expectedKorean);
    });
    return 0;
}
