/*
 * Filters audio with settings that glide, switching between two kinds of cascade. A changed
 * setting gives the smoothers new targets and raises smoothingInProgress; from then on each piece
 * advances the smoothers, redesigns sections along the way and runs the per-sample cascades. Once
 * the smoothers stop, settleSet loads the last design and the filter state into the vectorized
 * cascades, which run until the next change. State must therefore be handed over at each switch,
 * since just one kind of cascade is up to date at a time. Set A serves alone for low- and
 * high-pass types; otherwise crossfadeWeight mixes it with set B.
 */
#include "dsp/filters/LRKBiquadS.h"

#include "dsp/LRKVectorOps.h"
#include "dsp/filters/LRKBiquadDesign.h"

#include <algorithm>
#include <cmath>

namespace ops = LRKVectorOps;

namespace
{
// At 48000 Hz the highest frequency is 48000 x 0.495 = 23760 Hz.
constexpr double nyquistShare = 0.5 * 0.99;

// Ends with setSkip, so the first settings a new smoother gets are taken without a glide.
std::unique_ptr<LRKEasingFloat<double>> makeSmoother(uint32_t blockSize, double sampleRateHz, double range,
                                                     double increment)
{
    auto s = std::make_unique<LRKEasingFloat<double>>();
    s->init(blockSize, sampleRateHz);
    s->setRange(range);
    s->setIncrement(increment);
    s->setSkip();
    return s;
}
} // namespace

LRKBiquadS<double>::LRKBiquadS(uint32_t channels, uint32_t blockSize_, double sampleRateHz)
    : channelCount(channels), blockSize(blockSize_), sampleRate(sampleRateHz), orderWork(blockSize_),
      weightWork(blockSize_), designList(1)
{
    // Holds a second copy of the input, because both sets filter in place and set B must not read
    // what set A has written.
    setBWork = std::make_unique<LRKAudioBuffer<double>>(channels, blockSize_);

    // Two decades in 500 ms.
    const double frequencyRange = std::log(10000.0) - std::log(100.0);
    // The increment is per sample: at 48000 Hz the range ln 100 = 4.605 is crossed in steps of
    // 9.21 / 48000, which takes 24000 samples.
    frequencySmoother = makeSmoother(blockSize_, sampleRateHz, frequencyRange, 2.0 * frequencyRange / sampleRateHz);
    frequencySmoother->addOperation(LRKEasingFloat<double>::exponential);
    gainSmoother = makeSmoother(blockSize_, sampleRateHz, 18.0, 36.0 / sampleRateHz);
    qSmoother = makeSmoother(blockSize_, sampleRateHz, 18.0, 36.0 / sampleRateHz);
    // Orders 0..16 in 1 s.
    const double orderRange = std::log(17.0);
    orderSmoother = makeSmoother(blockSize_, sampleRateHz, orderRange, orderRange / sampleRateHz);
    orderSmoother->addOperation(LRKEasingFloat<double>::exponential);
    // The smoother works on ln(order + 1), so 0 here stands for order 0.
    orderSmoother->setLowerBound(0.0);

    buildSet(setA);
    buildSet(setB);
}

LRKBiquadS<double>::~LRKBiquadS() = default;

void LRKBiquadS<double>::buildSet(FilterSet& set)
{
    set.channels = channelCount;
    set.capacity = setCapacity;
    set.vectorized.reserve(channelCount);
    set.scalar.reserve(channelCount);
    for (uint32_t c = 0; c < channelCount; ++c)
    {
        set.vectorized.emplace_back(setCapacity);
        set.scalar.emplace_back(setCapacity);
    }
}

void LRKBiquadS<double>::setParameters(double frequencyHz, double gainDb, double q, double order, int32_t type)
{
    frequencyHz = std::min(frequencyHz, sampleRate * nyquistShare);
    // Compared after the frequency cap, so two requests above the cap count as the same setting.
    if (frequencyHz == lastFrequency && gainDb == lastGain && q == lastQ && order == lastOrder && type == lastType)
        return;

    const bool sameType = type == lastType;
    lastFrequency = frequencyHz;
    lastGain = gainDb;
    lastQ = q;
    lastOrder = order;
    lastType = type;

    // Below 1 Hz the glide aims at 1 Hz, which keeps zero and negative values out of the
    // logarithm.
    const double frequencyTarget = std::log(std::max(frequencyHz, 1.0));
    // Orders below 0 (and NaN) count as 0.
    const double orderTarget = std::log(std::fmax(order, 0.0) + 1.0);

    if (sameType)
    {
        frequencySmoother->setTarget(frequencyTarget);
        gainSmoother->setTarget(gainDb);
        qSmoother->setTarget(q);
        orderSmoother->setTarget(orderTarget);
        // While a glide is running the scalar cascades already hold the live state; copying from
        // the vectorized ones would bring back the state from before the glide.
        if (smoothingInProgress != 0)
            return;
        copyScalarStateFromVectorized(setA);
        if (twoSetMode != 0)
            copyScalarStateFromVectorized(setB);
    }
    else
    {
        frequencySmoother->jumpTo(frequencyTarget);
        gainSmoother->jumpTo(gainDb);
        qSmoother->jumpTo(q);
        orderSmoother->jumpTo(orderTarget);
        // State built up under another type does not fit the new sections, so both sets start from
        // silence, including the one the new type may not use.
        for (FilterSet* set : {&setA, &setB})
            for (auto& f : set->scalar)
                f.reset();
        twoSetMode = (type != LRKFilterType::lowPass && type != LRKFilterType::highPass) ? 1 : 0;
    }
    // Set after a jump as well: sections are designed only on the per-sample path, so at least one
    // piece has to run there before the static cascades can take over.
    smoothingInProgress = 1;
}

void LRKBiquadS<double>::copyScalarStateFromVectorized(FilterSet& set)
{
    for (uint32_t c = 0; c < set.channels; ++c)
        set.scalar[c].copyStateFrom(set.vectorized[c]);
}

// The reverse of copyScalarStateFromVectorized, with the coefficients added, as the vectorized
// cascades still hold those from before the glide.
void LRKBiquadS<double>::settleSet(FilterSet& set)
{
    for (uint32_t c = 0; c < set.channels; ++c)
    {
        set.vectorized[c].setCoefficients(set.current.sections, set.current.c.data());
        set.vectorized[c].copyStateFrom(set.scalar[c]);
    }
}

void LRKBiquadS<double>::designSet(FilterSet& set, double frequencyHz, double gainDb, double q, double order)
{
    // This is called up to once per sample, so unchanged settings must cost no more than the
    // comparison.
    if (frequencyHz == set.frequency && gainDb == set.gain && q == set.q && order == set.order && lastType == set.type)
        return;
    // A new order means different sections, for which the old state has no meaning. The restart
    // stays unheard because designForSample changes a set's order where its weight reaches 0.
    if (order != set.order)
        for (auto& f : set.scalar)
            f.reset();
    // Starting from a pass-through leaves usable coefficients even if the design writes no
    // section, which processOneSet relies on when it interpolates.
    set.current = Coefficients{};
    set.frequency = frequencyHz;
    set.gain = gainDb;
    set.q = q;
    set.order = order;
    set.type = lastType;
    // The array c has room for five coefficients, one section. A larger setCapacity would need a
    // larger array, a longer designList and a wider interpolation loop.
    const uint32_t count = std::min(
        LRKBiquadDesign::computeCoefficients(designList, sampleRate, frequencyHz, gainDb, q, order, lastType, false),
        set.capacity);
    for (uint32_t s = 0; s < count; ++s)
    {
        const LRKBiquadSection& d = designList[s];
        double* c = set.current.c.data() + coefficientCount * s;
        // Dividing by a0 normalises the section, so a0 itself is not stored; the cascades take b0,
        // b1, b2, a1, a2 in this order.
        c[0] = d.b0 / d.a0;
        c[1] = d.b1 / d.a0;
        c[2] = d.b2 / d.a0;
        c[3] = d.a1 / d.a0;
        c[4] = d.a2 / d.a0;
    }
    set.current.sections = count;
}

void LRKBiquadS<double>::designForSample(double frequencyHz, double gainDb, double q, double order)
{
    if (twoSetMode == 0)
    {
        designSet(setA, frequencyHz, gainDb, q, std::trunc(order));
        return;
    }
    // The highest odd order below 2 x capacity holds the top of the range.
    double h = order / 2.0 >= double(setCapacity) ? double(2 * setCapacity - 1) : std::floor(order);
    // The negated test catches NaN too, which must not reach the conversion to an unsigned integer
    // below.
    if (!(h >= 0.0))
        h = 0.0;
    double fraction = order - h;
    if (std::isnan(fraction))
        fraction = 0.0;
    const double weight = std::min(fraction, 1.0);
    if (uint32_t(h) % 2 == 1)
    {
        designSet(setA, frequencyHz, gainDb, q, h + 1.0);
        designSet(setB, frequencyHz, gainDb, q, h);
        crossfadeWeight = weight;
    }
    else
    {
        designSet(setA, frequencyHz, gainDb, q, h);
        designSet(setB, frequencyHz, gainDb, q, h + 1.0);
        crossfadeWeight = 1.0 - weight;
    }
}

// With a block size of 256, 1000 samples run as 256, 256, 256 and 232. A block size of 0 leaves
// the buffer untouched, as the offset could not advance.
void LRKBiquadS<double>::process(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    // Longer blocks than the set-up size run in pieces of that size.
    for (uint32_t offset = 0; offset < n && blockSize != 0; offset += blockSize)
        processPiece(buffer, offset, std::min(n - offset, blockSize));
}

void LRKBiquadS<double>::processCascade(LRKBiquadS& first, LRKBiquadS& second, LRKAudioBuffer<double>& buffer,
                                        uint32_t n)
{
    const uint32_t channels = std::min(first.channelCount, buffer.getNumChannels());
    // The joint pass uses neither work buffers nor pieces, so it fits only when both filters would
    // run set A alone from start to end. The block sizes are tested because process does nothing
    // when its size is 0.
    const bool atRest = first.smoothingInProgress == 0 && second.smoothingInProgress == 0 && first.twoSetMode == 0 &&
                        second.twoSetMode == 0 && first.blockSize != 0 && second.blockSize != 0 &&
                        second.channelCount == first.channelCount;
    if (!atRest || channels < 2)
    {
        first.process(buffer, n);
        second.process(buffer, n);
        return;
    }
    using Filter = vLRK_biquad::Vectorized<double>;
    uint32_t c = 0;
    for (; c + 2 <= channels; c += 2)
    {
        // Each chain lists one channel's cascades in running order, first before second.
        Filter* chainA[2] = {&first.setA.vectorized[c], &second.setA.vectorized[c]};
        Filter* chainB[2] = {&first.setA.vectorized[c + 1], &second.setA.vectorized[c + 1]};
        Filter::processPairChain(chainA, buffer[c], chainB, buffer[c + 1], 2, n);
    }
    if (c < channels)
    {
        first.setA.vectorized[c].process(buffer[c], n);
        second.setA.vectorized[c].process(buffer[c], n);
    }
}

void LRKBiquadS<double>::processPiece(LRKAudioBuffer<double>& buffer, uint32_t offset, uint32_t n)
{
    const uint32_t channels = std::min(channelCount, buffer.getNumChannels());
    if (smoothingInProgress == 0)
    {
        processStatic(buffer, offset, channels, n);
        return;
    }

    frequencySmoother->computeBlock(n);
    gainSmoother->computeBlock(n);
    qSmoother->computeBlock(n);
    if (twoSetMode != 0)
        processTwoSets(buffer, offset, channels, n);
    else
        processOneSet(buffer, offset, channels, n);

    // The order smoother advances only in processTwoSets. Counting it with one set could leave the
    // filter smoothing forever.
    const bool moving = frequencySmoother->isActive() || gainSmoother->isActive() || qSmoother->isActive() ||
                        (twoSetMode != 0 && orderSmoother->isActive());
    if (moving)
        return;
    smoothingInProgress = 0;
    settleSet(setA);
    if (twoSetMode != 0)
        settleSet(setB);
}

void LRKBiquadS<double>::processStatic(LRKAudioBuffer<double>& buffer, uint32_t offset, uint32_t channels, uint32_t n)
{
    using Filter = vLRK_biquad::Vectorized<double>;
    if (twoSetMode == 0)
    {
        uint32_t c = 0;
        for (; c + 2 <= channels; c += 2)
            Filter::processPair(setA.vectorized[c], buffer[c] + offset, setA.vectorized[c + 1], buffer[c + 1] + offset,
                                n);
        if (c < channels)
            setA.vectorized[c].process(buffer[c] + offset, n);
        return;
    }
    LRKAudioBuffer<double>& work = *setBWork;
    for (uint32_t c = 0; c < channels; ++c)
    {
        // The copy must come before the pair runs, since set A overwrites the buffer.
        ops::copy(buffer[c] + offset, work[c], n);
        Filter::processPair(setA.vectorized[c], buffer[c] + offset, setB.vectorized[c], work[c], n);
        ops::mixScalars(buffer[c] + offset, crossfadeWeight, work[c], 1.0 - crossfadeWeight, buffer[c] + offset, n);
    }
}

void LRKBiquadS<double>::processTwoSets(LRKAudioBuffer<double>& buffer, uint32_t offset, uint32_t channels, uint32_t n)
{
    orderSmoother->computeBlock(n);
    // The smoother delivers order + 1.
    ops::addScalar(orderSmoother->getValues(), -1.0, orderWork.data, n);
    const double* f = frequencySmoother->getValues();
    const double* g = gainSmoother->getValues();
    const double* q = qSmoother->getValues();
    LRKAudioBuffer<double>& work = *setBWork;
    for (uint32_t c = 0; c < channels; ++c)
        ops::copy(buffer[c] + offset, work[c], n);

    uint32_t counter = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        // With an interval of 4, designs fall on samples 0, 4 and 8 of the piece; with 0 or 1, on
        // each sample.
        if (counter == 0 || counter >= updateInterval)
        {
            designForSample(f[i], g[i], q[i], orderWork[i]);
            for (uint32_t c = 0; c < channels; ++c)
            {
                setA.scalar[c].setCoefficients(setA.current.sections, setA.current.c.data());
                setB.scalar[c].setCoefficients(setB.current.sections, setB.current.c.data());
            }
        }
        // Kept per sample because the mix runs after this loop, when crossfadeWeight holds only
        // the last value.
        weightWork[i] = crossfadeWeight;
        for (uint32_t c = 0; c < channels; ++c)
        {
            setA.scalar[c].processSample(buffer[c][offset + i]);
            setB.scalar[c].processSample(work[c][i]);
        }
        counter = counter < updateInterval ? counter + 1 : 1;
    }

    for (uint32_t c = 0; c < channels; ++c)
    {
        double* x = buffer[c] + offset;
        const double* b = work[c];
        for (uint32_t i = 0; i < n; ++i)
            x[i] = b[i] + weightWork[i] * (x[i] - b[i]);
    }
}

void LRKBiquadS<double>::processOneSet(LRKAudioBuffer<double>& buffer, uint32_t offset, uint32_t channels, uint32_t n)
{
    const double* f = frequencySmoother->getValues();
    const double* g = gainSmoother->getValues();
    const double* q = qSmoother->getValues();

    if (updateInterval == 0)
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            designSet(setA, f[i], g[i], q[i], 0.0);
            for (uint32_t c = 0; c < channels; ++c)
            {
                setA.scalar[c].setCoefficients(setA.current.sections, setA.current.c.data());
                setA.scalar[c].processSample(buffer[c][offset + i]);
            }
        }
        return;
    }

    // Redesign every interval + 1 samples, the coefficients interpolated in between.
    uint32_t counter = 0;
    // With an interval of 3 there are 4 steps: sample 0 still plays the previous design, samples 1
    // to 3 use t = 0.25, 0.5 and 0.75, and sample 4 reaches the current design and starts the next
    // span.
    const double steps = double(updateInterval) + 1.0;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (counter == 0)
        {
            // Both copies must be taken before designSet overwrites current.
            setA.previous = setA.current;
            setA.interpolated = setA.current;
            designSet(setA, f[i], g[i], q[i], 0.0);
        }
        else
        {
            const double t = double(counter) / steps;
            for (uint32_t k = 0; k < coefficientCount; ++k)
                setA.interpolated.c[k] = setA.current.c[k] * t + setA.previous.c[k] * (1.0 - t);
            // The larger count keeps the section running while one end of the span has none and
            // counts as a pass-through.
            setA.interpolated.sections = std::max(setA.current.sections, setA.previous.sections);
        }
        for (uint32_t c = 0; c < channels; ++c)
        {
            setA.scalar[c].setCoefficients(setA.interpolated.sections, setA.interpolated.c.data());
            setA.scalar[c].processSample(buffer[c][offset + i]);
        }
        counter = counter + 1 > updateInterval ? 0 : counter + 1;
    }
}

// Clears both kinds of cascade, as either may hold the live state; designs and smoothers stay as
// they are.
void LRKBiquadS<double>::reset()
{
    for (FilterSet* set : {&setA, &setB})
    {
        for (auto& f : set->vectorized)
            f.reset();
        for (auto& f : set->scalar)
            f.reset();
    }
}

void LRKBiquadS<double>::jumpToTargets()
{
    frequencySmoother->setSkip();
    gainSmoother->setSkip();
    qSmoother->setSkip();
    orderSmoother->setSkip();
}
