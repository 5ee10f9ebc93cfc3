#pragma once

#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/filters/LRKBiquadDesign.h"
#include "vector/LRKArray.h"
#include "vector/vLRK_biquad.h"

#include <cstdint>
#include <memory>

// One-channel cascade of designed second-order sections. New coefficients are loaded (pending)
// and reach the filter at the next block: without smoothing the filter restarts from silence
// with them, with smoothing a second cascade runs the new coefficients and the output
// crossfades to it over 150 ms (changes arriving meanwhile wait for the crossfade to end).
//
// Construction allocates; everything else runs on the owner's audio thread without allocating.
// Neither copied nor moved: reset callbacks registered with an owner point at the filter.
template <typename T>
class LRKBiquad
{
public:
    // capacity sections; with smoothing, blocks longer than blockSize run in pieces.
    LRKBiquad(uint32_t capacity, uint32_t blockSize, double sampleRateHz, bool smoothing);
    // One section, no smoothing.
    LRKBiquad(uint32_t blockSize, double sampleRateHz);
    ~LRKBiquad();

    LRKBiquad(const LRKBiquad&) = delete;
    LRKBiquad& operator=(const LRKBiquad&) = delete;

    static uint32_t computeCoefficients(LRKBiquadSectionList& sections, double sampleRateHz, double frequencyHz,
                                        double gainDb, double q, double order, int32_t type, bool invert)
    {
        return LRKBiquadDesign::computeCoefficients(sections, sampleRateHz, frequencyHz, gainDb, q, order, type,
                                                    invert);
    }

    // Every loaded section back to pass-through, none loaded, pending.
    void resetCoefficients();
    // Appends count sections, each divided by its a0, after the loaded ones; sections beyond the
    // capacity are dropped.
    void setCoefficients(const LRKBiquadSectionList& sections, uint32_t count);
    // resetCoefficients, then the design of these settings at the filter's rate.
    void setParameters(double frequencyHz, double gainDb, double q, double order, int32_t type);
    // Takes other's loaded sections (same capacity); pending.
    void copyCoefficientsFrom(const LRKBiquad& other);

    // In place.
    void process(T* samples, uint32_t n);
    void processSmoothed(T* samples, uint32_t n);
    // a.process(samplesA, n) and b.process(samplesB, n), in one pass where both run their settled
    // cascade alone; the results are bit-identical either way.
    static void processPair(LRKBiquad& a, T* samplesA, LRKBiquad& b, T* samplesB, uint32_t n);
    // filters[c]->process(samples[c], n) for every c, those that run their settled cascade alone
    // several in one pass; bit-identical either way. The filters all different, and so the blocks.
    static void processGroup(LRKBiquad* const* filters, T* const* samples, uint32_t count, uint32_t n);
    // As processGroup, samples[c] first taking sources[c] (the copy folded into the filters' first
    // pass where it can be). sources[c] is samples[c], a block none of the calls writes, or the
    // block of a later filter (samples[d], d > c), which filter c reads before filter d writes it.
    static void processGroup(LRKBiquad* const* filters, const T* const* sources, T* const* samples, uint32_t count,
                             uint32_t n);
    // Clears the filter state (both cascades while crossfading).
    void reset();
    // The next coefficient change is taken without a crossfade.
    void skipSmoothing();
    // No change waiting, no crossfade running and every state value below 1e-300 in magnitude
    // (with flush-to-zero a ringing cascade can hover near 1e-307 for good): silent input gives an
    // output no float signal can hold, and a later sound absorbs what is left.
    bool isSettledSilent();
    // No section loaded, none waiting and no crossfade running: process leaves the data alone and
    // changes nothing, so a caller may skip it.
    bool isPassThrough() const
    {
        return pending == 0 && mainFilter.getActiveSections() == 0 &&
               (crossfadeSmoother == nullptr || !crossfadeSmoother->isActive());
    }

    uint32_t getCapacity() const { return capacity; }
    double getSampleRate() const { return sampleRate; }
    bool isSmoothing() const { return smoothing != 0; }
    bool isPending() const { return pending != 0; }
    uint32_t getSectionCount() const { return sectionCount; }
    // Five per section: b0, b1, b2, a1, a2, divided by a0.
    const LRKArray<double>& getCoefficients() const { return coefficients; }
    LRKBiquadSectionList& getDesignList() { return designList; }
    // Null without smoothing.
    LRKEasingFloat<T>* getCrossfadeSmoother() { return crossfadeSmoother.get(); }
    const vLRK_biquad::Vectorized<T>& getMainFilter() const { return mainFilter; }

private:
    // process(samples, n) would run the main cascade and nothing else (a resting crossfade
    // smoother aside).
    bool runsMainFilterOnly(uint32_t n) const;

    uint32_t capacity = 0;
    double sampleRate = 0.0;
    uint8_t smoothing = 0;
    uint32_t sectionCount = 0;
    LRKArray<double> coefficients;
    LRKArray<T> work;
    LRKBiquadSectionList designList;
    vLRK_biquad::Vectorized<T> mainFilter;
    std::unique_ptr<vLRK_biquad::Vectorized<T>> crossfadeFilter;
    std::unique_ptr<LRKEasingFloat<T>> crossfadeSmoother;
    uint8_t pending = 0;
};

extern template class LRKBiquad<float>;
extern template class LRKBiquad<double>;

// Appends member bound to filter to the owner's list and runs it once (skipSmoothing or reset).
template <typename T>
void registerBiquadCallback(LRKResetCallbackList& callbacks, void (LRKBiquad<T>::*member)(), LRKBiquad<T>& filter)
{
    callbacks.push_back([member, &filter] { (filter.*member)(); });
    callbacks.back()();
}
