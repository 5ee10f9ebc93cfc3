/*
 * Cuts a localisation table down to one language plus the English fallback. The same walk,
 * tableEntries over keptEntries, runs on two kinds of parsed JSON through the adapters JsonNodes
 * and ParsedNodes. readLanguageEntries tries simdjson first and builds JSON values only for what
 * is kept; otherwise it parses everything with the JSON library and hands the result to
 * languageEntries.
 */
#include "core/i18n/QRBLocalisationTable.h"

#include "core/i18n/QRDrawingJSON.h"
#include "platform/win32/BoundedJson.h"

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <string>

namespace QRBLocalisation
{

namespace
{
using nlohmann::json;

// Object levels between a section and its language codes.
struct LabelledSection
{
    std::string_view name;
    // With 1, the section's members are objects keyed by code; with 0, the section's own members
    // are the codes.
    int levelsAboveCodes;
};

constexpr std::array<LabelledSection, 5> labelledSections = {{
    {"clump-labels", 0},
    {"clump-labels-adv", 0},
    {"param-labels", 1},
    {"param-string-translations", 2},
    {"hud-controls", 2},
}};

// A section not listed is kept whole.
constexpr int wholeSection = -1;

int levelsAboveCodes(std::string_view section)
{
    for (const LabelledSection& labelled : labelledSections)
        if (labelled.name == section)
            return labelled.levelsAboveCodes;
    return wholeSection;
}

// Adapter over an already built JSON value; whole() copies, so the source table stays unchanged.
struct JsonNodes
{
    using Node = const json&;
    static bool isObject(Node node) { return node.is_object(); }
    template <typename Visit>
    static void forEachMember(Node node, Visit&& visit)
    {
        for (const auto& [key, value] : node.items())
            visit(std::string_view(key), value);
    }
    static json whole(Node node) { return node; }
};

// Adapter over simdjson elements. They are views into the parser's memory and must not outlive it,
// while whole() builds values that own their data.
struct ParsedNodes
{
    using Node = simdjson::dom::element;
    static bool isObject(Node node) { return node.type() == simdjson::dom::element_type::OBJECT; }
    template <typename Visit>
    static void forEachMember(Node node, Visit&& visit)
    {
        // The unchecked access relies on the caller having tested isObject first, as both walks
        // do.
        const simdjson::dom::object object = node.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair member : object)
            visit(member.key, member.value);
    }

    // The value as the JSON library reads the same text: integers without a sign unsigned, with one
    // signed, numbers with a fraction or exponent floating point; a repeated key's last value wins.
    static json whole(Node node)
    {
        using Type = simdjson::dom::element_type;
        switch (node.type())
        {
            case Type::ARRAY:
            {
                const simdjson::dom::array elements = node.get_array().value_unsafe();
                json array = json::array();
                array.get_ref<json::array_t&>().reserve(elements.size());
                for (const simdjson::dom::element element : elements)
                    array.push_back(whole(element));
                return array;
            }
            case Type::OBJECT:
            {
                const simdjson::dom::object members = node.get_object().value_unsafe();
                json object = json::object();
                for (const simdjson::dom::key_value_pair member : members)
                    object[std::string(member.key)] = whole(member.value);
                return object;
            }
            case Type::INT64:
            {
                const int64_t value = node.get_int64().value_unsafe();
                // simdjson reports 5 as a signed integer where the JSON library stores it
                // unsigned, so values from 0 up are converted; -5 stays signed.
                return value >= 0 ? json(static_cast<uint64_t>(value)) : json(value);
            }
            // Reached only by integers too large for int64_t.
            case Type::UINT64: return json(node.get_uint64().value_unsafe());
            case Type::DOUBLE: return json(node.get_double().value_unsafe());
            case Type::STRING: return json(std::string(node.get_string().value_unsafe()));
            case Type::BOOL: return json(node.get_bool().value_unsafe());
            case Type::NULL_VALUE: break;
        }
        return nullptr;
    }
};

// The object `node` with only the wanted codes `levels` object levels down; an object member
// left empty by that is dropped.
template <typename Nodes>
json keptEntries(typename Nodes::Node node, int levels, std::string_view code)
{
    if (levels == wholeSection || !Nodes::isObject(node))
        return Nodes::whole(node);
    json kept = json::object();
    Nodes::forEachMember(node, [&](std::string_view key, typename Nodes::Node value) {
        if (levels == 0)
        {
            if (key == code || key == "en")
                kept[std::string(key)] = Nodes::whole(value);
            return;
        }
        json part = keptEntries<Nodes>(value, levels - 1, code);
        // ParsedNodes can visit a repeated key twice. Since the last value counts, an emptied
        // later one must also remove what the earlier one stored.
        if (part.is_object() && part.empty() && Nodes::isObject(value))
            kept.erase(std::string(key)); // an earlier member of the same key no longer stands
        else
            kept[std::string(key)] = std::move(part);
    });
    return kept;
}

template <typename Nodes>
json tableEntries(typename Nodes::Node table, QRBLanguage::Language language)
{
    // Null tells the caller there is nothing to merge; an empty object would mean a valid table
    // without entries for the language.
    if (!Nodes::isObject(table))
        return nullptr;
    const std::string code = QRBLanguage::toCode(language);
    json kept = json::object();
    Nodes::forEachMember(table, [&](std::string_view section, typename Nodes::Node value) {
        const int levels = levelsAboveCodes(section);
        json part = levels == wholeSection ? Nodes::whole(value) : keptEntries<Nodes>(value, levels, code);
        // Only labelled sections are dropped when empty. An unlisted section stays even as an
        // empty object, as a merge of the whole table would add it.
        if (levels != wholeSection && part.is_object() && part.empty() && Nodes::isObject(value))
            kept.erase(std::string(section));
        else
            kept[std::string(section)] = std::move(part);
    });
    return kept;
}
} // namespace

json languageEntries(const json& table, QRBLanguage::Language language)
{
    return tableEntries<JsonNodes>(table, language);
}

json readLanguageEntries(std::string_view text, QRBLanguage::Language language)
{
    // Escapes are few in a table of drawings; the JSON library alone decides which it accepts.
    if (text.find('\\') == std::string_view::npos)
    {
        // The parser owns the memory behind root, so it has to live until tableEntries has built
        // its result.
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        // The depth limit is set before parsing. Text that fails here for depth or syntax is not
        // rejected yet: it falls through to the bounded parse below, which has the final say.
        if (parser.allocate(text.size(), maxDrawingJsonDepth) == simdjson::SUCCESS &&
            parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS)
            return tableEntries<ParsedNodes>(root, language);
    }
    const auto parsed = lrk::win32::parseBoundedJson(text, maxDrawingJsonDepth);
    return parsed.parsed() ? languageEntries(parsed.value, language) : json(nullptr);
}

} // namespace QRBLocalisation
