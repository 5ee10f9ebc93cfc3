/*
 * Coefficient changes land in a table of five doubles per section and raise pending; the running
 * cascades take them up in a later process call. Without smoothing that call clears and reloads
 * mainFilter. With smoothing it loads crossfadeFilter, runs both cascades on the same input while
 * the smoother ramps from 0 to 1, then assigns the second cascade to mainFilter. The pair and
 * group calls use a joint pass for filters that runsMainFilterOnly accepts and otherwise fall back
 * to process.
 */
#include "dsp/filters/LRKBiquad.h"

#include <cstring>

#include "dsp/LRKVectorOps.h"
#include "platform/ipp/LrkIppIIR.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace ops = LRKVectorOps;

namespace
{
// 1 / 0.15 s: the full crossfade takes 150 ms.
constexpr double crossfadePerSecond = 6.666666666666667;
} // namespace

template <typename T>
LRKBiquad<T>::LRKBiquad(uint32_t capacity_, uint32_t blockSize, double sampleRateHz, bool smoothing_)
    : capacity(capacity_), sampleRate(sampleRateHz), smoothing(smoothing_ ? 1 : 0), coefficients(capacity_ * 5),
      work(blockSize), designList(capacity_), mainFilter(capacity_)
{
    if (smoothing != 0)
    {
        crossfadeFilter = std::make_unique<vLRK_biquad::Vectorized<T>>(capacity);
        crossfadeSmoother = std::make_unique<LRKEasingFloat<T>>();
        crossfadeSmoother->init(blockSize, sampleRateHz);
        crossfadeSmoother->setRange(T(1));
        // The step is per sample: at 48000 Hz it is about 0.000139, so going from 0 to 1 takes
        // 7200 samples.
        crossfadeSmoother->setIncrement(T(crossfadePerSecond / sampleRateHz));
        crossfadeSmoother->setSkip();
    }
    resetCoefficients();
}

template <typename T>
LRKBiquad<T>::LRKBiquad(uint32_t blockSize, double sampleRateHz) : LRKBiquad(1, blockSize, sampleRateHz, false)
{}

template <typename T>
LRKBiquad<T>::~LRKBiquad() = default;

template <typename T>
void LRKBiquad<T>::resetCoefficients()
{
    for (uint32_t s = 0; s < capacity; ++s)
    {
        double* c = coefficients.data + 5 * s;
        c[0] = 1.0;
        c[1] = c[2] = c[3] = c[4] = 0.0;
    }
    sectionCount = 0;
    pending = 1;
}

template <typename T>
void LRKBiquad<T>::setCoefficients(const LRKBiquadSectionList& sections, uint32_t count)
{
    count = std::min<uint32_t>(count, uint32_t(sections.size()));
    // Only the free room is filled: with capacity 4 and 3 sections loaded, a count of 2 becomes 1.
    // The inner min keeps the unsigned subtraction from wrapping.
    count = std::min(count, capacity - std::min(sectionCount, capacity));
    for (uint32_t i = 0; i < count; ++i)
    {
        const LRKBiquadSection& s = sections[i];
        double* c = coefficients.data + 5 * (sectionCount + i);
        // Dividing here makes a0 an implied 1 that needs no slot in the table; a0 must not be
        // zero.
        c[0] = s.b0 / s.a0;
        c[1] = s.b1 / s.a0;
        c[2] = s.b2 / s.a0;
        c[3] = s.a1 / s.a0;
        c[4] = s.a2 / s.a0;
    }
    sectionCount += count;
    pending = 1;
}

template <typename T>
void LRKBiquad<T>::setParameters(double frequencyHz, double gainDb, double q, double order, int32_t type)
{
    // setCoefficients appends, so without this reset each new design would be added behind the
    // previous one.
    resetCoefficients();
    setCoefficients(designList,
                    computeCoefficients(designList, sampleRate, frequencyHz, gainDb, q, order, type, false));
}

template <typename T>
void LRKBiquad<T>::copyCoefficientsFrom(const LRKBiquad& other)
{
    resetCoefficients();
    const uint32_t values = std::min(coefficients.count, other.coefficients.count);
    ops::copy(other.coefficients.data, coefficients.data, values);
    sectionCount = std::min(other.sectionCount, capacity);
    pending = 1;
}

template <typename T>
void LRKBiquad<T>::process(T* samples, uint32_t n)
{
    if (smoothing != 0)
    {
        processSmoothed(samples, n);
        return;
    }
    if (pending != 0)
    {
        mainFilter.reset();
        mainFilter.setCoefficients(sectionCount, coefficients.data);
        pending = 0;
    }
    mainFilter.process(samples, n);
}

template <typename T>
bool LRKBiquad<T>::runsMainFilterOnly(uint32_t n) const
{
    if (smoothing == 0)
        return pending == 0;
    // processSmoothed would cut a longer block into pieces, and a waiting change would start a
    // crossfade, so both rule out the joint pass.
    return crossfadeSmoother == nullptr || (n <= work.count && pending == 0 && !crossfadeSmoother->isRamping());
}

template <typename T>
void LRKBiquad<T>::processPair(LRKBiquad& a, T* samplesA, LRKBiquad& b, T* samplesB, uint32_t n)
{
    // One filter given twice, or one block shared by both, has to run in sequence, since the
    // second call must see what the first one left.
    if (n == 0 || &a == &b || samplesA == samplesB || !a.runsMainFilterOnly(n) || !b.runsMainFilterOnly(n))
    {
        a.process(samplesA, n);
        b.process(samplesB, n);
        return;
    }
    vLRK_biquad::Vectorized<T>::processPair(a.mainFilter, samplesA, b.mainFilter, samplesB, n);
    // processSmoothed also advances a resting smoother by n; doing it here keeps the smoother in
    // step on either route.
    for (LRKBiquad* f : {&a, &b})
        if (f->smoothing != 0 && f->crossfadeSmoother != nullptr)
            f->crossfadeSmoother->computeBlock(n);
}

template <typename T>
void LRKBiquad<T>::processGroup(LRKBiquad* const* filters, T* const* samples, uint32_t count, uint32_t n)
{
    processGroup(filters, samples, samples, count, n);
}

template <typename T>
void LRKBiquad<T>::processGroup(LRKBiquad* const* filters, const T* const* sources, T* const* samples, uint32_t count,
                                uint32_t n)
{
    if (n == 0)
        return;
    // Those that run their settled cascade alone go through the layer's group pass, eight at a
    // time (the float cascades through the vector group); a settled cascade with no section only
    // takes its source.
    constexpr uint32_t most = 8;
    using Main = vLRK_biquad::Vectorized<T>;
    typename Main::IIRState* states[most];
    Main* mains[most];
    const T* from[most];
    T* blocks[most];
    uint32_t taken = 0;
    const auto flush = [&] {
        if constexpr (std::is_same_v<T, double>)
            lrk::ipp::iirFilterGroup(from, blocks, states, int(taken), int(n));
        else
            Main::processGroup(mains, from, blocks, taken, n);
        taken = 0;
    };
    // A block written here may be the source of a filter still waiting: those run first.
    const auto writeAlone = [&] {
        // For example, filter 0 waits with samples[1] as its source and filter 1 is crossfading:
        // running filter 1 first would hand filter 0 already filtered input.
        if (taken != 0)
            flush();
    };
    for (uint32_t c = 0; c < count; ++c)
    {
        LRKBiquad& f = *filters[c];
        if (!f.runsMainFilterOnly(n))
        {
            writeAlone();
            if (sources[c] != samples[c])
                std::memcpy(samples[c], sources[c], std::size_t(n) * sizeof(T));
            f.process(samples[c], n);
            continue;
        }
        if (f.smoothing != 0 && f.crossfadeSmoother != nullptr)
            f.crossfadeSmoother->computeBlock(n);
        if constexpr (std::is_same_v<T, double>)
        {
            states[taken] = f.mainFilter.getRunningState();
            if (states[taken] == nullptr)
            {
                if (sources[c] != samples[c])
                {
                    writeAlone();
                    std::memcpy(samples[c], sources[c], std::size_t(n) * sizeof(T));
                }
                continue;
            }
        }
        mains[taken] = &f.mainFilter;
        from[taken] = sources[c];
        blocks[taken] = samples[c];
        if (++taken == most)
            flush();
    }
    if (taken != 0)
        flush();
}

template <typename T>
void LRKBiquad<T>::processSmoothed(T* samples, uint32_t n)
{
    if (crossfadeSmoother == nullptr)
    {
        mainFilter.process(samples, n);
        return;
    }
    // Longer blocks than the set-up size run in pieces of that size.
    while (n > work.count && work.count != 0)
    {
        // The inner call gets exactly work.count samples and so skips this loop, which keeps the
        // recursion one level deep. With a size of 512, 1200 samples run as 512, 512 and 176.
        processSmoothed(samples, work.count);
        samples += work.count;
        n -= work.count;
    }
    LRKEasingFloat<T>& fade = *crossfadeSmoother;
    n = std::min(n, work.count);
    if (n == 0)
        return;
    bool started = false;
    // A change that arrives during a ramp leaves pending set until a block starts with the ramp
    // over. Only the table's latest contents are loaded then, so changes overwritten in between
    // are never heard.
    if (!fade.isRamping() && pending != 0)
    {
        crossfadeFilter->setCoefficients(sectionCount, coefficients.data);
        crossfadeFilter->reset();
        fade.jumpTo(T(0));
        fade.setTarget(T(1));
        pending = 0;
        started = true;
    }

    // started sends this block into the crossfade whatever isRamping reports right after
    // setTarget.
    if (!fade.isRamping() && !started)
    {
        mainFilter.process(samples, n);
        fade.computeBlock(n);
        return;
    }

    ops::copy(samples, work.data, n);
    mainFilter.process(samples, n);
    crossfadeFilter->process(work.data, n);
    fade.computeBlock(n);
    fade.mix(work.data, samples, samples, n);

    // The output has reached the new cascade, so it becomes the main one and later blocks run a
    // single cascade again.
    if (!fade.isActive())
        mainFilter = *crossfadeFilter;
}

template <typename T>
void LRKBiquad<T>::reset()
{
    mainFilter.reset();
    if (crossfadeFilter != nullptr)
        crossfadeFilter->reset();
}

template <typename T>
void LRKBiquad<T>::skipSmoothing()
{
    if (crossfadeSmoother != nullptr)
        crossfadeSmoother->setSkip();
}

template <typename T>
bool LRKBiquad<T>::isSettledSilent()
{
    if (pending != 0 || (crossfadeSmoother != nullptr && crossfadeSmoother->isActive()))
        return false;
    // A cascade with more than 64 state values gets false, which keeps getState from writing past
    // this array.
    std::array<T, 64> state{};
    if (mainFilter.stateValueCount() > state.size())
        return false;
    mainFilter.getState(state.data());
    // A NaN fails the comparison and so counts as not silent, while a cascade with no state values
    // passes.
    return std::all_of(state.begin(), state.begin() + mainFilter.stateValueCount(),
                       [](T v) { return std::abs(double(v)) < 1e-300; });
}

// The member bodies are defined in this .cpp and the header declares these two instantiations
// extern, so users of the header link against them.
template class LRKBiquad<float>;
template class LRKBiquad<double>;
