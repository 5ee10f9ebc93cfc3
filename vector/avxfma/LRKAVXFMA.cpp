// The 256-bit back-end with fused multiply-add. Compiled with -mavx -mfma; the kernels are those of
// vector/avx/, compiled again here, with fused main loops where the arithmetic policy asks for it.

#include "vector/avxfma/LRKAVXFMA.h"

#include "vector/avx/AvxComplex.h"
#include "vector/avx/AvxElementwise.h"
#include "vector/avx/AvxLookups.h"
#include "vector/avx/AvxMovement.h"
#include "vector/avx/AvxReductions.h"
#include "vector/avx/AvxShaping.h"
#include "vector/avxfma/FusedArithmetic.h"

namespace
{
using Arithmetic = lrk::avx::FusedArithmetic;
} // namespace

#define LRK_AVX_CLASS LRKAVXFMA
#include "vector/avx/AvxBackendMembers.inc"
#undef LRK_AVX_CLASS
