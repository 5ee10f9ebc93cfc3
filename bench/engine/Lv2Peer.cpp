/*
 * Hosts one LV2 plug-in through lilv and runs it block by block on two input and two output
 * channels. The constructor builds everything in a fixed order: world, features, instance, port
 * connections, activation. Each process call then points the audio ports at the caller's buffers,
 * runs the plug-in and hands over the worker responses gathered on the way. The plug-in holds raw
 * pointers into State, and the static callbacks get State back from their handle, so it must keep
 * one address for as long as the instance exists.
 */
#include "Lv2Peer.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

struct Lv2Peer::State
{
    LilvWorld* world = nullptr;
    LilvInstance* instance = nullptr;
    // An entry's position plus one is its URID, so entries may only be appended: removing or
    // reordering one would change ids the plug-in already holds.
    std::vector<std::string> uris;
    LV2_URID_Map map{};
    LV2_Feature mapFeature{};
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature{};
    int32_t minBlock = 1, maxBlock = 0;
    float rate = 0.0f;
    // One slot per port, connected by address, so the vector must not be resized once the ports
    // are connected.
    std::vector<float> controls;
    std::vector<uint32_t> audioIn, audioOut;
    std::vector<std::vector<uint8_t>> atoms;
    std::vector<uint32_t> atomOutputs;
    uint32_t sequenceType = 0, chunkType = 0;
    // The worker, synchronous as a host's offline mode runs it: a request is done when it is made,
    // its responses delivered after the run. Plug-ins that allocate their delay memory through it
    // (LSP) otherwise never have any and pass their input through.
    LV2_Worker_Schedule schedule{};
    LV2_Feature scheduleFeature{};
    const LV2_Worker_Interface* worker = nullptr;
    // Slots are kept between blocks to reuse their memory; only the first responseCount of them
    // hold responses still to be delivered.
    std::vector<std::vector<uint8_t>> responses;
    size_t responseCount = 0;

    // Runs the job at once on the calling thread, inside the plug-in's own request. The worker
    // pointer is set only after instantiation, so a request made before that, or by a plug-in
    // without the interface, gets an error.
    static LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data)
    {
        auto& s = *static_cast<State*>(handle);
        if (s.worker == nullptr)
            return LV2_WORKER_ERR_UNKNOWN;
        return s.worker->work(lilv_instance_get_handle(s.instance), &State::respond, &s, size, data);
    }
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data)
    {
        auto& s = *static_cast<State*>(handle);
        if (s.responseCount == s.responses.size())
            s.responses.emplace_back();
        auto& response = s.responses[s.responseCount++];
        response.resize(size);
        // Copied because delivery waits for endRun, after the worker's call has returned and its
        // own buffer may be gone.
        std::memcpy(response.data(), data, size);
        return LV2_WORKER_SUCCESS;
    }
    void endRun()
    {
        if (worker == nullptr)
            return;
        LV2_Handle handle = lilv_instance_get_handle(instance);
        // Responses go out in the order they were made. The count is read afresh on each pass, so
        // a response added by work_response itself is delivered in the same loop.
        for (size_t r = 0; r < responseCount; ++r)
            if (worker->work_response != nullptr)
                worker->work_response(handle, uint32_t(responses[r].size()), responses[r].data());
        // Cleared before end_run, so a response to a request made there is kept for the next block
        // instead of being dropped.
        responseCount = 0;
        if (worker->end_run != nullptr)
            worker->end_run(handle);
    }

    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& list = static_cast<State*>(handle)->uris;
        const auto found = std::find(list.begin(), list.end(), uri);
        // The plus one keeps 0 free, which LV2 reserves for "no id".
        if (found != list.end())
            return LV2_URID(found - list.begin() + 1);
        list.emplace_back(uri);
        return LV2_URID(list.size());
    }
};

Lv2Peer::Lv2Peer(const std::string& uri, double rateHz, uint32_t blockSize, const std::map<std::string, float>& values)
    : state(std::make_unique<State>())
{
    State& s = *state;
    s.world = lilv_world_new();
    lilv_world_load_all(s.world);
    LilvNode* uriNode = lilv_new_uri(s.world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(s.world), uriNode);
    lilv_node_free(uriNode);
    if (plugin == nullptr)
        throw std::runtime_error("LV2 plug-in not installed: " + uri);

    s.map = {&s, &State::mapUri};
    s.mapFeature = {LV2_URID__map, &s.map};
    s.maxBlock = int32_t(blockSize);
    s.rate = float(rateHz);
    // These are the first two URIs mapped, so they get ids 1 and 2; the same URI asked for later
    // by the plug-in gets the same id.
    const LV2_URID intType = State::mapUri(&s, LV2_ATOM__Int), floatType = State::mapUri(&s, LV2_ATOM__Float);
    // Options carry pointers to their values, which is why the block lengths and the rate are
    // members and not locals. The all-zero entry ends the list.
    s.options = {{LV2_OPTIONS_INSTANCE, 0, State::mapUri(&s, LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType,
                  &s.minBlock},
                 {LV2_OPTIONS_INSTANCE, 0, State::mapUri(&s, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType,
                  &s.maxBlock},
                 {LV2_OPTIONS_INSTANCE, 0, State::mapUri(&s, "http://lv2plug.in/ns/ext/parameters#sampleRate"),
                  sizeof(float), floatType, &s.rate},
                 {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    // Taken only once the vector is filled: adding an option later could move the storage and
    // leave this pointer dangling.
    s.optionsFeature = {LV2_OPTIONS__options, s.options.data()};
    s.sequenceType = State::mapUri(&s, LV2_ATOM__Sequence);
    s.chunkType = State::mapUri(&s, LV2_ATOM__Chunk);
    s.schedule = {&s, &State::scheduleWork};
    s.scheduleFeature = {LV2_WORKER__schedule, &s.schedule};
    const LV2_Feature* features[] = {&s.mapFeature, &s.optionsFeature, &s.scheduleFeature, nullptr};
    s.instance = lilv_plugin_instantiate(plugin, rateHz, features);
    if (s.instance == nullptr)
        throw std::runtime_error("LV2 plug-in failed to instantiate: " + uri);
    // Null when the plug-in has no worker interface; scheduleWork then refuses requests and endRun
    // does nothing.
    s.worker =
        static_cast<const LV2_Worker_Interface*>(lilv_instance_get_extension_data(s.instance, LV2_WORKER__interface));

    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> minimum(ports), maximum(ports), defaults(ports);
    // lilv writes NaN for a limit or default that the port does not declare, which the checks
    // below rely on.
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
    s.controls.assign(ports, 0.0f);
    s.atoms.resize(ports);
    LilvNode* audio = lilv_new_uri(s.world, LILV_URI_AUDIO_PORT);
    LilvNode* control = lilv_new_uri(s.world, LILV_URI_CONTROL_PORT);
    LilvNode* input = lilv_new_uri(s.world, LILV_URI_INPUT_PORT);
    LilvNode* atom = lilv_new_uri(s.world, LV2_ATOM__AtomPort);
    for (uint32_t p = 0; p < ports; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        const bool isInput = lilv_port_is_a(plugin, port, input);
        if (lilv_port_is_a(plugin, port, audio))
            (isInput ? s.audioIn : s.audioOut).push_back(p);
        else if (lilv_port_is_a(plugin, port, control))
        {
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
            const auto given = values.find(symbol);
            // Comparisons with NaN are false, so an undeclared limit lets every number through.
            // The last test compares the value with itself to reject a NaN from the caller.
            if (given != values.end() && isInput &&
                (given->second < minimum[p] || given->second > maximum[p] || given->second != given->second))
                throw std::runtime_error("LV2 control " + symbol + " outside its range: " + uri);
            // The self-comparison fails only for NaN, so a port without a default starts at 0.
            s.controls[p] = given != values.end() ? given->second : (defaults[p] == defaults[p] ? defaults[p] : 0.0f);
            lilv_instance_connect_port(s.instance, p, &s.controls[p]);
        }
        else if (lilv_port_is_a(plugin, port, atom))
        {
            s.atoms[p].assign(8192, 0);
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(s.atoms[p].data());
            sequence->atom.type = isInput ? s.sequenceType : s.chunkType;
            // An input holds just the sequence body, which means no events. An output announces
            // the room after the 8-byte atom header instead: 8192 - 8 = 8184 bytes.
            sequence->atom.size = isInput ? sizeof(LV2_Atom_Sequence_Body) : uint32_t(s.atoms[p].size() - 8);
            lilv_instance_connect_port(s.instance, p, sequence);
            if (!isInput)
                s.atomOutputs.push_back(p);
        }
        else
            lilv_instance_connect_port(s.instance, p, nullptr);
    }
    for (LilvNode* node : {audio, control, input, atom})
        lilv_node_free(node);
    // process indexes the first two ports of each direction, so fewer than two cannot be run.
    if (s.audioIn.size() < 2 || s.audioOut.size() < 2)
        throw std::runtime_error("LV2 plug-in is not stereo: " + uri);
    lilv_instance_activate(s.instance);
}

Lv2Peer::~Lv2Peer()
{
    if (state->instance != nullptr)
    {
        // The instance is deactivated before it is freed, and the world goes last because the
        // plug-in's data belongs to it.
        lilv_instance_deactivate(state->instance);
        lilv_instance_free(state->instance);
    }
    lilv_world_free(state->world);
}

void Lv2Peer::process(const float* const* in, float* const* out, uint32_t n)
{
    State& s = *state;
    // Reconnected on each call because the caller may pass different buffers each time. n must
    // stay within the block size given to the constructor, which the plug-in was told is the
    // maximum.
    for (uint32_t c = 0; c < 2; ++c)
    {
        lilv_instance_connect_port(s.instance, s.audioIn[c], const_cast<float*>(in[c]));
        lilv_instance_connect_port(s.instance, s.audioOut[c], out[c]);
    }
    lilv_instance_run(s.instance, n);
    s.endRun();
    // Output sequences get their full capacity back for the next block.
    for (uint32_t p : s.atomOutputs)
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(s.atoms[p].data());
        sequence->atom.type = s.chunkType;
        sequence->atom.size = uint32_t(s.atoms[p].size() - 8);
    }
}
