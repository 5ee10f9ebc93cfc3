#pragma once

#include <cstdint>
#include <memory>

// Base of everything that travels from the audio thread to the visualisations.
class MeterData
{
public:
    virtual ~MeterData() = default;
};

namespace SharedMeterTypes
{
template <typename T>
class DataArray;

// One ring slot: a fixed array of values and the number valid in the current item.
template <>
class DataArray<float> : public MeterData
{
public:
    // Allocates; consumer thread only (registration).
    explicit DataArray(uint32_t capacityValues)
        : capacity(capacityValues), values(capacityValues > 0 ? new float[capacityValues] : nullptr)
    {}

    DataArray(DataArray&&) noexcept = default;
    DataArray& operator=(DataArray&&) noexcept = default;

    uint32_t getCapacity() const { return capacity; }
    uint32_t getCount() const { return count; }
    const float* getValues() const { return values.get(); }

    // Producer side: stores at most `capacity` values; returns how many were stored.
    uint32_t assign(const float* source, uint32_t sourceCount)
    {
        const uint32_t n = sourceCount < capacity ? sourceCount : capacity;
        for (uint32_t i = 0; i < n; ++i)
            values[i] = source[i];
        count = n;
        return n;
    }

private:
    uint32_t capacity = 0;
    std::unique_ptr<float[]> values;
    uint32_t count = 0;
};
} // namespace SharedMeterTypes
