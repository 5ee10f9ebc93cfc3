#include "dsp/resampling/LRKSRC.h"

#include "dsp/fir/LRKFIRBlockSums.h"
#include "dsp/fir/LRKFIRDesign.h"
#include "dsp/resampling/LRKPhaseLanes.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>
#include <limits>
#include <stdexcept>
#include <vector>

namespace
{
struct Preset
{
    double attenuationDb;
    double pass; // fractions of the lower rate's Nyquist frequency
    double stop;
};

Preset presetFor(int quality, double lowerRate)
{
    switch (quality)
    {
        case 0: return {126.0, lowerRate >= 44100.0 ? std::max(0.8, 40000.0 / lowerRate) : 0.93, 1.08};
        case 1: return {162.0, 0.93, 1.02};
        case 2: return {168.0, 0.93, 1.01};
        case 3: return {186.0, 0.93, 1.01};
        case 4: return {192.0, 0.93, 0.997};
        case 5: return {120.0, 0.9070294784580499, 1.09297052154195};
        case 6: return {112.0, std::clamp(26500.0 / (lowerRate / 2.0), 0.5, 0.93), 1.08};
        default: return {186.0, 0.93, 1.0};
    }
}

uint32_t greatestCommonDivisor(uint32_t a, uint32_t b)
{
    while (b != 0)
    {
        const uint32_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

uint64_t nextPowerOfTwo(uint64_t n)
{
    uint64_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Rounds a ratio of non-negative 64-bit values up.
uint64_t divideRoundingUp(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

template <typename T>
void scale(T* x, T s, uint32_t n)
{
    if constexpr (std::is_same_v<T, float>)
        vLRK::multiplyScalarF32(x, s, x, n);
    else
        vLRK::multiplyScalarF64(x, s, x, n);
}
} // namespace

template <typename T>
LRKSRC<T>::LRKSRC() = default;
template <typename T>
LRKSRC<T>::~LRKSRC() = default;
template <typename T>
LRKSRC<T>::LRKSRC(LRKSRC&&) noexcept = default;
template <typename T>
LRKSRC<T>& LRKSRC<T>::operator=(LRKSRC&&) noexcept = default;

template <typename T>
int LRKSRC<T>::setup(double sourceRateHz, uint32_t maximumSource, double destinationRateHz, uint32_t channels,
                     int qualityPreset, int minimumPhase)
{
    // Checked before anything is stored: a refused second set-up leaves a working converter as
    // it was (its store and buffers are sized for its own channel count).
    if (setUpDone != 0)
        throw std::runtime_error("LRKSRC: can't call setup twice");
    channelCount = channels;
    // Written so that NaN fails.
    if (!(sourceRateHz >= 8000.0 && sourceRateHz <= 1536000.0))
        throw std::runtime_error("LRKSRC: source Sr is out of bounds");
    if (!(destinationRateHz >= 8000.0 && destinationRateHz <= 1536000.0))
        throw std::runtime_error("LRKSRC: dest Sr is out of bounds");
    sourceRate = std::floor(sourceRateHz);
    destinationRate = std::floor(destinationRateHz);
    maximumSourceBlock = maximumSource;

    if (sourceRate == destinationRate)
    {
        mode = copyMode;
        factor = 1.0;
        maximumOutputBlock = maximumSourceBlock;
        outputCapacity = maximumSourceBlock;
        setUpDone = 1;
        return 0;
    }

    mode = destinationRate > sourceRate ? upMode : downMode;
    factor = std::max(sourceRate, destinationRate) / std::min(sourceRate, destinationRate);
    rational = factor != std::floor(factor) ? 1 : 0;
    if (rational != 0)
    {
        const uint32_t g = greatestCommonDivisor(uint32_t(sourceRate), uint32_t(destinationRate));
        upFactor = uint32_t(std::lround(destinationRate / g));
        downFactor = uint32_t(std::lround(sourceRate / g));
    }
    else
    {
        upFactor = mode == upMode ? uint32_t(factor) : 1u;
        downFactor = mode == downMode ? uint32_t(factor) : 1u;
    }

    minimumPhaseFilter = minimumPhase;
    if (int code = designFilter(qualityPreset); code != 0)
        if (code = designFilter(qualityPreset); code != 0)
            return code;

    const uint64_t extra = rational != 0 ? uint64_t(std::ceil(factor)) : 0;
    uint64_t outputBlock = 0;
    if (mode == downMode)
    {
        outputBlock = uint64_t(std::ceil(double(maximumSourceBlock + extra) / factor));
        prefill = rational != 0 ? taps / upFactor : taps;
    }
    else
    {
        outputBlock = uint64_t(std::trunc(double(maximumSourceBlock) * factor)) + extra;
        prefill = rational != 0 ? taps / upFactor : uint32_t(std::ceil(double(taps) / factor));
    }
    // Every size below is a 32-bit count. At most 2^30 elements each, so that the mirrored source
    // store (twice its capacity) and the sums of these sizes stay below 2^31.
    const uint64_t limit = uint64_t(1) << 30;
    if (outputBlock + uint64_t(std::ceil(factor)) + taps > limit ||
        uint64_t(prefill) + maximumSourceBlock + factor > limit)
        throw std::runtime_error("LRKSRC: sourceLength is too big");
    maximumOutputBlock = uint32_t(outputBlock);

    if (int code = allocate(); code != 0)
        return code;
    blockSums = LRKFIRBlockSums::fastFormsActive() ? 1 : 0;

    if (mode == upMode && rational == 0)
    {
        upFilter = std::make_unique<LRKFastFIR<T>>(taps);
        upFilter->setCoefficients(coefficients.data, taps);
        zeroStuff = LRKArray<T>(taps - 1 + outputCapacity);
        // Output phase p (outputs p, p + L, ...) meets the stuffed input frames through the taps
        // k0 + L t, k0 = (L - p) mod L: sub-filter p holds them in order.
        const uint32_t l = upFactor;
        phaseStride = (taps + l - 1) / l;
        phaseFilters = LRKArray<T>(l * phaseStride);
        phaseLengths.assign(l, 0);
        for (uint32_t p = 0; p < l; ++p)
        {
            const uint32_t k0 = (l - p) % l;
            for (uint32_t k = k0; k < taps; k += l)
                phaseFilters[p * phaseStride + phaseLengths[p]++] = coefficients[k];
        }
        // A power-of-two factor scales exactly: it rides on the sub-filters instead of every input
        // frame (each product the same value, so every sum keeps its bits).
        if ((l & (l - 1)) == 0)
        {
            foldedGain = 1;
            for (uint32_t k = 0; k < phaseFilters.count; ++k)
                phaseFilters[k] *= T(l);
        }
        phaseOutput = LRKArray<T>(l * (outputCapacity / l + 1));
        phaseLanes = std::is_same_v<T, float> && LRKPhaseLanes::available() ? 1 : 0;
        if (phaseLanes != 0)
            pairPhaseOutput = LRKArray<T>(phaseOutput.count);
    }
    setUpDone = 1;
    return 0;
}

template <typename T>
int LRKSRC<T>::designFilter(int qualityPreset)
{
    const Preset preset = presetFor(qualityPreset, std::min(sourceRate, destinationRate));
    attenuationDb = preset.attenuationDb;
    const double e = rational != 0 ? double(std::max(upFactor, downFactor)) : factor;
    if (minimumPhaseFilter != 0)
        attenuationDb += 12.0;

    // Relative to the Nyquist frequency of the filter's rate (the higher rate, or L x source rate).
    cutoff = (preset.pass + preset.stop) / 2.0 / e;
    const double transition = preset.stop / e - cutoff;
    const double order = std::max(1.0, (attenuationDb - 6.0 * factor - 7.95) / 14.36);
    const double lengthEstimate = order / transition;

    const double o = rational != 0 ? 2.0 * downFactor : 2.0 * std::trunc(factor);
    const double tapsEstimate = o * std::ceil(lengthEstimate / o) + 1.0;
    if (!(tapsEstimate <= double(maximumTaps)))
        throw std::runtime_error("LRKSRC: filter too long for this rate pair");
    const uint64_t tapCount = uint64_t(tapsEstimate);
    const uint64_t minimumPhaseFFTSize = 8 * nextPowerOfTwo(tapCount);
    if (minimumPhaseFilter != 0 && minimumPhaseFFTSize > maximumMinimumPhaseFFTSize)
        throw std::runtime_error("LRKSRC: filter too long for this rate pair");
    taps = uint32_t(tapCount);
    beta = (attenuationDb - 8.7) * 0.1102;

    // Windowed sinc, gain 1 at 0 Hz: h sin(pi h i) / (pi h i) for i centred on the middle tap.
    std::vector<double> x(taps), s(taps), window(taps);
    vLRK::rampF64(-double(taps / 2), 1.0, x.data(), taps);
    vLRK::multiplyScalarF64(x.data(), cutoff, x.data(), taps);
    vLRK::sincF64(x.data(), s.data(), taps);
    vLRK::multiplyScalarF64(s.data(), cutoff, s.data(), taps);
    kaiserWindow(window.data(), taps, beta, false);
    vLRK::activeSIMD->multiplyInPlaceF64(window.data(), s.data(), taps);

    if (minimumPhaseFilter != 0)
    {
        const uint32_t fftSize = uint32_t(minimumPhaseFFTSize);
        LRKArray<double> padded(fftSize);
        std::copy(s.begin(), s.end(), padded.data);
        LRKArray<double> re(fftSize / 2), im(fftSize / 2), magnitudes(fftSize / 2), designed(fftSize);
        vLRK_FFT::FFTData<0, double> plan(fftSize);
        vLRK_FFT::forwardRealF64(plan, padded.data, re.data, im.data);
        magnitudes[0] = std::abs(re[0]); // bin 0 packs 0 Hz (re) and Nyquist (im)
        for (uint32_t k = 1; k < fftSize / 2; ++k)
            magnitudes[k] = std::hypot(re[k], im[k]);
        LRKFFTBlock designer(std::nullopt, fftSize, 0);
        designer.designFromLinear(magnitudes.data, designed.data);
        std::copy(designed.data, designed.data + taps, s.begin());
    }

    coefficients = LRKArray<T>(taps);
    for (uint32_t i = 0; i < taps; ++i)
        coefficients[i] = T(s[taps - 1 - i]);
    return 0;
}

template <typename T>
int LRKSRC<T>::allocate()
{
    inputWork = LRKAudioBuffer<T>(channelCount, maximumSourceBlock);
    // The decimator keeps up to M - 1 frames of a block that is not a multiple of M; the extra
    // room lets every block up to the maximum size in.
    const uint32_t remainderRoom = (mode == downMode && rational == 0) ? downFactor - 1 : 0;
    sourceStore =
        std::make_unique<LRKMirroredRingBuffer<T>>(channelCount, prefill + maximumSourceBlock + remainderRoom, false);
    sourceStore->fill(T(0), prefill);
    outputCapacity = uint32_t(std::ceil(factor)) + maximumOutputBlock;
    outputWork = LRKAudioBuffer<T>(channelCount, outputCapacity);
    phaseFilter = LRKArray<T>(taps);
    return 0;
}

template <typename T>
void LRKSRC<T>::loadInput(const LRKAudioBuffer<float>& source, uint32_t n)
{
    if constexpr (std::is_same_v<T, float>)
        inputWork.copyFrom(source, n);
    else
        inputWork.convertFrom(source, n);
}

template <typename T>
void LRKSRC<T>::storeOutput(LRKAudioBuffer<float>& destination, uint32_t n)
{
    if constexpr (std::is_same_v<T, float>)
        destination.copyFrom(outputWork, n);
    else
        destination.convertFrom(outputWork, n);
}

template <typename T>
T* LRKSRC<T>::outputChannel(LRKAudioBuffer<float>& destination, uint32_t c)
{
    if constexpr (std::is_same_v<T, float>)
        if (destination.getNumChannels() == channelCount)
            return destination.getChannel(c);
    return outputWork.getChannel(c);
}

template <typename T>
void LRKSRC<T>::finishOutput(LRKAudioBuffer<float>& destination, uint32_t n)
{
    if (!std::is_same_v<T, float> || destination.getNumChannels() != channelCount)
        storeOutput(destination, n);
}

template <typename T>
uint64_t LRKSRC<T>::expectedOutput(uint32_t n) const
{
    if (mode == copyMode)
        return n;
    const int64_t fill = int64_t(sourceStore->getFill()) + n;
    int64_t out = 0;
    if (rational != 0)
        out = int64_t(std::ceil((double(upFactor) * double(fill) + double(upFactor) * inputPosition - double(taps) -
                                 double(downFactor) * outputPosition) /
                                double(downFactor)));
    else if (mode == upMode)
        out = (fill - int64_t(prefill)) * upFactor;
    else
        out = (fill - int64_t(taps)) / int64_t(downFactor);
    return out > 0 ? uint64_t(out) : 0u;
}

template <typename T>
int LRKSRC<T>::processSrc(const LRKAudioBuffer<float>& source, uint32_t n, LRKAudioBuffer<float>& destination,
                          uint32_t& produced)
{
    if (setUpDone == 0)
        throw std::runtime_error("LRKSRC: mSetupSuccess != true");
    if (n > maximumSourceBlock)
        throw std::runtime_error("LRKSRC: sourceLength is too big");
    // A destination that knows its size (a view does not) must hold what this call gives.
    if (destination.getNumFrames() != 0 && expectedOutput(n) > destination.getNumFrames())
        throw std::runtime_error("LRKSRC: processSrc(), destLength too big");
    if (mode == copyMode)
    {
        produced = n;
        destination.copyFrom(source, n);
        return 0;
    }
    if (rational != 0)
        processRational(source, n, destination, produced);
    else if (mode == upMode)
        processUp(source, n, destination, produced);
    else
        processDown(source, n, destination, produced);
    return 0;
}

namespace
{
// to[p + l q] = phases[p stride + q]: the polyphase outputs back in time order; for floats at the
// factors 2 and 4 four outputs of each phase at a time, by the register shuffles of SSE2.
template <typename T>
void interleavePhases(const T* phases, uint32_t stride, uint32_t l, T* to, uint32_t perPhase)
{
    uint32_t q = 0;
    if constexpr (std::is_same_v<T, float>)
    {
        if (l == 2)
            for (; q + 4 <= perPhase; q += 4)
            {
                const __m128 a = _mm_loadu_ps(phases + q), b = _mm_loadu_ps(phases + stride + q);
                _mm_storeu_ps(to + 2 * q, _mm_unpacklo_ps(a, b));
                _mm_storeu_ps(to + 2 * q + 4, _mm_unpackhi_ps(a, b));
            }
        else if (l == 4)
            for (; q + 4 <= perPhase; q += 4)
            {
                __m128 a = _mm_loadu_ps(phases + q), b = _mm_loadu_ps(phases + stride + q);
                __m128 c = _mm_loadu_ps(phases + 2 * stride + q), d = _mm_loadu_ps(phases + 3 * stride + q);
                _MM_TRANSPOSE4_PS(a, b, c, d);
                _mm_storeu_ps(to + 4 * q, a);
                _mm_storeu_ps(to + 4 * q + 4, b);
                _mm_storeu_ps(to + 4 * q + 8, c);
                _mm_storeu_ps(to + 4 * q + 12, d);
            }
    }
    for (; q < perPhase; ++q)
        for (uint32_t p = 0; p < l; ++p)
            to[p + l * q] = phases[p * stride + q];
}
} // namespace

template <typename T>
void LRKSRC<T>::processUp(const LRKAudioBuffer<float>& source, uint32_t n, LRKAudioBuffer<float>& destination,
                          uint32_t& produced)
{
    auto& store = *sourceStore;
    const uint32_t l = upFactor;
    if (store.getCapacity() - store.getFill() < n)
        throw std::runtime_error("LRKSRC: processSrc(), mSourceCirc not enough free space");
    const int64_t out = (int64_t(store.getFill()) + n - int64_t(prefill)) * l;
    if (out > int64_t(outputCapacity))
        throw std::runtime_error("LRKSRC: processSrc(), destLength too big");

    // Make up for the L - 1 zeros stuffed between input frames (a float source of the same
    // channel count scaled on its way in, or stored as it is where the sub-filters carry the gain).
    if (foldedGain != 0)
    {
        bool stored = false;
        if constexpr (std::is_same_v<T, float>)
            if (source.getNumChannels() == channelCount)
            {
                store.write(source.getChannelPointers(), n);
                stored = true;
            }
        if (!stored)
        {
            loadInput(source, n);
            store.write(inputWork.getChannelPointers(), n);
        }
    }
    else if (std::is_same_v<T, float> && source.getNumChannels() == channelCount)
    {
        for (uint32_t c = 0; c < channelCount; ++c)
            if constexpr (std::is_same_v<T, float>)
                vLRK::multiplyScalarF32(source[c], T(factor), inputWork.getChannel(c), n);
    }
    else
    {
        loadInput(source, n);
        for (uint32_t c = 0; c < channelCount; ++c)
            scale(inputWork.getChannel(c), T(factor), n);
    }
    if (foldedGain == 0)
        store.write(inputWork.getChannelPointers(), n);
    if (out <= 0)
    {
        produced = 0;
        return;
    }
    produced = uint32_t(out);

    // The polyphase form costs 1 / L of the direct filter per output, so its break-even run
    // against the FFT is L times the direct one's.
    if (uint64_t(produced) < uint64_t(upFilter->getThreshold()) * l)
    {
        // Polyphase: each output phase is a short correlation of the stored frames with its
        // sub-filter, the stuffed zeros left out (the same sums, in another order of rounding).
        const uint32_t perPhase = produced / l;
        const uint32_t stride = uint32_t(phaseOutput.count / l);
        if constexpr (std::is_same_v<T, float>)
            if (phaseLanes != 0)
            {
                // Lanes over outputs, a channel pair at a time.
                for (uint32_t c = 0; c < channelCount; c += 2)
                {
                    const bool pair = c + 1 < channelCount;
                    const float* from = store.channelData(c) + store.getReadPosition();
                    const float* fromNext = pair ? store.channelData(c + 1) + store.getReadPosition() : nullptr;
                    for (uint32_t p = 0; p < l; ++p)
                    {
                        const uint32_t skip = p == 0 ? 0 : 1;
                        LRKPhaseLanes::correlate(from + skip, pair ? fromNext + skip : nullptr,
                                                 phaseFilters.data + p * phaseStride, phaseLengths[p],
                                                 phaseOutput.data + p * stride,
                                                 pair ? pairPhaseOutput.data + p * stride : nullptr, perPhase);
                    }
                    LRKPhaseLanes::interleave(phaseOutput.data, stride, l, outputChannel(destination, c), perPhase);
                    if (pair)
                        LRKPhaseLanes::interleave(pairPhaseOutput.data, stride, l, outputChannel(destination, c + 1),
                                                  perPhase);
                }
                finishOutput(destination, produced);
                store.consume(produced / l);
                return;
            }
        for (uint32_t c = 0; c < channelCount; ++c)
        {
            const T* from = store.channelData(c) + store.getReadPosition();
            for (uint32_t p = 0; p < l; ++p)
            {
                const T* x = from + (p == 0 ? 0 : 1);
                const T* h = phaseFilters.data + p * phaseStride;
                T* phase = phaseOutput.data + p * stride;
                if constexpr (std::is_same_v<T, float>)
                    vLRK::activeSIMD->convolveF32(x, 1, h, 1, phase, 1, perPhase, phaseLengths[p]);
                else
                    vLRK::activeSIMD->convolveF64(x, 1, h, 1, phase, 1, perPhase, phaseLengths[p]);
            }
            interleavePhases(phaseOutput.data, stride, l, outputChannel(destination, c), perPhase);
        }
        finishOutput(destination, produced);
        store.consume(produced / l);
        return;
    }

    const uint32_t frames = (taps - 1 + produced) / l;
    for (uint32_t c = 0; c < channelCount; ++c)
    {
        const T* from = store.channelData(c) + store.getReadPosition();
        if constexpr (std::is_same_v<T, float>)
            vLRK::stridedCopyF32(from, 1, zeroStuff.data, int32_t(l), frames);
        else
            vLRK::stridedCopyF64(from, 1, zeroStuff.data, int32_t(l), frames);
        // The full filter keeps the plain taps: the frames take the factor here.
        if (foldedGain != 0)
            scale(zeroStuff.data, T(l), taps - 1 + produced);
        upFilter->process(zeroStuff.data, outputChannel(destination, c), produced);
    }
    finishOutput(destination, produced);
    store.consume(produced / l);
}

template <typename T>
void LRKSRC<T>::processDown(const LRKAudioBuffer<float>& source, uint32_t n, LRKAudioBuffer<float>& destination,
                            uint32_t& produced)
{
    auto& store = *sourceStore;
    const uint32_t m = downFactor;
    if (store.getCapacity() - store.getFill() < n)
        throw std::runtime_error("LRKSRC: processSrc(), mSourceCirc not enough free space");
    // A float source of the same channel count goes into the store as it is.
    if constexpr (std::is_same_v<T, float>)
    {
        if (source.getNumChannels() == channelCount)
            store.write(source.getChannelPointers(), n);
        else
        {
            loadInput(source, n);
            store.write(inputWork.getChannelPointers(), n);
        }
    }
    else
    {
        loadInput(source, n);
        store.write(inputWork.getChannelPointers(), n);
    }

    const int64_t out = (int64_t(store.getFill()) - int64_t(taps)) / int64_t(m);
    if (out <= 0)
    {
        produced = 0;
        return;
    }
    produced = uint32_t(out);

    // Output j takes the taps frames from read position + M (j + 1) on; the last window ends at
    // the newest stored frame when the store holds a whole number of steps.
    const uint32_t start = store.getReadPosition() + m;
    uint32_t c = 0;
    for (; c + 1 < channelCount; c += 2)
    {
        const T* x1 = store.channelData(c) + start;
        const T* x2 = store.channelData(c + 1) + start;
        if constexpr (std::is_same_v<T, float>)
        {
            if (blockSums != 0)
                LRKFIRBlockSums::correlatePair(x1, x2, int32_t(m), coefficients.data, taps,
                                               outputChannel(destination, c), outputChannel(destination, c + 1),
                                               produced);
            else
                vLRK::activeSIMD->correlateLags2F32(x1, x2, int32_t(m), coefficients.data, taps,
                                                    outputChannel(destination, c), outputChannel(destination, c + 1),
                                                    produced);
        }
        else
            vLRK::activeSIMD->correlateLags2F64(x1, x2, int32_t(m), coefficients.data, taps, outputWork.getChannel(c),
                                                outputWork.getChannel(c + 1), produced);
    }
    if (c < channelCount)
    {
        const T* x = store.channelData(c) + start;
        if constexpr (std::is_same_v<T, float>)
            vLRK::activeSIMD->correlateLagsF32(x, int32_t(m), coefficients.data, taps, outputChannel(destination, c),
                                               produced);
        else
            vLRK::activeSIMD->correlateLagsF64(x, int32_t(m), coefficients.data, taps, outputWork.getChannel(c),
                                               produced);
    }
    finishOutput(destination, produced);
    store.consume(m * produced);
}

template <typename T>
void LRKSRC<T>::processRational(const LRKAudioBuffer<float>& source, uint32_t n, LRKAudioBuffer<float>& destination,
                                uint32_t& produced)
{
    auto& store = *sourceStore;
    const uint64_t l = upFactor;
    const uint64_t m = downFactor;
    if (store.getCapacity() - store.getFill() < n)
        throw std::runtime_error("LRKSRC: processSrc(), mSourceCirc not enough free space");

    const double fill = double(store.getFill()) + n;
    const double outEstimate = std::ceil(
        (double(l) * fill + double(l) * inputPosition - double(taps) - double(m) * outputPosition) / double(m));
    if (outEstimate > double(outputCapacity))
        throw std::runtime_error("LRKSRC: processSrc(), destLength too big");

    loadInput(source, n);
    store.write(inputWork.getChannelPointers(), n);
    if (outEstimate <= 0.0)
    {
        produced = 0;
        return;
    }
    const uint32_t out = uint32_t(outEstimate);
    produced = out;

    const uint64_t first = outputPosition;
    const uint64_t end = first + out;
    const uint64_t consumed = divideRoundingUp(end * m, l) - inputPosition;
    const uint32_t readPosition = store.getReadPosition();

    for (uint64_t phase = 0; phase < l && first + phase < end; ++phase)
    {
        // Every output of one phase meets the filter at the same offset k0.
        const uint64_t t0 = (first + phase) * m;
        const uint64_t k0 = l * divideRoundingUp(t0, l) - t0;
        const uint32_t count = k0 < taps ? uint32_t((taps - k0 + l - 1) / l) : 0u;
        if constexpr (std::is_same_v<T, float>)
            vLRK::stridedCopyF32(coefficients.data + k0, int32_t(l), phaseFilter.data, 1, count);
        else
            vLRK::stridedCopyF64(coefficients.data + k0, int32_t(l), phaseFilter.data, 1, count);

        // Channel pairs share one pass over the phase filter.
        uint32_t c = 0;
        for (; c + 1 < channelCount; c += 2)
        {
            const T* x1 = store.channelData(c) + readPosition;
            const T* x2 = store.channelData(c + 1) + readPosition;
            T* o1 = outputWork.getChannel(c);
            T* o2 = outputWork.getChannel(c + 1);
            for (uint64_t j = first + phase; j < end; j += l)
            {
                const uint64_t offset = divideRoundingUp(j * m, l) - inputPosition;
                if constexpr (std::is_same_v<T, float>)
                    vLRK::activeSIMD->dotProduct2F32(x1 + offset, x2 + offset, phaseFilter.data, o1 + (j - first),
                                                     o2 + (j - first), count);
                else
                    vLRK::activeSIMD->dotProduct2F64(x1 + offset, x2 + offset, phaseFilter.data, o1 + (j - first),
                                                     o2 + (j - first), count);
            }
        }
        if (c < channelCount)
        {
            const T* x = store.channelData(c) + readPosition;
            T* o = outputWork.getChannel(c);
            for (uint64_t j = first + phase; j < end; j += l)
            {
                const uint64_t offset = divideRoundingUp(j * m, l) - inputPosition;
                if constexpr (std::is_same_v<T, float>)
                    vLRK::activeSIMD->dotProductF32(x + offset, phaseFilter.data, o + (j - first), count);
                else
                    vLRK::activeSIMD->dotProductF64(x + offset, phaseFilter.data, o + (j - first), count);
            }
        }
    }

    for (uint32_t c = 0; c < channelCount; ++c)
        scale(outputWork.getChannel(c), T(l), out);
    outputPosition += out;
    store.consume(uint32_t(std::min<uint64_t>(consumed, store.getFill())));
    storeOutput(destination, out);
    inputPosition += uint32_t(consumed);

    // Keep the counters small: drop whole seconds from both (k seconds of output are exactly k
    // seconds of input).
    if (outputPosition > destinationRate)
    {
        const uint32_t seconds = outputPosition / uint32_t(destinationRate);
        outputPosition -= seconds * uint32_t(destinationRate);
        inputPosition -= seconds * uint32_t(sourceRate);
    }
}

template <typename T>
int LRKSRC<T>::reset(double value)
{
    if (setUpDone == 0)
        return 1;
    if (mode != copyMode)
    {
        sourceStore->reset();
        // Where the sub-filters carry the factor, the prefill is stored without it (exact).
        sourceStore->fill(foldedGain != 0 ? T(value) / T(upFactor) : T(value), prefill);
        inputPosition = 0;
        outputPosition = 0;
    }
    return 0;
}

template <typename T>
double LRKSRC<T>::getLatency() const
{
    if (setUpDone == 0 || minimumPhaseFilter != 0 || mode == copyMode)
        return 0.0;
    // The middle tap sits (taps - 1) / 2 filter-rate samples into the window; the prefill of
    // zeros in the store delays every input frame by prefill source frames on top.
    const double middle = double(taps - 1) / 2.0;
    if (rational != 0)
        return (double(upFactor) * prefill - middle) / double(downFactor);
    if (mode == upMode)
        return double(prefill) * upFactor - middle;
    // Output j's window starts M (j + 1) frames into the store, behind the prefill of taps zeros.
    return (middle + 1.0 - double(downFactor)) / double(downFactor);
}

template class LRKSRC<float>;
template class LRKSRC<double>;
