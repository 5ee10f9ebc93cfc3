// Writes the seed corpora of the fuzz targets: valid files of each kind, as the system writes
// them, into <dir>/<target>/. Usage: lrk_fuzz_seeds <dir>
#include "FuzzSupport.h"
#include "core/state/QRBMidiMapJson.h"
#include "core/state/QRBPluginState.h"

#if LRK_HAS_STATE_BLOB
#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#endif

#if LRK_HAS_PRESETS
#include "core/presets/QRBPresetFileIO.h"
#include "product/tables/LRK0047Params.h"
#endif

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <iostream>
#include <string>

namespace
{
// Makes the target's folder when it is not there and replaces a file of the same name, so a second
// run overwrites the earlier seeds. The bytes go in exactly as given, which is what seeds without
// a mode byte need.
void writeSeed(const juce::File& folder, const juce::String& name, const void* data, std::size_t size)
{
    folder.createDirectory();
    folder.getChildFile(name).replaceWithData(data, size);
}

// Mode byte, then the payload.
void writeSeed(const juce::File& folder, const juce::String& name, std::uint8_t mode, const std::string& payload)
{
    // The count comes first in this constructor: one byte holding the mode. A mode of 0 is kept
    // too, because the length is passed on with the data.
    std::string bytes(1, static_cast<char>(mode));
    bytes += payload;
    writeSeed(folder, name, bytes.data(), bytes.size());
}

// `open` levels times, then `inner`, then `close` levels times.
std::string nested(std::size_t levels, const std::string& open, const std::string& inner, const std::string& close)
{
    // Built in loops, so the depth costs no stack here. nested(2, "[", "x", "]") gives "[[x]]";
    // with inner and close empty it gives a flat run of siblings instead.
    std::string text;
    text.reserve(levels * (open.size() + close.size()) + inner.size());
    for (std::size_t i = 0; i < levels; ++i)
        text += open;
    text += inner;
    for (std::size_t i = 0; i < levels; ++i)
        text += close;
    return text;
}

std::string gzipped(const std::string& text)
{
    juce::MemoryOutputStream out;
    {
        // 31 is zlib's window size of 15 bits plus 16, which asks for a gzip header and trailer
        // rather than zlib's own; 9 is the strongest compression.
        juce::GZIPCompressorOutputStream gzip(out, 9, 31);
        gzip.write(text.data(), text.size());
        gzip.flush();
    }
    // Read only after the inner block has closed the compressor, so the trailer is already in out.
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

void writeLocalisationSeeds(const juce::File& root)
{
    const auto folder = root.getChildFile("fuzz_localisation");
    const std::string table =
        R"({"param-labels":{"2":{"ko":[{"sk_pts":[0,0,4,4],"sk_verbs":[0,1],"bounds":[0,0,4,4],)"
        R"("default":{"fill":"#202020"},"dark":{"fill":"#e0e0e0"}}]}},"clump-labels":{"ja":[]},)"
        R"("param-string-translations":{"3":{"1":{"fr":[]}}},"hud-controls":{"0":{"1":{"es":[]}}}})";
    // In this folder mode 0 goes with compressed bytes and mode 1 with plain text; the same table
    // is written both ways.
    writeSeed(folder, "table-gzip", 0, gzipped(table));
    writeSeed(folder, "table-text", 1, table);
    writeSeed(folder, "array-text", 1, "[1,2,{\"a\":null}]");
    const std::string utf16 = "\xff\xfe{\0\"\0a\0\"\0:\0"
                              "1\0}\0";
    writeSeed(folder, "bom-utf16", 1, std::string(utf16.data(), 16));
    // Nested far deeper than any table: under 1 KB compressed.
    writeSeed(folder, "deep-gzip", 0, gzipped(R"({"param-labels":)" + nested(100000, R"({"a":)", "1", "}") + "}"));
    // Each level takes six bytes, so 2000 levels make about 12 KB of plain text, where the 100000
    // of the compressed seed would make about 600 KB.
    writeSeed(folder, "deep-text", 1, R"({"param-labels":)" + nested(2000, R"({"a":)", "1", "}") + "}");
}

void writePluginStateSeeds(const juce::File& root)
{
    const auto folder = root.getChildFile("fuzz_plugin_state");
    // The pitch wheel has -1 where a controller or a note has its number.
    const QRBMidiMap map{{{midiPitchWheel, -1}, 13u}, {{midiController, 7}, 17u}, {{midiNote, 60}, 21u}};
    const auto mapText = midiMapToJson(map);
    writeSeed(folder, "midimap", mapText.data(), mapText.size());
    writeSeed(folder, "midimap-empty", "[]", 2);
    QRBPluginState state;
    std::array<bool, QRBPluginState::parameterCount> locks{};
    locks[0] = locks[10] = locks[68] = true;
    state.setParameterLockStates(locks);
    // Taken from the state's own element, so the seed has the form the state writes, whatever that
    // form is.
    const auto lockText = state.copyElement().getStringAttribute("ParameterLockStates").toStdString();
    writeSeed(folder, "locks", lockText.data(), lockText.size());
    const auto deep = nested(20000, "[", "[[1,7],17]", "]");
    writeSeed(folder, "deep-array", deep.data(), deep.size());
    // A plain entry comes first and the deep one second, so a reader meets a usable value before
    // the nesting.
    const auto deepObject = R"({"0":true,"1":)" + nested(20000, R"({"a":)", "true", "}") + "}";
    writeSeed(folder, "deep-object", deepObject.data(), deepObject.size());
}

void writeRegistrySeeds(const juce::File& root)
{
    const auto folder = root.getChildFile("fuzz_registry_file");
    // In a raw string both backslashes reach the file, and JSON reads the pair as one: the key is
    // then SOFTWARE\Larkspire, the path the registry target opens. DarkMode, Language and UIScale
    // are the values it reads.
    const std::string document = R"({
  "SOFTWARE": {},
  "SOFTWARE\\Larkspire": {
    "DarkMode": {"type": "dword", "data": 1},
    "Language": {"type": "sz", "data": "Korean"},
    "Diagnostic": {"type": "sz", "data": "x", "terminated": false}
  },
  "SOFTWARE\\Larkspire\\0047": {"UIScale": {"type": "dword", "data": 260}}
}
)";
    writeSeed(folder, "preferences", document.data(), document.size());
    const auto deep = R"({"SOFTWARE\\Larkspire":)" + nested(20000, R"({"a":)", "1", "}") + "}";
    writeSeed(folder, "deep", deep.data(), deep.size());
}

#if LRK_HAS_STATE_BLOB
void writeStateBlobSeeds(const juce::File& root)
{
    const auto folder = root.getChildFile("fuzz_state_blob");
    // Needs the private folders and the JUCE runtime that main sets up before it calls the
    // writers.
    QRBAudioProcessor processor;
    // Holds the processor by reference, so each call writes the state of that moment.
    const auto save = [&](const juce::String& name) {
        juce::MemoryBlock blob;
        processor.getStateInformation(blob);
        std::string raw(static_cast<const char*>(blob.getData()), blob.getSize());
        // The whole blob under mode 0, which the target passes on unchanged; under mode 1 the
        // target puts header and zero byte back round the text. The header is 8 bytes and the end
        // 1, so a blob of 1000 bytes has 991 of text.
        writeSeed(folder, name + "-blob", 0, raw);
        // The text form: what lies between the header and the zero byte.
        writeSeed(folder, name + "-text", 1, raw.substr(8, raw.size() - 9));
    };
    save("default");
    // Spreads the values over 0..1: parameters 1, 2 and 3 get 0.37, 0.74 and 0.10. As 101 is
    // prime, no value repeats within 101 parameters in a row.
    for (int j = 0; j < QRBAudioProcessor::parameterCount; ++j)
        processor.getParameterByIndex(j).setValue(static_cast<float>((j * 37) % 101) / 100.0f);
    auto& state = processor.getPluginState();
    state.setMidiMap({{{midiPitchWheel, -1}, 13u}, {{midiController, 7}, 17u}, {{midiNote, 60}, 21u}});
    std::array<bool, QRBPluginState::parameterCount> locks{};
    locks[3] = locks[40] = true;
    state.setParameterLockStates(locks);
    state.setAdvancedPaneIsOpen(true);
    state.setLastPresetRecorded("0f8fad5b-d9cb-469f-a165-70867728950e");
    save("moved");

    // Shapes inside the state's element that the reader handles: text, a comment, processing
    // instructions, CDATA and child elements (as a later version might write).
    juce::MemoryBlock blob;
    // Still the moved state, so the edited seeds below carry its map, locks and values as well.
    processor.getStateInformation(blob);
    const std::string text(static_cast<const char*>(blob.getData()) + 8, blob.getSize() - 9);
    const auto inState = [&](const std::string& inner) {
        auto edited = text;
        // Counts on the state's element being self-closed and last in the root. It is opened up to
        // take inner. If the written text stops ending this way, find gives npos and replace
        // throws, so no wrong seed is written.
        const std::string closed = "/></MYPLUGINSETTINGS>";
        edited.replace(edited.find(closed), closed.size(), ">" + inner + "</PluginState></MYPLUGINSETTINGS>");
        return edited;
    };
    writeSeed(folder, "markup-text", 1,
              inState(" a<!-- c --> b <?pi x?><![CDATA[<raw>]]><Later n=\"1\"><Inner/>t</Later>"));
    // A root without a state element, holding only an instruction and text.
    writeSeed(folder, "instruction-then-text", 1, "<MYPLUGINSETTINGS><?x?>b</MYPLUGINSETTINGS>");
    writeSeed(folder, "deep-elements", 1, inState(nested(10000, "<n>", "", "</n>")));
    // Breadth instead of depth: 4000 empty siblings.
    writeSeed(folder, "many-elements", 1, inState(nested(4000, "<n/>", "", "")));

    // The target that processes a block after each load starts from the same states.
    folder.copyDirectoryTo(root.getChildFile("fuzz_state_audio"));
}
#endif

#if LRK_HAS_PRESETS
void writePresetSeeds(const juce::File& root)
{
    const auto folder = root.getChildFile("fuzz_preset_file");
    // A user file as the store writes it: the template section with one preset of all 69 values.
    nlohmann::json values = nlohmann::json::object();
    // The keys are the parameter indices as text, "0" to "68".
    for (unsigned i = 0; i < 69; ++i)
        values[std::to_string(i)] = static_cast<double>(LRK0047Params::parameterSpec(i).defaultValue);
    auto section = QRBPresetFiles::userSectionTemplate();
    // A braced list of pairs that each start with a string becomes a JSON object, so this appends
    // one preset object.
    section["presets"].push_back({{"name", "Wide"},
                                  {"note", ""},
                                  {"url", ""},
                                  {"uuid", "0f8fad5b-d9cb-469f-a165-70867728950e"},
                                  {"values", values}});
    nlohmann::json user;
    user["RV3X"]["sections"].push_back(section);
    // The same id as the preset above, so the favourite names a preset that is in the file.
    user["RV3X"]["favorite"] = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const auto userText = QRBPresetFiles::documentText(user);
    writeSeed(folder, "user", userText.data(), userText.size());

    // A factory file under the old root key, with channel layouts, a null note and sparse values.
    nlohmann::json factory;
    // The channel pairs start with numbers and so stay arrays, while the values, led by strings,
    // become an object. The second preset has no note or uuid, and the second section has no
    // presets.
    factory["0047"]["sections"] = nlohmann::json::array(
        {{{"section", "Tape"},
          {"presets",
           nlohmann::json::array({{{"name", "Slap"},
                                   {"note", nullptr},
                                   {"uuid", "a"},
                                   {"channels", {{1, 2}, {2, 2}}},
                                   {"values", {{"2", 900}, {"13", 0.5}, {"30", true}}}},
                                  {{"name", "Mono only"}, {"channels", {{1, 2}}}, {"values", {{"7", 1}}}}})}},
         {{"section", "Empty"}, {"presets", nlohmann::json::array()}}});
    const auto factoryText = QRBPresetFiles::documentText(factory);
    writeSeed(folder, "factory-old-key", factoryText.data(), factoryText.size());

    // Nested far deeper than any preset file, under the old key (migrated by a copy) and in a value.
    const auto deepOld = R"({"0047":)" + nested(20000, R"({"a":)", "1", "}") + "}";
    writeSeed(folder, "deep-old-key", deepOld.data(), deepOld.size());
    // Keeps the user file up to its first "values" and puts 20000 nested arrays there. The tail
    // closes, in order, the preset, the preset list, the section, the section list, the root key's
    // object and the document.
    const auto deepValue =
        userText.substr(0, userText.find("\"values\"")) + "\"values\": " + nested(20000, "[", "", "]") + "}]}]}}";
    writeSeed(folder, "deep-value", deepValue.data(), deepValue.size());
}
#endif
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: lrk_fuzz_seeds <dir>\n";
        return 2;
    }
    // Comes before the writers because the state seeds build a processor. The runtime below lives
    // until main returns, so it outlasts that processor.
    lrk::fuzz::usePrivateFolders();
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    // A relative argument is taken from the working directory; an absolute one is used as it is.
    const juce::File root = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    writeLocalisationSeeds(root);
    writePluginStateSeeds(root);
    writeRegistrySeeds(root);
#if LRK_HAS_STATE_BLOB
    writeStateBlobSeeds(root);
#endif
#if LRK_HAS_PRESETS
    writePresetSeeds(root);
#endif
    return 0;
}
