#include "win32/icon_save.h"

#include <memory>
#include <vector>

#include "check/game_check.h"
#include "data/game_data.h"
#include "data/text.h"
#include "export/gif_encoder.h"
#include "export/picture_file.h"
#include "export/safe_writer.h"
#include "shell/error_boxes.h"
#include "win32/folder_path.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

std::wstring Failed(const std::string& path, const std::string& reason) {
    return L"Not saved: " + WideFromFolderBytes(path) + L": " +
           WideFromUtf8(WithClosingPeriod(reason));
}

} // namespace

bool CanSaveIconPictures() {
    return true;
}

std::wstring SaveIconPicture(const GameData& data, ByteSpan image, int scale, IconPictureKind kind,
                             const std::string& path, const std::wstring& entryName) {
    std::vector<std::uint8_t> bytes;
    if (kind == IconPictureKind::Png) {
        PictureOptions options;
        options.Scale = scale;
        auto picture = std::make_unique<StripPicture>(options);
        FrameReport report;
        if (!picture->Paint(image, &report)) {
            return entryName + L" cannot be drawn: " +
                   WideFromUtf8(DamageText(report, 1, image.size())) + L"; not saved.";
        }
        std::string error;
        if (!picture->Encode(error)) {
            return Failed(path, error);
        }
        bytes = picture->Encoded();
    } else {
        FrameReport report;
        bool made = false;
        std::wstring failure;
        ErrorBoxes::Catch(
            [&] { made = EncodeGif(image, scale, false, DefaultDelayMs, bytes, report); },
            [&](std::string_view message, std::string_view) {
                failure = Failed(path, std::string(message));
            });
        if (!failure.empty()) {
            return failure;
        }
        if (!made) {
            return entryName + L" cannot be drawn; not saved.";
        }
    }
    SafeWriter writer;
    for (const char* name : {UnitNamesFileName, CountryNamesFileName, EquipFileName}) {
        writer.ProtectInput(data.PathOf(name));
    }
    writer.ProtectInput(data.ArchiveFilePath());
    try {
        writer.WriteFile(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const EOutputError& e) {
        return Failed(e.Path(), e.Reason());
    }
    return L"Saved as " + WideFromFolderBytes(path) + L".";
}

} // namespace qm::win32
