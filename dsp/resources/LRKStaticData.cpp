/*
 * Finds a named entry in a packed resource table, decodes it as FLAC or gzipped WAV into a float
 * buffer, and refuses audio that did not arrive whole. The suffix that matches picks the format;
 * openReader stacks the streams under a JUCE reader, and decode pulls the samples through it.
 * Decode also keeps a pointer to the tracking stream inside that stack: it clears the flag after
 * opening and tests it after reading. The caller's buffer is assigned only when the result is
 * loaded or emptyAudio.
 */
#include "dsp/resources/LRKStaticData.h"

#include "dsp/resources/LRKMD5.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace LRKStaticData
{
namespace
{
// Forwards to its source and notes when a reader wanted bytes the stream no longer had: the
// readers zero-fill what they cannot decode and still report success, so this is how a
// truncated resource shows itself. The WAV reader asks for exactly the sample bytes it needs, so
// any short read counts; the FLAC decoder reads ahead in large pieces (short at the end of every
// stream) and asks whether the stream is exhausted only when it needs more than is left.
class TrackingInputStream : public juce::InputStream
{
public:
    TrackingInputStream(juce::InputStream* owned, bool shortReadsCount)
        : source(owned), countShortReads(shortReadsCount)
    {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override
    {
        const bool exhausted = source->isExhausted();
        // Sticky until clearRanOut, so a shortage in the middle of a long read still shows at its
        // end.
        ranOut = ranOut || exhausted;
        return exhausted;
    }
    int read(void* destination, int maxBytes) override
    {
        const int got = source->read(destination, maxBytes);
        ranOut = ranOut || (countShortReads && got < maxBytes);
        return got;
    }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition(juce::int64 position) override { return source->setPosition(position); }

    void clearRanOut() { ranOut = false; }
    bool hasRunOut() const { return ranOut; }

private:
    std::unique_ptr<juce::InputStream> source;
    bool countShortReads;
    bool ranOut = false;
};

// STREAMINFO fields a FLAC stream must begin with ("fLaC", then the 34-byte block).
struct FlacStreamInfo
{
    uint32_t bitsPerSample = 0;
    LRKMD5::Digest md5{};
    bool hasMd5 = false;
};

// Needs at least 42 bytes (8 + 34). The 0x7f mask drops the last-block flag, so block type 0
// passes with or without it.
bool parseFlacStreamInfo(const uint8_t* bytes, std::size_t size, FlacStreamInfo& info)
{
    constexpr std::size_t infoStart = 8, infoLength = 34;
    if (size < infoStart + infoLength || std::memcmp(bytes, "fLaC", 4) != 0 || (bytes[4] & 0x7f) != 0)
        return false;
    const uint8_t* s = bytes + infoStart;
    // The five-bit field straddles two bytes and holds the depth minus one: 24 bits is stored as
    // 23 (binary 10111), read back as 16 + 7 + 1.
    info.bitsPerSample = (((uint32_t(s[12]) & 0x01u) << 4) | (uint32_t(s[13]) >> 4)) + 1u;
    std::memcpy(info.md5.data(), s + 18, 16);
    info.hasMd5 = false;
    // FLAC writes sixteen zero bytes when the signature is unknown, so one non-zero byte means
    // there is one.
    for (const uint8_t b : info.md5)
        info.hasMd5 = info.hasMd5 || b != 0;
    return true;
}

// The FLAC signature: MD5 of the samples interleaved, each little-endian in whole bytes.
// JUCE delivers them left-justified in 32 bits.
bool matchesFlacSignature(const std::vector<int*>& channels, uint32_t frames, const FlacStreamInfo& info)
{
    if (!info.hasMd5)
        return true;
    // Keeps the shift within 0 to 28 and a sample within the 4 bytes the chunk reserves.
    if (info.bitsPerSample < 4 || info.bitsPerSample > 32)
        return false;
    // For 20-bit audio this gives 27 / 8 = 3 bytes and a shift of 12.
    const uint32_t bytesPerSample = (info.bitsPerSample + 7) / 8;
    const uint32_t shift = 32 - info.bitsPerSample;
    LRKMD5 md5;
    std::array<uint8_t, 4096> chunk{};
    std::size_t used = 0;
    for (uint32_t i = 0; i < frames; ++i)
        for (int* channel : channels)
        {
            // The shift is done on the signed value, so the padding bits repeat the sign: a 12-bit
            // -1 is hashed as FF FF.
            const uint32_t sample = uint32_t(channel[i] >> shift);
            for (uint32_t b = 0; b < bytesPerSample; ++b)
                chunk[used++] = uint8_t(sample >> (8 * b));
            // Flushes as soon as fewer than 4 bytes are free, so the next sample fits. With 3-byte
            // samples that happens at 4095 bytes.
            if (used + 4 > chunk.size())
            {
                md5.update(chunk.data(), used);
                used = 0;
            }
        }
    md5.update(chunk.data(), used);
    return md5.finish() == info.md5;
}

enum class Format
{
    flac,
    gzippedWav
};

// Both pointers are null when opening failed; stream is valid only while reader lives.
struct OpenedReader
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    TrackingInputStream* stream = nullptr; // owned by the reader
};

OpenedReader openReader(Format format, const LRKPackedResource& resource)
{
    // The bytes are not copied (false), so the resource must outlive the reader.
    auto* memory = new juce::MemoryInputStream(resource.data, resource.sizeBytes, false);
    OpenedReader opened;
    if (format == Format::flac)
    {
        auto* tracking = new TrackingInputStream(memory, false);
        juce::FlacAudioFormat flac;
        opened.reader.reset(flac.createReaderFor(tracking, true));
        // The negated test refuses a NaN rate too. The reset also destroys the tracking stream, so
        // its pointer is taken only afterwards.
        if (opened.reader != nullptr && !(opened.reader->sampleRate > 0.0))
            opened.reader.reset();
        opened.stream = opened.reader != nullptr ? tracking : nullptr;
        return opened;
    }
    auto gzip = std::make_unique<juce::GZIPDecompressorInputStream>(memory, true,
                                                                    juce::GZIPDecompressorInputStream::gzipFormat, -1);
    if (gzip->isExhausted())
        return opened;
    auto* tracking = new TrackingInputStream(gzip.release(), true);
    juce::WavAudioFormat wav;
    // With true, JUCE deletes the stream itself when opening fails, so tracking must not be used
    // then.
    opened.reader.reset(wav.createReaderFor(tracking, true));
    opened.stream = opened.reader != nullptr ? tracking : nullptr;
    return opened;
}

LoadResult decode(Format format, const LRKPackedResource& resource, LRKAudioBuffer<float>& out)
{
    OpenedReader opened = openReader(format, resource);
    juce::AudioFormatReader* reader = opened.reader.get();
    if (reader == nullptr)
        return loadFailed;

    const juce::int64 length = reader->lengthInSamples;
    const uint32_t channels = reader->numChannels;
    // The read below takes int counts, hence the upper limit.
    if (length < 0 || length > INT_MAX || channels == 0)
        return loadFailed;
    const auto frames = static_cast<uint32_t>(length);
    if (frames == 0)
    {
        out = LRKAudioBuffer<float>(channels, 0);
        return emptyAudio;
    }

    LRKAudioBuffer<float> decoded(channels, frames);
    std::vector<int*> destinations(channels);
    // The reader writes 32-bit integers straight into the float storage, which saves a second
    // buffer; they are converted in place below.
    for (uint32_t c = 0; c < channels; ++c)
        destinations[c] = reinterpret_cast<int*>(decoded.getChannel(c));

    // Anything the stream could not supply after opening is missing audio.
    opened.stream->clearRanOut();
    if (!reader->read(destinations.data(), int(channels), 0, int(frames), false))
        return loadFailed;
    if (opened.stream->hasRunOut())
        return loadFailed;
    if (format == Format::flac)
    {
        // Has to come before the conversion, as the signature covers the integer samples still in
        // the buffer.
        FlacStreamInfo info;
        if (!parseFlacStreamInfo(static_cast<const uint8_t*>(resource.data), resource.sizeBytes, info) ||
            !matchesFlacSignature(destinations, frames, info))
            return loadFailed;
    }

    // A floating-point reader has already left float bits there, which scaling as integers would
    // ruin.
    if (!reader->usesFloatingPointData)
        for (uint32_t c = 0; c < channels; ++c)
        {
            float* samples = decoded.getChannel(c);
            for (uint32_t i = 0; i < frames; ++i)
            {
                int32_t integer;
                std::memcpy(&integer, samples + i, sizeof integer);
                // Full scale maps to -1.0 up to about 1.0: a 16-bit 16384 arrives as 1073741824
                // and becomes 0.5.
                samples[i] = float(integer) * (1.0f / 2147483648.0f);
            }
        }
    out = std::move(decoded);
    return loaded;
}
} // namespace

LoadResult GetPackedAudio(const std::string& name, LRKAudioBuffer<float>& out, const LRKPackedResourceTable& table)
{
    static constexpr struct
    {
        const char* suffix;
        Format format;
    } candidates[] = {{"_flac", Format::flac}, {"_wav_gz", Format::gzippedWav}};

    for (const auto& candidate : candidates)
    {
        const LRKPackedResource* entry = table.find(name + candidate.suffix);
        // An entry without data counts as absent, so the next suffix still gets its turn.
        if (entry == nullptr || entry->data == nullptr || entry->sizeBytes == 0)
            continue;
        return decode(candidate.format, *entry, out);
    }
    return loadFailed;
}

LoadResult GetPackedAudio(const std::string& name, LRKAudioBuffer<float>& out)
{
    const LRKPackedResourceTable* table = getPackedResourceTable();
    if (table == nullptr)
        return loadFailed;
    return GetPackedAudio(name, out, *table);
}
} // namespace LRKStaticData
