/*
 * Checks how the processor's state travels through a binary blob: four magic bytes, a
 * little-endian length, XML text and a closing zero. Most tests take the text of a good state,
 * change one piece of it, frame it again with blobOfText and load it. A refused blob must leave
 * the bytes from stateOf as they were, while an accepted one is checked value by value or by
 * saving it again from a second instance. The last tests call the readers of the MIDI map and of
 * the parameter locks directly, without a blob.
 */
#include "tests/core/ProcessorHarness.h"

#include "core/state/QRBMidiMapJson.h"
#include "core/state/QRBStateBlob.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace lrk::test;

namespace
{
// Skips the 8 header bytes and leaves off the closing zero, 9 bytes in all. The blob must hold at
// least that many, or the unsigned subtraction wraps round.
std::string blobText(const juce::MemoryBlock& blob)
{
    return std::string(static_cast<const char*>(blob.getData()) + 8, blob.getSize() - 9);
}

// Reads bytes 4 to 7, lowest byte first.
juce::uint32 lengthField(const juce::MemoryBlock& blob)
{
    return juce::ByteOrder::littleEndianInt(static_cast<const char*>(blob.getData()) + 4);
}

// Double attribute text as the XML writer gives it.
std::string doubleText(double v)
{
    juce::XmlElement e("x");
    e.setAttribute("v", v);
    return e.getStringAttribute("v").toStdString();
}

// Frames any text with a matching header, so that a refusal is due to the text and not to the
// frame.
juce::MemoryBlock blobOfText(const std::string& text)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out(blob, false);
    // writeInt stores the lowest byte first, so this number becomes 56 43 32 21, the characters
    // "VC2!".
    out.writeInt(0x21324356);
    out.writeInt(static_cast<int>(text.size()));
    out.write(text.data(), text.size());
    out.writeByte(0);
    // Trims the block to the bytes written. The stream may have grown it further, and load passes
    // on the block's own size.
    out.flush();
    return blob;
}

juce::MemoryBlock stateOf(QRBAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation(blob);
    return blob;
}

void load(QRBAudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
}
} // namespace

TEST_F(ProcessorTest, AFreshInstanceWritesTheKnownBlob)
{
    const auto blob = stateOf(*processor);
    // Must hold before going on, as the lines below index into the header and subtract 9 from the
    // size.
    ASSERT_GT(blob.getSize(), 9u);
    EXPECT_EQ(std::string(static_cast<const char*>(blob.getData()), 4), "VC2!");
    // The length counts the text alone, without the header or the closing zero.
    EXPECT_EQ(lengthField(blob), blob.getSize() - 9);
    EXPECT_EQ(static_cast<const char*>(blob.getData())[blob.getSize() - 1], 0);

    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MYPLUGINSETTINGS";
    for (int j = 0; j < 69; ++j)
        expected += " _" + std::to_string(j) + "=\"" + doubleText(parameter(j).getValue()) + "\"";
    std::vector<std::string> keys;
    for (int j = 0; j < 69; ++j)
        keys.push_back(std::to_string(j));
    // The lock members are expected in text order and not in number order: "0", "1", "10", "11"
    // and so on, with "2" after "19".
    std::sort(keys.begin(), keys.end());
    std::string locks = "{";
    for (const auto& k : keys)
    {
        // A size above 1 means a member already follows the opening brace, so a comma is due.
        if (locks.size() > 1)
            locks += ",";
        // The JSON sits inside an XML attribute, so its quotes appear escaped.
        locks += "&quot;" + k + "&quot;:false";
    }
    locks += "}";
    expected += "><PluginState LastPresetRecorded=\"\" AdvancedPaneIsOpen=\"0\" InstantiationVersion=\"3.11.0\" "
                "ParameterLockStates=\"" +
                locks + "\"/></MYPLUGINSETTINGS>";
    EXPECT_EQ(blobText(blob), expected);

    // Known values in the writer's number form.
    EXPECT_NE(blobText(blob).find(" _0=\"1.0\" "), std::string::npos);
    // Literal values are needed beside the full comparison: doubleText uses the XML writer itself,
    // so a change in how that writes numbers would go unnoticed there.
    EXPECT_NE(blobText(blob).find(" _7=\"0.5\" "), std::string::npos);
    EXPECT_NE(blobText(blob).find(" _4=\"0.0\" "), std::string::npos);

    // The same bytes as the framework's own form of the same XML.
    const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    ASSERT_NE(xml, nullptr);
    juce::MemoryBlock framework;
    juce::AudioProcessor::copyXmlToBinary(*xml, framework);
    EXPECT_EQ(framework, blob);
}

TEST_F(ProcessorTest, AStateRoundTripRestoresEveryValueAndTheWholePluginState)
{
    // Sets every third parameter to the fractional part of 0.37 * j, for instance 0.37 for 1 and
    // 0.48 for 4. The rest keep their values, so the load is tried on both kinds.
    for (int j = 1; j < 69; j += 3)
        parameter(j).setValue(std::fmod(0.37f * static_cast<float>(j), 1.0f));
    auto& state = processor->getPluginState();
    state.setAdvancedPaneIsOpen(true);
    state.setLastPresetRecorded("6f1c2a9e-0000-4000-8000-0123456789ab");
    std::array<bool, 69> locks{};
    // 68 is the last index, so a reader or writer that stops one short is caught.
    locks[3] = locks[68] = true;
    state.setParameterLockStates(locks);
    state.setMidiMap({{{midiPitchWheel, -1}, 13}, {{midiController, 7}, 17}, {{midiNote, 60}, 21}});
    // Something a later version wrote travels along.
    auto extra = std::make_unique<juce::XmlElement>("FutureThing");
    extra->setAttribute("size", 3);
    juce::XmlElement withExtra(state.copyElement());
    // The "<" has to be escaped on writing and restored on reading, so the value tests that as
    // well.
    withExtra.setAttribute("FutureAttribute", "x<y");
    // The parent takes ownership of the child, hence the release.
    withExtra.addChildElement(extra.release());
    state.loadFrom(withExtra);

    const auto blob = stateOf(*processor);
    // An entry reads [[type, number], parameter]. The pitch wheel has type 0 and uses -1 as its
    // number, so it comes first.
    EXPECT_NE(blobText(blob).find("MidiMap=\"[[[0,-1],13],[[1,7],17],[[2,60],21]]\""), std::string::npos);

    QRBAudioProcessor other;
    RecordingListener announced;
    // Listening only around the load keeps other notifications out of the counts.
    other.addListener(&announced);
    load(other, blob);
    other.removeListener(&announced);

    for (int j = 0; j < 69; ++j)
    {
        EXPECT_EQ(other.getParameterByIndex(j).getPlainValue(), parameter(j).getPlainValue()) << j;
        // Exactly one announcement is expected per parameter, including those whose value the load
        // did not change.
        EXPECT_EQ(announced.count(RecordingListener::Entry::value, j), 1) << j;
    }
    EXPECT_TRUE(other.getPluginState().getAdvancedPaneIsOpen());
    EXPECT_EQ(other.getPluginState().getLastPresetRecorded(), "6f1c2a9e-0000-4000-8000-0123456789ab");
    EXPECT_EQ(other.getPluginState().getParameterLockStates(), locks);
    EXPECT_EQ(other.getPluginState().copyElement().getStringAttribute("FutureAttribute"), "x<y");
    EXPECT_NE(other.getPluginState().copyElement().getChildByName("FutureThing"), nullptr);
    // Saving the loaded state again must give the same bytes, which also covers whatever the
    // checks above do not name.
    EXPECT_EQ(stateOf(other), blob);
}

TEST_F(ProcessorTest, MalformedBlobsChangeNothingAndTheInstanceKeepsWorking)
{
    // Prepared for playback so that a block can be processed after each refused blob.
    prepare(48000.0, 64);
    // Moved away from the fresh state, so that a load which resets values would show in the
    // comparison.
    parameter(18).setValue(0.25f);
    processor->getPluginState().setAdvancedPaneIsOpen(true);
    const auto before = stateOf(*processor);
    const auto good = blobText(before);

    // The text to replace must occur in the good state: the result of find goes straight into
    // replace, which throws when nothing was found.
    auto replaced = [&](const std::string& from, const std::string& to) {
        auto text = good;
        text.replace(text.find(from), from.size(), to);
        return blobOfText(text);
    };
    auto bytes = [](std::initializer_list<int> values) {
        juce::MemoryBlock b;
        for (int v : values)
            b.append(&v, 1);
        return b;
    };
    // Keeps the good text and changes only the length, so the length alone decides the outcome.
    auto withLength = [&](juce::uint32 length) {
        auto b = before;
        juce::ByteOrder::littleEndianInt(b.getData()); // layout check only
        auto* p = static_cast<juce::uint8*>(b.getData());
        // Writes the length lowest byte first: 0x80000010 becomes 10 00 00 80.
        for (int i = 0; i < 4; ++i)
            p[4 + i] = static_cast<juce::uint8>(length >> (8 * i));
        return b;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };
    auto badMagic = before;
    static_cast<char*>(badMagic.getData())[3] = '?';
    // "Eight bytes" is a header that announces one byte of text and has none. A length with the
    // top bit set would be negative as a signed number. In the first document type, entity b
    // stands for eight copies of a ten-character a, so a reader that expanded it would find 80
    // characters in _18. The bytes e2 82 begin a three-byte UTF-8 sequence whose last byte is
    // absent.
    const Case cases[] = {
        {"empty", juce::MemoryBlock()},
        {"eight bytes", bytes({'V', 'C', '2', '!', 1, 0, 0, 0})},
        {"bad magic", badMagic},
        {"length 0", withLength(0)},
        {"length with the top bit set", withLength(0x80000010u)},
        {"not XML", blobOfText("this is not xml at all")},
        {"wrong root", replaced("MYPLUGINSETTINGS", "OTHERSETTINGS")},
        {"document type",
         blobOfText(
             "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
             "<MYPLUGINSETTINGS _18=\"&b;\"/>")},
        {"document type in lower case", blobOfText("<!doctype x><MYPLUGINSETTINGS _18=\"1\"/>")},
        {"text that is not UTF-8", blobOfText("<MYPLUGINSETTINGS _18=\"1\" x=\"\xe2\x82\"/>")},
    };
    for (const auto& c : cases)
    {
        processor->setStateInformation(c.blob.getData(), static_cast<int>(c.blob.getSize()));
        EXPECT_EQ(stateOf(*processor), before) << c.name;
        // Equal state is not enough: the instance must also go on producing the expected audio
        // after each refusal.
        const auto out = processBlock(64);
        EXPECT_FLOAT_EQ(out.getSample(0, 9), 10.0f / 1000.0f) << c.name;
    }
    // A null pointer with a positive size has to be turned away before any byte is read.
    processor->setStateInformation(nullptr, 100);
    EXPECT_EQ(stateOf(*processor), before);
}

TEST_F(ProcessorTest, OddValuesInAnAcceptedBlobAreHandledOneByOne)
{
    const auto fresh = blobText(stateOf(*processor));
    // Every call starts again from the fresh text, so edits do not pile up between loads, and
    // attributes that are not edited bring back their fresh values. An edit that finds no match
    // fails the test and is skipped.
    auto edited = [&](std::initializer_list<std::pair<std::string, std::string>> edits) {
        auto text = fresh;
        for (const auto& [from, to] : edits)
        {
            const auto at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
        }
        return blobOfText(text);
    };
    // These three patterns must be built before any setValue below. They are searched for in the
    // fresh text, which holds the values of this moment.
    const auto mixText = " _18=\"" + doubleText(parameter(18).getValue()) + "\"";
    const auto gainText = " _17=\"" + doubleText(parameter(17).getValue()) + "\"";
    const auto spanText = " _5=\"" + doubleText(parameter(5).getValue()) + "\"";

    // Non-finite values leave their parameter alone; the others are still set.
    parameter(18).setValue(0.25f);
    parameter(17).setValue(0.75f);
    // The fresh text holds another value for parameter 18, so keeping this one shows that the odd
    // attribute was skipped and not replaced by a default.
    const float mixBefore = parameter(18).getPlainValue();
    load(*processor, edited({{mixText, " _18=\"nan\""}, {gainText, " _17=\"inf\""}}));
    EXPECT_EQ(parameter(18).getPlainValue(), mixBefore);
    // 1e300 is finite as a double but too large for a float, and the exponent in the next text is
    // too large even for a double.
    load(*processor, edited({{mixText, " _18=\"1e300\""}}));
    EXPECT_EQ(parameter(18).getPlainValue(), mixBefore);
    load(*processor, edited({{mixText, " _18=\"1e99999999999\""}}));
    EXPECT_EQ(parameter(18).getPlainValue(), mixBefore);
    // Both edits are in one blob: the infinite value is skipped while the 0.5 beside it is still
    // taken.
    load(*processor, edited({{mixText, " _18=\"-inf\""}, {gainText, " _17=\"0.5\""}}));
    EXPECT_EQ(parameter(18).getPlainValue(), mixBefore);
    EXPECT_FLOAT_EQ(parameter(17).getValue(), 0.5f);

    // Text that is not a number reads 0; a missing attribute keeps the current value and is
    // still announced; a lower-case root is accepted.
    parameter(5).setValue(1.0f);
    // Drops the announcements of the steps before, so the count below belongs to this one load.
    listener.entries.clear();
    // The root is renamed in both its tags, so the text stays well formed and only the case of the
    // name is tested.
    load(*processor, edited({{mixText, " _18=\"abc\""},
                             {spanText, ""},
                             {"<MYPLUGINSETTINGS", "<myPluginSettings"},
                             {"</MYPLUGINSETTINGS>", "</myPluginSettings>"}}));
    EXPECT_FLOAT_EQ(parameter(18).getValue(), 0.0f);
    EXPECT_FLOAT_EQ(parameter(5).getValue(), 1.0f);
    EXPECT_EQ(listener.count(RecordingListener::Entry::value, 5), 1);

    // A state saved before the version attribute existed; a length beyond the data.
    load(*processor, edited({{" InstantiationVersion=\"3.11.0\"", ""}}));
    // Without the attribute the state takes 3.6.4 as its version and not the 3.11.0 that a fresh
    // instance writes.
    EXPECT_EQ(processor->getPluginState().copyElement().getStringAttribute("InstantiationVersion"), "3.6.4");
    auto longer = edited({{mixText, " _18=\"0.125\""}});
    // Byte 6 is the third of the length field, worth 65536 per unit, so 0x7f makes the length
    // claim more than 8 million bytes. The load must still go through with the data that is there.
    static_cast<juce::uint8*>(longer.getData())[6] = 0x7f;
    load(*processor, longer);
    // The normalised value has to agree with the one computed back from the plain value. That trip
    // may shift it slightly, so the line after allows 0.01 around 0.125.
    EXPECT_FLOAT_EQ(parameter(18).getValue(),
                    parameter(18).convertValue(parameter(18).getPlainValue(), QRBAudioParameter::conversionNormalise));
    EXPECT_NEAR(parameter(18).getValue(), 0.125f, 0.01f);
}

TEST_F(ProcessorTest, AMalformedMidiMapKeepsOnlyWhatDrivesAParameter)
{
    const auto fresh = blobText(stateOf(*processor));
    struct Case
    {
        const char* json;
        QRBMidiMap expected;
    };
    const QRBMidiMap cc7{{{midiController, 7}, 17u}};
    // Bad entries are dropped one by one: a bare 5, an unknown type 7 or -1, parameter 99 or -1
    // where only 0 to 68 exist, and the fraction 1.5. When a key comes twice the later entry wins,
    // so 17 replaces 3. Text that is no JSON array gives an empty map.
    const Case cases[] = {
        {"[[[1,7],17],5]", cc7},
        {"[[[1,7],17],[[7,1],3],[[1,8],99],[[1,9],-1],[[-1,2],4]]", cc7},
        {"[[[1,7],17],[[1,8],1.5]]", cc7},
        {"[[[1,7],3],[[1,7],17]]", cc7},
        {"not json", {}},
        {"{\"a\":1}", {}},
        {"[]", {}},
    };
    prepare(48000.0, 64);
    for (const auto& c : cases)
    {
        auto text = fresh;
        const std::string json = juce::String(c.json).replace("\"", "&quot;").toStdString();
        // Replaces only the two characters that close the PluginState element, putting the new
        // attribute in front of them.
        text.replace(text.find("/></MYPLUGINSETTINGS>"), 2, " MidiMap=\"" + json + "\"/>");
        load(*processor, blobOfText(text));
        EXPECT_EQ(processor->getPluginState().getMidiMap(), c.expected) << c.json;

        // The audio thread takes it up and a bound controller drives only parameters that exist.
        juce::MidiBuffer midi;
        // Controllers 0 to 11 take in 7, 8 and 9, the ones the cases name, each at a sample
        // position of its own.
        for (int cc = 0; cc < 12; ++cc)
            midi.addEvent(controller(cc, 127), cc);
        processBlock(64, midi);
        EXPECT_EQ(processor->getAudioMidiMap().toMap(), c.expected) << c.json;
    }
}

TEST_F(ProcessorTest, AProcessingInstructionBeforeTextReadsAndChangesNothing)
{
    // 52 bytes a host handed over that once kept the XML reader looping for ever.
    const unsigned char chunk[] = {'V', 'C', '2', '!', 0x2c, 0,   0,   0,   '<', 'M', 'Y', 'P', 'L',
                                   'U', 'G', 'I', 'N', 'S',  'E', 'T', 'T', 'I', 'N', 'G', 'S', '>',
                                   '<', '?', 'x', '?', '>',  'b', '<', '/', 'M', 'Y', 'P', 'L', 'U',
                                   'G', 'I', 'N', 'S', 'E',  'T', 'T', 'I', 'N', 'G', 'S', '>', 0};
    // 8 header bytes, 43 of text and the closing zero. The length field, 0x2c or 44, counts that
    // zero too, unlike in the blobs the helper above builds.
    static_assert(sizeof chunk == 52);
    parameter(18).setValue(0.25f);
    const auto before = stateOf(*processor);
    listener.entries.clear();
    processor->setStateInformation(chunk, sizeof chunk);
    EXPECT_EQ(stateOf(*processor), before);
    // A root without attributes still announces every parameter.
    EXPECT_EQ(listener.count(RecordingListener::Entry::value, 18), 1);
}

TEST_F(ProcessorTest, XmlBeyondTheReadersLimitsIsRefusedWhole)
{
    const auto fresh = blobText(stateOf(*processor));
    // The text with `inner` inside the plug-in state's element.
    const auto withInState = [&](const std::string& inner) {
        auto text = fresh;
        const std::string closed = "/></MYPLUGINSETTINGS>";
        // The element is written in short form, so it is opened up first: "/>" becomes ">", the
        // inner text and a closing tag.
        text.replace(text.find(closed), closed.size(), ">" + inner + "</PluginState></MYPLUGINSETTINGS>");
        return text;
    };
    // `levels` nested elements around `inner`.
    const auto chain = [](std::size_t levels, const std::string& inner = {}) {
        std::string open, close;
        for (std::size_t i = 0; i < levels; ++i)
        {
            open += "<n>";
            close += "</n>";
        }
        return open + inner + close;
    };
    const auto repeated = [](const std::string& item, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += item;
        return text;
    };
    // The names a0, a1 and so on differ because XML forbids repeating an attribute on one element.
    // One case cuts off the leading "<n" with substr(2) to hang the attributes on the root
    // instead.
    const auto attributes = [](std::size_t count) {
        std::string text = "<n";
        for (std::size_t i = 0; i < count; ++i)
            text += " a" + std::to_string(i) + "=\"1\"";
        return text + "/>";
    };
    struct Case
    {
        const char* description;
        std::string text;
    };
    // The root is level 1 and PluginState level 2, so a chain of maxDepth - 1 elements ends at
    // maxDepth + 1. A chain of maxDepth - 2 just fits, until the empty element inside it adds the
    // one level too many. In the cases for elements and for text, the inserted part reaches the
    // limit by itself and the surrounding state takes it past.
    const Case cases[] = {
        {"30,000 levels", withInState(chain(30000))},
        {"one level past the limit", withInState(chain(QRBStateBlob::maxDepth - 1))},
        {"more elements than the limit", withInState(repeated("<n/>", QRBStateBlob::maxElements))},
        {"more attributes on one element than the limit",
         withInState(attributes(QRBStateBlob::maxAttributesPerElement + 1))},
        {"more attributes than the limit in all",
         withInState(repeated(attributes(QRBStateBlob::maxAttributesPerElement),
                              QRBStateBlob::maxAttributes / QRBStateBlob::maxAttributesPerElement))},
        {"text beyond the limit", withInState("<n v=\"" + std::string(QRBStateBlob::maxTextBytes, 'v') + "\"/>")},
        {"an empty root with more attributes than the limit",
         "<MYPLUGINSETTINGS" + attributes(QRBStateBlob::maxAttributesPerElement + 1).substr(2)},
        {"an empty element one level past the limit", withInState(chain(QRBStateBlob::maxDepth - 2, "<n/>"))},
    };
    // Differs from the value in the fresh text, so a case that was wrongly accepted would change
    // the state and be seen.
    parameter(18).setValue(0.25f);
    const auto before = stateOf(*processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.description);
        load(*processor, blobOfText(c.text));
        // Compared as a bool, so a failure does not print two whole blocks.
        EXPECT_TRUE(stateOf(*processor) == before);
    }

    // At the limits the state is taken over and written back as it reads.
    const std::string deepest = chain(QRBStateBlob::maxDepth - 2);
    // The chain ends exactly at maxDepth, and its neighbour carries exactly the number of
    // attributes allowed on one element.
    load(*processor, blobOfText(withInState(deepest + attributes(QRBStateBlob::maxAttributesPerElement))));
    const auto& element = processor->getPluginState().copyElement();
    // Must hold before going on, since the second child is dereferenced next.
    ASSERT_EQ(element.getNumChildElements(), 2);
    EXPECT_EQ(element.getChildElement(1)->getNumAttributes(), static_cast<int>(QRBStateBlob::maxAttributesPerElement));
    const auto taken = stateOf(*processor);
    // An empty element is written in its short form.
    const auto innermost = deepest.find("<n></n>");
    // Only the innermost pair has nothing between its tags, so the search finds that one; 7 is the
    // length of "<n></n>".
    EXPECT_NE(blobText(taken).find(std::string(deepest).replace(innermost, 7, "<n/>")), std::string::npos);
    QRBAudioProcessor other;
    load(other, taken);
    EXPECT_TRUE(stateOf(other) == taken);
}

TEST_F(ProcessorTest, TextCommentsAndInstructionsInTheStateReadAsTheXmlReaderShapesThem)
{
    const auto fresh = blobText(stateOf(*processor));
    auto text = fresh;
    const std::string closed = "/></MYPLUGINSETTINGS>";
    // Text beside elements is dropped: written after text, an element with children or long
    // attributes once crashed the state's writer.
    text.replace(text.find(closed), closed.size(),
                 "> a <Note> one<!-- c --> two <?pi x?><![CDATA[<raw>]]></Note> b <Later><Inner/></Later>"
                 "c<Long first=\"0123456789012345678901234567890\" second=\"0123456789012345678901234567890\"/>"
                 "</PluginState></MYPLUGINSETTINGS>");
    load(*processor, blobOfText(text));
    const auto& element = processor->getPluginState().copyElement();
    // Note, Later and Long remain; the loose a, b and c between them are gone.
    ASSERT_EQ(element.getNumChildElements(), 3);
    const auto* note = element.getChildElement(0);
    // Note holds no elements, so its text is kept. The comment and the instruction vanish without
    // splitting the text, which reads " one two ", while the CDATA section becomes a child of its
    // own.
    ASSERT_EQ(note->getNumChildElements(), 2);
    EXPECT_EQ(note->getChildElement(0)->getText(), " one two ");
    // Inside CDATA the angle brackets are plain characters and start no element.
    EXPECT_EQ(note->getChildElement(1)->getText(), "<raw>");
    EXPECT_EQ(element.getChildElement(1)->getChildElement(0)->getTagName(), "Inner");
    EXPECT_EQ(element.getChildElement(2)->getTagName(), "Long");

    const auto taken = stateOf(*processor);
    QRBAudioProcessor other;
    load(other, taken);
    EXPECT_EQ(stateOf(other), taken);
}

TEST_F(ProcessorTest, APresetUuidWithCharactersXmlCannotHoldStillGivesAReadableBlob)
{
    parameter(18).setValue(0.25f);
    // XML 1.0 allows neither the character 1 nor U+FFFE; each is expected back as U+FFFD, while
    // the tab survives. The literal is split because "\x01b" would be read as the single character
    // 0x1b.
    processor->getPluginState().setLastPresetRecorded(juce::String::fromUTF8("a\x01"
                                                                             "b\xef\xbf\xbe"
                                                                             "c\td"));
    QRBAudioProcessor other;
    load(other, stateOf(*processor));
    EXPECT_EQ(other.getPluginState().getLastPresetRecorded(), juce::String::fromUTF8("a\xef\xbf\xbd"
                                                                                     "b\xef\xbf\xbd"
                                                                                     "c\td"));
    // Shows that the rest of the blob was read too and not given up because of the odd text.
    EXPECT_EQ(other.getParameterByIndex(18).getValue(), 0.25f);
}

TEST(MidiMapJson, WritesCompactlyInKeyOrder)
{
    // Listed out of order on purpose of the check: the output must follow the key order, with
    // types 0, 1 and 2 in turn.
    const QRBMidiMap map{{{midiNote, 60}, 21}, {{midiController, 7}, 17}, {{midiPitchWheel, -1}, 13}};
    EXPECT_EQ(midiMapToJson(map), "[[[0,-1],13],[[1,7],17],[[2,60],21]]");
    EXPECT_EQ(midiMapToJson({}), "[]");
    EXPECT_EQ(midiMapFromJson(midiMapToJson(map)), map);
}

TEST(MidiMapJson, DeeplyNestedTextGivesAnEmptyMap)
{
    // Nesting this deep must end in an empty map and not exhaust the stack.
    EXPECT_TRUE(midiMapFromJson(std::string(100000, '[') + std::string(100000, ']')).empty());
    // A good entry stands in front, yet nothing of it is kept: here the text fails as a whole,
    // unlike a list with single bad entries. The 21 closing brackets match the 20 inner arrays and
    // the outer one.
    EXPECT_TRUE(midiMapFromJson("[[[1,7],17]" + std::string(20, '[') + std::string(21, ']')).empty());
}

TEST(PluginStateLocks, ReadUpToTheFirstBadMember)
{
    QRBPluginState state;
    EXPECT_EQ(state.getParameterLockStates(), (std::array<bool, 69>{}));
    juce::XmlElement e("PluginState");
    // Reading stops at member 2, which is a number and not a boolean. Members 0 and 1 keep their
    // locks, and 3 stays unlocked although its own value is good.
    e.setAttribute("ParameterLockStates", "{\"0\":true,\"1\":true,\"2\":5,\"3\":true}");
    state.loadFrom(e);
    const auto locks = state.getParameterLockStates();
    EXPECT_TRUE(locks[0]);
    EXPECT_TRUE(locks[1]);
    EXPECT_FALSE(locks[3]);
    // An array is not the expected object, so nothing is read. The locks from the load before must
    // not linger either.
    e.setAttribute("ParameterLockStates", "[true]");
    state.loadFrom(e);
    EXPECT_EQ(state.getParameterLockStates(), (std::array<bool, 69>{}));
    // Here even the good member 0 is not kept, because the text is turned down as a whole. One
    // closing brace more than the repeated openings is needed for the outer object.
    e.setAttribute("ParameterLockStates", "{\"0\":true,\"1\":" + juce::String::repeatedString("{\"a\":", 100000) + "1" +
                                              juce::String::repeatedString("}", 100001));
    state.loadFrom(e);
    EXPECT_EQ(state.getParameterLockStates(), (std::array<bool, 69>{}));
}
