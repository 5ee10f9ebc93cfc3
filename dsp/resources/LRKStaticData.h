#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/resources/LRKPackedResourceTable.h"

#include <cstdint>
#include <string>

// Audio carried inside the module: a resource name becomes an LRKAudioBuffer<float> through the
// audio-format readers. The name is given without its format suffix ("s06_short_441"); the
// lookup tries name + "_flac" (FLAC) and then name + "_wav_gz" (a gzip-compressed WAV), and the
// first suffix that has an entry is final, even when its reader then fails.
//
// Decoding allocates and may take milliseconds: loader threads only, never the audio thread.
// Keeps no state of its own; any thread.
namespace LRKStaticData
{
enum LoadResult : int32_t
{
    loaded = 0,     // out holds the decoded audio
    emptyAudio = 1, // the reader opened the resource but reported 0 frames; out has 0 frames
    loadFailed = 2  // no entry under either suffix, no reader, or the samples could not all be
                    // decoded intact; out is left as it was
};

// Reads the installed process-wide table (setPackedResourceTable); none installed: loadFailed.
LoadResult GetPackedAudio(const std::string& name, LRKAudioBuffer<float>& out);
// The same over a given table.
LoadResult GetPackedAudio(const std::string& name, LRKAudioBuffer<float>& out, const LRKPackedResourceTable& table);
} // namespace LRKStaticData
