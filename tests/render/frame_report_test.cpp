// What the frame drawer reports of damaged images, beside what it paints:
// the report never changes the pixels or the result.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "render/icon_frame.h"
#include "render/raster_canvas.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

using writer::EncodeRawIcon;
using writer::RawFrame;
using Bytes = std::vector<std::uint8_t>;

// Nine frames of one row each (two pixels of colour 5).
std::vector<RawFrame> NineFrames() {
    return std::vector<RawFrame>(9, RawFrame{0, 0, 0, {0x04, 0x05, 0x00}});
}

TEST(FrameReport, SaysWhatWasBrokenAndDrawsAsWithoutIt) {
    struct Case {
        const char* name;
        Bytes image;
        int frame;
        bool result;
        FrameDamage damage;
        std::uint32_t frameCount;
    };
    Bytes pastData = EncodeRawIcon(NineFrames());
    writer::PutBytes(pastData, writer::IconFrameTableEntry(3), {0xFF, 0xFF, 0x00, 0x00});
    std::vector<RawFrame> runOut = NineFrames();
    runOut[8].Bottom = 3; // four rows stated, one stored, and the image ends there
    std::vector<RawFrame> literalCut = NineFrames();
    literalCut[8].RowData = {0x07, 0x01}; // a literal of three pixels, one given

    const Case cases[] = {
        {"clean", EncodeRawIcon(NineFrames()), 1, true, FrameDamage::None, 9},
        {"clean last frame", EncodeRawIcon(NineFrames()), 9, true, FrameDamage::None, 9},
        {"frame count 8", EncodeRawIcon({}, 8), 1, false, FrameDamage::FrameCountNotNine, 8},
        {"frame count 10", EncodeRawIcon({}, 10), 4, false, FrameDamage::FrameCountNotNine, 10},
        {"no frame count", {0, 0, 0, 0, 9, 0, 0}, 1, false, FrameDamage::ShorterThanHeader, 0},
        {"frame table cut",
         {0, 0, 0, 0, 9, 0, 0, 0, 80, 0},
         1,
         false,
         FrameDamage::ShorterThanHeader,
         9},
        {"frame past the data", pastData, 3, true, FrameDamage::FramePastData, 9},
        {"other frames of it", pastData, 2, true, FrameDamage::None, 9},
        {"rows run out", EncodeRawIcon(runOut), 9, true, FrameDamage::RowsRunOut, 9},
        {"literal cut", EncodeRawIcon(literalCut), 9, true, FrameDamage::RowsRunOut, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterCanvas withReport(20, 20);
        RasterCanvas without(20, 20);
        FrameReport report;
        report.Damage = FrameDamage::FramePastData; // a stale report is replaced
        EXPECT_EQ(DrawIconFrame(3, 3, c.frame, withReport, c.image, &report), c.result);
        EXPECT_EQ(DrawIconFrame(3, 3, c.frame, without, c.image), c.result);
        EXPECT_EQ(report.Damage, c.damage);
        EXPECT_EQ(report.FrameCount, c.frameCount);
        EXPECT_EQ(withReport.Pixels(), without.Pixels());
    }
}

} // namespace
} // namespace qm
