/*
 * Filters blocks of samples through cascades of second-order sections, either with the active SIMD
 * backend (Biquad) or with the platform layer's IIR filter (Vectorized). Both share one layout:
 * six coefficients and two state values per section, sized for a fixed capacity of which the first
 * activeSections run. setCoefficients decides how many sections run and must come before
 * processing has any effect. In Vectorized the layer carries the delay line while filtering, so
 * the state array is loaded into it on a reset or state copy and read back before coefficients
 * change.
 */
#include "vector/vLRK_biquad.h"

#include "platform/ipp/LrkIppCore.h"
#include "platform/ipp/LrkIppIIR.h"
#include "vector/LRKBackends.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vLRK_biquad
{
template <typename T>
Biquad<T>::Biquad(uint32_t capacity_) : capacity(capacity_), coefficients(6 * capacity_), state(2 * capacity_)
{
    for (uint32_t i = 0; i < capacity; ++i)
    {
        // Slots 0 and 3 of each six are b0 and a0; with both at 1 and the others at zero, a
        // section passes its input through.
        coefficients.data[6 * i] = T(1);
        coefficients.data[6 * i + 3] = T(1);
    }
}

template <typename T>
Biquad<T>::Biquad(const Biquad& other)
    : capacity(other.capacity), activeSections(other.activeSections), coefficients(other.coefficients),
      state(2 * other.capacity)
{
    if (state.count != 0)
        other.getState(state.data);
}

// With equal capacity the state array is kept and only the values getState delivers are
// overwritten. Older values past the active sections do no harm, since setCoefficients clears them
// before those sections can run.
template <typename T>
Biquad<T>& Biquad<T>::operator=(const Biquad& other)
{
    if (this == &other)
        return *this;
    if (capacity != other.capacity)
    {
        capacity = other.capacity;
        state = LRKArray<T>(2 * capacity);
    }
    activeSections = other.activeSections;
    coefficients = other.coefficients;
    if (state.count != 0)
        other.getState(state.data);
    return *this;
}

template <typename T>
Biquad<T>::~Biquad() = default;

template <typename T>
void Biquad<T>::reset()
{
    if (state.count != 0)
        std::memset(state.data, 0, std::size_t(state.count) * sizeof(T));
}

// Resetting first means that a source too large for this filter leaves it silent, and that
// sections the source does not fill start from zero.
template <typename T>
void Biquad<T>::copyStateFrom(const Biquad& other)
{
    reset();
    if (other.stateValueCount() <= state.count && state.count != 0)
        other.getState(state.data);
}

// Writes two values per active section, but 2 * capacity zeros when none is active, so the
// destination needs room for the full capacity.
template <typename T>
void Biquad<T>::getState(T* destination) const
{
    if (activeSections != 0)
        std::memcpy(destination, state.data, std::size_t(2 * activeSections) * sizeof(T));
    else if (capacity != 0)
        std::memset(destination, 0, std::size_t(2 * capacity) * sizeof(T));
}

// With no active sections the data passes through unchanged.
template <typename T>
void Biquad<T>::process(T* data, uint32_t n)
{
    if (activeSections == 0)
        return;
    if constexpr (std::is_same_v<T, float>)
        vLRK::activeSIMD->biquadCascadeF32(data, n, coefficients.data, state.data, activeSections);
    else
        vLRK::activeSIMD->biquadCascadeF64(data, n, coefficients.data, state.data, activeSections);
}

// Takes five doubles per section (b0, b1, b2, a1, a2) and spreads them over six slots with a0 = 1,
// so the input must already be normalised. Section 1 reads c[5] to c[9] and fills slots 6 to 11.
// Sections beyond the capacity are dropped. If the count stays the same, the state is untouched
// and the filter carries on with its new coefficients.
template <typename T>
void Biquad<T>::setCoefficients(uint32_t sections, const double* c)
{
    sections = std::min(sections, capacity);
    if (sections != activeSections)
    {
        // Sections that become active, now or later, start from silence.
        const uint32_t keep = std::min(sections, activeSections);
        activeSections = sections;
        // Going from 2 to 3 sections with capacity 4 keeps state values 0 to 3 and clears 4 to 7;
        // going from 3 to 1 clears 2 to 7.
        std::fill(state.data + 2 * keep, state.data + 2 * capacity, T(0));
    }
    for (uint32_t i = 0; i < activeSections; ++i)
    {
        T* k = coefficients.data + 6 * i;
        const double* s = c + 5 * i;
        k[0] = T(s[0]);
        k[1] = T(s[1]);
        k[2] = T(s[2]);
        k[3] = T(1);
        k[4] = T(s[3]);
        k[5] = T(s[4]);
    }
}

template <typename T>
void Biquad<T>::processSample(T& sample)
{
    T x = sample;
    for (uint32_t j = 0; j < activeSections; ++j)
    {
        const T* k = coefficients.data + 6 * j;
        T* s = state.data + 2 * j;
        const T y = k[0] * x + s[0];
        // Must come before the next line, because it needs the previous s[1].
        s[0] = (k[1] * x + s[1]) - k[4] * y;
        s[1] = k[2] * x - k[5] * y;
        x = y;
    }
    sample = x;
}

template <typename T>
Vectorized<T>::Vectorized(uint32_t capacity_) : Biquad<T>(capacity_), iir(std::make_unique<IIRRecord>())
{
    sizeBuffer();
}

template <typename T>
Vectorized<T>::Vectorized(const Biquad<T>& source) : Biquad<T>(source), iir(std::make_unique<IIRRecord>())
{
    sizeBuffer();
    if (this->activeSections != 0)
        initialiseState();
}

template <typename T>
Vectorized<T>::Vectorized(const Vectorized& other) : Vectorized(static_cast<const Biquad<T>&>(other))
{}

// The buffer is replaced only if the capacity changed or there is none, for example after an
// earlier allocation threw. The layer state is then rebuilt from the copied coefficients and state
// values.
template <typename T>
Vectorized<T>& Vectorized<T>::operator=(const Vectorized& other)
{
    if (this == &other)
        return *this;
    const uint32_t oldCapacity = this->capacity;
    Biquad<T>::operator=(other);
    if (this->capacity != oldCapacity || iir->buffer == nullptr)
    {
        iir->state = nullptr;
        sizeBuffer();
    }
    if (this->activeSections != 0)
        initialiseState();
    return *this;
}

template <typename T>
Vectorized<T>::~Vectorized()
{
    lrk::ipp::free(iir->buffer);
}

// Sized for the capacity rather than the active count, so setCoefficients can change the number of
// sections without a new buffer. The old state pointer is dropped along with the buffer it was
// initialised in.
template <typename T>
void Vectorized<T>::sizeBuffer()
{
    lrk::ipp::free(iir->buffer);
    iir->buffer = nullptr;
    iir->state = nullptr;
    if (this->capacity == 0)
        return;
    int bytes = 0;
    if constexpr (std::is_same_v<T, float>)
        lrk::ipp::iirBiquadGetStateSizeF32(int(this->capacity), &bytes);
    else
        lrk::ipp::iirBiquadGetStateSizeF64(int(this->capacity), &bytes);
    iir->buffer = static_cast<uint8_t*>(lrk::ipp::malloc(std::size_t(bytes)));
    if (iir->buffer == nullptr)
        throw std::bad_alloc();
}

// The layer's state for the active sections, with the state array as its delay line.
template <typename T>
void Vectorized<T>::initialiseState()
{
    if (iir->buffer == nullptr)
        return;
    // Callers make sure that at least one section is active.
    lrk::ipp::iirBiquadInit(&iir->state, this->coefficients.data, int(this->activeSections), this->state.data,
                            iir->buffer);
}

template <typename T>
void Vectorized<T>::reset()
{
    Biquad<T>::reset();
    // Clearing the array alone would leave the old delay line running in the layer.
    if (iir->state != nullptr)
        lrk::ipp::iirSetDelayLine(iir->state, this->state.data);
}

template <typename T>
void Vectorized<T>::copyStateFrom(const Biquad<T>& other)
{
    reset();
    if (other.stateValueCount() <= this->state.count && this->state.count != 0)
        other.getState(this->state.data);
    // Loads the layer a second time, as reset() has just given it zeros.
    if (iir->state != nullptr)
        lrk::ipp::iirSetDelayLine(iir->state, this->state.data);
}

template <typename T>
void Vectorized<T>::getState(T* destination) const
{
    if (this->activeSections == 0)
    {
        if (this->capacity != 0)
            std::memset(destination, 0, std::size_t(2 * this->capacity) * sizeof(T));
        return;
    }
    // Asks the layer, because the state array may lag behind what process() has done since.
    if (iir->state != nullptr)
        lrk::ipp::iirGetDelayLine(iir->state, destination);
}

template <typename T>
void Vectorized<T>::process(T* data, uint32_t n)
{
    // Both tests are needed: dropping to zero sections leaves the earlier layer state in place.
    if (this->activeSections == 0 || iir->state == nullptr || n == 0)
        return;
    lrk::ipp::iirFilterInPlace(data, int(n), iir->state);
}

// For double, two running filters share one pass over both blocks; float, or a pair with an idle
// filter, is processed one after the other.
template <typename T>
void Vectorized<T>::processPair(Vectorized& a, T* dataA, Vectorized& b, T* dataB, uint32_t n)
{
    if constexpr (std::is_same_v<T, double>)
    {
        if (a.activeSections != 0 && b.activeSections != 0 && a.iir->state != nullptr && b.iir->state != nullptr &&
            n != 0)
        {
            lrk::ipp::iirFilterInPlacePair(dataA, dataB, int(n), a.iir->state, b.iir->state);
            return;
        }
    }
    a.process(dataA, n);
    b.process(dataB, n);
}

// Sends two chains of double filters through the layer in one call if, at each stage, both filters
// run or both are idle and their section counts match. With three stages and the middle one idle
// on both sides, stages 0 and 2 are passed and taken is 2. The check finishes before any sample is
// touched, so the fallback can start again from stage 0.
template <typename T>
void Vectorized<T>::processPairChain(Vectorized* const* chainA, T* dataA, Vectorized* const* chainB, T* dataB,
                                     uint32_t stages, uint32_t n)
{
    if constexpr (std::is_same_v<T, double>)
    {
        // Stages where neither filter runs drop out; a stage where only one runs, or a chain too
        // long for the pass, goes stage by stage.
        constexpr uint32_t most = 4;
        lrk::ipp::IIRStateBiquadF64* statesA[most];
        lrk::ipp::IIRStateBiquadF64* statesB[most];
        uint32_t taken = 0;
        bool chained = stages <= most && n != 0;
        for (uint32_t s = 0; s < stages && chained; ++s)
        {
            lrk::ipp::IIRStateBiquadF64* const a = chainA[s]->getRunningState();
            lrk::ipp::IIRStateBiquadF64* const b = chainB[s]->getRunningState();
            chained = (a == nullptr) == (b == nullptr) && chainA[s]->activeSections == chainB[s]->activeSections;
            if (chained && a != nullptr)
            {
                statesA[taken] = a;
                statesB[taken] = b;
                ++taken;
            }
        }
        if (chained)
        {
            if (taken != 0)
                lrk::ipp::iirFilterInPlacePairChain(dataA, dataB, int(n), statesA, statesB, int(taken));
            return;
        }
    }
    for (uint32_t s = 0; s < stages; ++s)
        processPair(*chainA[s], dataA, *chainB[s], dataB, n);
}

template <typename T>
void Vectorized<T>::processGroup(Vectorized* const* filters, T* const* data, uint32_t count, uint32_t n)
{
    processGroup(filters, data, data, count, n);
}

// Each source must be either its own data block or memory that does not overlap it. Blocks of
// different filters must not overlap either: an idle filter's copy is made at once, while running
// filters wait until their batch is full.
template <typename T>
void Vectorized<T>::processGroup(Vectorized* const* filters, const T* const* sources, T* const* data, uint32_t count,
                                 uint32_t n)
{
    if (n == 0)
        return;
    const auto take = [&](uint32_t c) {
        if (sources[c] != data[c])
            std::memcpy(data[c], sources[c], std::size_t(n) * sizeof(T));
    };
    if constexpr (std::is_same_v<T, double>)
    {
        // The running cascades through the layer's group pass, eight at a time; the others only
        // take their source.
        constexpr uint32_t most = 8;
        const double* from[most];
        double* blocks[most];
        lrk::ipp::IIRStateBiquadF64* states[most];
        uint32_t taken = 0;
        for (uint32_t c = 0; c < count; ++c)
        {
            lrk::ipp::IIRStateBiquadF64* const state = filters[c]->getRunningState();
            if (state == nullptr)
            {
                take(c);
                continue;
            }
            from[taken] = sources[c];
            blocks[taken] = data[c];
            states[taken] = state;
            // Eleven running filters make one call with 8 and, after the loop, one with 3.
            if (++taken == most)
            {
                lrk::ipp::iirFilterGroup(from, blocks, states, int(taken), int(n));
                taken = 0;
            }
        }
        if (taken != 0)
            lrk::ipp::iirFilterGroup(from, blocks, states, int(taken), int(n));
    }
    else
        for (uint32_t c = 0; c < count; ++c)
        {
            take(c);
            filters[c]->process(data[c], n);
        }
}

// Growing from 2 to 3 sections reads back four live values, has the base class clear the rest, and
// restarts the layer with three sections, so the first two continue without a break.
template <typename T>
void Vectorized<T>::setCoefficients(uint32_t sections, const double* c)
{
    // The running delay line holds exactly the sections active until now: read it before the
    // section count changes, so that growing never reads past it.
    if (this->activeSections != 0 && iir->state != nullptr)
        lrk::ipp::iirGetDelayLine(iir->state, this->state.data);
    Biquad<T>::setCoefficients(sections, c);
    if (this->activeSections != 0)
        initialiseState();
}

// Scalar<double> is an explicit specialisation, so its member is defined without a template
// prefix.
Scalar<double>::~Scalar() = default;

template class Biquad<float>;
template class Biquad<double>;
template class Vectorized<float>;
template class Vectorized<double>;
} // namespace vLRK_biquad
