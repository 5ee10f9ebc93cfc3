/*
 * Turns a table of decibel gains into FIR taps and filters audio with them, fading between two
 * filter paths when the taps change. Control runs through flags: new gains are designed into one
 * shared kernel at once, or marked pending while a fade runs, and the next processed sub-block
 * loads that kernel into the idle path. setup must come first, since processing, reset and the
 * crossfade setter return early without it. Float and double audio both pass through the same
 * sub-block routine, in pieces of at most one block, and the design arrays double as scratch space
 * between steps.
 */
#include "dsp/eq/LRKFAMEQ.h"

#include "dsp/resources/LRKSharedCache.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace
{
double steadyClockMs()
{
    using namespace std::chrono;
    // The origin of steady_clock is unspecified, so only the difference between two readings means
    // anything.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A full 0-to-1 crossfade takes 75 ms.
constexpr double defaultCrossfadeIncrementHz = 1000.0 / 75.0;
// Below this every magnitude counts as 0 dB: the filter is a unit impulse.
constexpr double flatResponseDb = 1e-6;
// 300 dB is an amplitude factor of 10^15, which still fits a float.
constexpr double magnitudeLimitDb = 300.0;

// A window depends only on its length and shape, and every equaliser of an engine (of every
// instance) asks for the same few: each is computed once per process (a Bessel series per tap).
void copyKaiserWindow(double* out, uint32_t n, double beta, bool half)
{
    using Key = std::tuple<uint32_t, double, bool>;
    static LRKSharedCache<Key, std::vector<double>> windows(true);
    const auto window = windows.get(Key{n, beta, half}, [&] {
        auto w = std::make_shared<std::vector<double>>(n);
        kaiserWindow(w->data(), n, beta, half);
        return std::shared_ptr<const std::vector<double>>(std::move(w));
    });
    std::memcpy(out, window->data(), std::size_t(n) * sizeof(double));
}

// The gains are applied once before and once after a filter, so a steady signal gets their
// squares, which add up to 1. With x = 0.25, gainNew is 0.5 and gainOld about 0.866: the paths
// contribute 0.25 and 0.75.
void sqrtGains(const float* x, float* gainNew, float* gainOld, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        // Read x[i] before either gain is written, because the caller may pass the same array as x
        // and gainNew.
        const float v = std::clamp(x[i], 0.0f, 1.0f);
        gainNew[i] = std::sqrt(v);
        gainOld[i] = std::sqrt(1.0f - v);
    }
}
} // namespace

template <typename F, typename D>
LRKFAMEQ<F, D>::~LRKFAMEQ() = default;

template <typename F, typename D>
void LRKFAMEQ<F, D>::setup(uint32_t blockSizeIn, double rate, uint32_t channelsIn, uint32_t n, bool linear, double w)
{
    // n & (n - 1) clears the lowest set bit, so it is 0 only for a power of two: 16 & 15 is 0, but
    // 12 & 11 is 8 and throws. These checks run before any member changes, so a rejected call
    // leaves the previous setup intact.
    if (n < 4 || (n & (n - 1)) != 0)
        throw std::invalid_argument("LRKFAMEQ: length must be a power of two of at least 4");
    // Written as !(rate > 0.0) so that a NaN rate is rejected too.
    if (blockSizeIn == 0 || channelsIn == 0 || !(rate > 0.0))
        throw std::invalid_argument("LRKFAMEQ: block size, channels and sample rate must be positive");

    channels = channelsIn;
    length = n;
    pointCount = n / 2;
    linearPhase = linear ? 1 : 0;
    sampleRate = rate;
    blockSize = blockSizeIn;

    newGain = LRKArray<float>(blockSize);
    oldGain = LRKArray<float>(blockSize);
    designedImpulse = LRKArray<double>(n);
    magnitudes = LRKArray<double>(pointCount);
    window = LRKArray<double>(n);
    impulseFloat = LRKArray<float>(n);

    crossfade = std::make_unique<LRKEasingFloat<float>>();
    crossfade->init(blockSize, rate);
    crossfade->setRange(1.0f);
    // The step is per sample. At 48000 Hz it is 13.33 / 48000, about 0.000278, so 3600 samples or
    // 75 ms go from 0 to 1.
    crossfade->setIncrement(float(defaultCrossfadeIncrementHz / rate));
    crossfade->setLowerBound(0.0f);
    crossfade->setUpperBound(1.0f);
    oldPath = std::make_unique<LRKAudioBuffer<float>>(channels, blockSize);
    conversion = LRKAudioBuffer<float>(channels, blockSize);
    engineZeroActive = 0;

    engine0 = std::make_unique<LRKFAMEQEngine>(channels, n);
    engine1 = std::make_unique<LRKFAMEQEngine>(channels, n);
    directMode = n <= directModeMaxLength ? 1 : 0;
    firStage0.reset();
    firStage1.reset();
    if (directMode != 0)
    {
        firStage0 = std::make_unique<LRKFIRStage>(channels, blockSize, n);
        firStage1 = std::make_unique<LRKFIRStage>(channels, blockSize, n);
    }

    kernel = std::make_unique<LRKFIRKernel>(n);
    kernel->setUnitImpulse(linearPhase != 0);

    // Kaiser window: the symmetric one (half the beta) for linear phase, the falling half for
    // minimum phase, whose energy sits at the start.
    const double beta = w * 61440.0 / double(n);
    // Beta falls as the filter gets longer. With w = 0.5 and n = 4096 it is 7.5 for minimum phase
    // and 3.75 for linear phase.
    if (linearPhase != 0)
        copyKaiserWindow(window.data, n, beta / 2.0, false);
    else
        copyKaiserWindow(window.data, n, beta, true);

    designer = std::make_unique<LRKFFTBlock>(rate, n, linearPhase);

    crossfadeDelay.reset();
    if (linearPhase != 0)
    {
        // The capacity covers the n / 2 zeros that form the delay plus a whole block written
        // before the same amount is consumed.
        crossfadeDelay = std::make_unique<LRKMirroredRingBuffer<float>>(1, blockSize + n, false);
        crossfadeDelay->fill(0.0f, n / 2);
    }

    rebuildPending = 0;
    // With path zero marked active and a switch requested, the first beginSwitch loads the unit
    // impulse, or a response set by then, into path one.
    switchRequested = 1;
    switching = 0;
    engineZeroActive = 1;
    firstSwitch = 1;
    kernelIsUnitImpulse = 1;
    delayedCurvePosition = 0;
    lastRebuildTimeMs = 0.0;
}

template <typename F, typename D>
void LRKFAMEQ<F, D>::setCrossfadeTime(double timeMs)
{
    // setup creates a new crossfade object with the default length, so a time set before setup is
    // lost and has to be set again after it.
    if (!crossfade)
        return;
    crossfade->setRange(1.0f);
    crossfade->setRampTimeMs(timeMs);
}

template <typename F, typename D>
void LRKFAMEQ<F, D>::getPointFrequencies(D* out) const
{
    for (uint32_t j = 0; j < pointCount; ++j)
        out[j] = D(j) * D(sampleRate) / D(length);
}

template <typename F, typename D>
void LRKFAMEQ<F, D>::setMagnitudes(const D* magnitudesDb)
{
    if (pointCount == 0)
        return;
    // The gains are stored even during a crossfade. Several changes in that time overwrite each
    // other, and only the last one is designed.
    std::copy(magnitudesDb, magnitudesDb + pointCount, magnitudes.data);
    if (switching == 0)
        rebuildFilter();
    else
        rebuildPending = 1;
}

template <typename F, typename D>
void LRKFAMEQ<F, D>::setResponse(D* f, const D* g, uint32_t k)
{
    if (pointCount == 0 || k == 0)
        return;
    const D nyquist = D(sampleRate / 2.0);
    for (uint32_t i = 0; i < k; ++i)
        f[i] = std::clamp(f[i], D(1), nyquist);

    // The points run from 0 Hz (taken as 1 Hz) to exactly half the rate.
    double* gains = designedImpulse.data;
    // i carries over from point to point because x only rises, so the search passes over f once in
    // total.
    uint32_t i = 0;
    for (uint32_t j = 0; j < pointCount; ++j)
    {
        // The length is at least 4, so there are at least two points and the divisor is never 0.
        // The lower limit of 1 Hz keeps the logarithm finite.
        const D x = std::max(D(1), D(j) / D(pointCount - 1) * nyquist);
        if (x <= f[0])
            gains[j] = g[0];
        else if (x > f[k - 1])
            gains[j] = g[k - 1];
        else
        {
            // The branches above leave f[0] < x <= f[k - 1], so the search stops inside the array
            // at the first point not below x.
            while (i < k && f[i] < x)
                ++i;
            if (i == 0)
                i = 1;
            // With 0 dB at 100 Hz and 12 dB at 10000 Hz, x = 1000 Hz lies halfway in log
            // frequency: t is 0.5 and the gain 6 dB.
            const D lo = std::log(f[i - 1]), hi = std::log(f[i]);
            const D t = hi > lo ? (std::log(x) - lo) / (hi - lo) : D(1);
            gains[j] = (D(1) - t) * g[i - 1] + t * g[i];
        }
    }
    // gains is the designedImpulse array used as scratch. setMagnitudes copies it into magnitudes
    // before the design overwrites it.
    setMagnitudes(gains);
}

template <typename F, typename D>
void LRKFAMEQ<F, D>::rebuildFilter()
{
    double largest = 0.0;
    for (uint32_t j = 0; j < pointCount; ++j)
        largest = std::max(largest, std::fabs(magnitudes[j]));

    if (largest < flatResponseDb)
    {
        kernel->setUnitImpulse(linearPhase != 0);
    }
    else
    {
        // The clipped gains go into the designer's work array, which is the input of design, while
        // magnitudes keeps the values as given.
        vLRK::clipF64(magnitudes.data, -magnitudeLimitDb, magnitudeLimitDb, designer->getMagnitudeWork().data,
                      pointCount);
        designer->design(designedImpulse.data, true);
        vLRK::activeSIMD->multiplyInPlaceF64(window.data, designedImpulse.data, length);
        vLRK::convertF64toF32(designedImpulse.data, impulseFloat.data, length);
        kernel->loadTaps(impulseFloat.data);
    }
    rebuildPending = 0;
    // The running paths are not touched here. The new taps wait in the kernel until beginSwitch
    // loads them.
    switchRequested = 1;
    lastRebuildTimeMs = steadyClockMs();
}

template <typename F, typename D>
void LRKFAMEQ<F, D>::clearPath(bool engineZero)
{
    if (directMode != 0)
        (engineZero ? firStage0 : firStage1)->clearHistory();
    else
        (engineZero ? engine0 : engine1)->reset();
}

template <typename F, typename D>
void LRKFAMEQ<F, D>::beginSwitch(bool crossfadeOn)
{
    firstSwitch = 0;
    // A response held back by a crossfade is designed here, at the first sub-block after the fade
    // has ended. The rebuild raises switchRequested, so the check below lets it through in the
    // same call.
    if (rebuildPending != 0 && switching == 0)
        rebuildFilter();
    // During a crossfade both paths are in use, so there is no idle one to load.
    if (switchRequested == 0 || switching != 0)
        return;

    // Updated only on loading, so this describes the filter in a path, while the kernel may
    // already hold a newer design.
    kernelIsUnitImpulse = kernel->isUnitImpulse() ? 1 : 0;
    const bool loadZero = engineZeroActive == 0;
    if (directMode != 0)
    {
        LRKFIRStage& stage = loadZero ? *firStage0 : *firStage1;
        stage.clearHistory();
        stage.loadTaps(kernel->getTaps());
    }
    else
    {
        LRKFAMEQEngine& engine = loadZero ? *engine0 : *engine1;
        engine.reset();
        // A linear-phase unit impulse still has to delay by N/2, so its taps are loaded. Only the
        // minimum-phase one can become a plain pass-through.
        if (kernelIsUnitImpulse == 0 || linearPhase != 0)
            engine.loadImpulse(kernel->getTaps());
        else
            engine.setPassThrough();
    }

    if (!crossfadeOn)
    {
        crossfade->jumpTo(1.0f);
        engineZeroActive = loadZero ? 1 : 0;
    }
    else
    {
        crossfade->jumpTo(0.0f);
        crossfade->setTarget(1.0f);
        // engineZeroActive keeps naming the old path until the fade ends. processSubBlock relies
        // on this to tell the two apart.
        switching = 1;
    }

    if (linearPhase != 0)
    {
        crossfadeDelay->reset();
        // The N/2 zeros hold the delayed curve at 0, so the old path keeps full output gain until
        // the first faded input emerges from the filters.
        crossfadeDelay->fill(0.0f, length / 2);
        delayedCurvePosition = 0;
    }
    switchRequested = 0;
}

template <typename F, typename D>
void LRKFAMEQ<F, D>::reset()
{
    if (!crossfade)
        return;
    // A running crossfade ends here: the new path becomes the only one.
    if (switching != 0)
    {
        // Has to be cleared before beginSwitch, which would otherwise return without taking a
        // pending response.
        switching = 0;
        engineZeroActive = engineZeroActive != 0 ? 0 : 1;
        crossfade->jumpTo(1.0f);
    }
    beginSwitch(false);
    clearPath(engineZeroActive != 0);
    if (linearPhase != 0)
    {
        crossfadeDelay->reset();
        crossfadeDelay->fill(0.0f, length / 2);
        delayedCurvePosition = 0;
    }
}

template <typename F, typename D>
void LRKFAMEQ<F, D>::filterPath(bool engineZero, LRKAudioBuffer<float>& buffer, uint32_t n)
{
    if (directMode != 0)
        (engineZero ? firStage0 : firStage1)->process(buffer, buffer, n);
    else
        (engineZero ? engine0 : engine1)->process(buffer, buffer, n);
}

template <typename F, typename D>
bool LRKFAMEQ<F, D>::process(LRKAudioBuffer<float>& buffer, uint32_t n)
{
    if (!crossfade || buffer.getNumChannels() < channels || n == 0)
        return false;
    if (n <= blockSize)
        return processSubBlock(buffer, n);

    // Longer calls run block by block through the conversion buffer.
    bool filtered = false;
    for (uint32_t offset = 0; offset < n; offset += blockSize)
    {
        const uint32_t count = std::min(blockSize, n - offset);
        for (uint32_t c = 0; c < channels; ++c)
            std::copy_n(buffer.getChannel(c) + offset, count, conversion.getChannel(c));
        // A crossfade to a minimum-phase unit impulse can end in the middle of a long call. Later
        // sub-blocks then return false and stay in the caller's buffer as they are, while the call
        // still reports true for the earlier ones.
        if (processSubBlock(conversion, count))
        {
            filtered = true;
            for (uint32_t c = 0; c < channels; ++c)
                std::copy_n(conversion.getChannel(c), count, buffer.getChannel(c) + offset);
        }
    }
    return filtered;
}

template <typename F, typename D>
bool LRKFAMEQ<F, D>::processDouble(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    if (!crossfade || buffer.getNumChannels() < channels || n == 0)
        return false;
    bool filtered = false;
    for (uint32_t offset = 0; offset < n; offset += blockSize)
    {
        const uint32_t count = std::min(blockSize, n - offset);
        for (uint32_t c = 0; c < channels; ++c)
            vLRK::convertF64toF32(buffer.getChannel(c) + offset, conversion.getChannel(c), count);
        // Audio is filtered in float. A sub-block that needs no filtering is not copied back, so
        // it keeps its full double precision.
        if (processSubBlock(conversion, count))
        {
            filtered = true;
            for (uint32_t c = 0; c < channels; ++c)
                vLRK::convertF32toF64(conversion.getChannel(c), buffer.getChannel(c) + offset, count);
        }
    }
    return filtered;
}

template <typename F, typename D>
bool LRKFAMEQ<F, D>::processSubBlock(LRKAudioBuffer<float>& buffer, uint32_t n)
{
    // The argument is evaluated before beginSwitch clears firstSwitch, so the first filter after
    // setup starts without a fade and later ones fade in.
    beginSwitch(firstSwitch == 0);

    if (switching == 0)
    {
        // The skipped path misses this input, but an undelayed unit impulse needs no earlier
        // samples when a later fade starts from it.
        if (linearPhase == 0 && kernelIsUnitImpulse != 0)
            return false;
        filterPath(engineZeroActive != 0, buffer, n);
        return true;
    }

    // x rises from 0 to 1; newGain holds it until the gains are formed.
    crossfade->computeBlock(n);
    float* x = newGain.data;
    if (crossfade->hasPerSampleValues())
        std::copy_n(crossfade->getValues(), n, x);
    else
        std::fill_n(x, n, crossfade->getOutput());
    // The plain curve has to be stored before sqrtGains overwrites it in newGain. The square roots
    // are taken again after the delay.
    if (linearPhase != 0)
        crossfadeDelay->writeToAllChannels(x, n);
    sqrtGains(x, newGain.data, oldGain.data, n);

    LRKAudioBuffer<float>& old = *oldPath;
    for (uint32_t c = 0; c < channels; ++c)
    {
        // The old path takes its scaled copy first, because the next line scales the input in
        // place.
        vLRK::activeSIMD->multiplyF32(buffer.getChannel(c), oldGain.data, old.getChannel(c), n);
        vLRK::activeSIMD->multiplyInPlaceF32(newGain.data, buffer.getChannel(c), n);
    }

    const bool oldIsZero = engineZeroActive != 0;
    filterPath(oldIsZero, old, n);
    filterPath(!oldIsZero, buffer, n);

    // Linear-phase filters delay by N/2: their outputs take the curve delayed as much.
    if (linearPhase != 0)
    {
        const float* delayed = crossfadeDelay->channelData(0) + crossfadeDelay->getReadPosition();
        sqrtGains(delayed, newGain.data, oldGain.data, n);
    }
    for (uint32_t c = 0; c < channels; ++c)
    {
        vLRK::activeSIMD->multiplyInPlaceF32(oldGain.data, old.getChannel(c), n);
        vLRK::activeSIMD->multiplyInPlaceF32(newGain.data, buffer.getChannel(c), n);
        vLRK::activeSIMD->addInPlaceF32(old.getChannel(c), buffer.getChannel(c), n);
    }

    if (!crossfade->isActive())
    {
        // When the ramp has finished, the delayed curve still lags by N/2 samples, so both paths
        // keep running. With N = 1024 and sub-blocks of 128, four of them bring the count to 512
        // and the fifth ends the switch. By then the old gain is 0, so dropping that path makes no
        // step.
        if (linearPhase != 0 && delayedCurvePosition < length / 2)
        {
            delayedCurvePosition += n;
        }
        else
        {
            switching = 0;
            engineZeroActive = oldIsZero ? 0 : 1;
        }
    }
    // Consuming as many samples as were written keeps the delay at exactly N/2. It comes after the
    // delayed gains have been read.
    if (linearPhase != 0)
        crossfadeDelay->consume(n);
    return true;
}

// The header declares this instantiation extern, so other sources link to the code generated here.
// Its static_assert admits no other pair of types.
template class LRKFAMEQ<float, double>;
