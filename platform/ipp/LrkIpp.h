#pragma once

#include "platform/ipp/LrkIppCore.h"
#include "platform/ipp/LrkIppFFT.h"
#include "platform/ipp/LrkIppIIR.h"
#include "platform/ipp/LrkIppVector.h"
