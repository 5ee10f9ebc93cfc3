#pragma once

#include "dsp/host/LRKPublicDSP.h"

// The engine every DSP host this processor builds runs.
LRKPublicDSP::EngineFactory makeEngineFactory();
