#include "platform/win32/JsonFileRegistry.h"

#include "platform/win32/BoundedJson.h"
#include "platform/win32/UserFiles.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace lrk::win32
{

namespace
{
using nlohmann::json;

// A preference set is a few hundred bytes; a file larger than this is not ours to parse (each
// value read parses the whole file, several times per preference).
constexpr std::uintmax_t maxDocumentBytes = 256u << 10;
// The document is three deep (key, value, {type, data}).
constexpr std::size_t maxDocumentDepth = 16;

constexpr const char* typeDword = "dword";
constexpr const char* typeText = "sz";

// A stored value as the registry query reports it: its type and its exact bytes.
struct StoredValue
{
    RegistryValueType type;
    std::string bytes;
};

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    std::filesystem::path path(text);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

// Reads the whole document. A missing file is an empty document; a damaged one (not a JSON object,
// nested too deep or too large) reads as empty too and is reported through *damaged, so that a
// write keeps it aside before replacing it; only a file that exists but cannot be read is an
// error, so that a write never replaces values it could not see.
RegistryStatus readDocument(const std::filesystem::path& file, json& document, bool* damaged = nullptr)
{
    document = json::object();
    if (damaged != nullptr)
        *damaged = false;
    FileText read = readFileText(file, maxDocumentBytes);
    switch (read.outcome)
    {
        case FileReadOutcome::missing: return RegistryStatus::success;
        // A folder, FIFO or device in its place is neither read nor ever replaced.
        case FileReadOutcome::notRegular:
        case FileReadOutcome::unreadable: return RegistryStatus::ioError;
        case FileReadOutcome::tooLarge:
            if (damaged != nullptr)
                *damaged = true;
            return RegistryStatus::success;
        case FileReadOutcome::read: break;
    }

    // A byte that is not UTF-8 costs only the text it stands in.
    BoundedJson parsed = parseBoundedJson(withInvalidUtf8Replaced(read.text), maxDocumentDepth);
    if (parsed.parsed() && parsed.value.is_object())
        document = std::move(parsed.value);
    else if (damaged != nullptr)
        *damaged = true;
    return RegistryStatus::success;
}

// Replaces the document by a complete new file: a temporary file in the same folder, then a rename.
// Called under the document's lock, so temporaries left by a killed writer are removed.
RegistryStatus writeDocument(const std::filesystem::path& file, const json& document)
{
    std::string text;
    try
    {
        text = document.dump(2) + "\n";
    }
    catch (const json::exception&)
    {
        return RegistryStatus::invalidParameter;
    }
    // A file the reader would refuse is never written.
    if (text.size() > maxDocumentBytes)
        return RegistryStatus::ioError;

    FileWriteOptions options;
    options.newFileMode = 0600;
    options.removeStaleTemporaries = true;
    return writeFileAtomically(file, text, options).written ? RegistryStatus::success : RegistryStatus::ioError;
}

// Runs change(document) -> {status, changed} under the lock and writes the document when changed.
template <typename Change>
RegistryStatus modifyDocument(const std::filesystem::path& file, Change&& change)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return RegistryStatus::ioError;
    // A link is written through, to the file it names; anything but a regular file is left alone.
    const WriteTarget target = resolveWriteTarget(file);
    if (!target.file)
        return RegistryStatus::ioError;
    const std::filesystem::path& documentFile = *target.file;

    // The document itself is replaced by rename, so it cannot carry the lock.
    ScopedFileLock lock(documentFile.string() + ".lock");
    if (!lock.held())
        return RegistryStatus::ioError;

    json document;
    bool damaged = false;
    if (const RegistryStatus status = readDocument(documentFile, document, &damaged); status != RegistryStatus::success)
        return status;

    const auto [status, changed] = change(document);
    if (status != RegistryStatus::success || !changed)
        return status;
    // A damaged file may still hold what other products stored: it is kept, never overwritten.
    if (damaged && !setFileAside(documentFile))
        return RegistryStatus::ioError;
    return writeDocument(documentFile, document);
}

const json* findKey(const json& document, std::string_view path)
{
    const auto found = document.find(std::string(path));
    if (found == document.end() || !found->is_object())
        return nullptr;
    return &*found;
}

// Adds the key and its missing parents ("A", "A\B", "A\B\C"); a member in the way that is not an
// object is replaced. Returns whether anything was added.
bool addKeyPath(json& document, std::string_view path)
{
    bool added = false;
    std::size_t end = 0;
    while (true)
    {
        end = path.find('\\', end);
        const std::string prefix(path.substr(0, end));
        auto found = document.find(prefix);
        if (found == document.end() || !found->is_object())
        {
            document[prefix] = json::object();
            added = true;
        }
        if (end == std::string_view::npos)
            return added;
        ++end;
    }
}

std::optional<StoredValue> decodeValue(const json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const auto type = entry.find("type");
    const auto data = entry.find("data");
    if (type == entry.end() || data == entry.end() || !type->is_string())
        return std::nullopt;

    if (*type == typeDword)
    {
        std::uint32_t word;
        if (data->is_number_unsigned() && data->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max())
            word = static_cast<std::uint32_t>(data->get<std::uint64_t>());
        else if (data->is_number_integer() && data->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                 data->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max())
            word = static_cast<std::uint32_t>(static_cast<std::int32_t>(data->get<std::int64_t>()));
        else
            return std::nullopt;
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>((word >> (8 * i)) & 0xffu);
        return StoredValue{RegistryValueType::dword, std::move(bytes)};
    }

    if (*type == typeText)
    {
        if (!data->is_string())
            return std::nullopt;
        std::string bytes = data->get<std::string>();
        const auto terminated = entry.find("terminated");
        const bool hasZero = terminated == entry.end() || !terminated->is_boolean() || terminated->get<bool>();
        if (hasZero)
            bytes.push_back('\0');
        return StoredValue{RegistryValueType::text, std::move(bytes)};
    }
    return std::nullopt;
}

// The JSON form of a value; nothing for text that JSON cannot hold (not UTF-8).
std::optional<json> encodeValue(RegistryValueType type, const std::uint8_t* data, std::uint32_t size)
{
    if (type == RegistryValueType::dword)
    {
        const std::uint32_t word = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16 |
                                   std::uint32_t(data[3]) << 24;
        return json{{"type", typeDword}, {"data", word}};
    }

    std::string text = size != 0 ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    const bool hasZero = !text.empty() && text.back() == '\0';
    if (hasZero)
        text.pop_back();
    json entry{{"type", typeText}, {"data", text}};
    if (!hasZero)
        entry["terminated"] = false;
    try
    {
        (void)entry.dump();
    }
    catch (const json::exception&)
    {
        return std::nullopt;
    }
    return entry;
}
} // namespace

JsonFileRegistry::JsonFileRegistry(std::filesystem::path file) : fixedFile(std::move(file)) {}

std::optional<std::filesystem::path> JsonFileRegistry::userRegistryFile()
{
    std::optional<std::filesystem::path> config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config)
    {
        const std::optional<std::filesystem::path> home = absoluteFromEnvironment("HOME");
        if (!home)
            return std::nullopt;
        config = *home / ".config";
    }
    return *config / "Larkspire" / "registry.json";
}

std::optional<std::filesystem::path> JsonFileRegistry::file() const
{
    return fixedFile ? fixedFile : userRegistryFile();
}

RegistryStatus JsonFileRegistry::openKey(RegistryRoot root, std::string_view path)
{
    if (root != RegistryRoot::currentUser)
        return RegistryStatus::notFound;
    if (path.empty())
        return RegistryStatus::success;
    const auto location = file();
    if (!location)
        return RegistryStatus::notFound;
    json document;
    if (const RegistryStatus status = readDocument(*location, document); status != RegistryStatus::success)
        return status;
    return findKey(document, path) != nullptr ? RegistryStatus::success : RegistryStatus::notFound;
}

RegistryStatus JsonFileRegistry::createKey(RegistryRoot root, std::string_view path, RegistryDisposition* disposition)
{
    if (root != RegistryRoot::currentUser)
        return RegistryStatus::accessDenied;
    const auto location = file();
    if (!location)
        return RegistryStatus::ioError;
    if (path.empty())
    {
        if (disposition != nullptr)
            *disposition = RegistryDisposition::openedExistingKey;
        return RegistryStatus::success;
    }
    return modifyDocument(*location, [&](json& document) {
        const bool existed = findKey(document, path) != nullptr;
        const bool added = addKeyPath(document, path);
        if (disposition != nullptr)
            *disposition = existed ? RegistryDisposition::openedExistingKey : RegistryDisposition::createdNewKey;
        return std::pair{RegistryStatus::success, added};
    });
}

RegistryStatus JsonFileRegistry::queryValue(const RegistryKeyObject& key, std::string_view name,
                                            RegistryValueType* type, std::uint8_t* data, std::uint32_t* size)
{
    if (key.root != RegistryRoot::currentUser)
        return RegistryStatus::notFound;
    const auto location = file();
    if (!location)
        return RegistryStatus::notFound;
    json document;
    if (const RegistryStatus status = readDocument(*location, document); status != RegistryStatus::success)
        return status;

    const json* values = findKey(document, key.path);
    if (values == nullptr)
        return RegistryStatus::notFound;
    const auto entry = values->find(std::string(name));
    if (entry == values->end())
        return RegistryStatus::notFound;
    const std::optional<StoredValue> value = decodeValue(*entry);
    if (!value)
        return RegistryStatus::notFound;

    const auto needed = static_cast<std::uint32_t>(value->bytes.size());
    if (type != nullptr)
        *type = value->type;
    if (data == nullptr)
    {
        if (size != nullptr)
            *size = needed;
        return RegistryStatus::success;
    }
    if (*size < needed)
    {
        *size = needed;
        return RegistryStatus::moreData;
    }
    std::memcpy(data, value->bytes.data(), needed);
    *size = needed;
    return RegistryStatus::success;
}

RegistryStatus JsonFileRegistry::setValue(const RegistryKeyObject& key, std::string_view name, RegistryValueType type,
                                          const std::uint8_t* data, std::uint32_t size)
{
    if (key.root != RegistryRoot::currentUser)
        return RegistryStatus::accessDenied;
    const auto location = file();
    if (!location)
        return RegistryStatus::ioError;
    std::optional<json> entry = encodeValue(type, data, size);
    if (!entry)
        return RegistryStatus::invalidParameter;

    return modifyDocument(*location, [&](json& document) {
        if (!key.path.empty())
            addKeyPath(document, key.path);
        json& values = document[key.path];
        if (!values.is_object())
            values = json::object();
        values[std::string(name)] = std::move(*entry);
        return std::pair{RegistryStatus::success, true};
    });
}

} // namespace lrk::win32
