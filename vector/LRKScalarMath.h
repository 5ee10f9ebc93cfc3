#pragma once

// The scalar helpers of the vector kernels' remainders, for baseline x86-64 code. A source compiled
// with wider instruction-set flags (vector/sse41, vector/avx*, ...) must not include this header:
// the back-ends include the one definition, vector/LRKScalarMath.inl, inside their own internal
// namespaces instead.

namespace lrk::scalar
{
#include "vector/LRKScalarMath.inl"
} // namespace lrk::scalar

using lrk::scalar::scalarAbs;
using lrk::scalar::scalarFloor;
using lrk::scalar::scalarLog;
using lrk::scalar::scalarRound;
using lrk::scalar::scalarSquare;
using lrk::scalar::scalarSquareFloat;
