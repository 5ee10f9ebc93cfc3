#pragma once

#include "ui/render/text/QRBParagraph.h"
#include "ui/render/text/QRBTextStyle.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

// A bounded cache of laid-out paragraphs, keyed by text and style (font id, size, colour,
// alignment; the stroke is not part of the key). Paragraphs are laid out once, at width 300, and
// kept until evicted: the oldest inserted key goes first when the cache is full, however recently
// it was looked up. Message thread (tooltips and popup menus).
class QRBTextLayoutCache
{
public:
    // A capacity below 1 is taken as 1.
    explicit QRBTextLayoutCache(int32_t capacity);

    QRBTextLayoutCache(const QRBTextLayoutCache&) = delete;
    QRBTextLayoutCache& operator=(const QRBTextLayoutCache&) = delete;

    // The paragraph of text in style, laid out on first request. The reference stays valid until
    // the next request that inserts a key.
    QRBParagraph& getOrCreate(const std::string& text, const QRBTextStyle& style);

    // getOrCreate with defaultStyle(colour).
    QRBParagraph& get(const std::string& text, uint32_t colour);

    // Font id 0 at 14, the colour, left aligned, stroke 0xFF111111 of width 0.
    static QRBTextStyle defaultStyle(uint32_t colour);

    // The width every paragraph is laid out at.
    static constexpr float layoutWidth = 300.0f;

    // Whether (text, style) is cached; inserts nothing.
    bool contains(const std::string& text, const QRBTextStyle& style) const;

    std::size_t size() const noexcept { return entries.size(); }
    int32_t getCapacity() const noexcept { return capacity; }

private:
    struct Key
    {
        std::string text;
        QRBTextStyle style;
    };
    struct KeyOrder
    {
        bool operator()(const Key& a, const Key& b) const;
    };

    int32_t capacity;
    std::deque<Key> insertionOrder;
    std::map<Key, QRBParagraph, KeyOrder> entries;
};
