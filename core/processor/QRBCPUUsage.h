#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// Processing load of the audio blocks in percent of their real-time duration, as a running
// mean (Welford). Shared with the editor's diagnostics, which switches measuring on and writes
// -1 into load to restart the statistics. blockStart/blockEnd run on the audio thread.
struct QRBCPUUsage
{
    std::atomic<bool> measuring{false};
    std::atomic<float> load{-1.0f};

    bool timing = false;
    std::chrono::steady_clock::time_point blockStart{};
    int32_t count = 0;
    double previousMean = 0.0;
    double currentMean = 0.0;
    double previousSum = 0.0;
    double currentSum = 0.0;

    void blockStarted() noexcept
    {
        if (!measuring.load(std::memory_order_acquire))
            return;
        if (load.load(std::memory_order_acquire) == -1.0f)
            count = 0;
        blockStart = std::chrono::steady_clock::now();
        timing = true;
    }

    // frames of the block at the host rate in Hz.
    void blockFinished(int frames, double sampleRateHz) noexcept
    {
        if (!timing)
            return;
        timing = false;
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - blockStart).count();
        addBlockLoad(elapsedMs / frames * sampleRateHz * 0.1);
    }

    // x: one block's load in percent.
    void addBlockLoad(double x) noexcept
    {
        count += 1;
        if (count == 1)
        {
            previousMean = currentMean = x;
            previousSum = currentSum = 0.0;
        }
        else
        {
            const double delta = x - previousMean;
            currentMean = previousMean + delta / count;
            currentSum = previousSum + (x - currentMean) * delta;
            previousMean = currentMean;
            previousSum = currentSum;
        }
        load.exchange(count > 0 ? static_cast<float>(currentMean) : 0.0f, std::memory_order_acq_rel);
    }
};
