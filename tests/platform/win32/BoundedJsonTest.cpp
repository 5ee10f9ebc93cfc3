/*
 * Checks a JSON parser that takes a nesting limit and reports one of three outcomes, and a
 * function that repairs text which is not valid UTF-8. The first test walks the limit from both
 * sides, the second compares the value with the one nlohmann::json produces. The last repairs
 * broken byte sequences and feeds the result back to the parser, the order in which the two are
 * meant to work together.
 */
#include "platform/win32/BoundedJson.h"

#include <gtest/gtest.h>

#include <string>

using namespace lrk::win32;

namespace
{
// Wraps the inner text in the given number of levels: two levels of "[" and "]" give "[[1]]".
std::string nested(std::size_t levels, const char* open, const char* close, const std::string& inner = "1")
{
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (std::size_t i = 0; i < levels; ++i)
        text += close;
    return text;
}

// [1,1,...,1,[2]]
std::string wide(std::size_t count)
{
    // The depth is 2 whatever the count, so this shows that neighbours do not add to the depth.
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i)
        text += "1,";
    return text + "[2]]";
}
} // namespace

TEST(BoundedJson, DepthUpToTheLimitIsParsedAndOneMoreLevelIsRefused)
{
    // Depth counts open arrays and objects: a bare number has depth 0 and "[]" has depth 1.
    // Whichever problem comes first decides the outcome, so "[[[x" is notJson at level 3, while a
    // million unclosed brackets are tooDeep at level 65.
    struct Case
    {
        const char* description;
        std::string text;
        std::size_t limit;
        JsonParseOutcome outcome;
    };
    const Case cases[] = {
        {"plain number at limit 0", "1", 0, JsonParseOutcome::parsed},
        {"empty array at limit 0", "[]", 0, JsonParseOutcome::tooDeep},
        {"arrays at the limit", nested(16, "[", "]"), 16, JsonParseOutcome::parsed},
        {"arrays one past", nested(17, "[", "]"), 16, JsonParseOutcome::tooDeep},
        {"objects at the limit", nested(16, "{\"a\":", "}"), 16, JsonParseOutcome::parsed},
        {"objects one past", nested(17, "{\"a\":", "}"), 16, JsonParseOutcome::tooDeep},
        {"wide but shallow", wide(100000), 2, JsonParseOutcome::parsed},
        {"a number too large for a double", "[1e400]", 64, JsonParseOutcome::notJson},
        {"a million levels", nested(1000000, "[", "]"), 64, JsonParseOutcome::tooDeep},
        {"a million unclosed levels", std::string(1000000, '['), 64, JsonParseOutcome::tooDeep},
        {"deep but broken before the limit", "[[[x" + nested(100, "[", "]"), 64, JsonParseOutcome::notJson},
        {"not JSON", "{\"a\": ", 64, JsonParseOutcome::notJson},
        {"text after the value", "{} {}", 64, JsonParseOutcome::notJson},
        {"a comment", "// note\n{}", 64, JsonParseOutcome::notJson},
        {"empty text", "", 64, JsonParseOutcome::notJson},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        const auto result = parseBoundedJson(c.text, c.limit);
        EXPECT_EQ(result.outcome, c.outcome);
        // A refused text must leave a discarded value, never a partly built one.
        EXPECT_EQ(result.value.is_discarded(), c.outcome != JsonParseOutcome::parsed);
    }
}

TEST(BoundedJson, GivesWhatTheLibrarysParserGives)
{
    // Covers the largest unsigned 64-bit integer, an escaped surrogate pair and a repeated key,
    // where both parsers must make the same choice.
    const std::string text =
        R"({"b": [1, -2, 3.5, 1e300, 18446744073709551615, true, null, "\u00e9\ud83d\ude00"], "a": {"a": 1, "a": 2}})";
    const auto result = parseBoundedJson(text, 8);
    ASSERT_TRUE(result.parsed());
    EXPECT_EQ(result.value, nlohmann::json::parse(text));
}

TEST(BoundedJson, BytesThatAreNotUtf8BecomeOneReplacementEachAndTheRestParses)
{
    // U+FFFD in UTF-8. A valid beginning that is cut short becomes one of these, so E2 82 before
    // "z" gives one; bytes that cannot form such a beginning each get their own, so E0 80 AF gives
    // three.
    const std::string r = "\xEF\xBF\xBD";
    const struct
    {
        const char* description;
        std::string text;
        std::string expected;
    } cases[] = {
        {"well-formed text", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
        {"a lone continuation byte", "a\x80z", "a" + r + "z"},
        {"a Latin-1 byte", "caf\xE9!", "caf" + r + "!"},
        {"an overlong slash", "\xC0\xAF", r + r},
        {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a sequence cut short", "\xE2\x82z", r + "z"},
        {"a sequence cut at the end", "z\xF0\x9F\x98", "z" + r},
        {"bytes that never lead", "\xF8\xFF", r + r},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        const auto replaced = withInvalidUtf8Replaced(c.text);
        EXPECT_EQ(replaced, c.expected);
        // The samples hold no quotes or backslashes, so quoting them is enough to make a JSON
        // string.
        EXPECT_TRUE(parseBoundedJson("\"" + replaced + "\"", 1).parsed());
    }
}
