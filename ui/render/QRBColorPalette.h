#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// (colour id, 32-bit ARGB) pairs.
using QRBColourList = std::vector<std::pair<int32_t, uint32_t>>;

// A table of colours by id. The id set is fixed at construction (sorted ascending); colours are
// read and written atomically, so readers on any thread take no lock while the message thread
// changes colours in place. Lookups are binary searches and never allocate.
class QRBColorPalette
{
public:
    explicit QRBColorPalette(QRBColourList list);

    QRBColorPalette(const QRBColorPalette&) = delete;
    QRBColorPalette& operator=(const QRBColorPalette&) = delete;

    struct Lookup
    {
        uint32_t colour;
        bool found;
    };

    // An id that is not in the palette is ignored.
    void setColour(int32_t colourId, uint32_t argb);
    void setColours(QRBColourList list);

    Lookup findColour(int32_t colourId) const;

    // The pairs in id order.
    QRBColourList exportColours() const;

    std::size_t size() const noexcept { return ids.size(); }

private:
    std::vector<int32_t> ids;
    std::unique_ptr<std::atomic<uint32_t>[]> colours;
};

// The colours of a theme. With themed clear: the base list, the same for both themes (9 pairs).
// With themed set: the theme list (15 pairs), dark for darkModeValue 1, light for any other value.
QRBColourList makeThemeColours(int32_t darkModeValue, bool themed);

// The base list followed by the theme list of darkModeValue (24 pairs).
QRBColourList makeLookAndFeelColours(int32_t darkModeValue);
