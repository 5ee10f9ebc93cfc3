// The registry file of the preferences: any bytes as the document, then the reads and a write the
// preferences make. After any bytes: a read finds the value or nothing, a write succeeds and
// reads back, and a document that could not be taken as it is (not a JSON object, nested too
// deep, too large) is kept aside byte for byte.
#include "FuzzSupport.h"

#include "platform/win32/JsonFileRegistry.h"
#include "platform/win32/Registry.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace lrk::win32;

namespace
{
const std::string globalKey = "SOFTWARE\\Larkspire";
const std::string productKey = "SOFTWARE\\Larkspire\\0047";

const std::filesystem::path& folder()
{
    static const auto path = lrk::fuzz::makeRunFolder(lrk::fuzz::scratchFolder(), "lrk_fuzz_registry_");
    return path;
}

std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

RegistryStatus readValue(const std::string& path, const std::string& name, std::string& bytes)
{
    RegistryKey key = nullptr;
    RegistryStatus status = registryOpenKey(RegistryRoot::currentUser, path, RegistryAccess::read, &key);
    if (status != RegistryStatus::success)
        return status;
    RegistryValueType type = RegistryValueType::none;
    std::uint32_t size = 0;
    status = registryQueryValue(key, name, &type, nullptr, &size);
    if (status == RegistryStatus::success)
    {
        bytes.assign(size, '\0');
        status = registryQueryValue(key, name, &type, reinterpret_cast<std::uint8_t*>(bytes.data()), &size);
        bytes.resize(size);
    }
    registryCloseKey(key);
    return status;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lrk::fuzz::runGuarded([&] {
        lrk::fuzz::emptyRunFolder(folder());
        const auto file = folder() / "registry.json";
        const std::string original(reinterpret_cast<const char*>(data), size);
        std::ofstream(file, std::ios::binary) << original;

        JsonFileRegistry store(file);
        ScopedRegistryStore scope(store);
        std::string bytes;
        for (const auto& [path, name] :
             {std::pair{globalKey, "DarkMode"}, std::pair{globalKey, "Language"}, std::pair{productKey, "UIScale"}})
        {
            const auto status = readValue(path, name, bytes);
            LRK_FUZZ_CHECK(status == RegistryStatus::success || status == RegistryStatus::notFound);
        }

        RegistryKey key = nullptr;
        RegistryStatus status = registryCreateKey(RegistryRoot::currentUser, productKey, RegistryAccess::write, &key);
        const std::uint8_t scale[4] = {150, 0, 0, 0};
        if (status == RegistryStatus::success)
            status = registrySetValue(key, "UIScale", RegistryValueType::dword, scale, 4);
        registryCloseKey(key);

        const auto aside = std::filesystem::path(file.string() + ".corrupt");
        if (std::filesystem::exists(aside))
            LRK_FUZZ_CHECK(contents(aside) == original);
        if (status != RegistryStatus::success)
        {
            // Only a document that would grow past the size limit refuses a write, and stays.
            LRK_FUZZ_CHECK(status == RegistryStatus::ioError);
            LRK_FUZZ_CHECK(contents(file) == original);
            return;
        }
        LRK_FUZZ_CHECK(readValue(productKey, "UIScale", bytes) == RegistryStatus::success);
        LRK_FUZZ_CHECK(bytes == std::string("\x96\0\0\0", 4));
    });
    return 0;
}
