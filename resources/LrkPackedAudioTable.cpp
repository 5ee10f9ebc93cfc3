#include "resources/LrkPackedAudioTable.h"

#include "LrkBinaryData.h"
#include "dsp/resources/LRKPackedResourceTable.h"

#include <vector>

namespace lrk::resources
{
namespace
{
const LRKPackedResourceTable& embeddedTable()
{
    static const LRKPackedResourceTable table = [] {
        std::vector<LRKPackedResource> entries;
        for (int i = 0; i < LrkBinaryData::namedResourceListSize; ++i)
        {
            const char* name = LrkBinaryData::namedResourceList[i];
            int sizeBytes = 0;
            const char* data = LrkBinaryData::getNamedResource(name, sizeBytes);
            entries.push_back({name, data, static_cast<std::size_t>(sizeBytes)});
        }
        return LRKPackedResourceTable(entries);
    }();
    return table;
}
} // namespace

void registerPackedAudio()
{
    static const bool installed = [] {
        LRKStaticData::setPackedResourceTable(&embeddedTable());
        return true;
    }();
    (void)installed;
}
} // namespace lrk::resources
