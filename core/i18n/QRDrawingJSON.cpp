#include "core/i18n/QRDrawingJSON.h"

#include "platform/win32/BoundedJson.h"
#include "resources/LrkUiResources.h"

#include <juce_core/juce_core.h>

#include <vector>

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
    if (bytes == nullptr || count == 0 || count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;

    try
    {
        juce::MemoryInputStream source(bytes, count, true);
        juce::GZIPDecompressorInputStream gzip(&source, false, juce::GZIPDecompressorInputStream::gzipFormat);

        // Read in blocks up to one byte past the limit, so an oversized stream is recognised without
        // inflating all of it.
        std::vector<char> inflated;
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
            return nullptr;

        // Honours UTF-8 and UTF-16 byte-order marks; text that is not UTF-8 is read as Windows-1252.
        const juce::String text =
            juce::String::createStringFromData(inflated.data(), static_cast<int>(inflated.size()));
        auto parsed = lrk::win32::parseBoundedJson(text.toRawUTF8(), maxDrawingJsonDepth);
        return parsed.parsed() ? std::move(parsed.value) : nlohmann::json(nullptr);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}
