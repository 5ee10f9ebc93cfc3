#pragma once

#include "product/tables/LRK0047DSPParams.h"
#include "records/QRBParameterRecord.h"

#include <span>

// The 69 parameter records, built once at library load and never modified afterwards, so any
// thread may read them without locking and readers may keep copies of records.
namespace LRK0047Params
{
// The record of one parameter; throws std::out_of_range for an index above 68.
const QRBParameterSpec& parameterSpec(unsigned index);

std::span<const QRBParameterSpec, parameterCount> parameterSpecs();
} // namespace LRK0047Params
