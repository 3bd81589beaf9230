#pragma once
// What the enlarge windows' "Save as PNG" and "Save as GIF" write, for every
// shell that saves: the nine views at the shown scale side by side (PNG) or
// turning in a loop (GIF), as quillmark-tool export writes them. The shells
// write the bytes where the user said and tell the outcome in their status
// line. Built where the export library is.

#include <cstdint>
#include <string>
#include <vector>

#include "data/bytes.h"

namespace qm {

enum class IconPictureKind { Png, Gif };

enum class IconPictureOutcome {
    Made,       // Bytes hold the file
    Undrawable, // the drawer refuses the image; Damage says why (PNG only)
    Failed,     // it cannot be encoded; Error says why
};

struct IconPicture {
    IconPictureOutcome Outcome = IconPictureOutcome::Failed;
    std::vector<std::uint8_t> Bytes;
    std::string Damage;
    std::string Error;
};

IconPicture MakeIconPicture(IconPictureKind kind, ByteSpan image, int scale);

} // namespace qm
