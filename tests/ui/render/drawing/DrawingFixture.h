#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace lrk::test
{
// Items of the drawing document's format for the drawing tests.
inline nlohmann::json rectangleItem(float x, float y, float w, float h, nlohmann::json defaultStyle,
                                    nlohmann::json darkStyle = nullptr)
{
    nlohmann::json item = {
        {"bounds", {x, y, w, h}},
        {"sk_pts", {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}},
        {"sk_verbs", {0, 1, 1, 1, 1, 5}},
        {"tag", "test"},
        {"default", std::move(defaultStyle)},
    };
    if (!darkStyle.is_null())
        item["dark"] = std::move(darkStyle);
    return item;
}

inline nlohmann::json solid(uint32_t colour) { return {{"fill", {"f", colour}}}; }

// A small document with the sections the lookups read: parameter 2 has an English and a French
// label, parameter 5 has backgrounds, value 1 of parameter 7 an English and a Korean drawing.
inline nlohmann::json fixtureDocument()
{
    using nlohmann::json;
    json doc;
    doc["bg"] = json::array({rectangleItem(0, 0, 902, 340, solid(4294440951u), solid(4279900698u))});
    doc["bg-adv"] = json::array({rectangleItem(562, 0, 340, 340, solid(0xFFDDDDDD), solid(0xFF222222))});
    doc["clump-labels"] = {{"en", json::array()}};
    doc["clump-labels-adv"] = {{"en", json::array({rectangleItem(600, 10, 40, 8, solid(0xFF101010))})}};
    doc["param-labels"] = {{"2",
                            {{"en", json::array({rectangleItem(10, 10, 20, 6, solid(0xFF112233), solid(0xFFEEDDCC))})},
                             {"fr", json::array({rectangleItem(10, 10, 30, 6, solid(0xFF445566))})}}}};
    doc["param-bgs"] = {{"5", json::array({rectangleItem(0, 0, 40, 40, solid(0xFF0000FF), solid(0xFF00FF00))})}};
    doc["param-string-translations"] = {{"7",
                                         {{"1",
                                           {{"en", json::array({rectangleItem(0, 0, 10, 10, solid(0xFFAA0000))})},
                                            {"ko", json::array({rectangleItem(0, 0, 12, 10, solid(0xFF00AA00))})}}}}}};
    doc["hud-controls"] = json::object();
    doc["flags"] = {{"arm", json::array()}};
    doc["md5"] = "0";
    return doc;
}
} // namespace lrk::test
