// The first lookup of a drawn label in a language other than English against a fresh drawing
// document, whole and step by step: reading the staged table, inflating it, parsing it (whole, or
// only one language's entries), copying the document and merging the table (or the entries) in.

#include "core/i18n/QRBLocalisation.h"
#include "core/i18n/QRBLocalisationTable.h"
#include "core/i18n/QRDrawingJSON.h"
#include "platform/win32/BoundedJson.h"
#include "platform/win32/UserFiles.h"
#include "resources/LrkUiResources.h"
#include "ui/render/drawing/QRBDrawingLookups.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Parsed once, on the first call, and kept for the life of the process. Callers share the one
// const object, so a benchmark that changes a document works on its own copy.
const json& embeddedDocument()
{
    static const json document = [] {
        const auto bytes = lrk::resources::drawingDocument();
        return parseGzippedJson(bytes.data, bytes.size);
    }();
    return document;
}

// Gives the file as stored, still compressed, or an empty string when no path is found. The
// variable is set before the path is asked for, so that the search can see the staged folder.
std::string readTable()
{
    ::setenv("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR, 1);
    const auto path = QRBLocalisation::localisationFilePath();
    return path ? lrk::win32::readFileText(*path, QRBLocalisation::maxFileBytes).text : std::string();
}

std::string tableText()
{
    const std::string file = readTable();
    // A table that can't be inflated becomes an empty string, so callers get text in either case.
    return inflateGzippedText(file.data(), file.size()).value_or(std::string());
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Parameter 2's label in `second` on a fresh document, after a lookup in `first` when one is given.
void lookupOnFreshDocument(benchmark::State& state, QRBLanguage::Language first, QRBLanguage::Language second)
{
    // The result is dropped: the call is here for the environment variable it sets, which must be
    // in place before the first lookup.
    readTable();
    for (auto _ : state)
    {
        // A new document for each pass, so that no pass finds labels an earlier one brought in. It
        // is built before the clock starts and so isn't counted.
        auto document = std::make_unique<QRDrawingJSON>(embeddedDocument());
        // English stands for "no earlier lookup". With Japanese as `first`, the timed call below
        // measures a change of language on a document that has already served one.
        if (first != QRBLanguage::English)
            getParamLabels(*document, 2, first, 0);
        const auto start = Clock::now();
        benchmark::DoNotOptimize(getParamLabels(*document, 2, second, 0));
        // Only the one lookup is reported. This works together with UseManualTime at the
        // registration, which makes the library take this value instead of the loop's own time.
        state.SetIterationTime(secondsSince(start));
    }
}

void BM_FirstLookupJapanese(benchmark::State& state)
{
    lookupOnFreshDocument(state, QRBLanguage::English, QRBLanguage::Japanese);
}
void BM_FirstLookupSpanish(benchmark::State& state)
{
    lookupOnFreshDocument(state, QRBLanguage::English, QRBLanguage::Spanish);
}
void BM_SwitchJapaneseToSpanish(benchmark::State& state)
{
    lookupOnFreshDocument(state, QRBLanguage::Japanese, QRBLanguage::Spanish);
}

void BM_ReadTable(benchmark::State& state)
{
    // Setting the variable and finding the path are part of each pass, along with the read itself.
    for (auto _ : state)
        benchmark::DoNotOptimize(readTable());
}

void BM_InflateTable(benchmark::State& state)
{
    // Read once before the loop, so that the time holds the inflation and no file access.
    const std::string file = readTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(inflateGzippedText(file.data(), file.size()));
}

void BM_ParseWholeTable(benchmark::State& state)
{
    const std::string text = tableText();
    for (auto _ : state)
        benchmark::DoNotOptimize(lrk::win32::parseBoundedJson(text, maxDrawingJsonDepth));
}

void BM_ReadJapaneseEntries(benchmark::State& state)
{
    const std::string text = tableText();
    for (auto _ : state)
        benchmark::DoNotOptimize(QRBLocalisation::readLanguageEntries(text, QRBLanguage::Japanese));
}

void BM_CopyDocument(benchmark::State& state)
{
    const json& document = embeddedDocument();
    // Copying a json value copies the whole tree, and the temporary is destroyed within the pass,
    // so the time covers both making and freeing it.
    for (auto _ : state)
        benchmark::DoNotOptimize(json(document));
}

void merge(benchmark::State& state, const json& entries)
{
    for (auto _ : state)
    {
        // mergeInto writes into the document it is given, so each pass starts from an unmerged
        // copy. Copying comes before the clock starts and freeing after it is read.
        json document = embeddedDocument();
        const auto start = Clock::now();
        QRBLocalisation::mergeInto(document, entries);
        state.SetIterationTime(secondsSince(start));
    }
}

void BM_MergeWholeTable(benchmark::State& state)
{
    const std::string file = readTable();
    // The argument is evaluated once, before merge() starts its loop, so inflating and parsing the
    // table stay out of the merge time.
    merge(state, parseGzippedJson(file.data(), file.size()));
}

void BM_MergeJapaneseEntries(benchmark::State& state)
{
    merge(state, QRBLocalisation::readLanguageEntries(tableText(), QRBLanguage::Japanese));
}
} // namespace

// The pass count is fixed because the library would otherwise repeat until the manual times add up
// to its minimum. With a short timed part and a long untimed set-up, that could take far longer
// than the figures suggest.
BENCHMARK(BM_FirstLookupJapanese)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FirstLookupSpanish)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SwitchJapaneseToSpanish)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ReadTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseWholeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJapaneseEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeWholeTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MergeJapaneseEntries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
