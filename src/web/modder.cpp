#include "web/modder.h"

#include <cstdio>
#include <sys/stat.h>

#include "data/archive.h"
#include "data/escaping.h"
#include "export/file_bytes.h"
#include "export/sheet.h"
#include "listing/grid_layout.h"
#include "shell/pack.h"
#include "web/download.h"

namespace qm::web {

namespace {

// Where a pack writes the new archive before it takes the old one's name.
constexpr const char* PackFolder = "/quillmark-pack";

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Shown(const std::string& iconName) {
    return '"' + Escaped(Utf8OfGameText(iconName)) + '"';
}

} // namespace

std::string ModderLoop::IconNameOf(int row) const {
    if (row < 1 || row >= grid_.RowCount() || grid_.CellText(IconNameColumn, row).empty()) {
        throw EQuillError("this row names no icon");
    }
    return std::string(grid_.CellText(IconNameColumn, row));
}

void ModderLoop::ExportSheet(int row) {
    const std::string icon = IconNameOf(row);
    if (!data_.FetchIcon(icon)) {
        throw EQuillError("no entry " + Shown(icon + std::string(IconSuffix)) + " in " +
                          Escaped(data_.ArchiveFilePath()));
    }
    const SheetPicture sheet = MakeSheet(data_.IconImage());
    // An icon of all 256 colour bytes leaves none for the transparent pixels
    // of an indexed sheet: RGBA, as the tool writes it then.
    const std::vector<std::uint8_t> png =
        SheetPng(sheet, sheet.TransparentIndex < 0 ? SheetFormat::Rgba : SheetFormat::Indexed);
    OfferDownload(Utf8OfGameText(icon) + ".png", png, "image/png");
}

std::vector<std::string> ModderLoop::ImportSheet(int row, const std::string& sheetPath) {
    return ImportSheetInto(IconNameOf(row), sheetPath);
}

std::vector<std::string> ModderLoop::ImportSheetInto(const std::string& icon,
                                                     const std::string& sheetPath) {
    PackRequest request;
    request.Archive = data_.ArchiveFilePath();
    PackPut put;
    put.File = sheetPath;
    // The entry the grid draws for the row, or a new one of its name.
    put.Slot = data_.FindIconSlot(icon);
    put.Name = icon + std::string(IconSuffix);
    request.Puts.push_back(put);
    ::mkdir(PackFolder, 0755);
    request.Out = std::string(PackFolder) + "/" + BaseName(request.Archive);
    const PackSummary summary = Pack(request);
    // The new archive takes the old one's name; the grid fetches from it.
    data_.CloseArchive();
    const bool moved = std::rename(request.Out.c_str(), request.Archive.c_str()) == 0;
    data_.OpenArchive();
    if (!moved) {
        throw EQuillError("cannot put the packed archive in place of " + Escaped(request.Archive));
    }
    return summary.Warnings;
}

void ModderLoop::DownloadArchive() {
    const std::string archive = data_.ArchiveFilePath();
    std::vector<std::uint8_t> bytes;
    if (std::string reason; !ReadFileBytes(archive, bytes, reason, 0xFFFFFFFFull)) {
        throw EQuillError(Escaped(archive) + ": " + reason);
    }
    OfferDownload(BaseName(archive), bytes, "application/octet-stream");
}

} // namespace qm::web
