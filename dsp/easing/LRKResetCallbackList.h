#pragma once

#include <functional>
#include <vector>

// Callbacks that an owner (an engine, a filter bank) runs when it resets, so that every smoother
// jumps to its target and every filter clears its state. Members append a callback bound to
// themselves at construction; the owner runs the list on the thread that computes those members.
using LRKResetCallbackList = std::vector<std::function<void()>>;
