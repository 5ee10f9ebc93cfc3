#pragma once

// Installs the table of every resource embedded in this module (the spring impulse responses,
// fonts and drawing document, under their binary-data names) as the one that
// LRKStaticData::GetPackedAudio reads. Call once at start-up before any engine is built; later
// calls do nothing. Thread-safe.
namespace lrk::resources
{
void registerPackedAudio();
}
