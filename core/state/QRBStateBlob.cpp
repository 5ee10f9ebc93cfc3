#include "core/state/QRBStateBlob.h"

#include <algorithm>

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
    // Text that is not valid UTF-8 would make JUCE's decoder and parser read past its end.
    if (!juce::CharPointer_UTF8::isValidString(reinterpret_cast<const char*>(bytes + 8), textBytes))
        return nullptr;
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), textBytes);
    if (text.containsIgnoreCase("<!DOCTYPE"))
        return nullptr;

    return juce::parseXML(text);
}
} // namespace QRBStateBlob
