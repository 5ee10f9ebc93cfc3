#pragma once

#include <cstddef>
#include <exception>
#include <future>
#include <map>
#include <memory>
#include <mutex>

// A process-wide table of read-only values, each built once per key and shared by everyone who
// asks for that key. The first thread to ask builds the value outside the lock; threads that ask
// for the same key meanwhile wait for that build and get its result (or its exception). A build
// that throws is not remembered, so a later request tries again.
//
// A keeping cache holds every value until the process ends; a sharing one only as long as some
// user holds it, and builds it again after the last user let it go.
//
// Set-up threads only (asking may build and wait).
template <typename Key, typename Value>
class LRKSharedCache
{
public:
    using Pointer = std::shared_ptr<const Value>;

    explicit LRKSharedCache(bool keepValues) : keep(keepValues) {}

    LRKSharedCache(const LRKSharedCache&) = delete;
    LRKSharedCache& operator=(const LRKSharedCache&) = delete;

    // build() returns a Pointer (or something convertible to one).
    template <typename Build>
    Pointer get(const Key& key, Build&& build)
    {
        std::promise<Pointer> promise;
        std::shared_future<Pointer> pending;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            Entry& entry = entries[key];
            if (Pointer value = keep ? entry.kept : entry.held.lock())
                return value;
            if (entry.building.valid())
                pending = entry.building;
            else
                entry.building = promise.get_future().share();
        }
        if (pending.valid())
            return pending.get();

        try
        {
            Pointer value = build();
            {
                const std::lock_guard<std::mutex> lock(mutex);
                Entry& entry = entries[key];
                if (keep)
                    entry.kept = value;
                else
                    entry.held = value;
                entry.building = {};
            }
            promise.set_value(value);
            return value;
        }
        catch (...)
        {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                entries.erase(key);
            }
            promise.set_exception(std::current_exception());
            throw;
        }
    }

    // Values held now (kept, or still in use).
    size_t countValues() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        for (const auto& [key, entry] : entries)
            n += (keep ? entry.kept != nullptr : !entry.held.expired()) ? 1 : 0;
        return n;
    }

private:
    struct Entry
    {
        Pointer kept;
        std::weak_ptr<const Value> held;
        std::shared_future<Pointer> building;
    };

    const bool keep;
    mutable std::mutex mutex;
    std::map<Key, Entry> entries;
};
