#include "core/state/QRBStateBlob.h"

#include <expat.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace QRBStateBlob
{
namespace
{
void writeLength(juce::MemoryBlock& destination)
{
    const auto textBytes = static_cast<juce::uint32>(destination.getSize() - 9);
    auto* bytes = static_cast<juce::uint8*>(destination.getData());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<juce::uint8>(textBytes >> (8 * i));
}

bool isXmlWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Builds the element tree from expat's events, as JUCE's reader shapes it: character data between
// markup (comments and processing instructions left out) becomes one text element unless it is
// all white space, and each CDATA section a text element of its own. An element that holds other
// elements keeps no text: JUCE's one-line writer writes a null line break (and crashes) for an
// element after a text node that has children or long attributes, and no state of ours mixes the
// two. A document type declaration or a limit passed stops the parser.
//
// Children are gathered per element and put in place when it closes, first to last by prepending
// from the back: JUCE's own append walks the whole sibling list.
class TreeBuilder
{
public:
    explicit TreeBuilder(XML_Parser p) : parser(p)
    {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &TreeBuilder::startElement, &TreeBuilder::endElement);
        XML_SetCharacterDataHandler(parser, &TreeBuilder::characterData);
        XML_SetCdataSectionHandler(parser, &TreeBuilder::startCdata, &TreeBuilder::endCdata);
        XML_SetStartDoctypeDeclHandler(parser, &TreeBuilder::startDoctype);
    }

    std::unique_ptr<juce::XmlElement> takeRoot() { return refused ? nullptr : std::move(root); }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
        bool holdsElements = false;
    };

    static TreeBuilder& of(void* data) { return *static_cast<TreeBuilder*>(data); }

    // After a refusal expat may still report the end of the element it was refused at (when that
    // element is empty): every handler then does nothing.
    static void startElement(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = of(data);
        if (self.refused)
            return;
        self.flushText();
        std::size_t count = 0;
        while (attributes[2 * count] != nullptr)
            ++count;
        self.attributeTotal += count;
        if (self.open.size() >= maxDepth || ++self.elementCount > maxElements || count > maxAttributesPerElement ||
            self.attributeTotal > maxAttributes)
        {
            self.refuse();
            return;
        }

        auto element = std::make_unique<juce::XmlElement>(juce::String::fromUTF8(name));
        // Expat has refused repeated names already; setAttribute looks each one up again, which the
        // limit per element keeps cheap.
        for (std::size_t i = 0; i < count; ++i)
            element->setAttribute(juce::Identifier(juce::String::fromUTF8(attributes[2 * i])),
                                  juce::String::fromUTF8(attributes[2 * i + 1]));
        self.open.push_back({std::move(element), {}, false});
    }

    static void endElement(void* data, const XML_Char*)
    {
        auto& self = of(data);
        if (self.refused)
            return;
        self.flushText();
        auto closed = std::move(self.open.back());
        self.open.pop_back();
        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            if (!closed.holdsElements || !(*child)->isTextElement())
                closed.element->prependChildElement(child->release());

        if (self.open.empty())
            self.root = std::move(closed.element);
        else
        {
            self.open.back().children.push_back(std::move(closed.element));
            self.open.back().holdsElements = true;
        }
    }

    static void characterData(void* data, const XML_Char* text, int length)
    {
        auto& self = of(data);
        if (!self.refused && !self.open.empty())
            self.text.append(text, static_cast<std::size_t>(length));
    }

    static void startCdata(void* data)
    {
        if (!of(data).refused)
            of(data).flushText();
    }

    static void endCdata(void* data)
    {
        if (!of(data).refused)
            of(data).addText();
    }

    static void startDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        // Entities declared there could expand far beyond the text; no state of ours has one.
        of(data).refuse();
    }

    void flushText()
    {
        if (std::any_of(text.begin(), text.end(), [](char c) { return !isXmlWhitespace(c); }))
            addText();
        text.clear();
    }

    void addText()
    {
        if (!open.empty() && !refused)
            open.back().children.emplace_back(juce::XmlElement::createTextElement(
                juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))));
        text.clear();
    }

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }

    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<OpenElement> open;
    std::string text;
    std::size_t elementCount = 0;
    std::size_t attributeTotal = 0;
    bool refused = false;
};

struct ParserDeleter
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
} // namespace

void writeTexts(const char* rootTag, const TextAttribute* attributes, std::size_t count, const juce::XmlElement& child,
                juce::MemoryBlock& destination)
{
    {
        juce::MemoryOutputStream out(destination, false);
        out.writeInt(static_cast<int>(magic));
        out.writeInt(0);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" << rootTag;
        for (std::size_t i = 0; i < count; ++i)
        {
            out.writeByte(' ');
            out << *attributes[i].name;
            out.write("=\"", 2);
            out << *attributes[i].value;
            out.writeByte('"');
        }
        out.writeByte('>');
        child.writeTo(out, juce::XmlElement::TextFormat().withoutHeader().singleLine());
        out << "</" << rootTag << ">";
        out.writeByte(0);
    }
    writeLength(destination);
}

void write(const juce::XmlElement& root, juce::MemoryBlock& destination)
{
    {
        juce::MemoryOutputStream out(destination, false);
        out.writeInt(static_cast<int>(magic));
        out.writeInt(0);
        root.writeTo(out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte(0);
    }
    writeLength(destination);
}

std::unique_ptr<juce::XmlElement> parseText(const char* text, std::size_t bytes)
{
    // The text ends at its first zero byte, as a JUCE string made from it would.
    bytes = static_cast<std::size_t>(std::find(text, text + bytes, '\0') - text);
    if (bytes == 0 || bytes > maxTextBytes)
        return nullptr;

    // UTF-8 whatever the declaration says, as the blob is defined.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (parser == nullptr)
        throw std::bad_alloc();
    TreeBuilder builder(parser.get());
    if (XML_Parse(parser.get(), text, static_cast<int>(bytes), XML_TRUE) != XML_STATUS_OK)
        return nullptr;
    return builder.takeRoot();
}

std::unique_ptr<juce::XmlElement> read(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != magic)
        return nullptr;

    const auto length = static_cast<juce::int32>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length <= 0)
        return nullptr;

    const auto textBytes = std::min(static_cast<int>(length), sizeInBytes - 8);
    return parseText(reinterpret_cast<const char*>(bytes + 8), static_cast<std::size_t>(textBytes));
}
} // namespace QRBStateBlob
