#pragma once

#include "ui/controls/QRBControl.h"
#include "ui/editor/QRBControlFactory.h"

// The control of kind 11: the base with nothing added. It is never placed nor shown; it holds
// the parameter's gesture, tap-tempo and key handling for whoever drives it.
class QRBBlankControl : public QRBControl
{
public:
    QRBBlankControl(QRBAudioParameter* parameter, unsigned index, QRBControlOptions options)
        : QRBControl(parameter, index, options)
    {}
};

// Stands in for a control class that the controls library does not provide yet: the base control
// with the common painter (background, label, dimming, lock hatch, hover markers), so the editor
// builds, places and drives every parameter. The factory's creator table names it for those
// classes only.
class QRBStandInControl : public QRBControl
{
public:
    QRBStandInControl(QRBAudioParameter* parameter, unsigned index, QRBControlClass intended)
        : QRBControl(parameter, index, {}), intendedClass(intended)
    {
        completeSetup();
    }

    const QRBControlClass intendedClass;
};
