#pragma once

#include "ui/render/LRKTripleBuffer.h"

// Hands a painter's data record from the message thread (one writer) to the render thread (its
// painter, the one reader) without locks; the painter always reads a whole record of one commit.
//
// The writer edits a persistent staging copy and commits it; fields it does not touch keep the
// values of its last commit. Two commits before a read: the read sees only the second. A read
// without a new commit sees the same record again.
//
// Data is a plain record; one that holds shared pointers is copied by assignment on commit, so the
// reader's old values are released on the message thread, when their slot is next written.
template <typename Data>
class LRKDataMover
{
public:
    // The commit of a Writer: calls the mover's commit.
    struct Commit
    {
        LRKDataMover* mover;
        void operator()() const { mover->commit(); }
    };

    // The staging copy to edit, and its commit. Short-lived: never outlives the mover.
    struct Writer
    {
        Data* data;
        Commit commit;
    };

    // All three slots and the staging copy start value-initialised (zeroed for plain records).
    LRKDataMover() = default;

    // An owner's start value for the three slots and the staging copy, so that the first commit
    // keeps every field the writer does not set.
    explicit LRKDataMover(const Data& initial) : slots(initial), staging(initial) {}

    LRKDataMover(const LRKDataMover&) = delete;
    LRKDataMover& operator=(const LRKDataMover&) = delete;

    // Message thread. Copies and publishes nothing by itself.
    Writer makeWriter() noexcept { return {&staging, {this}}; }

    // Message thread: the staging copy into the back slot, then hands it over.
    void commit()
    {
        slots.back() = staging;
        slots.publish();
    }

    // Render thread (the painter, at the start of paint): the newest committed record, or the
    // owner's start value before the first commit. Valid until the next read.
    const Data& read()
    {
        slots.take();
        return slots.front();
    }

private:
    LRKTripleBuffer<Data> slots;
    Data staging{};
};
