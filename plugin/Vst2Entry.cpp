// The module's VST2 entry point, around JUCE's.
//
// JUCE's VST2 wrapper prepares the processor only when the host resumes the plug-in
// (effMainsChanged 1); a sample rate or block size that arrives while the plug-in is resumed is
// only stored for the next resume. The VST2 interface asks hosts to send both while the plug-in is
// suspended, but Audacity 3.2 resumes it at its default rate of 44.1 kHz and sends the track's rate
// afterwards, so the engine ran at the wrong rate. Here the wrapper's dispatcher is wrapped: a new
// sample rate, or a block size above the one the processor was prepared for, that arrives while
// the plug-in is resumed suspends it, passes the value on and resumes it, which prepares the
// processor again. Those calls come from the host's set-up path, not from the audio callback.
#include "plugin/vst2shim/pluginterfaces/vst2.x/aeffectx.h"

#include <atomic>
#include <map>
#include <mutex>

// JUCE's entry point, renamed when its wrapper is compiled (plugin/CMakeLists.txt).
extern "C" AEffect* lrkJuceVstPluginMain(audioMasterCallback host);

namespace
{
// What the host last set and what the processor was last prepared with. The wrapper starts at
// 44.1 kHz and 1024 frames until the host says otherwise.
struct InstanceSettings
{
    bool resumed = false;
    float sampleRate = 44100.0f;
    VstIntPtr blockSize = 1024;
    float preparedSampleRate = 0.0f;
    VstIntPtr preparedBlockSize = 0;
};

// The wrapper's dispatcher: one static function, the same for every instance.
std::atomic<AEffectDispatcherProc> wrapperDispatcher{nullptr};

// Keyed by the wrapper's AEffect. Only the set-up opcodes take the lock, and never while the
// wrapper runs; every other opcode (the audio thread's effProcessEvents among them) goes straight
// to the wrapper.
std::mutex instancesLock;
std::map<AEffect*, InstanceSettings>& instances()
{
    static std::map<AEffect*, InstanceSettings> map;
    return map;
}

// Records a set-up call; true when the processor must be prepared again around it.
bool recordSetUp(AEffect* effect, int opcode, VstIntPtr value, float option)
{
    const std::lock_guard<std::mutex> guard(instancesLock);
    const auto found = instances().find(effect);
    if (found == instances().end())
        return false;
    InstanceSettings& settings = found->second;
    switch (opcode)
    {
        case effClose: instances().erase(found); return false;
        case effMainsChanged:
            settings.resumed = value != 0;
            settings.preparedSampleRate = settings.sampleRate;
            settings.preparedBlockSize = settings.blockSize;
            return false;
        case effSetSampleRate: settings.sampleRate = option; break;
        case effSetBlockSize: settings.blockSize = value; break;
        default: return false;
    }
    const bool prepareAgain =
        settings.resumed && ((settings.sampleRate > 0.0f && settings.sampleRate != settings.preparedSampleRate) ||
                             settings.blockSize > settings.preparedBlockSize);
    if (prepareAgain)
    {
        settings.preparedSampleRate = settings.sampleRate;
        settings.preparedBlockSize = settings.blockSize;
    }
    return prepareAgain;
}

VstIntPtr dispatch(AEffect* effect, int opcode, int index, VstIntPtr value, void* pointer, float option)
{
    const AEffectDispatcherProc wrapper = wrapperDispatcher.load(std::memory_order_acquire);
    const bool setUp =
        opcode == effSetSampleRate || opcode == effSetBlockSize || opcode == effMainsChanged || opcode == effClose;
    if (!setUp || !recordSetUp(effect, opcode, value, option))
        return wrapper(effect, opcode, index, value, pointer, option);

    wrapper(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    const VstIntPtr result = wrapper(effect, opcode, index, value, pointer, option);
    wrapper(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    return result;
}
} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    AEffect* effect = lrkJuceVstPluginMain(host);
    if (effect == nullptr)
        return nullptr;
    wrapperDispatcher.store(effect->dispatcher, std::memory_order_release);
    {
        const std::lock_guard<std::mutex> guard(instancesLock);
        instances()[effect] = InstanceSettings{};
    }
    effect->dispatcher = dispatch;
    return effect;
}
