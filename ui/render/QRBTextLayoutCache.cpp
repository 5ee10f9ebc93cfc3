/*
 * Looks up a paragraph by text and style and lays it out only when the key is new. A map holds the
 * paragraphs and a queue holds the same keys in order of insertion; both change together, so the
 * queue's front names the entry to evict. Lookups leave the queue alone.
 */
#include "ui/render/QRBTextLayoutCache.h"

#include <algorithm>
#include <tuple>
#include <utility>

bool QRBTextLayoutCache::KeyOrder::operator()(const Key& a, const Key& b) const
{
    return std::tie(a.text, a.style.fontId, a.style.size, a.style.fillColour, a.style.alignment) <
           std::tie(b.text, b.style.fontId, b.style.size, b.style.fillColour, b.style.alignment);
}

// At least 1: a negative capacity cast to size_t below would become huge and stop eviction.
QRBTextLayoutCache::QRBTextLayoutCache(int32_t capacityIn) : capacity(std::max<int32_t>(capacityIn, 1)) {}

QRBTextStyle QRBTextLayoutCache::defaultStyle(uint32_t colour)
{
    QRBTextStyle style;
    style.fontId = 0;
    style.size = 14.0f;
    style.fillColour = colour;
    style.alignment = 0;
    style.strokeColour = 0xFF111111;
    style.strokeWidth = 0.0f;
    return style;
}

QRBParagraph& QRBTextLayoutCache::getOrCreate(const std::string& text, const QRBTextStyle& style)
{
    Key key{text, style};
    if (const auto found = entries.find(key); found != entries.end())
        return found->second;

    // With capacity 2, adding A, B and then C drops A, even if A was just looked up.
    while (entries.size() >= static_cast<std::size_t>(capacity) && !insertionOrder.empty())
    {
        entries.erase(insertionOrder.front());
        insertionOrder.pop_front();
    }

    // Copied before the move below empties key.
    insertionOrder.push_back(key);
    QRBParagraph& paragraph = entries.try_emplace(std::move(key)).first->second;
    paragraph.begin(false);
    paragraph.addText(text, style);
    paragraph.layout(layoutWidth);
    return paragraph;
}

bool QRBTextLayoutCache::contains(const std::string& text, const QRBTextStyle& style) const
{
    return entries.find(Key{text, style}) != entries.end();
}

QRBParagraph& QRBTextLayoutCache::get(const std::string& text, uint32_t colour)
{
    return getOrCreate(text, defaultStyle(colour));
}
