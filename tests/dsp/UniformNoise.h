#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace lrk::test
{
// n values uniform in [-1, 1) from the seed.
inline std::vector<float> uniformNoise(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = u(random);
    return v;
}
} // namespace lrk::test
