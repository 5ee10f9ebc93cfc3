/*
 * Checks that registering the packed audio fills one table with three UI resources and four audio
 * entries, and that only the audio can be loaded as audio.
 */
#include "resources/LrkPackedAudioTable.h"
#include "resources/LrkUiResources.h"

#include "dsp/resources/LRKStaticData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(PackedResourceTable, HoldsTheAudioTheFontsAndTheDrawingDocument)
{
    lrk::resources::registerPackedAudio();
    const LRKPackedResourceTable* table = LRKStaticData::getPackedResourceTable();
    ASSERT_NE(table, nullptr);
    // Three UI names and four audio names make seven, so with all of them found below there is no
    // room for another entry.
    EXPECT_EQ(table->size(), 7u);
    const struct
    {
        const char* name;
        lrk::resources::EmbeddedBytes bytes;
    } ui[] = {{"LrkSymbols_ttf", lrk::resources::symbolFont()},
              {"RV47Symbols_otf", lrk::resources::productSymbolFont()},
              {"code_json_gz", lrk::resources::drawingDocument()}};
    for (const auto& entry : ui)
    {
        const LRKPackedResource* found = table->find(entry.name);
        ASSERT_NE(found, nullptr) << entry.name;
        // Compares addresses, not contents: the table has to refer to the very bytes the accessors
        // return.
        EXPECT_EQ(found->data, entry.bytes.data) << entry.name;
        EXPECT_EQ(found->sizeBytes, entry.bytes.size) << entry.name;
        EXPECT_GT(entry.bytes.size, 1000u) << entry.name;
    }
    for (const char* audio : {"s06_short_441_flac", "s06_short_48_flac", "s06_long_441_flac", "s06_long_48_flac"})
        EXPECT_NE(table->find(audio), nullptr) << audio;
}

TEST(PackedResourceTable, UiEntriesAreNotAudio)
{
    lrk::resources::registerPackedAudio();
    LRKAudioBuffer<float> buffer(2, 16);
    // Audio is requested without the format suffix, so "code_json" stands for "code_json_gz" here.
    // The last request succeeds, which shows that the refusals are not due to the buffer or the
    // registration.
    EXPECT_EQ(LRKStaticData::GetPackedAudio("code_json", buffer), LRKStaticData::loadFailed);
    EXPECT_EQ(LRKStaticData::GetPackedAudio("LrkSymbols", buffer), LRKStaticData::loadFailed);
    EXPECT_EQ(LRKStaticData::GetPackedAudio("s06_short_48", buffer), LRKStaticData::loaded);
}
} // namespace
