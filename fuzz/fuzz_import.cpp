// import over any bytes as a sheet: a picture that is no sheet, a text chunk
// that lies, colours outside the palette, frames the format cannot place;
// each ends in an error or an image, never a crash, and nothing is written.

#include <cstddef>
#include <cstdint>

#include "export/sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const bool nearest : {false, true}) {
        qm::ImportOptions options;
        options.Nearest = nearest;
        try {
            const qm::ImportedSheet sheet = qm::ReadSheet({data, size}, options);
            if (sheet.StrayCount == 0 || nearest) {
                qm::EncodeSheet(sheet);
            }
        } catch (const qm::EQuillError&) {
        }
    }
    return 0;
}
