#pragma once

// The framework's signal and slot library: Signal, Connection, Trackable, ArgPlaceholder.
#include "core/signals/QRBConnection.h"
#include "core/signals/QRBSignal.h"
#include "core/signals/QRBTrackable.h"
