/*
 * Parses JSON with a limit on nesting, and separately repairs text that is not valid UTF-8. The
 * parser's events pass through a builder that counts open containers and forwards them to
 * nlohmann's own DOM builder, so the tree grows while the depth is checked. The outcome tells a
 * refused depth from malformed text. The UTF-8 repair shares no state with the parser.
 */
#include "platform/win32/BoundedJson.h"

#include <string>

namespace lrk::win32
{
namespace
{
using Json = nlohmann::json;

// The builder json::parse itself uses, with the depth counted on the way: refusing an array or
// object stops the parser at once.
class DepthLimitedBuilder
{
public:
    // The DOM builder writes straight into result, which must outlive this object. Passing false
    // makes it report errors by return value instead of throwing.
    DepthLimitedBuilder(Json& result, std::size_t limit) : dom(result, false), maxDepth(limit) {}

    bool null() { return dom.null(); }
    bool boolean(bool value) { return dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) { return dom.number_float(value, text); }
    bool string(Json::string_t& value) { return dom.string(value); }
    bool binary(Json::binary_t& value) { return dom.binary(value); }
    bool key(Json::string_t& value) { return dom.key(value); }

    // enter() comes first, so a refused container never reaches the tree.
    bool start_object(std::size_t elements) { return enter() && dom.start_object(elements); }
    bool start_array(std::size_t elements) { return enter() && dom.start_array(elements); }
    bool end_object()
    {
        --depth;
        return dom.end_object();
    }
    bool end_array()
    {
        --depth;
        return dom.end_array();
    }

    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error)
    {
        return dom.parse_error(position, token, error);
    }

    bool refusedDepth() const noexcept { return tooDeep; }

private:
    // With a limit of 2, [[1]] passes and the third bracket of [[[1]]] is refused. A limit of 0
    // admits only plain values.
    bool enter()
    {
        if (depth == maxDepth)
        {
            tooDeep = true;
            return false;
        }
        ++depth;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom;
    std::size_t maxDepth;
    std::size_t depth = 0;
    bool tooDeep = false;
};
} // namespace

BoundedJson parseBoundedJson(std::string_view text, std::size_t maxDepth)
{
    BoundedJson result;
    DepthLimitedBuilder builder(result.value, maxDepth);
    // The last two arguments make trailing text after the value an error and refuse comments.
    const bool complete = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, false);
    if (complete)
    {
        result.outcome = JsonParseOutcome::parsed;
        return result;
    }
    // The parser stops at the first problem, so text that is malformed only beyond the refused
    // bracket counts as too deep.
    result.outcome = builder.refusedDepth() ? JsonParseOutcome::tooDeep : JsonParseOutcome::notJson;
    // Discards the part of the tree built before the parser stopped.
    result.value = Json(Json::value_t::discarded);
    return result;
}

std::string withInvalidUtf8Replaced(std::string_view text)
{
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // Plain char may be signed, which would break the range comparisons below.
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    while (i < text.size())
    {
        const unsigned char lead = byte(i);
        if (lead < 0x80)
        {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in (which rules out
        // overlong forms, surrogates and values past U+10FFFF); 0 for a byte that cannot lead.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        // Counts the leading bytes that fit so far; 0 marks a byte that cannot start a sequence.
        std::size_t valid = length == 0 ? 0 : 1;
        while (valid > 0 && valid < length && i + valid < text.size())
        {
            const unsigned char next = byte(i + valid);
            const bool inRange = valid == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
            if (!inRange)
                break;
            ++valid;
        }
        // The length check matters because both numbers are 0 for an impossible lead byte.
        if (valid == length && length > 0)
            out.append(text.substr(i, length));
        else
            out.append(replacement);
        // Skips just the part that fitted, so the offending byte is examined again as a possible
        // lead. E2 82 41 gives one replacement and then "A", while C0 80 gives two replacements.
        i += valid > 0 ? valid : 1;
    }
    return out;
}
} // namespace lrk::win32
