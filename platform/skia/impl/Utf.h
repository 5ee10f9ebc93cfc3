#pragma once
// Text decoding shared by fonts, shaping and paragraphs. Malformed sequences decode as U+FFFD.
#include <string>
#include <vector>

#include "platform/skia/core/SkFontTypes.h"
#include "platform/skia/core/SkTypes.h"

namespace lrk::skia
{
// Decodes one UTF-8 character at text[*index], advancing *index past it.
SkUnichar nextUtf8(const char* text, size_t length, size_t* index);
std::vector<SkUnichar> decodeText(const void* text, size_t byteLength, SkTextEncoding encoding);
void appendUtf8(std::string& out, SkUnichar c);
// Number of UTF-16 units of c.
inline int utf16Length(SkUnichar c) { return c >= 0x10000 ? 2 : 1; }
} // namespace lrk::skia
