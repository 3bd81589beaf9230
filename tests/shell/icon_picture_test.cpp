// What the enlarge windows' saves write: the picture and the animation the
// export library makes of the shown scale, byte for byte, and nothing for an
// image the drawer refuses.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "export/gif_encoder.h"
#include "export/picture_file.h"
#include "shell/icon_picture.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

// Nine frames for the writer to encode, each filled from its own k so that no two of them are
// alike.
std::vector<std::uint8_t> Icon() {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 1; k <= 9; ++k) {
        frames[k - 1] = {k, k, {{30 + k, 30 + k, writer::IconSkip, 100 + k}}};
    }
    return writer::EncodeIcon(frames);
}

TEST(IconPicture, TheSavesAreTheExportsPictureAndAnimationAtTheShownScale) {
    const std::vector<std::uint8_t> image = Icon();
    for (const int scale : {1, 3, 8}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        // The expected PNG is made here through the export library itself: paint the image into a
        // strip at this scale, then encode it. MakeIconPicture must give exactly these bytes.
        StripPicture strip({scale, 9, false});
        ASSERT_TRUE(strip.Paint(image));
        std::string error;
        ASSERT_TRUE(strip.Encode(error)) << error;
        const IconPicture png = MakeIconPicture(IconPictureKind::Png, image, scale);
        EXPECT_EQ(png.Outcome, IconPictureOutcome::Made);
        EXPECT_EQ(png.Bytes, strip.Encoded());

        std::vector<std::uint8_t> animation;
        FrameReport report;
        // The expected GIF comes from EncodeGif at the same scale, with the same false flag and
        // the default delay. The report it fills is not checked.
        ASSERT_TRUE(EncodeGif(image, scale, false, DefaultDelayMs, animation, report));
        const IconPicture gif = MakeIconPicture(IconPictureKind::Gif, image, scale);
        EXPECT_EQ(gif.Outcome, IconPictureOutcome::Made);
        EXPECT_EQ(gif.Bytes, animation);
    }
}

// Three bytes are too short for the drawer, so both kinds come out Undrawable with no bytes. Only
// the PNG result's Damage text is checked, and it names the byte count.
TEST(IconPicture, AnImageTheDrawerRefusesMakesNothingAndThePngSaysWhy) {
    const std::vector<std::uint8_t> stub{1, 2, 3};
    const IconPicture png = MakeIconPicture(IconPictureKind::Png, stub, 2);
    EXPECT_EQ(png.Outcome, IconPictureOutcome::Undrawable);
    EXPECT_EQ(png.Damage, "3 bytes, shorter than the image header");
    EXPECT_TRUE(png.Bytes.empty());
    const IconPicture gif = MakeIconPicture(IconPictureKind::Gif, stub, 2);
    EXPECT_EQ(gif.Outcome, IconPictureOutcome::Undrawable);
    EXPECT_TRUE(gif.Bytes.empty());
}

} // namespace
} // namespace qm
