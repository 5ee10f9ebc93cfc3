#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The state blob: "VC2!", a 32-bit little-endian length L, L bytes of one-line UTF-8 XML with
// the standard header, and a zero byte (total size L + 9).
namespace QRBStateBlob
{
inline constexpr juce::uint32 magic = 0x21324356; // "VC2!" read little-endian

// Replaces the block's contents.
void write(const juce::XmlElement& root, juce::MemoryBlock& destination);

struct TextAttribute
{
    const juce::String* name;
    const juce::String* value; // written as it is: only text that needs no escaping (numbers)
};

// The same bytes as write() of a root element with these attributes (in order) and one child,
// without building the root. The names must be valid XML names.
void writeTexts(const char* rootTag, const TextAttribute* attributes, std::size_t count, const juce::XmlElement& child,
                juce::MemoryBlock& destination);

// The parsed XML, or null for a blob that is too short, has another magic, a length that is not
// positive as a signed 32-bit value, text that is not XML, or a document type declaration
// (JUCE's parser expands entities without bound). A length beyond the data reads what is there.
std::unique_ptr<juce::XmlElement> read(const void* data, int sizeInBytes);
} // namespace QRBStateBlob
