/*
 * Converts between encoded text and code points. nextUtf8 reads one character and moves the
 * caller's index, decodeText loops over a whole buffer in a given encoding, and appendUtf8 writes
 * one code point back as UTF-8. Decoding and then appending therefore yields well-formed UTF-8
 * whatever the input was.
 */
#include "platform/skia/impl/Utf.h"

namespace lrk::skia
{
// Needs *index < length, as the first byte is read without a check. The index moves by at least
// one byte on each call, so loops over it end.
SkUnichar nextUtf8(const char* text, size_t length, size_t* index)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = *index;
    const unsigned c = s[i++];
    int extra = 0;
    SkUnichar value;
    if (c < 0x80)
    {
        *index = i;
        return SkUnichar(c);
    }
    else if ((c & 0xE0) == 0xC0)
    {
        extra = 1;
        value = SkUnichar(c & 0x1F);
    }
    else if ((c & 0xF0) == 0xE0)
    {
        extra = 2;
        value = SkUnichar(c & 0x0F);
    }
    else if ((c & 0xF8) == 0xF0)
    {
        extra = 3;
        value = SkUnichar(c & 0x07);
    }
    else
    {
        *index = i;
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k)
    {
        // The offending byte isn't consumed and starts the next character: E2 41 gives U+FFFD,
        // then 'A'.
        if (i >= length || (s[i] & 0xC0) != 0x80)
        {
            *index = i;
            return 0xFFFD;
        }
        value = (value << 6) | SkUnichar(s[i++] & 0x3F);
    }
    *index = i;
    // Smallest value that needs each number of extra bytes. It rejects overlong forms: C0 80
    // decodes to 0, below 0x80, and becomes U+FFFD.
    static const SkUnichar minimum[] = {0, 0x80, 0x800, 0x10000};
    if (value < minimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return value;
}

std::vector<SkUnichar> decodeText(const void* text, size_t byteLength, SkTextEncoding encoding)
{
    std::vector<SkUnichar> out;
    if (!text)
        return out;
    switch (encoding)
    {
        case SkTextEncoding::kUTF8:
            for (size_t i = 0; i < byteLength;)
                out.push_back(nextUtf8(static_cast<const char*>(text), byteLength, &i));
            break;
        case SkTextEncoding::kUTF16:
        {
            const auto* u = static_cast<const uint16_t*>(text);
            // An odd trailing byte is ignored.
            const size_t n = byteLength / 2;
            for (size_t i = 0; i < n; ++i)
            {
                SkUnichar c = u[i];
                // A valid pair consumes two units: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. A lone surrogate is replaced.
                if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000)
                    c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
                else if (c >= 0xD800 && c < 0xE000)
                    c = 0xFFFD;
                out.push_back(c);
            }
            break;
        }
        case SkTextEncoding::kUTF32:
        {
            // Values are passed on without a range check.
            const auto* u = static_cast<const int32_t*>(text);
            for (size_t i = 0; i < byteLength / 4; ++i)
                out.push_back(u[i]);
            break;
        }
        // Glyph IDs aren't characters, so the result is empty.
        case SkTextEncoding::kGlyphID: break;
    }
    return out;
}

void appendUtf8(std::string& out, SkUnichar c)
{
    // Surrogates and out-of-range values have no UTF-8 form.
    if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // U+20AC becomes E2 82 AC.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
} // namespace lrk::skia
