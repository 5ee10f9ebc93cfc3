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

private:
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
