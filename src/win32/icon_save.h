#pragma once
// The enlarge window's "Save as PNG" and "Save as GIF": the nine views at the
// shown scale, written as quillmark-tool's export writes them, whole or not
// at all, never over the game's own files. The export library draws, encodes
// and writes (icon_save.cpp); a build without it cannot save
// (icon_save_none.cpp), and the window then shows no save buttons.

#include <string>

#include "data/bytes.h"
#include "shell/icon_picture.h"

namespace qm {
class GameData;
}

namespace qm::win32 {

using IconPictureKind = qm::IconPictureKind;

bool CanSaveIconPictures();

// What a save did: whether the file was written, and what the window's
// status line then says: where it was saved, or why not.
struct IconSaveResult {
    bool Saved = false;
    std::wstring Status;
};

// Saves image's nine views at scale to path (the data's file-name bytes).
// entryName is the archive entry's name for the messages.
IconSaveResult SaveIconPicture(const GameData& data, ByteSpan image, int scale,
                               IconPictureKind kind, const std::string& path,
                               const std::wstring& entryName);

} // namespace qm::win32
