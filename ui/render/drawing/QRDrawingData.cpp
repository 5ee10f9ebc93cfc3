/*
 * Hands out the drawing data through one function-local holder, constructed on the first call.
 */
#include "ui/render/drawing/QRDrawingData.h"

std::shared_ptr<QRDrawingData> getSharedDrawingData()
{
    static QRBSharedHolder<QRDrawingData> holder;
    return holder.share([] { return std::make_unique<QRDrawingData>(); });
}
