#pragma once
// export-all's work: one picture (or editable sheet) per icon a fetch can reach, and a contact
// sheet of them all, written into one folder and nowhere else; its messages
// go to the error stream as it works. Used by export_all_command.cpp and by
// the export-all benchmark.

#include <cstdio>
#include <string>
#include <string_view>

namespace qm::tool {

struct ExportAllOptions {
    std::string GameFolder;  // holds the equipment file and name tables; empty: the working folder
    std::string ArchivePath; // empty: vostrel.dat in GameFolder
    std::string OutDir;
    int Scale = 1;
    bool Transparent = false;
    bool Sheet = false;    // editable sheets (export --sheet) instead of pictures
    bool Force = false;    // write into a folder that holds no earlier export
    bool Progress = false; // a progress line on standard error
    unsigned Workers = 0;  // 0: one per core
};

inline constexpr const char* SheetFileName = "index.html";

// 0 when every icon was written, 1 when one or more could not be (each named
// on `errors`), 3 when the archive cannot be read, 4 when the output cannot
// be written.
int ExportAll(const ExportAllOptions& options, std::FILE* errors);

// The picture's file name of an icon's capitals (Windows-1252 bytes), safe
// on Windows file systems too: <>:"/\|?*, '%', control bytes, a trailing
// dot or space and the first letter of a reserved device name as %XX, the
// empty name as %00; then ".png". UTF-8.
std::string PictureFileName(std::string_view capitals);
// The entry a file named as export-all names its pictures stands for, in
// Windows-1252 bytes: "AB12.png" (a picture or a sheet) or "AB12.shp" is
// "AB12.SHP", %XX undone; false for a name without either ending.
bool EntryNameOfFile(std::string_view fileName, std::string& entry);
bool IsReservedDeviceName(std::string_view base);

} // namespace qm::tool
