#pragma once
// export's pictures: a fetched icon's views painted as the grid paints them
// and written as PNG files through the safe writer. Used by
// export_command.cpp.

#include <string>
#include <vector>

#include "data/bytes.h"
#include "export/picture_file.h"
#include "render/icon_frame.h"

namespace qm::tool {

// One file: options.Frames views from FirstView on.
struct PictureFile {
    int FirstView = 1;
    std::string Path;
};

// Why a picture was not written; What is None when every one was.
struct PictureFailure {
    enum class Kind { None, NotDrawn, NotEncoded } What = Kind::None;
    int View = 0;       // NotDrawn: the view the report is about
    FrameReport Report; // NotDrawn: what the drawer refused
    std::string Path;   // NotEncoded: the file, and why
    std::string Reason;
};

// Writes files in turn, never over input, and stops at the first that
// cannot be drawn or encoded (those before it stay written). Raises
// EOutputError when a file cannot be written.
PictureFailure WritePictures(ByteSpan image, const PictureOptions& options,
                             const std::vector<PictureFile>& files, const std::string& input);

} // namespace qm::tool
