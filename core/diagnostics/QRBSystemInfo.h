#pragma once

#include <juce_core/juce_core.h>

// What the full diagnostics report tells of the machine and the host. Fields stay empty (or 0)
// where the platform does not say; the report then writes "Unknown" rather than a guess.
struct QRBSystemInfo
{
    juce::String deviceManufacturer; // empty on Linux
    juce::String deviceDescription;  // the "Hardware" line of /proc/cpuinfo: empty on x86-64
    juce::String operatingSystemName;
    juce::String cpuModel;    // the processor's brand string, trimmed
    int physicalCpuCount = 0; // 0 when unknown
    juce::String hostDescription;
    juce::String hostVersion; // the host executable's version; Linux executables carry none
};

// The values JUCE reports for this machine and the host that loaded the plug-in (PluginHostType).
// Message thread: it reads /proc and the host's executable path.
QRBSystemInfo readSystemInfo();
