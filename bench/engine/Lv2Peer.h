#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// A stereo LV2 plug-in run through lilv, for the benchmark's side-by-side figures only (never
// linked into the product). Control ports start at their defaults, then take the given values by
// symbol; atom ports get an empty sequence. Throws std::runtime_error when the plug-in is not
// installed or cannot be instantiated.
class Lv2Peer
{
public:
    Lv2Peer(const std::string& uri, double rateHz, uint32_t blockSize, const std::map<std::string, float>& controls);
    ~Lv2Peer();

    Lv2Peer(const Lv2Peer&) = delete;
    Lv2Peer& operator=(const Lv2Peer&) = delete;

    void process(const float* const* in, float* const* out, uint32_t n);

private:
    struct State;
    std::unique_ptr<State> state;
};
