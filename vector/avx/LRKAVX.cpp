// The 256-bit back-end without fused multiply-add. Compiled with -mavx; the kernels come from the
// headers of this folder, which LRKAVXFMA compiles again under its own flags.

#include "vector/avx/LRKAVX.h"

#include "vector/avx/AvxComplex.h"
#include "vector/avx/AvxElementwise.h"
#include "vector/avx/AvxLookups.h"
#include "vector/avx/AvxMovement.h"
#include "vector/avx/AvxReductions.h"
#include "vector/avx/AvxShaping.h"

namespace
{
using Arithmetic = lrk::avx::SeparateArithmetic;
} // namespace

#define LRK_AVX_CLASS LRKAVX
#include "vector/avx/AvxBackendMembers.inc"
#undef LRK_AVX_CLASS
