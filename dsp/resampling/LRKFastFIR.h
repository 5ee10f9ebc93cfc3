#pragma once

#include "vector/LRKArray.h"
#include "vector/vLRK_FFT.h"

#include <cstdint>
#include <memory>
#include <type_traits>

// FIR filter for runs of outputs: out[i] = sum over k < taps of x[i + k] * c[k], x holding
// count + taps - 1 values. Short runs are computed directly; from a threshold on (where the
// FFT's cost per output drops below the direct one) by overlap-add with blocks of B = N / 2
// inputs, N the smallest power of two >= 2 x taps. Both give the same values within rounding.
//
// Construction and setCoefficients allocate and plan; process allocates nothing. Move-only.
template <typename T>
class LRKFastFIR
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
    explicit LRKFastFIR(uint32_t taps);
    ~LRKFastFIR();

    LRKFastFIR(const LRKFastFIR&) = delete;
    LRKFastFIR& operator=(const LRKFastFIR&) = delete;
    LRKFastFIR(LRKFastFIR&&) noexcept;
    LRKFastFIR& operator=(LRKFastFIR&&) noexcept;

    // coefficients as they are applied in process (c[0] meets the oldest input of a window).
    void setCoefficients(const T* coefficients, uint32_t taps);

    void process(const T* x, T* out, uint32_t count);

    uint32_t getFFTSize() const { return fftSize; }
    uint32_t getTaps() const { return taps; }
    // Shortest run that goes through the FFT (UINT32_MAX: never).
    uint32_t getThreshold() const { return threshold; }

private:
    void transformBlock();

    uint32_t fftSize = 0;
    uint32_t blockLength = 0;
    uint32_t taps = 0;
    std::unique_ptr<vLRK_FFT::FFTData<0, T>> forwardPlan;
    std::unique_ptr<vLRK_FFT::FFTData<0, T>> inversePlan;
    LRKArray<T> directCoefficients;
    LRKArray<T> inputBlock;
    LRKArray<T> filterRe;
    LRKArray<T> filterIm;
    T gainAtZeroHz = 0;
    T gainAtNyquist = 0;
    LRKArray<T> blockRe;
    LRKArray<T> blockIm;
    uint32_t lead = 0;
    uint32_t threshold = 0;
    LRKArray<T> results;
    uint32_t currentOffset = 0;
    uint32_t previousOffset = 0;
};
