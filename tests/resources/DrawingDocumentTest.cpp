#include "resources/LrkUiResources.h"

#include "core/i18n/QRBLanguage.h"
#include "core/i18n/QRDrawingJSON.h"
#include "dsp/resources/LRKMD5.h"
#include "product/tables/LRK0047Params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;

const json& document()
{
    static const json doc = [] {
        const auto bytes = lrk::resources::drawingDocument();
        return parseGzippedJson(bytes.data, bytes.size);
    }();
    return doc;
}

// The lookup rule of the drawing code: a missing member reads as null; a step into a value that
// is neither an object nor null is the JSON library's type error.
json walk(const json& doc, const std::vector<std::string>& path)
{
    const json* v = &doc;
    for (const std::string& key : path)
    {
        if (v->is_null())
            return nullptr;
        if (!v->is_object())
            throw json::type_error::create(305, "not an object", v);
        const auto it = v->find(key);
        if (it == v->end())
            return nullptr;
        v = &*it;
    }
    return *v;
}

// The items a lookup builds its drawing from: null and missing sections give none.
std::size_t itemCount(const json& v) { return v.is_array() ? v.size() : v.is_object() ? v.size() : 0u; }

std::vector<std::string> languageCodes()
{
    std::vector<std::string> codes;
    for (int l = 0; l <= 12; ++l)
        codes.push_back(QRBLanguage::toCode(static_cast<QRBLanguage::Language>(l)));
    return codes;
}

struct Extent
{
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
};

// Checks one item array against the document format and returns its points' extent.
Extent checkItems(const json& items, const std::string& where)
{
    Extent e;
    if (!items.is_array())
    {
        ADD_FAILURE() << where << ": not an item array";
        return e;
    }
    for (const json& item : items)
    {
        if (!item.is_object() || !item.contains("default") || !item.contains("sk_verbs") || !item.contains("sk_pts"))
        {
            ADD_FAILURE() << where << ": an item lacks its style, points or verbs";
            return e;
        }
        for (const char* theme : {"default", "dark"})
        {
            if (!item.contains(theme))
                continue;
            const json& style = item[theme];
            if (style.contains("fill"))
            {
                const json& f = style["fill"];
                const bool solid = f.is_array() && f.size() == 2 && f[0] == "f" && f[1].is_number_unsigned();
                const bool gradient = f.is_array() && f.size() == 2 && f[0] == "g" && f[1].size() == 2;
                EXPECT_TRUE(solid || gradient) << where;
            }
            if (style.contains("stroke"))
            {
                const json& s = style["stroke"];
                EXPECT_TRUE(s.size() == 2 && s[0].is_number_unsigned() && s[1].get<double>() > 0.0) << where;
            }
            if (style.contains("shadow"))
            {
                EXPECT_TRUE(style["shadow"].size() == 4 && style["shadow"][2].size() == 4) << where;
            }
        }
        const json& verbs = item.at("sk_verbs");
        const json& points = item.at("sk_pts");
        if (verbs.empty() || verbs.front() != 0)
        {
            ADD_FAILURE() << where << ": a path starts with a move";
            return e;
        }
        std::size_t consumed = 0;
        for (const json& v : verbs)
        {
            const int verb = v.get<int>();
            EXPECT_TRUE(verb == 0 || verb == 1 || verb == 2 || verb == 4 || verb == 5) << where << ": verb " << verb;
            consumed += verb == 2 ? 2u : verb == 4 ? 3u : verb == 5 ? 0u : 1u;
        }
        EXPECT_EQ(consumed, points.size()) << where;
        for (const json& p : points)
        {
            if (p.size() < 2)
            {
                ADD_FAILURE() << where << ": a point with fewer than two numbers";
                return e;
            }
            const double x = p[0].get<double>(), y = p[1].get<double>();
            e.left = std::min(e.left, x);
            e.top = std::min(e.top, y);
            e.right = std::max(e.right, x);
            e.bottom = std::max(e.bottom, y);
        }
        EXPECT_EQ(item.at("bounds").size(), 4u) << where;
    }
    return e;
}

void expectWithin(const Extent& e, double width, double height, const std::string& where)
{
    if (e.left > e.right)
        return;
    EXPECT_GE(e.left, 0.0) << where;
    EXPECT_GE(e.top, 0.0) << where;
    EXPECT_LE(e.right, width) << where;
    EXPECT_LE(e.bottom, height) << where;
}

TEST(DrawingDocument, EmbeddedStreamIsGzipNamedCodeJson)
{
    const auto bytes = lrk::resources::drawingDocument();
    const auto* b = static_cast<const unsigned char*>(bytes.data);
    ASSERT_GT(bytes.size, 20u);
    EXPECT_EQ(b[0], 0x1F);
    EXPECT_EQ(b[1], 0x8B);
    ASSERT_TRUE(b[3] & 0x08) << "the header carries a file name";
    EXPECT_EQ(b[4] | b[5] | b[6] | b[7], 0) << "no modification time, so a rebuild is identical";
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 10), "code.json");
}

TEST(DrawingDocument, ParsesWithEverySection)
{
    const json& doc = document();
    ASSERT_TRUE(doc.is_object());
    for (const char* key : {"bg", "bg-adv"})
        EXPECT_TRUE(doc.at(key).is_array() && !doc.at(key).empty()) << key;
    for (const char* key : {"clump-labels", "clump-labels-adv", "param-labels", "param-bgs",
                            "param-string-translations", "hud-controls", "flags"})
        EXPECT_TRUE(doc.at(key).is_object()) << key;
    EXPECT_TRUE(doc.at("flags").at("arm").is_array());
    EXPECT_TRUE(doc.at("hud-controls").empty());
    EXPECT_TRUE(doc.at("md5").is_string());
}

TEST(DrawingDocument, DigestIsTheMd5OfTheRestOfTheDocument)
{
    json rest = document();
    const std::string stated = rest.at("md5").get<std::string>();
    rest.erase("md5");
    const std::string text = rest.dump();
    LRKMD5 md5;
    md5.update(text.data(), text.size());
    std::string hex;
    for (const uint8_t byte : md5.finish())
    {
        static const char digits[] = "0123456789abcdef";
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
    }
    EXPECT_EQ(stated, hex);
}

TEST(DrawingDocument, FirstBackgroundItemIsTheWindowRectangle)
{
    const json& first = document().at("bg").at(0);
    EXPECT_EQ(first.at("sk_pts").size(), 5u);
    EXPECT_EQ(first.at("sk_verbs"), json({0, 1, 1, 1, 1, 5}));
    EXPECT_EQ(first.at("default").at("fill"), json({"f", 4294440951u}));
    EXPECT_EQ(first.at("dark").at("fill"), json({"f", 4279900698u}));
    EXPECT_EQ(first.at("bounds"), json({0.0, 0.0, 902.0, 340.0}));
}

TEST(DrawingDocument, PanelArtworkLiesOnTheCanvas)
{
    const json& doc = document();
    expectWithin(checkItems(doc.at("bg"), "bg"), 902.0, 340.0, "bg");
    const Extent adv = checkItems(doc.at("bg-adv"), "bg-adv");
    expectWithin(adv, 902.0, 340.0, "bg-adv");
    for (const char* section : {"clump-labels", "clump-labels-adv"})
    {
        const json& en = doc.at(section).at("en");
        EXPECT_FALSE(en.empty()) << section;
        expectWithin(checkItems(en, section), 902.0, 340.0, section);
    }
    // The advanced pane's captions are on the advanced pane.
    for (const json& item : doc.at("clump-labels-adv").at("en"))
        EXPECT_GE(item.at("bounds").at(0).get<double>(), 562.0);
}

TEST(DrawingDocument, EveryParameterHasLabelsAndBackgroundInsideItsControl)
{
    const json& doc = document();
    std::set<int> unlabelled;
    for (const QRBParameterSpec& r : LRK0047Params::parameterSpecs())
    {
        const std::string i = std::to_string(r.index);
        const std::string where = std::string(r.id);
        ASSERT_TRUE(doc.at("param-labels").contains(i)) << where;
        const json labels = walk(doc, {"param-labels", i, "en"});
        expectWithin(checkItems(labels, where + " label"), r.bounds.width, r.bounds.height, where + " label");
        ASSERT_TRUE(doc.at("param-bgs").contains(i)) << where;
        expectWithin(checkItems(doc.at("param-bgs").at(i), where + " bg"), r.bounds.width, r.bounds.height,
                     where + " bg");
        const bool drawnValues = doc.at("param-string-translations").contains(i);
        if (labels.empty() && !drawnValues)
            unlabelled.insert(r.index);
    }
    // Every control shows a name or drawn values of its own, except the tempo boxes (Tempo BPM and
    // Tempo MS), whose value texts carry their units and which fill their rectangles.
    EXPECT_EQ(unlabelled, (std::set<int>{10, 11}));
}

TEST(DrawingDocument, EveryChoiceValueHasADrawnLabelThatFitsItsButton)
{
    const json& doc = document();
    for (const QRBParameterSpec& r : LRK0047Params::parameterSpecs())
    {
        const bool indexed = r.controlKind == 1 || r.controlKind == 2 || r.controlKind == 3 || r.controlKind == 13;
        if (!indexed)
        {
            EXPECT_FALSE(doc.at("param-string-translations").contains(std::to_string(r.index))) << r.id;
            continue;
        }
        for (std::size_t v = 0; v < r.valueLabels.size(); ++v)
        {
            const std::string where = std::string(r.id) + " value " + std::to_string(v);
            const json items =
                walk(doc, {"param-string-translations", std::to_string(r.index), std::to_string(v), "en"});
            ASSERT_TRUE(items.is_array() && !items.empty()) << where;
            // Drawn from (0, 0) in their own rectangle; the glyphs fit the button they are centred in.
            const Extent e = checkItems(items, where);
            EXPECT_GE(e.left, 0.0) << where;
            EXPECT_GE(e.top, 0.0) << where;
            EXPECT_LE(e.right - e.left, r.dragArea.width) << where;
            EXPECT_LE(e.bottom - e.top, r.dragArea.height) << where;
        }
    }
}

TEST(DrawingDocument, MissingEntriesReadAsEmptyDrawingsNeverAsErrors)
{
    const json& doc = document();
    // The embedded document holds English only: another language's label and captions are absent.
    EXPECT_EQ(itemCount(walk(doc, {"param-labels", "2", "ko"})), 0u);
    EXPECT_GT(itemCount(walk(doc, {"param-labels", "2", "en"})), 0u);
    EXPECT_EQ(itemCount(walk(doc, {"clump-labels", "ja"})), 0u);
    EXPECT_EQ(itemCount(walk(doc, {"param-labels", "69", "en"})), 0u);
    EXPECT_EQ(itemCount(walk(doc, {"param-bgs", "-1"})), 0u);
    EXPECT_EQ(itemCount(walk(doc, {"param-string-translations", "1", "2", "en"})), 0u);
    EXPECT_EQ(itemCount(walk(doc, {"param-string-translations", "2", "0", "en"})), 0u);
    EXPECT_EQ(itemCount(walk(doc, {"hud-controls", "0", "0", "en"})), 0u);
    EXPECT_EQ(itemCount(walk(doc, {"no-such-section", "0"})), 0u);

    // No lookup path of the drawing code ever steps into something that is not an object.
    for (const std::string& code : languageCodes())
    {
        for (int i = -1; i <= 69; ++i)
        {
            const std::string index = std::to_string(i);
            EXPECT_NO_THROW(walk(doc, {"param-labels", index, code}));
            EXPECT_NO_THROW(walk(doc, {"param-bgs", index}));
            for (int v = 0; v <= 5; ++v)
            {
                EXPECT_NO_THROW(walk(doc, {"param-string-translations", index, std::to_string(v), code}));
                EXPECT_NO_THROW(walk(doc, {"hud-controls", index, std::to_string(v), code}));
            }
        }
        EXPECT_NO_THROW(walk(doc, {"clump-labels", code}));
        EXPECT_NO_THROW(walk(doc, {"clump-labels-adv", code}));
    }
}
} // namespace
