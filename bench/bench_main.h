#pragma once
// Registration of the benchmark groups, in the order one run measures them.

namespace qm::bench {

void RegisterListingBenchmarks();
void RegisterDataBenchmarks();
// Only when the viewer is built: they need Qt, offscreen.
void RegisterWindowBenchmarks();

} // namespace qm::bench
