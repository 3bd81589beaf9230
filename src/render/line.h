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
    for (long long t = 0; t < steps; ++t) {
        // (2 * t * d + steps) / (2 * steps), rounded toward the end point's side.
        const long long ox =
            dx == 0 ? 0 : (dx > 0 ? 1 : -1) * ((2 * t * adx + steps) / (2 * steps));
        const long long oy =
            dy == 0 ? 0 : (dy > 0 ? 1 : -1) * ((2 * t * ady + steps) / (2 * steps));
        plot(static_cast<int>(x0 + ox), static_cast<int>(y0 + oy));
    }
}

} // namespace qm
