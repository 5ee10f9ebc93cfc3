/*
 * Runs a bank of equal filters, one per channel, on a single shared design. A setter designs on
 * channel 0 and copyChannelZeroToOthers then hands the sections on, so without that second step
 * the other channels would go on with their old ones. The audio paths only choose how channels are
 * grouped into passes; channel c meets filter c in all of them. An empty bank is allowed: setters
 * return early and the loops do nothing.
 */
#include "dsp/filters/LRKBiquadM.h"

#include <algorithm>

template <typename T>
LRKBiquadM<T>::LRKBiquadM(uint32_t channelCount_, uint32_t blockSize, double sampleRateHz)
    : LRKBiquadM(channelCount_, 1, blockSize, sampleRateHz, false)
{}

template <typename T>
LRKBiquadM<T>::LRKBiquadM(uint32_t channelCount_, uint32_t capacity, uint32_t blockSize, double sampleRateHz,
                          bool smoothing)
    : channelCount(channelCount_)
{
    channels.reserve(channelCount_);
    for (uint32_t c = 0; c < channelCount_; ++c)
        channels.push_back(std::make_unique<LRKBiquad<T>>(capacity, blockSize, sampleRateHz, smoothing));
}

template <typename T>
LRKBiquadM<T>::~LRKBiquadM()
{
    destroyChannels();
}

template <typename T>
void LRKBiquadM<T>::destroyChannels()
{
    // The count drops to 0 together with the filters, because the setters and loops test
    // channelCount before they index channels.
    channels.clear();
    channelCount = 0;
}

template <typename T>
void LRKBiquadM<T>::setParameters(double frequencyHz, double gainDb, double q, double order, int32_t type)
{
    if (channelCount == 0)
        return;
    channels[0]->setParameters(frequencyHz, gainDb, q, order, type);
    copyChannelZeroToOthers();
}

template <typename T>
void LRKBiquadM<T>::setFixedTypeParameters(double frequencyHz, double gainDb, double q, double order)
{
    if (channelCount == 0)
        return;
    LRKBiquad<T>& first = *channels[0];
    first.resetCoefficients();
    LRKBiquadSectionList& list = first.getDesignList();
    // Going through float keeps 24 significant bits: whole rates up to 16777216 Hz come out
    // unchanged, a finer fractional rate is rounded before the design uses it.
    const double rate = double(float(first.getSampleRate()));
    first.setCoefficients(list, LRKBiquad<T>::computeCoefficients(list, rate, frequencyHz, gainDb, q, order,
                                                                  LRKFilterType::butterworthHighPass, false));
    copyChannelZeroToOthers();
}

template <typename T>
void LRKBiquadM<T>::copyChannelZeroToOthers()
{
    for (uint32_t c = 1; c < channelCount; ++c)
        channels[c]->copyCoefficientsFrom(*channels[0]);
}

template <typename T>
void LRKBiquadM<T>::processBuffer(LRKAudioBuffer<T>& buffer, uint32_t n)
{
    const uint32_t common = std::min(channelCount, buffer.getNumChannels());
    uint32_t c = 0;
    // With 5 common channels this runs (0, 1) and (2, 3), and channel 4 is left for the single
    // pass below.
    for (; c + 2 <= common; c += 2)
        LRKBiquad<T>::processPair(*channels[c], buffer[c], *channels[c + 1], buffer[c + 1], n);
    if (c < common)
        channels[c]->process(buffer[c], n);
}

template <typename T>
void LRKBiquadM<T>::processBuffer(const LRKAudioBuffer<T>& source, LRKAudioBuffer<T>& destination, uint32_t n)
{
    constexpr uint32_t most = 8;
    // The group pass needs one filter per source and destination channel and a pointer array of
    // fixed size, so unequal counts or more than 8 channels take the copy and filter in place.
    if (source.getNumChannels() != channelCount || destination.getNumChannels() != channelCount || channelCount > most)
    {
        destination.copyFrom(source, n);
        processBuffer(destination, n);
        return;
    }
    LRKBiquad<T>* filters[most];
    for (uint32_t c = 0; c < channelCount; ++c)
        filters[c] = channels[c].get();
    LRKBiquad<T>::processGroup(filters, source.getChannelPointers(), destination.getChannelPointers(), channelCount, n);
}

template <typename T>
void LRKBiquadM<T>::setSmoothingTime(double timeMs)
{
    for (auto& channel : channels)
    {
        if (auto* fade = channel->getCrossfadeSmoother())
        {
            fade->setRange(T(1));
            fade->setRampTimeMs(timeMs);
        }
    }
}

template <typename T>
void LRKBiquadM<T>::markSmoothingDone()
{
    for (auto& channel : channels)
        if (auto* fade = channel->getCrossfadeSmoother())
            fade->setSkip();
}

template <typename T>
void LRKBiquadM<T>::reset()
{
    for (auto& channel : channels)
        channel->reset();
}

// The template bodies live in this source file, so a further sample type needs its own line here
// to link.
template class LRKBiquadM<float>;
template class LRKBiquadM<double>;
