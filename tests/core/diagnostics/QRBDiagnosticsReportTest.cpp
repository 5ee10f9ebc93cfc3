/*
 * Checks how the diagnostic entries are collected from a live processor and from replaceable
 * sources. The fixture fills QRBDiagnosticsSources with fixed settings, machine data and clock,
 * and puts a recording registry in place of the store. Each test changes one source, calls collect
 * again and looks at the entries or the finished text. Some tests replace the processor, the
 * registry or the preset folders, because those are not part of the sources. The last test reads
 * the real machine instead.
 */
#include "tests/core/PresetTestSupport.h"

#include "core/diagnostics/QRBBuildId.h"
#include "core/diagnostics/QRBDiagnostic.h"
#include "core/diagnostics/QRBDiagnosticsReport.h"
#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#include "platform/win32/RecordingRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace lrk::test;
using namespace lrk::win32;
using Prefs = QRBUserPrefs::Prefs;

namespace
{
constexpr std::int64_t someTimeMs = 1'700'000'123'456; // 2023-11-14, 22:13:43.456 UTC
// The key that the self-test writes below; the registry separator is one backslash, doubled here
// by C++ escaping.
const std::string globalKey = "SOFTWARE\\Larkspire";

// A mono-in, stereo-out host at 44.1 kHz, running at twice the rate inside.
QRBAudioSettings hostSettings()
{
    // Engine and base values differ by a factor of two, so a report that took the wrong pair would
    // show 512 and 88.2 instead of 256 and 44.1.
    QRBAudioSettings settings;
    settings.engineBlockSize = 512;
    settings.baseBlockSize = 256;
    settings.engineSampleRate = 88200.0;
    settings.baseSampleRate = 44100.0;
    settings.inputChannels = 1;
    settings.outputChannels = 2;
    settings.latencySamples = 64;
    return settings;
}

// Leaves the device description unset, which is why the full text expects "Model: Unknown".
QRBSystemInfo someMachine()
{
    QRBSystemInfo system;
    system.operatingSystemName = "Linux";
    system.cpuModel = "AMD EPYC 7B13 64-Core Processor";
    system.physicalCpuCount = 8;
    system.hostDescription = "Bitwig Studio";
    system.hostVersion = "5.0.1";
    return system;
}

// Keeps the order in which the entries are stored, so comparing the result checks order as well as
// presence.
std::vector<std::string> keysOf(const QRBDiagnosticsInfo& info)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : info.getEntries())
        keys.push_back(key);
    return keys;
}

class DiagnosticsReportTest : public ::testing::Test
{
protected:
    DiagnosticsReportTest()
    {
        // As the VST2 wrapper creates its processor.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST);
        // JUCE takes the wrapper type from this static setting while the processor is constructed,
        // so it must be set just before this line.
        processor = std::make_unique<QRBAudioProcessor>();
        // Put back at once, otherwise processors built later on this thread would also count as
        // VST.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        prefs = std::make_unique<QRBUserPrefs>([] { return false; });
        sources.audioSettings = hostSettings();
        sources.displayScale = 1.5;
        // A raw pointer into the fixture: a test that replaces prefs must set this again.
        sources.prefs = prefs.get();
        sources.gpuName = "llvmpipe (LLVM 15.0.6, 256 bits)";
        sources.systemInfo = someMachine;
        // A fixed clock makes the value written by the registry self-test predictable.
        sources.clockMs = [] { return someTimeMs; };
        sources.dataProblem = [] { return std::string(); };
    }
    // Reads sources afresh at each call, so a test can change a source and collect again without
    // rebuilding the fixture.
    QRBDiagnosticsInfo collect(bool shortForm) const
    {
        return QRBDiagnosticsReport::collectDiagnosticsInfo(*processor, sources, shortForm);
    }
    juce::String valueOf(const QRBDiagnosticsInfo& info, const char* key) const
    {
        const auto* value = info.find(key);
        // The marker tells a missing entry from one that is present but empty.
        return value != nullptr ? *value : juce::String("<absent>");
    }

    // Declaration order matters. JUCE starts before the processor is built, and the registry
    // exists before the scope that refers to it. Destruction runs backwards, so the processor and
    // the preferences go first.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    RecordingRegistry registry;
    ScopedRegistryStore registryScope{registry};
    std::unique_ptr<QRBAudioProcessor> processor;
    std::unique_ptr<QRBUserPrefs> prefs;
    QRBDiagnosticsSources sources;
};
} // namespace

TEST_F(DiagnosticsReportTest, TheShortAndTheFullFormHoldTheirEntriesInOrder)
{
    // These eleven keys must come in exactly this order, since vectors compare element by element.
    const std::vector<std::string> shortKeys = {"architecture",      "version",        "format",   "sampleRate",
                                                "bufferSize",        "channels",       "latency",  "scale",
                                                "numFactoryPresets", "numUserPresets", "prefsTest"};
    EXPECT_EQ(keysOf(collect(true)), shortKeys);

    // The full form is the short one with seven more keys appended, so the shared part keeps its
    // order.
    auto fullKeys = shortKeys;
    for (const char* key : {"daw", "setting", "model", "os", "processor", "cores", "preferences"})
        fullKeys.push_back(key);
    EXPECT_EQ(keysOf(collect(false)), fullKeys);

    // Before the processor has sent its audio settings, their four entries are left out.
    sources.audioSettings.reset();
    for (const bool shortForm : {true, false})
    {
        const auto info = collect(shortForm);
        for (const char* key : {"sampleRate", "bufferSize", "channels", "latency"})
            EXPECT_FALSE(info.contains(key)) << key;
        // Four fewer in each form: 11 - 4 = 7 short entries and 18 - 4 = 14 full ones. The count
        // also shows that nothing else vanished with them.
        EXPECT_EQ(info.size(), (shortForm ? shortKeys.size() : fullKeys.size()) - 4);
    }
}

TEST_F(DiagnosticsReportTest, ProblemsWithTheAudioOrTheDataAreReportedInBothForms)
{
    // The processor reports a problem after being prepared at 4000 Hz. The rate is set first, then
    // prepareToPlay runs, in the same order as in the test harness.
    processor->setRateAndBufferSizeDetails(4000.0, 64);
    processor->prepareToPlay(4000.0, 64);
    sources.dataProblem = [] { return std::string("/vst/Larkspire/RV3X/QRPresets.json is missing"); };
    for (const bool shortForm : {true, false})
    {
        const auto info = collect(shortForm);
        // Only the rate is looked for, so the wording around it may change; the actual text is
        // printed on failure.
        EXPECT_TRUE(valueOf(info, "audioProblem").contains("4000")) << valueOf(info, "audioProblem");
        EXPECT_EQ(valueOf(info, "dataProblem"), "/vst/Larkspire/RV3X/QRPresets.json is missing");
    }
    // Carries the problems through to the popup text, where each has to start on a line of its
    // own.
    const auto text = QRBDiagnostic::joinRuns(QRBDiagnostic::buildInfoText(collect(true), nullptr, true, {}));
    EXPECT_TRUE(text.contains("\nAudio: the input passes through unprocessed")) << text;
    EXPECT_TRUE(text.contains("\nData: /vst/Larkspire/RV3X/QRPresets.json is missing\n")) << text;

    // Preparing again at a usable rate must clear the problem, so the state is not kept from the
    // earlier failure.
    processor->setRateAndBufferSizeDetails(48000.0, 64);
    processor->prepareToPlay(48000.0, 64);
    sources.dataProblem = [] { return std::string(); };
    const auto info = collect(false);
    // Without a problem the entry is absent altogether, not present with an empty text.
    EXPECT_FALSE(info.contains("audioProblem"));
    EXPECT_FALSE(info.contains("dataProblem"));
}

TEST_F(DiagnosticsReportTest, TheClipboardTextOfAKnownMachine)
{
    processor->getCPUUsage()->load.store(3.14159f);
    // Parameter 16 goes to a plain value of 45, and the settings link below carries it as fb=45.
    // Parameters left alone do not appear in the link.
    processor->getParameterByIndex(16).setValue(LRK0047Params::toNormalised(16, 45.0f));
    // Joins the collected entries with the real formatting, so it covers the whole path. The host
    // version follows the name in brackets, and the preferences show their defaults sorted by
    // label.
    const juce::String expected = juce::String("# RV47 Info\n"
                                               "Architecture: x86_64\n"
                                               "Build: ") +
                                  buildId() +
                                  "\n"
                                  "Channels: 1 -> 2\n"
                                  "DSP Usage: 3.1%\n"
                                  "GPU: llvmpipe (LLVM 15.0.6, 256 bits)\n"
                                  "DAW: Bitwig Studio (5.0.1)\n"
                                  "Format: VST\n"
                                  "HiDPI: 1.50x\n"
                                  "Latency: 64 (1 ms)\n"
                                  "Max Buffer Size: 256\n"
                                  "Presets: 0 (Factory), 0 (User)\n"
                                  "Version: 3.11.0\n"
                                  "Sample Rate: 44.1 kHz\n"
                                  "Settings: https://larkspire.com/rv47/3.11.0?fb=45\n"
                                  "\n"
                                  "### System Info\n"
                                  "Model: Unknown\n"
                                  "OS: Linux\n"
                                  "Processor: AMD EPYC 7B13 64-Core Processor\n"
                                  "Processor Cores: 8\n"
                                  "\n"
                                  "### Preferences\n"
                                  "Always Open Advanced Pane: Disabled\n"
                                  "Control Granularity: Standard\n"
                                  "Dark Mode: Auto\n"
                                  "Enable Hover Markers: Enabled\n"
                                  "Enable Metering: Enabled\n"
                                  "Enable Scroll Input: Enabled\n"
                                  "Enable Tooltips: Enabled\n"
                                  "GPU Acceleration: Reduced\n"
                                  "Keyboard Focus: Single-Click\n"
                                  "Language: None\n"
                                  "Window Size: Standard (1.0x)\n"
                                  "\n"
                                  "### Tests\n"
                                  "Prefs Test: Passed\n";
    // Takes no form argument: this call produces the clipboard form.
    EXPECT_EQ(QRBDiagnosticsReport::diagnosticsText(*processor, sources), expected);
}

TEST_F(DiagnosticsReportTest, AudioSettingsAndScaleAreWrittenInTheClassicForm)
{
    // Hertz become kilohertz without trailing zeros: 22050 / 1000 gives 22.05, while 48000 gives
    // plain 48. A rate of 0 still gives an entry.
    const struct
    {
        double baseRate;
        const char* kHz;
    } rates[] = {{44100.0, "44.1"}, {48000.0, "48"}, {22050.0, "22.05"}, {88200.0, "88.2"}, {0.0, "0"}};
    for (const auto& rate : rates)
    {
        // Starts from a fresh copy each time and changes only the base rate. The engine rate stays
        // at 88200, so a mix-up of the two would fail most rows.
        auto settings = hostSettings();
        settings.baseSampleRate = rate.baseRate;
        sources.audioSettings = settings;
        EXPECT_EQ(valueOf(collect(true), "sampleRate"), rate.kHz) << rate.baseRate;
    }
    const auto info = collect(true);
    EXPECT_EQ(valueOf(info, "bufferSize"), "256");
    EXPECT_EQ(valueOf(info, "channels"), "1 -> 2");
    EXPECT_EQ(valueOf(info, "latency"), "64");
    EXPECT_EQ(valueOf(info, "scale"), "1.50");
    // 2.0 * 1.25 = 2.5, written with two fixed decimals as 2.50, unlike the sample rate.
    sources.displayScale = 2.0 * 1.25;
    EXPECT_EQ(valueOf(collect(true), "scale"), "2.50");
}

TEST_F(DiagnosticsReportTest, WhatTheMachineDoesNotTellIsUnknown)
{
    // A default-constructed record stands for a machine that reveals nothing; even the core count
    // must then read "Unknown" instead of a number.
    sources.systemInfo = [] { return QRBSystemInfo{}; };
    const auto info = collect(false);
    for (const char* key : {"daw", "model", "os", "processor", "cores"})
        EXPECT_EQ(valueOf(info, key), "Unknown") << key;

    // Without a version the host is named alone; a device description keeps JUCE's form.
    sources.systemInfo = [] {
        // Changes a copy, so the remaining fields keep their known values and only the two edited
        // ones can alter the result.
        auto system = someMachine();
        system.hostVersion = {};
        system.deviceDescription = "BCM2835";
        return system;
    };
    const auto known = collect(false);
    // The brackets seen in "Bitwig Studio (5.0.1)" must go together with the version.
    EXPECT_EQ(valueOf(known, "daw"), "Bitwig Studio");
    // The leading space belongs to the expected value, so trimming the description would fail
    // here.
    EXPECT_EQ(valueOf(known, "model"), " BCM2835");
    EXPECT_EQ(valueOf(known, "cores"), "8");
}

TEST_F(DiagnosticsReportTest, TheFormatIsTheWrapperTypesName)
{
    using P = juce::AudioProcessor;
    // The last row casts 9, a value outside the named types listed before it, and expects an empty
    // name rather than "Undefined".
    const struct
    {
        P::WrapperType type;
        const char* name;
    } cases[] = {
        {P::wrapperType_Undefined, "Undefined"},   {P::wrapperType_VST, "VST"},          {P::wrapperType_VST3, "VST3"},
        {P::wrapperType_AudioUnit, "AU"},          {P::wrapperType_AudioUnitv3, "AUv3"}, {P::wrapperType_AAX, "AAX"},
        {P::wrapperType_Standalone, "Standalone"}, {P::wrapperType_Unity, "Unity"},      {P::wrapperType_LV2, "LV2"},
        {static_cast<P::WrapperType>(9), ""}};
    for (const auto& c : cases)
        EXPECT_EQ(QRBDiagnosticsReport::formatName(c.type), c.name);
    // Ties the table to the fixture, whose processor was created as VST.
    EXPECT_EQ(valueOf(collect(true), "format"), "VST");
}

TEST_F(DiagnosticsReportTest, TheRegistrySelfTestWritesTheTimeAndReadsItBack)
{
    // Collecting even the short form runs the self-test, so this call has already written to the
    // registry when the next lines look at it.
    EXPECT_EQ(valueOf(collect(true), "prefsTest"), "Passed");
    // The clock's milliseconds are cut to whole seconds: 1700000123456 / 1000 = 1700000123, with
    // the 456 dropped.
    EXPECT_EQ(registry.text(globalKey, "Diagnostic"), "1700000123");
    ASSERT_FALSE(registry.writes().empty());
    // The stored data includes the terminating zero: ten digits plus one make 11 bytes. The length
    // is given explicitly because a std::string built from the literal alone would stop before
    // that zero.
    EXPECT_EQ(registry.writes().back(),
              (RecordingRegistry::Write{RegistryRoot::currentUser, globalKey, "Diagnostic", RegistryValueType::text,
                                        std::string("1700000123\0", 11)}));

    // Refused writes fail the test, also when an equal value is still stored from before, and
    // also at a clock of 0, where nothing read back would equal what was meant to be written.
    registry.setRefuseWrites(true);
    // The clock has not moved, so the value left from the first run equals the one to be written.
    // Reading back would match, and only the status of the refused write can reveal the failure.
    EXPECT_EQ(valueOf(collect(true), "prefsTest"), "Failed");
    // 999 ms is less than a second and becomes 0 when cut to whole seconds.
    sources.clockMs = [] { return std::int64_t{999}; };
    EXPECT_EQ(valueOf(collect(false), "prefsTest"), "Failed");
    // The earlier value is still there, so the refused writes changed nothing.
    EXPECT_EQ(registry.text(globalKey, "Diagnostic"), "1700000123");
}

TEST_F(DiagnosticsReportTest, ASelfTestOfAStoreThatLosesWhatItIsGivenFails)
{
    // Accepts every write and keeps nothing.
    class ForgetfulRegistry final : public RegistryStore
    {
    public:
        // Opening, creating and writing all report success, so the self-test gets as far as
        // reading back; only that step can fail it.
        RegistryStatus openKey(RegistryRoot, std::string_view) override { return RegistryStatus::success; }
        RegistryStatus createKey(RegistryRoot, std::string_view, RegistryDisposition*) override
        {
            return RegistryStatus::success;
        }
        RegistryStatus queryValue(const RegistryKeyObject&, std::string_view, RegistryValueType*, std::uint8_t*,
                                  std::uint32_t*) override
        {
            // The value just accepted cannot be found again, which is the one sign of the loss.
            return RegistryStatus::notFound;
        }
        RegistryStatus setValue(const RegistryKeyObject&, std::string_view, RegistryValueType, const std::uint8_t*,
                                std::uint32_t) override
        {
            return RegistryStatus::success;
        }
    } forgetful;
    // Takes the place of the fixture's registry until the end of the test. It is declared after
    // forgetful, so it ends before the object it refers to.
    const ScopedRegistryStore scope(forgetful);
    EXPECT_FALSE(QRBDiagnosticsReport::runRegistrySelfTest(someTimeMs));
    // With a time of 0, a missing value that was read as 0 would seem to match, so the failed read
    // itself has to count.
    EXPECT_FALSE(QRBDiagnosticsReport::runRegistrySelfTest(0));
}

TEST_F(DiagnosticsReportTest, PresetsAreCountedByTheirFile)
{
    // Redirects the preset folders, and must come before the new processor, which reads the preset
    // files while it is constructed.
    ScopedPresetFolders folders;
    writeFile(folders.userFile(), documentJson({{"User", presetJson("U1", "u1")}}));
    writeFile(folders.factoryFile(), documentJson({{"Factory", presetJson("F1", "f1") + "," + presetJson("F2", "f2")},
                                                   {"More", presetJson("F3", "f3")}}));
    // Replaces the fixture's processor, which was built before these files existed.
    processor = std::make_unique<QRBAudioProcessor>();
    const auto info = collect(true);
    // Presets are added up over the sections of a file: two in "Factory" and one in "More" make 3.
    EXPECT_EQ(valueOf(info, "numFactoryPresets"), "3");
    EXPECT_EQ(valueOf(info, "numUserPresets"), "1");
}

TEST_F(DiagnosticsReportTest, PreferencesAreListedByLabelOneLineEach)
{
    // 125 percent is a scale of 1.25, which the last line shows with one decimal as 1.3x and
    // labels "Custom".
    prefs->uiScale.set(125);
    prefs->language.set(QRBLanguage::Japanese);
    const auto text = QRBDiagnosticsReport::preferencesText(*prefs);
    // The lines are sorted by label, which puts "Always Open" first and "Window Size" last.
    EXPECT_TRUE(text.startsWith("Always Open Advanced Pane: Disabled\n"));
    EXPECT_TRUE(text.endsWith("Language: Japanese\nWindow Size: Custom (1.3x)\n"));
    // trimEnd removes the final newline, which would otherwise count as one more, empty line.
    EXPECT_EQ(juce::StringArray::fromLines(text.trimEnd()).size(), 11);

    // The order follows the displayed labels, not the ids: "Always Open Advanced Pane" comes
    // before "Control Granularity", and UIScale sorts as "Window Size", after "Language".
    EXPECT_TRUE(QRBDiagnosticsReport::diagnosticsPrefOrder(*prefs, Prefs::AlwaysOpenAdvPane, Prefs::Granularity));
    EXPECT_FALSE(QRBDiagnosticsReport::diagnosticsPrefOrder(*prefs, Prefs::UIScale, Prefs::Language));
    // An id that is not registered has an empty label and sorts first.
    EXPECT_TRUE(QRBDiagnosticsReport::diagnosticsPrefOrder(*prefs, static_cast<Prefs>(11), Prefs::AlwaysOpenAdvPane));

    sources.prefs = nullptr;
    // Without preferences the entry stays, with an empty text; a missing one would read
    // "<absent>".
    EXPECT_EQ(valueOf(collect(false), "preferences"), "");
}

TEST(DiagnosticsSystemInfo, JuceReportsThisLinuxMachineAndInventsNothing)
{
    // This test does not use the fixture, so it has to start JUCE itself.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto system = readSystemInfo();
    EXPECT_EQ(system.operatingSystemName, "Linux");
    // The count depends on the machine that runs the test, so only a lower bound can be checked.
    EXPECT_GT(system.physicalCpuCount, 0);
    // What JUCE cannot tell stays empty here; turning it into "Unknown" is left to the collecting
    // step.
    EXPECT_EQ(system.deviceManufacturer, "");
    EXPECT_EQ(system.hostVersion, "");
    // A test program is no host JUCE knows.
    EXPECT_EQ(system.hostDescription, "Unknown");
    // Comparing the text with its own trimmed form checks for stray spaces without knowing the
    // CPU's name.
    EXPECT_EQ(system.cpuModel, system.cpuModel.trim());
}
