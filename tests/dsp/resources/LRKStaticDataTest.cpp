/*
 * Looks up packed audio by its bare name and checks the decoded shape, the samples and the result
 * code. Entries are stored under names ending in _flac or _wav_gz, while callers pass the name
 * without that ending. Some tests use the registered table; others build small tables over byte
 * vectors made or damaged in memory. Failure cases start from a buffer with a known shape and
 * contents and check that it comes back unchanged. The MD5 digest is tested separately on fixed
 * texts.
 */
#include "dsp/resources/LRKStaticData.h"
#include "LrkBinaryData.h"
#include "dsp/resources/LRKMD5.h"
#include "resources/LrkPackedAudioTable.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using LRKStaticData::GetPackedAudio;

struct Bytes
{
    // Entries made by as() point into this vector, so it must neither be resized nor destroyed
    // while such an entry is in use.
    std::vector<char> data;
    LRKPackedResource as(const char* name) const { return {name, data.data(), data.size()}; }
};

// Returns a copy, so a test can cut or flip bytes without touching the embedded resource.
Bytes embedded(const char* name)
{
    int size = 0;
    const char* data = LrkBinaryData::getNamedResource(name, size);
    return {std::vector<char>(data, data + size)};
}

// A gzip-compressed 16-bit WAV of the given samples (one channel).
Bytes gzippedWav(const std::vector<float>& samples, double rateHz)
{
    juce::MemoryBlock wavBytes;
    {
        // The writer has to be destroyed before wavBytes is read: its destructor puts the final
        // lengths into the WAV header, and the stream it owns then trims the block to size.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::MemoryOutputStream(wavBytes, false), rateHz, 1, 16, {}, 0));
        juce::AudioBuffer<float> buffer(1, int(samples.size()));
        for (size_t i = 0; i < samples.size(); ++i)
            buffer.setSample(0, int(i), samples[i]);
        writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    }
    juce::MemoryOutputStream compressed;
    {
        // The inner scope ends the compressor before its result is fetched, since the tail of the
        // stream is written on destruction. The window bits select a gzip wrapper instead of a
        // zlib one.
        juce::GZIPCompressorOutputStream gzip(compressed, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        gzip.write(wavBytes.getData(), wavBytes.getSize());
    }
    const char* p = static_cast<const char*>(compressed.getData());
    return {std::vector<char>(p, p + compressed.getDataSize())};
}

// A buffer whose shape and contents show whether a failed load touched it.
LRKAudioBuffer<float> sentinel()
{
    LRKAudioBuffer<float> b(1, 3);
    for (uint32_t i = 0; i < 3; ++i)
        b[0][i] = 0.25f;
    return b;
}

// The shape is asserted first so that the sample loop can't index outside a reshaped buffer. A
// failed ASSERT returns from this helper only; the calling test goes on.
void expectSentinel(const LRKAudioBuffer<float>& b)
{
    ASSERT_EQ(b.getNumChannels(), 1u);
    ASSERT_EQ(b.getNumFrames(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(b[0][i], 0.25f);
}
} // namespace

// Negative expected values come from 32-bit wrap-around. The \xff case pins the signedness: as an
// unsigned byte it would hash to 255, not -1.
TEST(PackedAudio, NameHashIsThirtyOneTimesSignedBytes)
{
    struct Case
    {
        const char* name;
        int32_t hash;
    } cases[] = {{"s06_short_441_flac", 1115929823},
                 {"s06_short_48_flac", -915168390},
                 {"s06_long_441_flac", -1119102061},
                 {"s06_long_48_flac", 1922227782},
                 {"", 0},
                 {"\xff", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(LRKPackedResourceTable::hashName(c.name), c.hash) << c.name;
}

TEST(PackedAudio, TableRejectsNamesThatShareAHash)
{
    static const char bytes[] = "x";
    // Both names hash to 2112: 65 * 31 + 97 for "Aa" and 66 * 31 + 66 for "BB".
    const LRKPackedResource clash[] = {{"Aa", bytes, 1}, {"BB", bytes, 1}};
    EXPECT_THROW(LRKPackedResourceTable{clash}, std::invalid_argument);
}

TEST(PackedAudio, EverySpringLoadsWithItsShapeAndRate)
{
    lrk::resources::registerPackedAudio();
    struct Case
    {
        const char* name;
        uint32_t frames;
        double rateHz;
    } cases[] = {{"s06_short_441", 36245, 44100.0},
                 {"s06_short_48", 39450, 48000.0},
                 {"s06_long_441", 264600, 44100.0},
                 {"s06_long_48", 288000, 48000.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LRKAudioBuffer<float> out;
        ASSERT_EQ(GetPackedAudio(c.name, out), LRKStaticData::loaded);
        ASSERT_EQ(out.getNumChannels(), 2u);
        EXPECT_EQ(out.getNumFrames(), c.frames);
        // The expected stride is computed, not written as a number, because it depends on the
        // alignment in force.
        EXPECT_EQ(out.getStride(), LRKAudioBuffer<float>::strideFor(c.frames, vLRK::activeAlignmentBytes()));

        // The stream's own rate, as the loader's reader sees it.
        const Bytes bytes = embedded((std::string(c.name) + "_flac").c_str());
        juce::FlacAudioFormat flac;
        // The input stream doesn't copy its data, so bytes must outlive the reader; being declared
        // earlier, it is destroyed later. The reader owns the stream, and the final true deletes
        // it if opening fails.
        std::unique_ptr<juce::AudioFormatReader> reader(
            flac.createReaderFor(new juce::MemoryInputStream(bytes.data.data(), bytes.data.size(), false), true));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->sampleRate, c.rateHz);
        EXPECT_EQ(reader->bitsPerSample, 32u);

        // Full-scale 32-bit integers arrive in [-1, 1); an impulse response is not silent.
        float peak = 0.0f;
        for (uint32_t ch = 0; ch < 2; ++ch)
            for (uint32_t i = 0; i < c.frames; ++i)
                peak = std::max(peak, std::fabs(out[ch][i]));
        EXPECT_GT(peak, 0.01f);
        EXPECT_LE(peak, 1.0f);
    }
}

TEST(PackedAudio, UnknownNameOrEmptyTableFailsAndLeavesTheBuffer)
{
    lrk::resources::registerPackedAudio();
    // A full stored name fails too, because the ending is added during lookup, and a mere prefix
    // of a stored name is no match.
    for (const char* name : {"s06_medium_441", "s06_short_441_flac", "", "s06_short"})
    {
        SCOPED_TRACE(name);
        LRKAudioBuffer<float> out = sentinel();
        EXPECT_EQ(GetPackedAudio(name, out), LRKStaticData::loadFailed);
        expectSentinel(out);
    }
    const LRKPackedResourceTable empty;
    LRKAudioBuffer<float> out = sentinel();
    // This name loads from the registered table, so a failure here shows that a table passed in is
    // used alone, with no fallback.
    EXPECT_EQ(GetPackedAudio("s06_short_441", out, empty), LRKStaticData::loadFailed);
    expectSentinel(out);
}

TEST(PackedAudio, PackedWavDecodesWhenNoFlacExists)
{
    const std::vector<float> tone = {0.5f, -0.5f, 0.25f, 0.0f, -1.0f};
    const Bytes wav = gzippedWav(tone, 22050.0);
    const LRKPackedResource entries[] = {wav.as("tone_wav_gz")};
    const LRKPackedResourceTable table(entries);

    LRKAudioBuffer<float> out;
    ASSERT_EQ(GetPackedAudio("tone", out, table), LRKStaticData::loaded);
    ASSERT_EQ(out.getNumChannels(), 1u);
    ASSERT_EQ(out.getNumFrames(), tone.size());
    // One 16-bit step, about 3.1e-5, allows for the rounding when the WAV was written.
    for (size_t i = 0; i < tone.size(); ++i)
        EXPECT_NEAR(out[0][i], tone[i], 1.0 / 32768.0) << i;
}

TEST(PackedAudio, FlacIsPreferredOverAPackedWavOfTheSameName)
{
    const Bytes flac = embedded("s06_short_441_flac");
    const Bytes wav = gzippedWav({0.5f, 0.5f}, 44100.0);
    Bytes brokenFlac = flac;
    // The first 100 bytes still cover the FLAC marker and the STREAMINFO block, 42 bytes together,
    // so the entry begins like a real stream.
    brokenFlac.data.resize(100);
    const LRKPackedResource entries[] = {flac.as("spring_flac"), wav.as("spring_wav_gz"), brokenFlac.as("broken_flac"),
                                         wav.as("broken_wav_gz")};
    const LRKPackedResourceTable table(entries);

    LRKAudioBuffer<float> out;
    ASSERT_EQ(GetPackedAudio("spring", out, table), LRKStaticData::loaded);
    // The shape tells which entry was decoded: the FLAC has two channels, the WAV one channel of
    // two frames.
    EXPECT_EQ(out.getNumChannels(), 2u);
    EXPECT_EQ(out.getNumFrames(), 36245u);

    // A FLAC entry is final even when it cannot be read: the WAV is never tried.
    LRKAudioBuffer<float> untouched = sentinel();
    EXPECT_EQ(GetPackedAudio("broken", untouched, table), LRKStaticData::loadFailed);
    expectSentinel(untouched);
}

TEST(PackedAudio, DamagedStreamsFailInsteadOfDeliveringAPartialImpulse)
{
    const Bytes flac = embedded("s06_short_441_flac");
    Bytes truncated = flac;
    // Keeps three fifths of the stream, including the header that describes the whole.
    truncated.data.resize(flac.data.size() * 3 / 5);
    Bytes corrupt = flac;
    // XOR with a nonzero value changes each of the 64 bytes while the length stays the same, so
    // this damage can't be found by counting bytes.
    for (size_t i = flac.data.size() / 2; i < flac.data.size() / 2 + 64; ++i)
        corrupt.data[i] = char(corrupt.data[i] ^ 0x5a);
    // Without its signature only the missing bytes give a truncated stream away.
    Bytes truncatedUnsigned = truncated;
    // The marker and the block header take 4 bytes each, and the MD5 signature starts 18 bytes
    // into STREAMINFO. It fills bytes 26 to 41; FLAC reads 16 zeros there as "no signature".
    std::memset(truncatedUnsigned.data.data() + 8 + 18, 0, 16);
    Bytes garbage{std::vector<char>(4000, 'x')};

    std::vector<float> ramp(20000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i % 200) / 400.0f;
    Bytes truncatedWav = gzippedWav(ramp, 44100.0);
    // Cuts the compressed bytes, not the WAV inside, so unpacking ends before the 20000 samples
    // its header announces.
    truncatedWav.data.resize(truncatedWav.data.size() / 2);

    // The garbage bytes appear under both endings, so the FLAC and the gzip route each meet data
    // that isn't in their format.
    const LRKPackedResource entries[] = {truncated.as("truncated_flac"),        corrupt.as("corrupt_flac"),
                                         truncatedUnsigned.as("unsigned_flac"), garbage.as("garbage_flac"),
                                         truncatedWav.as("wav_wav_gz"),         garbage.as("junk_wav_gz")};
    const LRKPackedResourceTable table(entries);
    for (const char* name : {"truncated", "corrupt", "unsigned", "garbage", "wav", "junk"})
    {
        SCOPED_TRACE(name);
        LRKAudioBuffer<float> out = sentinel();
        EXPECT_EQ(GetPackedAudio(name, out, table), LRKStaticData::loadFailed);
        expectSentinel(out);
    }
}

// Audio with a valid header but no samples is told apart from a failed load. Unlike a failure it
// does replace the caller's buffer, here with one channel of zero frames.
TEST(PackedAudio, ZeroLengthAudioGivesResultOne)
{
    const Bytes wav = gzippedWav({}, 44100.0);
    const LRKPackedResource entries[] = {wav.as("silence_wav_gz")};
    const LRKPackedResourceTable table(entries);
    LRKAudioBuffer<float> out = sentinel();
    EXPECT_EQ(GetPackedAudio("silence", out, table), LRKStaticData::emptyAudio);
    EXPECT_EQ(out.getNumChannels(), 1u);
    EXPECT_EQ(out.getNumFrames(), 0u);
}

TEST(PackedAudio, MD5MatchesKnownDigests)
{
    // The lengths 0, 3 and 80 cover a message of padding alone, one that fits a single 64-byte
    // block, and one that spills 16 bytes into a second.
    struct Case
    {
        const char* text;
        const char* hex;
    } cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                 {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                 {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                  "57edf4a22be3c955ac49da2e2107b67a"}};
    for (const Case& c : cases)
    {
        LRKMD5 md5;
        md5.update(c.text, std::strlen(c.text));
        const LRKMD5::Digest d = md5.finish();
        char hex[33] = {};
        // Each call writes two digits and a terminator, which the next call overwrites; the last
        // lands in hex[32], hence the 33 characters.
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + 2 * i, 3, "%02x", d[i]);
        EXPECT_STREQ(hex, c.hex) << c.text;
    }
}
