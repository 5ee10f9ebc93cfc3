#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The diagnostics report: entries of unique keys in the order they were computed, each a text.
// Readers look entries up by key. Message thread.
class QRBDiagnosticsInfo
{
public:
    using Entry = std::pair<std::string, juce::String>;

    // Replaces the value of an existing key in place, else appends the entry.
    void set(std::string_view key, const juce::String& value)
    {
        if (auto* entry = findEntry(key))
            entry->second = value;
        else
            entries.emplace_back(std::string(key), value);
    }

    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Null when the key is absent.
    const juce::String* find(std::string_view key) const
    {
        for (const auto& entry : entries)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }

    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    std::size_t size() const noexcept { return entries.size(); }

private:
    Entry* findEntry(std::string_view key)
    {
        for (auto& entry : entries)
            if (entry.first == key)
                return &entry;
        return nullptr;
    }

    std::vector<Entry> entries;
};
