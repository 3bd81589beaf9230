#pragma once
// Counts heap allocations made by the benchmark process, so benchmarks can
// report the allocations of a hot path per iteration (expected: zero).

#include <cstdint>

namespace qm::bench {

std::uint64_t AllocationCount();

} // namespace qm::bench
