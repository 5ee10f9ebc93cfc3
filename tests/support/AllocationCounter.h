#pragma once

#include <cstddef>

namespace lrk::test
{
// Counts heap allocations made through operator new on the calling thread. Use it to prove that
// audio-thread code allocates nothing:
//     AllocationCounter counter;
//     processor.processBlock(...);
//     EXPECT_EQ(counter.allocations(), 0u);
class AllocationCounter
{
public:
    AllocationCounter();
    std::size_t allocations() const;

private:
    std::size_t start;
};

std::size_t threadAllocationCount();
} // namespace lrk::test
