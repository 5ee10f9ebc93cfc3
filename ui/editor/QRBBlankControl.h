#pragma once

#include "ui/controls/QRBControl.h"

// The control of kind 11: the base with nothing added. It is never placed nor shown; it holds
// the parameter's gesture, tap-tempo and key handling for whoever drives it.
class QRBBlankControl : public QRBControl
{
public:
    QRBBlankControl(QRBAudioParameter* parameter, unsigned index, QRBControlOptions options)
        : QRBControl(parameter, index, options)
    {}
};
