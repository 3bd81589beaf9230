#pragma once
// The one line rule every canvas follows: pixels from (x0, y0) towards
// (x1, y1), the end point excluded, stepping along the longer axis and
// rounding the other coordinate to the nearest pixel (halves away from the
// start).

#include <cstdlib>

namespace qm {

template <class Plot> void ForEachLinePixel(int x0, int y0, int x1, int y1, Plot&& plot) {
    const long long dx = static_cast<long long>(x1) - x0;
    const long long dy = static_cast<long long>(y1) - y0;
    const long long adx = std::llabs(dx);
    const long long ady = std::llabs(dy);
    const long long steps = adx > ady ? adx : ady;
    // 128-bit products: a line may span the whole int range without overflow.
    const auto offset = [steps](long long t, long long d, long long ad) -> long long {
        if (d == 0) {
            return 0;
        }
        const __int128 rounded = (2 * static_cast<__int128>(t) * ad + steps) / (2 * steps);
        return d > 0 ? static_cast<long long>(rounded) : -static_cast<long long>(rounded);
    };
    for (long long t = 0; t < steps; ++t) {
        plot(static_cast<int>(x0 + offset(t, dx, adx)), static_cast<int>(y0 + offset(t, dy, ady)));
    }
}

} // namespace qm
