#pragma once
// The demo folder's unit icons: each unit class its own silhouette, turned
// through the nine views and drawn in a country's colours.

#include <cstdint>

#include "writer/gamefile_writer.h"

namespace qm::demo {

// A country's colours, palette indexes: the body and a darker shade.
struct Livery {
    int body;
    int dark;
};

// The icon image of a unit of the class in the livery: nine frames, view k
// heading k * 40 degrees, each outlined in black.
writer::Bytes DemoIcon(std::uint8_t unitClass, const Livery& livery);

} // namespace qm::demo
