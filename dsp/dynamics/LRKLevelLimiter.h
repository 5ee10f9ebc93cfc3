#pragma once

#include "vector/LRKArray.h"

#include <cstdint>
#include <vector>

// Program-dependent gain computer: turns a non-negative level per sample into a smoothed gain
// (1 = no reduction) whose attack and release times shorten as the asked-for reduction deepens:
// with G the target in dB, t = Aa / (1 + (G/2)^2) + Ab for attack and Ra / (1 + (G/3)^2) + Rb
// for release, and after t seconds at a constant target 1/50 of the distance remains.
//
// The owner fills each channel's work array with levels, calls computeGainBlock and applies the
// gains left in the arrays. Construction allocates; computeGainBlock runs on the audio thread.
class LRKLevelLimiter
{
public:
    LRKLevelLimiter(uint32_t channels, uint32_t blockSize, double sampleRateHz);

    // Linked: one gain from the sum of all channels, given to every channel.
    void setLinked(bool on) { link = on ? 1 : 0; }
    // Soft level: level = k atan(level / k) before the gain computation.
    void setSoftLevel(bool on, double scale)
    {
        softLevel = on ? 1 : 0;
        softScale = scale;
    }
    void setThreshold(double linearLevel) { threshold = linearLevel; }
    // The time t of a move toward a target G dB: scaledSeconds / (1 + (G/2)^2) + fixedSeconds for
    // attack, scaledSeconds / (1 + (G/3)^2) + fixedSeconds for release.
    void setAttackTimes(double scaledSeconds, double fixedSeconds)
    {
        attackScaledSeconds = scaledSeconds;
        attackFixedSeconds = fixedSeconds;
    }
    void setReleaseTimes(double scaledSeconds, double fixedSeconds)
    {
        releaseScaledSeconds = scaledSeconds;
        releaseFixedSeconds = fixedSeconds;
    }
    void setGainState(uint32_t channel, double gain) { gains[channel] = gain; }
    double getGainState(uint32_t channel) const { return gains[channel]; }

    double* getWork(uint32_t channel) { return work[channel].data; }
    uint32_t getNumChannels() const { return channelCount; }

    // Replaces the first n levels of every work array by the gains (n at most the block size).
    void computeGainBlock(uint32_t n);
    // computeGainBlock for one channel of an unlinked limiter.
    void computeChannelGains(uint32_t channel, uint32_t n);
    // Whether the channel's gain is settled at 1, where levels that stay at or below the
    // threshold leave it as it is.
    bool isResting(uint32_t channel) const
    {
        const double rest = 1.0 - gains[channel];
        return !(rest < -restingBand || rest > restingBand);
    }

private:
    // A gain this close to its target stays where it is.
    static constexpr double restingBand = 1e-6;

    void computeChannel(double* values, double& gain, uint32_t n) const;

    double sampleRate = 0.0;
    uint32_t channelCount = 0;
    uint8_t link = 0;
    uint8_t softLevel = 0;
    std::vector<double> gains;
    double threshold = 1.0;
    double softScale = 1.0;
    std::vector<LRKArray<double>> work;
    double attackScaledSeconds = 0.0, attackFixedSeconds = 0.0;
    double releaseScaledSeconds = 0.0, releaseFixedSeconds = 0.0;
};
