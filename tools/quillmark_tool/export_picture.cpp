#include "export_picture.h"

#include <memory>

#include "export/picture_file.h"
#include "export/safe_writer.h"

namespace qm::tool {

PictureFailure WritePictures(ByteSpan image, const PictureOptions& options,
                             const std::vector<PictureFile>& files, const std::string& input) {
    SafeWriter writer;
    writer.ProtectInput(input);
    auto picture = std::make_unique<StripPicture>(options);
    PictureFailure failure;
    for (const PictureFile& file : files) {
        FrameReport report;
        if (!picture->Paint(image, &report, file.FirstView)) {
            failure.What = PictureFailure::Kind::NotDrawn;
            failure.View = file.FirstView;
            failure.Report = report;
            return failure;
        }
        std::string reason;
        if (!picture->Encode(reason)) {
            failure.What = PictureFailure::Kind::NotEncoded;
            failure.Path = file.Path;
            failure.Reason = reason;
            return failure;
        }
        writer.WriteFile(file.Path, ByteSpan(picture->Encoded()));
    }
    return failure;
}

} // namespace qm::tool
