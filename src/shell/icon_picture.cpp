/*
 * Turns an icon image into the bytes of a saved picture at the given scale, as a PNG strip or a
 * looping GIF. It sorts the result into Made, Undrawable or Failed for the shell to report.
 */
#include "shell/icon_picture.h"

#include <memory>

#include "check/game_check.h"
#include "export/gif_encoder.h"
#include "export/picture_file.h"
#include "shell/error_boxes.h"

namespace qm {

IconPicture MakeIconPicture(IconPictureKind kind, ByteSpan image, int scale) {
    IconPicture made;
    FrameReport report;
    if (kind == IconPictureKind::Png) {
        PictureOptions options;
        options.Scale = scale;
        auto picture = std::make_unique<StripPicture>(options);
        // When the painter refuses the image, the report it filled becomes the Damage text, and
        // encoding is never tried.
        if (!picture->Paint(image, &report)) {
            made.Outcome = IconPictureOutcome::Undrawable;
            made.Damage = DamageText(report, 1, image.size());
            return made;
        }
        if (!picture->Encode(made.Error)) {
            made.Outcome = IconPictureOutcome::Failed;
            return made;
        }
        made.Bytes = picture->Encoded();
        made.Outcome = IconPictureOutcome::Made;
        return made;
    }
    bool drawn = false;
    bool failed = false;
    // The GIF path gives no Damage text. An error caught here makes the outcome Failed with its
    // message. A false return from EncodeGif without an error makes it Undrawable, and Damage
    // stays empty.
    ErrorBoxes::Catch(
        [&] { drawn = EncodeGif(image, scale, false, DefaultDelayMs, made.Bytes, report); },
        [&](std::string_view message, std::string_view) {
            failed = true;
            made.Error = message;
        });
    // Failed is checked first: when the lambda throws, drawn is never assigned and stays false.
    made.Outcome = failed  ? IconPictureOutcome::Failed
                   : drawn ? IconPictureOutcome::Made
                           : IconPictureOutcome::Undrawable;
    return made;
}

} // namespace qm
