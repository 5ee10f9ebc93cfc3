/*
 * Turns the quad lists of two successive frames into a short list of areas to redraw.
 * appendTextureQuad copies a texture's placement and version into a quad and takes its pending
 * changed texels. compute then matches the quads of both lists by serial, collects the areas that
 * differ through add, and lets join merge them. Doubtful cases, such as a changed drawing order,
 * fall back to the whole viewport. Each compute or setWhole replaces the areas held before.
 */
#include "ui/render/gl/QRBFrameQuads.h"

#include <algorithm>
#include <cmath>

bool QRBFrameQuad::drawsAsBefore(const QRBFrameQuad& other) const
{
    // The changed rectangle is left out because it describes how the texels got here, not what is
    // drawn; a texel change already shows in the version.
    return kind == other.kind && serial == other.serial && version == other.version && area == other.area &&
           sourceX == other.sourceX && sourceY == other.sourceY && flipY == other.flipY && alpha == other.alpha;
}

void appendTextureQuad(std::vector<QRBFrameQuad>& quads, const std::shared_ptr<QRBTexture>& texture)
{
    if (texture == nullptr || texture->id == 0)
        return;
    QRBFrameQuad& quad = quads.emplace_back();
    quad.source = texture;
    quad.serial = texture->serial;
    quad.version = texture->contentVersion;
    quad.area = {texture->x, texture->y, texture->drawWidth, texture->drawHeight};
    quad.sourceX = texture->sourceX;
    quad.sourceY = texture->sourceY;
    quad.flipY = texture->flipY;
    quad.alpha = texture->alpha;
    // Taking clears the texture's own record, so listing the same texture again before its next
    // change yields an empty rectangle.
    const juce::Rectangle<int> texels = texture->takeChangedTexels();
    // Only when one texel covers one target pixel can the changed texels be moved to target pixels
    // by a plain shift: texels (4, 2, 10 x 5) of a quad at (100.5, 50) cover (104, 52, 11 x 5)
    // once rounded outwards. An offset, scaled or flipped quad counts as changed over its whole
    // area.
    const bool oneToOne = texture->flipY == 0 && texture->sourceX == 0.0f && texture->sourceY == 0.0f &&
                          texture->drawWidth == static_cast<float>(texture->width) &&
                          texture->drawHeight == static_cast<float>(texture->height);
    if (texels.isEmpty())
        quad.changed = {};
    else if (oneToOne)
        quad.changed = texels.toFloat().translated(texture->x, texture->y).getSmallestIntegerContainer();
    else
        quad.changed = quad.area.getSmallestIntegerContainer();
}

void QRBFrameDamage::setWhole(juce::Rectangle<int> viewport)
{
    bounds = viewport;
    rectangles.clear();
    if (!viewport.isEmpty())
        rectangles.push_back(viewport);
}

// bounds must be set before this is called, since the area is clipped to it: in a 100 x 100
// viewport, (0, 10, 20 x 20) grows to (-1, 9, 22 x 22) and is kept as (0, 9, 21 x 22). An area
// outside the viewport adds nothing.
void QRBFrameDamage::add(juce::Rectangle<int> area)
{
    // One pixel more on every side: nothing of an edge that linear filtering or rounding spreads
    // is left behind.
    area = area.expanded(1).getIntersection(bounds);
    if (!area.isEmpty())
        rectangles.push_back(area);
}

void QRBFrameDamage::addQuad(const QRBFrameQuad& quad)
{
    // Direct drawing adds no area, yet it still takes part in the order check of compute.
    if (quad.kind == QRBFrameQuad::Kind::direct)
        return;
    add(quad.area.getSmallestIntegerContainer());
}

void QRBFrameDamage::compute(const std::vector<QRBFrameQuad>& previous, const std::vector<QRBFrameQuad>& current,
                             juce::Rectangle<int> viewport)
{
    bounds = viewport;
    rectangles.clear();
    if (previous.empty())
    {
        setWhole(viewport);
        return;
    }

    previousBySerial.clear();
    for (std::size_t i = 0; i < previous.size(); ++i)
        previousBySerial.emplace_back(previous[i].serial, i);
    // Sorting serves the binary search below and puts equal serials side by side, which the
    // duplicate check relies on.
    std::sort(previousBySerial.begin(), previousBySerial.end());
    for (std::size_t i = 1; i < previousBySerial.size(); ++i)
        if (previousBySerial[i].first == previousBySerial[i - 1].first)
        {
            // A quad drawn twice: which one moved is not told apart.
            setWhole(viewport);
            return;
        }
    matched.assign(previous.size(), 0);

    std::size_t lastMatched = 0;
    bool anyMatched = false;
    for (const QRBFrameQuad& quad : current)
    {
        // Index 0 is the lowest a serial can be paired with, so the search lands on that serial's
        // entry if there is one.
        const auto found = std::lower_bound(previousBySerial.begin(), previousBySerial.end(),
                                            std::pair<uint64_t, std::size_t>(quad.serial, 0));
        if (found == previousBySerial.end() || found->first != quad.serial)
        {
            addQuad(quad);
            continue;
        }
        const std::size_t index = found->second;
        // Matched indices must rise. With previous serials 5, 6, 7 and current 6, 5, serial 6 sets
        // lastMatched to 1 and serial 5 at index 0 falls below it. Quads that came or went in
        // between do not disturb the order.
        if (matched[index] != 0 || (anyMatched && index < lastMatched))
        {
            // Drawn in another order (or twice): what lies under what may have changed anywhere.
            setWhole(viewport);
            return;
        }
        matched[index] = 1;
        anyMatched = true;
        lastMatched = index;
        const QRBFrameQuad& before = previous[index];
        const bool onlyTexels = before.kind == quad.kind && before.area == quad.area &&
                                before.sourceX == quad.sourceX && before.sourceY == quad.sourceY &&
                                before.flipY == quad.flipY && before.alpha == quad.alpha;
        if (onlyTexels && before.version == quad.version)
            continue;
        if (onlyTexels && quad.kind == QRBFrameQuad::Kind::texture)
        {
            // The version differs here, so an empty changed rectangle means that the place of the
            // change is not known, and the whole quad is redrawn.
            add(quad.changed.isEmpty() ? quad.area.getSmallestIntegerContainer() : quad.changed);
            continue;
        }
        // Both places count: the old one to show again what lay beneath, the new one to draw the
        // quad. A background with a new version also comes this way.
        addQuad(before);
        addQuad(quad);
    }
    // Quads without a match are gone, and what they covered must be drawn again. With an empty
    // current list this alone produces the areas.
    for (std::size_t i = 0; i < previous.size(); ++i)
        if (matched[i] == 0)
            addQuad(previous[i]);
    join();
}

void QRBFrameDamage::join()
{
    // Joins overlapping or touching areas, then, while there are too many, the two whose joined
    // area adds the fewest pixels.
    const auto area = [](const juce::Rectangle<int>& r) {
        return static_cast<int64_t>(r.getWidth()) * static_cast<int64_t>(r.getHeight());
    };
    for (bool joined = true; joined;)
    {
        // The scan starts over after each join, because the larger rectangle may now reach one
        // that was already passed.
        joined = false;
        for (std::size_t i = 0; i < rectangles.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < rectangles.size() && !joined; ++j)
                if (rectangles[i].expanded(1).intersects(rectangles[j]))
                {
                    rectangles[i] = rectangles[i].getUnion(rectangles[j]);
                    rectangles.erase(rectangles.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
    while (rectangles.size() > maxAreas)
    {
        std::size_t bestI = 0, bestJ = 1;
        int64_t bestCost = -1;
        for (std::size_t i = 0; i < rectangles.size(); ++i)
            for (std::size_t j = i + 1; j < rectangles.size(); ++j)
            {
                // The cost is the number of pixels redrawn needlessly: two 10 x 10 areas with a
                // gap of 10 between them join to 30 x 10, which costs 300 - 200 = 100. No two
                // areas overlap at this point, so the cost is never negative and -1 can stand for
                // no pair yet.
                const int64_t cost =
                    area(rectangles[i].getUnion(rectangles[j])) - area(rectangles[i]) - area(rectangles[j]);
                if (bestCost < 0 || cost < bestCost)
                {
                    bestCost = cost;
                    bestI = i;
                    bestJ = j;
                }
            }
        rectangles[bestI] = rectangles[bestI].getUnion(rectangles[bestJ]);
        rectangles.erase(rectangles.begin() + static_cast<std::ptrdiff_t>(bestJ));
        // A join can make two areas overlap; overlapping areas would be drawn twice.
        for (bool joined = true; joined;)
        {
            joined = false;
            for (std::size_t i = 0; i < rectangles.size() && !joined; ++i)
                for (std::size_t j = i + 1; j < rectangles.size() && !joined; ++j)
                    if (rectangles[i].intersects(rectangles[j]))
                    {
                        rectangles[i] = rectangles[i].getUnion(rectangles[j]);
                        rectangles.erase(rectangles.begin() + static_cast<std::ptrdiff_t>(j));
                        joined = true;
                    }
        }
    }
}
