#pragma once

// The biquad cascades of LrkIppIIR.cpp in the four lanes of AVX registers (LrkIppIIRAvx.cpp,
// compiled with its own flags); to be called only where the processor has AVX. Sections use the
// taps and delay lines of LrkIppIIR.h; every lane performs the scalar steps, so each output is
// bit-identical to the two-lane passes. n >= 1.
namespace lrk::ipp::iirpaths
{
bool hasAvx();

// Four cascades c = 0..3 of `sections` (1 to 4) sections each, in[c] into data[c] (in[c] may be
// data[c]); section j of cascade c at taps[sections * c + j], delays[sections * c + j].
void quadsAvx(int sections, const double* const* in, double* const* data, int n, const double* const* taps,
              double* const* delays);

// Two cascades a, b through `sections` (1 to 4) consecutive sections in one pass, in[c] into data[c]
// (in[c] may be data[c]): section j of cascade c at taps[sections * c + j], delays[sections * c + j].
void cascadePairAvx(int sections, const double* const* in, double* const* data, int n, const double* const* taps,
                    double* const* delays);
} // namespace lrk::ipp::iirpaths
