#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One undoable change. perform does (or redoes) it, undo reverts it; false means it failed.
class QRBUndoableAction
{
public:
    virtual ~QRBUndoableAction() = default;
    virtual bool perform() = 0;
    virtual bool undo() = 0;
};

// One undo step: the actions pushed into it, in order, and when the step was started.
struct QRBActionSet
{
    std::vector<std::shared_ptr<QRBUndoableAction>> actions;
    std::int64_t timeStampMs = 0; // wall clock, milliseconds since 1970-01-01
};
