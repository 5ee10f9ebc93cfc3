/*
 * Rebuilds a JUCE path as an SkPath, gathering one sub-path at a time and appending it to the
 * result when the next one starts.
 */
#include "ui/render/text/QRBPathConversion.h"

SkPath convertPathToSkPath(const juce::Path& path)
{
    SkPath result;
    SkPath current;
    for (juce::Path::Iterator it(path); it.next();)
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
                // Empty at the first start element, when nothing has been gathered yet.
                if (!current.isEmpty())
                    result.addPath(current, SkMatrix::I());
                current = SkPath();
                current.moveTo(it.x1, it.y1);
                break;
            case juce::Path::Iterator::lineTo: current.lineTo(it.x1, it.y1); break;
            case juce::Path::Iterator::quadraticTo: current.quadTo(it.x1, it.y1, it.x2, it.y2); break;
            case juce::Path::Iterator::cubicTo: current.cubicTo(it.x1, it.y1, it.x2, it.y2, it.x3, it.y3); break;
            case juce::Path::Iterator::closePath: current.close(); break;
        }
    }
    // No start element follows the last sub-path, so it is appended here.
    if (!current.isEmpty())
        result.addPath(current, SkMatrix::I());
    return result;
}
