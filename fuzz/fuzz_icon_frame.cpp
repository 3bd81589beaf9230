// Icon images as they come from the archive: every frame number, valid or
// not, drawn onto a small surface. The drawer must stay inside the bytes it
// was given and finish in time bounded by them.

#include <cstddef>
#include <cstdint>

#include "render/icon_frame.h"
#include "render/raster_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::RasterCanvas canvas(96, 52, qm::clSilver);
    const qm::ByteSpan image(data, size);
    for (int frame = 0; frame <= 10; ++frame) {
        qm::DrawIconFrame(2, 2, frame, canvas, image);
        qm::DrawIconFrame(-40, 30, frame, canvas, image);
    }
    return 0;
}
