#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Incremental MD5 digest (RFC 1321). FLAC streams carry one of their decoded samples, which is
// how a damaged impulse response is told from a good one. Any thread; allocates nothing.
class LRKMD5
{
public:
    using Digest = std::array<uint8_t, 16>;

    void update(const void* bytes, std::size_t count);
    Digest finish();

private:
    void transform(const uint8_t* block);

    uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    uint64_t totalBytes = 0;
    uint8_t pending[64] = {};
    std::size_t pendingCount = 0;
};
