#pragma once

#include "core/i18n/QRDrawingJSON.h"

#include <memory>

// The background panels' share of the drawing document: one reference to it, taken when the data
// is made. Read-only; any thread.
struct QRDrawingData
{
    explicit QRDrawingData(std::shared_ptr<QRDrawingJSON> documentIn = getCurrentDrawingJson())
        : document(std::move(documentIn))
    {}

    const std::shared_ptr<QRDrawingJSON> document;
};

// The process-wide drawing data, made on first demand and shared while anyone holds it; the next
// demand after the last holder has let go makes a fresh one (QRBSharedHolder). Any thread.
std::shared_ptr<QRDrawingData> getSharedDrawingData();
