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
//
// Every function the host calls is wrapped so that no exception reaches the host: a dispatcher
// call that throws answers 0, a process call that throws leaves silence in the outputs, a
// parameter call that throws is ignored (or reads 0).
//
// JUCE 7.0.5 does not support two threads creating or closing instances at once, nor either
// while another thread runs the host-driven event loop of the editor calls (all of them stop and
// restart the one message thread the wrapper shares between instances): those calls take one
// process-wide lock. The lock is taken before the wrapper runs, so a thread that waits for it is
// never JUCE's message thread.
#include "core/diagnostics/QRBDataFolder.h"
#include "dsp/threads/LRKThreadName.h"
#include "plugin/vst2shim/pluginterfaces/vst2.x/aeffectx.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <string>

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

// The wrapper's functions: static functions, the same for every instance.
std::atomic<AEffectDispatcherProc> wrapperDispatcher{nullptr};
std::atomic<AEffectProcessProc> wrapperProcess{nullptr};
std::atomic<AEffectProcessDoubleProc> wrapperProcessDouble{nullptr};
std::atomic<AEffectSetParameterProc> wrapperSetParameter{nullptr};
std::atomic<AEffectGetParameterProc> wrapperGetParameter{nullptr};

// Creation, effClose and the editor calls. Recursive: a host may close or create an instance from
// a callback the wrapper makes during one of them.
std::recursive_mutex& lifecycleLock()
{
    static std::recursive_mutex lock;
    return lock;
}

bool isLifecycleCall(int opcode)
{
    return opcode == effClose || opcode == effEditGetRect || opcode == effEditOpen || opcode == effEditClose ||
           opcode == effEditIdle;
}

// Keyed by the wrapper's AEffect. Only the set-up opcodes take the lock, and never while the
// wrapper runs; every other opcode (the audio thread's effProcessEvents among them) goes straight
// to the wrapper.
std::mutex instancesLock;
std::map<AEffect*, InstanceSettings>& instances()
{
    static std::map<AEffect*, InstanceSettings> map;
    return map;
}

// One line on stderr for the first failures of host calls outside the audio thread; a host that
// keeps calling a failing opcode does not flood its log.
void reportFailure(const char* what, int opcode, const char* reason)
{
    static std::atomic<int> reported{0};
    if (reported.fetch_add(1, std::memory_order_relaxed) < 16)
        std::fprintf(stderr, "Lrk RV47 3: %s %d failed: %s\n", what, opcode, reason);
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

VstIntPtr dispatchToWrapper(AEffect* effect, int opcode, int index, VstIntPtr value, void* pointer, float option)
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

// The wrapper's own message thread is started as "JUCE Plugin Message Thread", a name longer
// than the kernel keeps, so it would show its creator's name. It is named from inside, by a call
// it runs; while a host drives the event loop (an open editor) that call runs on the host's thread
// instead, which is left alone, and the wrapper starts a new message thread when the editor
// closes.
void nameTheMessageThreadSoon()
{
    juce::MessageManager::callAsync([] {
        const juce::Thread* current = juce::Thread::getCurrentThread();
        if (current != nullptr && current->getThreadName() == "JUCE Plugin Message Thread")
            lrkNameCurrentThread("RV47 messages");
    });
}

VstIntPtr dispatch(AEffect* effect, int opcode, int index, VstIntPtr value, void* pointer, float option) noexcept
{
    try
    {
        if (!isLifecycleCall(opcode))
            return dispatchToWrapper(effect, opcode, index, value, pointer, option);
        const std::lock_guard<std::recursive_mutex> guard(lifecycleLock());
        const VstIntPtr result = dispatchToWrapper(effect, opcode, index, value, pointer, option);
        if (opcode == effEditClose)
            nameTheMessageThreadSoon();
        return result;
    }
    catch (const std::exception& failure)
    {
        reportFailure("dispatcher opcode", opcode, failure.what());
    }
    catch (...)
    {
        reportFailure("dispatcher opcode", opcode, "unknown exception");
    }
    return 0;
}

// Audio thread: nothing is reported (no system call); the outputs are silent instead of holding
// whatever the block left in them.
template <typename Sample>
void silence(const AEffect* effect, Sample** outputs, int frames) noexcept
{
    if (outputs == nullptr || frames <= 0)
        return;
    for (int c = 0; c < effect->numOutputs; ++c)
        if (outputs[c] != nullptr)
            std::memset(outputs[c], 0, static_cast<std::size_t>(frames) * sizeof(Sample));
}

void processReplacing(AEffect* effect, float** inputs, float** outputs, int frames) noexcept
{
    try
    {
        wrapperProcess.load(std::memory_order_acquire)(effect, inputs, outputs, frames);
    }
    catch (...)
    {
        silence(effect, outputs, frames);
    }
}

void processDoubleReplacing(AEffect* effect, double** inputs, double** outputs, int frames) noexcept
{
    try
    {
        wrapperProcessDouble.load(std::memory_order_acquire)(effect, inputs, outputs, frames);
    }
    catch (...)
    {
        silence(effect, outputs, frames);
    }
}

void setParameter(AEffect* effect, int index, float value) noexcept
{
    try
    {
        wrapperSetParameter.load(std::memory_order_acquire)(effect, index, value);
    }
    catch (...)
    {}
}

float getParameter(AEffect* effect, int index) noexcept
{
    try
    {
        return wrapperGetParameter.load(std::memory_order_acquire)(effect, index);
    }
    catch (...)
    {
        return 0.0f;
    }
}

// Once per load of the module: a module without its data works, but looks and sounds unlike the
// installed one, so it says why.
void reportMissingData()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    const std::string problem = QRBDataFolder::missingDataProblem();
    if (!problem.empty())
        std::fprintf(stderr, "Lrk RV47 3: %s\n", problem.c_str());
}

AEffect* createInstance(audioMasterCallback host)
{
    const std::lock_guard<std::recursive_mutex> guard(lifecycleLock());
    reportMissingData();
    AEffect* effect = lrkJuceVstPluginMain(host);
    if (effect == nullptr)
        return nullptr;
    wrapperDispatcher.store(effect->dispatcher, std::memory_order_release);
    effect->dispatcher = dispatch;
    if (effect->processReplacing != nullptr)
    {
        wrapperProcess.store(effect->processReplacing, std::memory_order_release);
        effect->processReplacing = processReplacing;
    }
    if (effect->processDoubleReplacing != nullptr)
    {
        wrapperProcessDouble.store(effect->processDoubleReplacing, std::memory_order_release);
        effect->processDoubleReplacing = processDoubleReplacing;
    }
    wrapperSetParameter.store(effect->setParameter, std::memory_order_release);
    effect->setParameter = setParameter;
    wrapperGetParameter.store(effect->getParameter, std::memory_order_release);
    effect->getParameter = getParameter;
    {
        const std::lock_guard<std::mutex> instancesGuard(instancesLock);
        instances()[effect] = InstanceSettings{};
    }
    nameTheMessageThreadSoon();
    return effect;
}
} // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    try
    {
        return createInstance(host);
    }
    catch (const std::exception& failure)
    {
        reportFailure("VSTPluginMain", 0, failure.what());
    }
    catch (...)
    {
        reportFailure("VSTPluginMain", 0, "unknown exception");
    }
    return nullptr;
}
