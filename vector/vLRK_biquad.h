#pragma once

#include "vector/LRKArray.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace lrk::ipp
{
struct IIRStateBiquadF32;
struct IIRStateBiquadF64;
} // namespace lrk::ipp

// Cascades of biquad sections with a fixed section capacity, normalised coefficients and two state
// values per section, in transposed direct form II:
//   y = b0*x + s0;  s0 = b1*x + s1 - a1*y;  s1 = b2*x - a2*y
// Construction and assignment allocate (set-up threads); reset, setCoefficients, process and
// processSample allocate nothing and run on the thread that owns the filter (the audio thread).
namespace vLRK_biquad
{
// Runs the cascade with the active back-end's biquad kernel.
template <typename T>
class Biquad
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
    // Every section starts as a pass-through (b0 = 1), with 0 sections active.
    explicit Biquad(uint32_t capacity);
    Biquad(const Biquad& other);
    Biquad& operator=(const Biquad& other);
    virtual ~Biquad();

    // Clears every state value.
    virtual void reset();
    // reset, then takes other's state. other must not hold more state than this capacity allows;
    // when it does, the state stays cleared.
    virtual void copyStateFrom(const Biquad& other);
    // Writes 2 x active state values, or 2 x capacity zeros with no active section.
    virtual void getState(T* destination) const;
    // Filters n samples in place; with no active section the data is left alone.
    virtual void process(T* data, uint32_t n);
    // c holds five doubles per section: b0, b1, b2, a1, a2, already divided by a0. The state of
    // sections that stay active carries over (no click on a coefficient change); sections that
    // become active start from zero. Sections above the capacity are ignored.
    virtual void setCoefficients(uint32_t sections, const double* c);
    // Runs one sample through the active sections, in place.
    virtual void processSample(T& sample);

    uint32_t getCapacity() const noexcept { return capacity; }
    uint32_t getActiveSections() const noexcept { return activeSections; }
    // Six per section: b0, b1, b2, a0 = 1, a1, a2.
    const LRKArray<T>& getCoefficients() const noexcept { return coefficients; }
    // Number of values getState writes.
    uint32_t stateValueCount() const noexcept { return 2 * (activeSections != 0 ? activeSections : capacity); }

protected:
    uint32_t capacity = 0;
    uint32_t activeSections = 0;
    LRKArray<T> coefficients;
    LRKArray<T> state;
};

// Runs the cascade through the platform layer's biquad IIR filter. Its state array holds a copy of
// the layer's delay line taken at the last reset, copyStateFrom, getState or setCoefficients.
template <typename T>
class Vectorized : public Biquad<T>
{
public:
    using IIRState =
        std::conditional_t<std::is_same_v<T, float>, lrk::ipp::IIRStateBiquadF32, lrk::ipp::IIRStateBiquadF64>;

    explicit Vectorized(uint32_t capacity);
    explicit Vectorized(const Biquad<T>& source);
    Vectorized(const Vectorized& other);
    Vectorized& operator=(const Vectorized& other);
    ~Vectorized() override;

    void reset() override;
    void copyStateFrom(const Biquad<T>& other) override;
    void getState(T* destination) const override;
    void process(T* data, uint32_t n) override;
    void setCoefficients(uint32_t sections, const double* c) override;
    // a.process(dataA, n) and b.process(dataB, n) in one pass (both results bit-identical to the
    // separate calls); a and b are different filters, dataA and dataB different blocks.
    static void processPair(Vectorized& a, T* dataA, Vectorized& b, T* dataB, uint32_t n);
    // For s = 0 .. stages - 1: processPair(*chainA[s], dataA, *chainB[s], dataB, n), in one pass
    // over the two blocks (results bit-identical to the stage-by-stage calls).
    static void processPairChain(Vectorized* const* chainA, T* dataA, Vectorized* const* chainB, T* dataB,
                                 uint32_t stages, uint32_t n);
    // filters[c]->process(data[c], n) for every c, the cascades several at a time (results
    // bit-identical to the separate calls); the filters all different, and so the blocks.
    static void processGroup(Vectorized* const* filters, T* const* data, uint32_t count, uint32_t n);
    // As processGroup, data[c] first taking sources[c] (the copy folded into the first pass of
    // the double cascades). sources[c] is data[c] or a block none of the calls writes.
    static void processGroup(Vectorized* const* filters, const T* const* sources, T* const* data, uint32_t count,
                             uint32_t n);
    // The layer's state that process runs, null where process leaves the data alone.
    IIRState* getRunningState() const noexcept { return this->activeSections != 0 ? iir->state : nullptr; }

private:
    struct IIRRecord
    {
        IIRState* state = nullptr; // null until the layer has been initialised
        uint8_t* buffer = nullptr; // sized for the capacity
    };

    void sizeBuffer();
    void initialiseState();

    std::unique_ptr<IIRRecord> iir;
};

template <typename T>
class Scalar;

// The double kernel cascade under a type of its own.
template <>
class Scalar<double> : public Biquad<double>
{
public:
    using Biquad<double>::Biquad;
    Scalar(const Scalar&) = default;
    Scalar& operator=(const Scalar&) = default;
    ~Scalar() override;
};
} // namespace vLRK_biquad
