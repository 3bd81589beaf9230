/*
 * Saves the enlarged icon's views as a picture: it makes the PNG or GIF bytes, then writes them
 * through the export library's writer with the game's data files and archive registered as
 * protected inputs. Every outcome becomes a status line: a failure in drawing, encoding or writing
 * returns Saved false with the reason, and success returns the path written.
 */
#include "win32/icon_save.h"

#include <vector>

#include "data/game_data.h"
#include "data/text.h"
#include "export/safe_writer.h"
#include "shell/icon_picture.h"
#include "win32/folder_path.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

// Example: "Not saved: " then the path, then the reason with its closing period.
IconSaveResult Failed(const std::string& path, const std::string& reason) {
    return {false, L"Not saved: " + WideFromFolderBytes(path) + L": " +
                       WideFromUtf8(WithClosingPeriod(reason))};
}

} // namespace

// This build has the export library, so saving is always offered.
bool CanSaveIconPictures() {
    return true;
}

IconSaveResult SaveIconPicture(const GameData& data, ByteSpan image, int scale,
                               IconPictureKind kind, const std::string& path,
                               const std::wstring& entryName) {
    const IconPicture picture = MakeIconPicture(kind, image, scale);
    // Failed carries an encoder error for the path message; Undrawable means the image cannot be
    // drawn, and only the PNG message names the damage.
    if (picture.Outcome == IconPictureOutcome::Failed) {
        return Failed(path, picture.Error);
    }
    if (picture.Outcome == IconPictureOutcome::Undrawable) {
        return {false, kind == IconPictureKind::Png
                           ? entryName + L" cannot be drawn: " + WideFromUtf8(picture.Damage) +
                                 L"; not saved."
                           : entryName + L" cannot be drawn; not saved."};
    }
    const std::vector<std::uint8_t>& bytes = picture.Bytes;
    SafeWriter writer;
    // Registering the three data files and the archive makes the writer refuse a path that is one
    // of them.
    for (const char* name : {UnitNamesFileName, CountryNamesFileName, EquipFileName}) {
        writer.ProtectInput(data.PathOf(name));
    }
    writer.ProtectInput(data.ArchiveFilePath());
    try {
        writer.WriteFile(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const EOutputError& e) {
        // The message uses the path and reason the writer reports, which need not be the path
        // asked for.
        return Failed(e.Path(), e.Reason());
    }
    return {true, L"Saved as " + WideFromFolderBytes(path) + L"."};
}

} // namespace qm::win32
