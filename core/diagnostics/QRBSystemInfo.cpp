/*
 * Fills the record from JUCE's system statistics and host detection, trimming the texts taken from
 * the statistics. Values JUCE cannot determine are passed on as they come; the report replaces
 * blank texts and counts not above 0 with "Unknown".
 */
#include "core/diagnostics/QRBSystemInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

QRBSystemInfo readSystemInfo()
{
    QRBSystemInfo info;
    info.deviceManufacturer = juce::SystemStats::getDeviceManufacturer().trim();
    info.deviceDescription = juce::SystemStats::getDeviceDescription().trim();
    info.operatingSystemName = juce::SystemStats::getOperatingSystemName().trim();
    info.cpuModel = juce::SystemStats::getCpuModel().trim();
    info.physicalCpuCount = juce::SystemStats::getNumPhysicalCpus();
    info.hostDescription = juce::String(juce::PluginHostType().getHostDescription());
    // No version resource exists for an ELF executable, so hostVersion stays empty.
    return info;
}
