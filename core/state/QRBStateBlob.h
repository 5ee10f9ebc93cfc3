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

// Limits of the XML a blob may hold. A blob this system writes is 2 deep with about 75 attributes
// and a few KB of text; a state that a later version wrote may carry more, far below these.
// Beyond them a blob is refused whole: the element tree is copied, written and destroyed by
// recursive code, and each attribute is added by a walk along the element's others.
inline constexpr std::size_t maxTextBytes = std::size_t{8} << 20;
inline constexpr std::size_t maxDepth = 32;
inline constexpr std::size_t maxElements = 4096;
inline constexpr std::size_t maxAttributesPerElement = 256;
inline constexpr std::size_t maxAttributes = 4096;

// The element tree of the XML text (up to its first zero byte), read by expat, whose parser keeps
// its nesting on the heap. Null for text that is not well-formed XML in UTF-8, holds a document
// type declaration (whose entities could expand without bound), or passes a limit above.
std::unique_ptr<juce::XmlElement> parseText(const char* text, std::size_t bytes);

// The parsed XML, or null for a blob that is too short, has another magic, a length that is not
// positive as a signed 32-bit value, or text that parseText refuses. A length beyond the data
// reads what is there.
std::unique_ptr<juce::XmlElement> read(const void* data, int sizeInBytes);
} // namespace QRBStateBlob
