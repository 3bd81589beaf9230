// Strip pictures as PNG: a palette picture whose pixels are what the grid's
// icon cell shows of each view, silver or transparent around it, at every
// scale; a damaged image is refused before anything is encoded.

#include <gtest/gtest.h>
#include <vector>

#include "export/picture_file.h"
#include "listing/grid_layout.h"
#include "render/icon_frame.h"
#include "render/raster_canvas.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

// Frame k: a run in colour 30 + k and a literal pixel, the frame one pixel
// further right each view, and a row that reaches past the cell.
std::vector<std::uint8_t> Icon() {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 1; k <= 9; ++k) {
        frames[k - 1] = {k, k, {{30 + k, 30 + k, 30 + k, writer::IconSkip, 100 + k}}};
    }
    frames[8].Left = IconCellWidth - 4;
    return writer::EncodeIcon(frames);
}

// Cell `view` as the grid paints it: silver, then the view at the origin.
RasterCanvas Cell(const std::vector<std::uint8_t>& image, int view) {
    RasterCanvas cell(IconCellWidth, IconCellHeight, clSilver);
    EXPECT_TRUE(DrawIconFrame(IconOriginX, IconOriginY, view, cell, image));
    return cell;
}

TEST(StripPicture, ThePngShowsTheGridsCellsAtEveryScale) {
    const std::vector<std::uint8_t> image = Icon();
    for (const bool transparent : {false, true}) {
        for (const int scale : {1, 3}) {
            SCOPED_TRACE(::testing::Message()
                         << "scale " << scale << " transparent " << transparent);
            StripPicture picture({scale, 9, transparent});
            ASSERT_TRUE(picture.Paint(image));
            std::string error;
            ASSERT_TRUE(picture.Encode(error)) << error;
            const DecodedPng png = DecodePng(picture.Encoded());
            ASSERT_EQ(png.Width, StripWidth * scale);
            ASSERT_EQ(png.Height, IconCellHeight * scale);
            EXPECT_TRUE(png.Indexed);
            for (int view = 1; view <= 9; ++view) {
                const RasterCanvas cell = Cell(image, view);
                int wrong = 0;
                for (int y = 0; y < png.Height; ++y) {
                    for (int x = 0; x < IconCellWidth * scale; ++x) {
                        const TColor c = cell.Pixel(x / scale, y / scale);
                        const PngColour expected =
                            c == clSilver && transparent
                                ? PngColour{192, 192, 192, 0}
                                : PngColour{static_cast<std::uint8_t>(RedOf(c)),
                                            static_cast<std::uint8_t>(GreenOf(c)),
                                            static_cast<std::uint8_t>(BlueOf(c)), 255};
                        wrong += png.At((view - 1) * IconCellWidth * scale + x, y) != expected;
                    }
                }
                EXPECT_EQ(wrong, 0) << "view " << view;
            }
        }
    }
}

TEST(StripPicture, OneViewAndADamagedImage) {
    StripPicture one({2, 1, false});
    ASSERT_TRUE(one.Paint(Icon(), nullptr, 4));
    std::string error;
    ASSERT_TRUE(one.Encode(error));
    const DecodedPng png = DecodePng(one.Encoded());
    EXPECT_EQ(png.Width, IconCellWidth * 2);
    const RasterCanvas cell = Cell(Icon(), 4);
    EXPECT_EQ(
        png.At(2 * (IconOriginX + 4), 2 * (IconOriginY + 5)),
        (PngColour{static_cast<std::uint8_t>(RedOf(cell.Pixel(IconOriginX + 4, IconOriginY + 5))),
                   static_cast<std::uint8_t>(GreenOf(cell.Pixel(IconOriginX + 4, IconOriginY + 5))),
                   static_cast<std::uint8_t>(BlueOf(cell.Pixel(IconOriginX + 4, IconOriginY + 5))),
                   255}));

    FrameReport report;
    EXPECT_FALSE(one.Paint(writer::EncodeRawIcon({}, 8), &report));
    EXPECT_EQ(report.Damage, FrameDamage::FrameCountNotNine);
}

} // namespace
} // namespace qm
