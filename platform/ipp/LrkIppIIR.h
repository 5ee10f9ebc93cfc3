#pragma once

#include "platform/ipp/LrkIppCore.h"

#include <cstdint>

// Cascades of biquad sections in transposed direct form II, for float and double:
//   y = b0*x + s0;  s0 = b1*x + s1 - a1*y;  s1 = b2*x - a2*y
// Taps are six per section (b0, b1, b2, a0, a1, a2), normalised so that a0 = 1 (a0 is not read).
// The delay line holds two values per section (s0, s1). The state lives in a caller buffer of the
// queried size (from lrk::ipp::malloc); filtering allocates nothing.
namespace lrk::ipp
{
struct IIRStateBiquadF32;
struct IIRStateBiquadF64;

Status iirBiquadGetStateSizeF32(int sections, int* bytes);
Status iirBiquadGetStateSizeF64(int sections, int* bytes);
// delayLine may be null (zero state).
Status iirBiquadInit(IIRStateBiquadF32** state, const float* taps, int sections, const float* delayLine,
                     uint8_t* buffer);
Status iirBiquadInit(IIRStateBiquadF64** state, const double* taps, int sections, const double* delayLine,
                     uint8_t* buffer);
Status iirFilterInPlace(float* data, int n, IIRStateBiquadF32* state);
Status iirFilterInPlace(double* data, int n, IIRStateBiquadF64* state);
// Two cascades over their own blocks of n samples in one pass (a != b), with results
// bit-identical to two iirFilterInPlace calls; cascades of different section counts run one
// after the other.
Status iirFilterInPlacePair(double* a, double* b, int n, IIRStateBiquadF64* stateA, IIRStateBiquadF64* stateB);
// Blocks a and b (a != b), each through its chain of stages cascades in order (chainA[s] and
// chainB[s] of one section count), in one pass over the pair: results bit-identical to an
// iirFilterInPlacePair call per stage. Chains of mismatched counts, or longer than 16 sections
// together, run stage by stage.
Status iirFilterInPlacePairChain(double* a, double* b, int n, IIRStateBiquadF64* const* chainA,
                                 IIRStateBiquadF64* const* chainB, int stages);
// count cascades, each over its own block of n samples, in as few passes as the section counts
// allow: neighbours of one count run up to eight at a time, their recursions interleaved. Results
// bit-identical to an iirFilterInPlace call per cascade in order (which is how cascades that
// share a block run).
Status iirFilterInPlaceGroup(double* const* data, IIRStateBiquadF64* const* states, int count, int n);
// As iirFilterInPlaceGroup, cascade c filtering sources[c] into data[c] (the copy folded into the
// first pass). sources[c] is data[c], a block no cascade writes, or the block of a later cascade
// (data[d], d > c): every pass reads a sample of its sources before it writes that sample, and
// cascades run in order. The data blocks all different.
Status iirFilterGroup(const double* const* sources, double* const* data, IIRStateBiquadF64* const* states, int count,
                      int n);
Status iirGetDelayLine(const IIRStateBiquadF32* state, float* delayLine);
Status iirGetDelayLine(const IIRStateBiquadF64* state, double* delayLine);
// delayLine null clears it.
Status iirSetDelayLine(IIRStateBiquadF32* state, const float* delayLine);
Status iirSetDelayLine(IIRStateBiquadF64* state, const double* delayLine);
} // namespace lrk::ipp
