/*
 * Translates JUCE's frame rates, channel types and wrapper types into integer codes, with 0 for
 * anything that has no code.
 */
#include "core/processor/QRBHostData.h"

namespace QRBHostData
{
int32_t frameRateCode(const juce::AudioPlayHead::FrameRate& rate) noexcept
{
    const bool pull = rate.isPullDown();
    const bool drop = rate.isDrop();
    switch (rate.getBaseRate())
    {
        case 24: return pull ? 1 : 2;
        case 25: return 3;
        // A base of 30 with pull-down and drop, 29.97 drop, gives 5; plain 30 gives 6.
        case 30: return pull ? (drop ? 5 : 4) : (drop ? 7 : 6);
        case 48: return pull ? 8 : 9;
        case 50: return 10;
        case 60: return pull ? (drop ? 12 : 11) : (drop ? 14 : 13);
        case 100: return 15;
        case 120: return pull ? (drop ? 17 : 16) : (drop ? 19 : 18);
        default: return 0;
    }
}

int32_t channelTypeCode(juce::AudioChannelSet::ChannelType type) noexcept
{
    const int t = static_cast<int>(type);
    if (t >= 1 && t <= 24)
        return t;
    // The last three types change places, so codes stay unique: 27 takes 25.
    switch (t)
    {
        case 25: return 26;
        case 26: return 27;
        case 27: return 25;
        default: return 0;
    }
}

int32_t wrapperTypeCode(juce::AudioProcessor::WrapperType type) noexcept
{
    const int t = static_cast<int>(type);
    return t >= 1 && t <= 8 ? t : 0;
}
} // namespace QRBHostData
