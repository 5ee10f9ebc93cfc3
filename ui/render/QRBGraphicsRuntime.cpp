/*
 * Holds one call that has no work and cannot fail.
 */
#include "ui/render/QRBGraphicsRuntime.h"

bool setGraphicsRuntimeDllDirectory() { return true; }
