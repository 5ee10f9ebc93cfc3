#include "core/state/QRBStateBlob.h"

#include <algorithm>

namespace QRBStateBlob
{
void write (const juce::XmlElement& root, juce::MemoryBlock& destination)
{
    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt (static_cast<int> (magic));
        out.writeInt (0);
        root.writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }
    const auto textBytes = static_cast<juce::uint32> (destination.getSize() - 9);
    auto* bytes = static_cast<juce::uint8*> (destination.getData());
    bytes[4] = static_cast<juce::uint8> (textBytes);
    bytes[5] = static_cast<juce::uint8> (textBytes >> 8);
    bytes[6] = static_cast<juce::uint8> (textBytes >> 16);
    bytes[7] = static_cast<juce::uint8> (textBytes >> 24);
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return nullptr;

    const auto length = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return nullptr;

    const auto textBytes = std::min (static_cast<int> (length), sizeInBytes - 8);
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), textBytes);
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return nullptr;

    return juce::parseXML (text);
}
} // namespace QRBStateBlob
