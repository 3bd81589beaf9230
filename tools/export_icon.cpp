// export_icon: writes the nine views of one icon side by side as a PNG, drawn
// by the viewer's own fetch and frame drawer. Lets a modder check an icon
// without the viewer.
//
// Usage: export_icon <archive> <icon name> <output.png>
//   <archive>    the game folder, or its vostrel.dat
//   <icon name>  as in the grid's icon-name column; a trailing ".SHP" is allowed
//
// Each view gets a cell of the grid's icon-cell size, silver like the grid's
// icon column, and is drawn at the grid's origin in it (two pixels right of
// and below the cell's corner). Each view is clipped to its own cell so views
// cannot overwrite one another. A view the drawer refuses stays plain silver.
// Only the output file is written.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <QImage>
#include <QString>

#include "data/errors.h"
#include "data/game_data.h"
#include "render/canvas.h"
#include "render/icon_frame.h"
#include "render/raster_canvas.h"

namespace {

constexpr int CellWidth = 94;  // the grid's icon column
constexpr int CellHeight = 50; // the grid's row height
constexpr int IconInset = 2;   // the cell painter's drawing origin
constexpr std::string_view IconSuffix = ".SHP";

int Fail(const std::string& message) {
    std::fprintf(stderr, "export_icon: %s\n", message.c_str());
    return 1;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

int Run(const std::string& archiveArg, std::string iconName, const std::string& outputPath) {
    namespace fs = std::filesystem;
    const fs::path archivePath(archiveArg);
    std::error_code error;
    std::string folder;
    if (fs::is_directory(archivePath, error)) {
        folder = archivePath.string();
    } else if (!fs::exists(archivePath, error)) {
        return Fail("archive not found: " + archiveArg);
    } else if (archivePath.filename() == qm::ArchiveFileName) {
        folder = archivePath.parent_path().string(); // empty: the working folder
    } else {
        return Fail("the archive must be named " + std::string(qm::ArchiveFileName) +
                    "; give that file or its folder: " + archiveArg);
    }

    if (EndsWithNoCase(iconName, IconSuffix)) {
        iconName.resize(iconName.size() - IconSuffix.size());
    }
    if (iconName.empty()) {
        return Fail("no icon name given");
    }

    auto data = std::make_unique<qm::GameData>(); // large: keep it off the stack
    data->DataFolder = folder;
    try {
        data->OpenArchive();
    } catch (const qm::EQuillError& e) {
        return Fail("cannot read archive " + archiveArg + ": " + e.what());
    }
    bool found = false;
    try {
        found = data->FetchIcon(iconName);
    } catch (const qm::EQuillError& e) {
        data->CloseArchive();
        return Fail("cannot read icon " + iconName + IconSuffix.data() + ": " + e.what());
    }
    if (!found) {
        data->CloseArchive();
        return Fail("no icon " + iconName + IconSuffix.data() + " in archive " + archiveArg);
    }

    QImage strip(CellWidth * static_cast<int>(qm::IconFrameCount), CellHeight,
                 QImage::Format_RGB32);
    for (int frame = 1; frame <= static_cast<int>(qm::IconFrameCount); ++frame) {
        qm::RasterCanvas cell(CellWidth, CellHeight, qm::clSilver);
        qm::DrawIconFrame(IconInset, IconInset, frame, cell, data->IconImage());
        const int cellLeft = (frame - 1) * CellWidth;
        for (int y = 0; y < CellHeight; ++y) {
            for (int x = 0; x < CellWidth; ++x) {
                const qm::TColor c = cell.Pixel(x, y);
                strip.setPixel(cellLeft + x, y, qRgb(qm::RedOf(c), qm::GreenOf(c), qm::BlueOf(c)));
            }
        }
    }
    try {
        data->CloseArchive();
    } catch (const qm::EQuillError&) {
        // The icon is already read; a failing close changes nothing written.
    }

    if (!strip.save(QString::fromStdString(outputPath), "PNG")) {
        return Fail("cannot write " + outputPath);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: export_icon <archive folder or vostrel.dat> <icon name> "
                             "<output.png>\n");
        return 2;
    }
    try {
        return Run(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
