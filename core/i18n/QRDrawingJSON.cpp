#include "core/i18n/QRDrawingJSON.h"

#include "platform/win32/BoundedJson.h"
#include "resources/LrkUiResources.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <limits>

std::shared_ptr<QRDrawingJSON> getSharedDrawingJson(QRBSharedHolder<QRDrawingJSON>& holder)
{
    return holder.share([] {
        const lrk::resources::EmbeddedBytes embedded = lrk::resources::drawingDocument();
        return std::make_unique<QRDrawingJSON>(parseGzippedJson(embedded.data, embedded.size));
    });
}

std::shared_ptr<QRDrawingJSON> getCurrentDrawingJson()
{
    static QRBSharedHolder<QRDrawingJSON> holder;
    return getSharedDrawingJson(holder);
}

nlohmann::json parseGzippedJson(const void* bytes, std::size_t count)
{
    try
    {
        const std::optional<std::string> text = inflateGzippedText(bytes, count);
        if (!text)
            return nullptr;
        auto parsed = lrk::win32::parseBoundedJson(*text, maxDrawingJsonDepth);
        return parsed.parsed() ? std::move(parsed.value) : nlohmann::json(nullptr);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

std::optional<std::string> inflateGzippedText(const void* bytes, std::size_t count)
{
    if (bytes == nullptr || count == 0 || count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;

    try
    {
        juce::MemoryInputStream source(bytes, count, true);
        juce::GZIPDecompressorInputStream gzip(&source, false, juce::GZIPDecompressorInputStream::gzipFormat);

        // The trailer's size field (RFC 1952: the last four bytes, little-endian, modulo 2^32) only
        // saves reallocations: a wrong one costs time, not correctness.
        std::string inflated;
        if (count >= 18)
        {
            const auto* trailer = static_cast<const unsigned char*>(bytes) + count - 4;
            const std::size_t stated =
                trailer[0] | (trailer[1] << 8) | (trailer[2] << 16) | (static_cast<std::size_t>(trailer[3]) << 24);
            inflated.reserve(std::min(stated, maxInflatedJsonBytes) + 1);
        }

        // Read in blocks up to one byte past the limit, so an oversized stream is recognised without
        // inflating all of it.
        constexpr int blockBytes = 1 << 16;
        while (inflated.size() <= maxInflatedJsonBytes)
        {
            const std::size_t filled = inflated.size();
            inflated.resize(filled + blockBytes);
            const int got = gzip.read(inflated.data() + filled, blockBytes);
            inflated.resize(filled + static_cast<std::size_t>(got > 0 ? got : 0));
            if (got <= 0)
                break;
        }
        if (inflated.empty() || inflated.size() > maxInflatedJsonBytes)
            return std::nullopt;

        // The text of juce::String::createStringFromData, which honours UTF-8 and UTF-16 byte-order
        // marks and reads text that is not UTF-8 as Windows-1252. Plain UTF-8, the usual case, it
        // keeps byte for byte: that text is cut in place rather than copied twice.
        const auto* data = reinterpret_cast<const juce::uint8*>(inflated.data());
        const bool utf16 = inflated.size() >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian(data) ||
                                                    juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(data));
        const std::size_t start = inflated.size() >= 3 && juce::CharPointer_UTF8::isByteOrderMark(data) ? 3 : 0;
        if (inflated.size() >= 2 && !utf16 &&
            juce::CharPointer_UTF8::isValidString(inflated.data() + start, static_cast<int>(inflated.size() - start)))
        {
            inflated.erase(0, start);
            inflated.resize(std::strlen(inflated.c_str()));
            return inflated;
        }
        const juce::String text =
            juce::String::createStringFromData(inflated.data(), static_cast<int>(inflated.size()));
        return std::string(text.toRawUTF8());
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}
