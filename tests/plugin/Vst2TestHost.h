#pragma once

// A minimal VST2 host for the module tests: loads a module file, creates instances through its
// VSTPluginMain and drives them with raw dispatcher calls, in whatever order a test gives, the way
// a real host does. The host callback answers the version query and nothing else (no transport).

#include "plugin/vst2shim/pluginterfaces/vst2.x/aeffectx.h"

#include <dlfcn.h>

#include <string>
#include <vector>

namespace lrk::test
{

// The opcode numbers hosts send, written out as public Linux hosts' VST2 headers give them, not
// taken from the interface header the module is built with.
namespace hostOpcode
{
constexpr int setBypass = 44;
constexpr int canDo = 51;
constexpr int getTailSize = 52;
constexpr int idle = 53;
constexpr int keysRequired = 57;
constexpr int beginSetProgram = 67;
constexpr int endSetProgram = 68;
constexpr int getNumMidiInputChannels = 78;
constexpr int getNumMidiOutputChannels = 79;
} // namespace hostOpcode

inline VstIntPtr minimalHostCallback(AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class Vst2ModuleFile
{
public:
    explicit Vst2ModuleFile(const std::string& path) : handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            error = ::dlerror();
    }
    ~Vst2ModuleFile() { close(); }
    Vst2ModuleFile(const Vst2ModuleFile&) = delete;
    Vst2ModuleFile& operator=(const Vst2ModuleFile&) = delete;

    bool isOpen() const { return handle != nullptr; }
    const std::string& loadError() const { return error; }

    // A new instance, or nullptr when the module has no entry point or refuses.
    AEffect* instantiate(audioMasterCallback host = minimalHostCallback) const
    {
        using Entry = AEffect* (*)(audioMasterCallback);
        auto entry = handle == nullptr ? nullptr : reinterpret_cast<Entry>(::dlsym(handle, "VSTPluginMain"));
        return entry == nullptr ? nullptr : entry(host);
    }

    void close()
    {
        if (handle != nullptr)
            ::dlclose(handle);
        handle = nullptr;
    }

    // True while the dynamic loader still holds the file mapped (for example after dlclose of a
    // module it must keep).
    static bool isResident(const std::string& path)
    {
        void* probe = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (probe == nullptr)
            return false;
        ::dlclose(probe);
        return true;
    }

private:
    void* handle = nullptr;
    std::string error;
};

inline VstIntPtr dispatch(AEffect* effect, int opcode, int index = 0, VstIntPtr value = 0, void* pointer = nullptr,
                          float option = 0.0f)
{
    return effect->dispatcher(effect, opcode, index, value, pointer, option);
}

// What a host sends before the first block: open, the rate, the largest block, resume.
inline void openAndResume(AEffect* effect, float rate, int blockSize)
{
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, rate);
    dispatch(effect, effSetBlockSize, 0, blockSize);
    dispatch(effect, effMainsChanged, 0, 1);
}

// Runs a stereo signal through processReplacing in blocks of blockSize frames.
inline std::vector<std::vector<float>> processStereo(AEffect* effect, const std::vector<float>& input, int blockSize)
{
    std::vector<std::vector<float>> out(2, std::vector<float>(input.size(), 0.0f));
    std::vector<float> inLeft(input), inRight(input);
    for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(blockSize))
    {
        const int frames =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(blockSize), input.size() - start));
        float* inputs[2] = {inLeft.data() + start, inRight.data() + start};
        float* outputs[2] = {out[0].data() + start, out[1].data() + start};
        effect->processReplacing(effect, inputs, outputs, frames);
    }
    return out;
}

} // namespace lrk::test
