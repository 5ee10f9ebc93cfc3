/*
 * Checks how the installed, gzipped translation table gets into a drawing document that starts
 * with its English layout. ensureLoaded reads the file at the first lookup in a language other
 * than English, keeps what it read, and merges in the entries of each language as it is asked for.
 * A merge publishes a new JSON value and leaves the old one to its readers, so the tests compare
 * the pointers from load() to tell "nothing changed" from "an equal copy". Lower down, the gzip
 * and text decoding is tested without a file.
 */
#include "core/i18n/QRBLocalisation.h"
#include "core/i18n/QRDrawingJSON.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

namespace
{
std::string gzip(const std::string& text)
{
    juce::MemoryOutputStream compressed;
    {
        // Window bits 31: a gzip header and trailer around the deflate stream.
        juce::GZIPCompressorOutputStream zipper(compressed, 9, 31);
        // The inner block destroys the compressor before the buffer is read, so the stream is
        // complete by then.
        zipper.write(text.data(), text.size());
        zipper.flush();
    }
    // Built with an explicit size because compressed bytes can include zeros.
    return std::string(static_cast<const char*>(compressed.getData()), compressed.getDataSize());
}

json parse(const std::string& gzipped) { return parseGzippedJson(gzipped.data(), gzipped.size()); }

// {"a":{"a": ... 1 ...}} with `levels` objects inside the outermost.
std::string nested(std::size_t levels)
{
    // The result has levels + 1 objects: nested(0) is {"a":1}. The depth tests below count on this
    // offset of one.
    std::string text = "{\"a\":";
    for (std::size_t i = 0; i < levels; ++i)
        text += "{\"a\":";
    text += "1";
    return text + std::string(levels + 1, '}');
}

// The embedded layout's English entries, as far as these tests need them.
const json layout = json::parse(R"({
    "clump-labels": {"en": [{"sk_verbs": [0]}]},
    "param-labels": {"2": {"en": [{"sk_verbs": [1]}]}, "3": {"en": [{"sk_verbs": [2]}]}},
    "param-string-translations": {"9": {"0": {"en": []}}}
})");

// Program Files points at a private folder, so no installed file is ever read.
class LocalisationTest : public ::testing::Test
{
protected:
    // Has to run before any lookup in the test, since the file path is built from this variable.
    void SetUp() override { environment.set("LRK_PROGRAM_FILES_DIR", root.string()); }

    // Replaces an earlier file of the same name. The stream is a temporary, closed at the end of
    // its statement, so the bytes are written before the caller goes on.
    void install(const std::string& bytes) const
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Members initialise in declaration order: root needs folder, and file needs root.
    lrk::test::TemporaryFolder folder{"lrk-i18n"};
    const fs::path root = folder.path();
    const fs::path file = root / "Larkspire" / "v3.11.0" / "0047_i18n.gz";
    lrk::test::ScopedEnvironment environment;
};
} // namespace

TEST_F(LocalisationTest, TheFileLiesInTheVersionFolderUnderProgramFiles)
{
    EXPECT_EQ(QRBLocalisation::localisationFilePath(), file);
    ::setenv("LRK_PROGRAM_FILES_DIR", "", 1);
    // An empty variable gives no path at all, not one relative to the working directory.
    EXPECT_EQ(QRBLocalisation::localisationFilePath(), std::nullopt);
}

TEST_F(LocalisationTest, AKoreanLookupMergesTheFileOnceAndKeepsTheLayout)
{
    install(gzip(R"({"param-labels": {"2": {"ko": [{"sk_verbs": [7]}]}}, "clump-labels": {"ko": []}})"));
    QRDrawingJSON document(layout);
    const auto before = document.load();

    QRBLocalisation::ensureLoaded(document, QRBLanguage::Korean);
    const auto after = document.load();
    // Compares pointers: the merge has to publish a new value, not edit the one already handed
    // out.
    ASSERT_NE(after, before);
    // The loaded value is const, and operator[] on const JSON needs a key that exists, so the
    // lookups walk paths known to be in the layout or the file.
    EXPECT_EQ((*after)["param-labels"]["2"]["ko"][0]["sk_verbs"][0], 7);
    EXPECT_EQ((*after)["param-labels"]["2"]["en"], layout["param-labels"]["2"]["en"]);
    EXPECT_EQ((*after)["param-labels"]["3"], layout["param-labels"]["3"]);
    // Objects merge member by member, so the file's "ko" joins the layout's "en" and does not push
    // it out.
    EXPECT_TRUE((*after)["clump-labels"].contains("en"));
    EXPECT_TRUE((*after)["clump-labels"].contains("ko"));
    EXPECT_EQ((*after)["param-string-translations"], layout["param-string-translations"]);

    // A reader holding the old value keeps it unchanged.
    EXPECT_EQ(*before, layout);

    // Switching on to Japanese does not read the file again.
    install(gzip(R"({"param-labels": {"2": {"ja": []}}})"));
    // The new file has a "ja" entry that would change the document if it were read. The first file
    // had none, so the same pointer has to come back.
    QRBLocalisation::ensureLoaded(document, QRBLanguage::Japanese);
    EXPECT_EQ(document.load(), after);
}

TEST_F(LocalisationTest, EnglishNeverLoadsTheFile)
{
    install(gzip(R"({"param-labels": {"2": {"ko": [], "he": []}}})"));
    QRDrawingJSON document(layout);
    const auto before = document.load();
    QRBLocalisation::ensureLoaded(document, QRBLanguage::English);
    // The file has nothing to add for English, so the published value stays the very same object.
    EXPECT_EQ(document.load(), before);

    // The one load is still to come.
    QRBLocalisation::ensureLoaded(document, QRBLanguage::Hebrew);
    // Hebrew still arrives, so the English call did not use up the one read of the file.
    EXPECT_TRUE((*document.load())["param-labels"]["2"].contains("he"));
}

TEST_F(LocalisationTest, ALaterLanguageIsMergedFromTheFirstRead)
{
    // The file brings its own "en" entry for "9"/"0", where the layout has an empty array, to show
    // whether English entries of the file are merged as well.
    install(gzip(R"({"param-labels": {"2": {"ko": [{"sk_verbs": [7]}], "ja": [{"sk_verbs": [8]}]}},
                     "clump-labels": {"ja": [{"sk_verbs": [9]}]},
                     "param-string-translations": {"9": {"0": {"ja": [], "en": [{"sk_verbs": [5]}]}}}})"));
    QRDrawingJSON document(layout);
    QRBLocalisation::ensureLoaded(document, QRBLanguage::Korean);
    const auto korean = document.load();

    // With the file now unreadable as gzip, the Japanese entries can come from nowhere but the
    // content kept at the first read.
    install("not the table any more");
    QRBLocalisation::ensureLoaded(document, QRBLanguage::Japanese);
    const auto japanese = document.load();
    EXPECT_EQ((*japanese)["param-labels"]["2"]["ja"][0]["sk_verbs"][0], 8);
    EXPECT_EQ((*japanese)["clump-labels"]["ja"][0]["sk_verbs"][0], 9);
    EXPECT_TRUE((*japanese)["param-string-translations"]["9"]["0"].contains("ja"));
    // What the Korean lookups read stays, the file's "en" entries included.
    EXPECT_EQ((*japanese)["param-labels"]["2"]["ko"], (*korean)["param-labels"]["2"]["ko"]);
    EXPECT_EQ((*japanese)["param-labels"]["2"]["en"], layout["param-labels"]["2"]["en"]);
    // Arrays are replaced whole, so the file's entry with 5 took the place of the layout's empty
    // array during the Korean merge.
    EXPECT_EQ((*korean)["param-string-translations"]["9"]["0"]["en"][0]["sk_verbs"][0], 5);
}

TEST_F(LocalisationTest, LanguagesMergedAtOnceAllStay)
{
    // Each thread asks for a different language. A merge built on a stale value would overwrite
    // another thread's result and lose its language.
    const std::vector<QRBLanguage::Language> languages = {QRBLanguage::Korean, QRBLanguage::Japanese,
                                                          QRBLanguage::French, QRBLanguage::Spanish};
    json table;
    for (const auto language : languages)
        table["param-labels"]["2"][QRBLanguage::toCode(language)] = json::array();
    install(gzip(table.dump()));
    QRDrawingJSON document(layout);
    std::vector<std::thread> threads;
    // The language is captured by value because the loop variable is gone before the thread may
    // run. The document can be captured by reference since the joins come before it is destroyed.
    for (const auto language : languages)
        threads.emplace_back([&document, language] { QRBLocalisation::ensureLoaded(document, language); });
    for (auto& thread : threads)
        thread.join();
    for (const auto language : languages)
        EXPECT_TRUE((*document.load())["param-labels"]["2"].contains(QRBLanguage::toCode(language)));
}

TEST_F(LocalisationTest, MembersThatAreNotObjectsReplaceTheLayouts)
{
    // "y" is an object on both sides and gains "w" beside "z". The array [3] replaces [1, 2]
    // without joining it, 5 replaces a whole object, and a null is stored as a value and does not
    // delete the key.
    json target = json::parse(R"({"a": {"x": 1, "y": {"z": 2}}, "b": [1, 2], "c": {"k": 1}})");
    QRBLocalisation::mergeInto(target, json::parse(R"({"a": {"y": {"w": 3}}, "b": [3], "c": 5, "d": null})"));
    EXPECT_EQ(target, json::parse(R"({"a": {"x": 1, "y": {"z": 2, "w": 3}}, "b": [3], "c": 5, "d": null})"));
}

TEST_F(LocalisationTest, AMissingOrBadFileLeavesTheDocumentAsItWas)
{
    const std::string good = gzip(R"({"param-labels": {"2": {"ko": []}}})");
    struct Case
    {
        const char* description;
        std::optional<std::string> bytes; // nothing: no file
    };
    // The cases stop the load at different stages: finding the file, its size, unzipping, the
    // inflated size, parsing, the type of the root and the depth. The oversized text is valid JSON
    // followed by spaces, so its length alone is what rules it out. nested(maxDrawingJsonDepth) is
    // one object too deep.
    const std::vector<Case> cases = {
        {"no file", std::nullopt},
        {"empty file", std::string()},
        {"plain JSON, not gzip", std::string(R"({"param-labels": {}})")},
        {"truncated gzip", good.substr(0, good.size() / 2)},
        {"gzip of broken JSON", gzip(R"({"param-labels": {"2": )")},
        {"gzip of an array", gzip("[1, 2, 3]")},
        {"gzip of a number", gzip("42")},
        {"gzip of nothing", gzip("")},
        {"inflates beyond the limit",
         gzip(R"({"param-labels": {"2": {"ko": []}}})" + std::string(maxInflatedJsonBytes, ' '))},
        {"file beyond the limit", good + std::string(QRBLocalisation::maxFileBytes, '\0')},
        // Under 1 KB compressed; copying or merging it once crashed the load.
        {"100,000 nested objects", gzip(R"({"param-labels": )" + nested(100000) + "}")},
        {"one level deeper than allowed", gzip(nested(maxDrawingJsonDepth))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        // Clears away the previous case's file. Removing one that does not exist is no error.
        fs::remove(file);
        if (c.bytes)
            install(*c.bytes);
        // A fresh document for each case, because a document keeps the outcome of its first read.
        QRDrawingJSON document(layout);
        const auto before = document.load();
        QRBLocalisation::ensureLoaded(document, QRBLanguage::Korean);
        // The same pointer means nothing was published, and the content check after it means
        // nothing was altered in place.
        EXPECT_EQ(document.load(), before);
        EXPECT_EQ(*document.load(), layout);
    }
}

TEST_F(LocalisationTest, ConcurrentFirstLookupsLoadOnceAndAllSeeTheResult)
{
    install(gzip(R"({"hud-controls": {"0": {"1": {"fr": []}}}})"));
    QRDrawingJSON document(layout);
    // Sized before the threads start, so each writes to its own element and the vector needs no
    // lock.
    std::vector<std::shared_ptr<const json>> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            // Must not return before the merge is published, even to a thread that lost the race
            // to load, or the load() after it would give the bare layout.
            QRBLocalisation::ensureLoaded(document, QRBLanguage::French);
            seen[i] = document.load();
        });
    for (auto& thread : threads)
        thread.join();
    for (const auto& value : seen)
    {
        EXPECT_EQ(value, seen[0]); // one merged value, published once
        EXPECT_TRUE((*value)["hud-controls"]["0"]["1"].contains("fr"));
    }
}

TEST(GzippedJson, TextIsReadUpToItsFirstZeroAndByItsByteOrderMark)
{
    // The length is given because a plain C string would end at the zero: 8 bytes of JSON, the
    // zero and 17 bytes of trailing text make 26.
    EXPECT_EQ(parse(gzip(std::string("{\"a\": 1}\0 trailing garbage", 26))), json::parse(R"({"a": 1})"));
    EXPECT_EQ(parse(gzip("\xEF\xBB\xBF{\"b\": \"\xC3\xA9\"}")), json::parse(R"({"b": "é"})"));
    // Little-endian UTF-16 after its mark, three characters in 6 bytes. The literals are split so
    // that \0 followed by 1 is not read as the single octal escape \01.
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("[\0"
                                                                       "1\0"
                                                                       "]\0",
                                                                       6);
    EXPECT_EQ(parse(gzip(utf16)), json::parse("[1]"));
    EXPECT_TRUE(parseGzippedJson(nullptr, 0).is_null());
    EXPECT_TRUE(parse("not gzip at all").is_null());
    // maxDrawingJsonDepth objects in all, the deepest text still accepted. The next line adds one
    // more and gets null.
    EXPECT_TRUE(parse(gzip(nested(maxDrawingJsonDepth - 1))).is_object());
    EXPECT_TRUE(parse(gzip(nested(maxDrawingJsonDepth))).is_null());
}

TEST(DrawingDocument, TheSharedDocumentIsOneObjectPerProcess)
{
    const auto first = getCurrentDrawingJson();
    ASSERT_NE(first, nullptr);
    // Both calls have to give the same pointer, so that a language merged through one is seen
    // through the other.
    EXPECT_EQ(getCurrentDrawingJson(), first);
    ASSERT_NE(first->load(), nullptr);
    EXPECT_TRUE(first->load()->is_object());
}
