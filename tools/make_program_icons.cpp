// Writes the program's icon, the one its window shows, as the PNG files of
// the desktop's icon theme, or as the Windows build's icon file.
// Usage: make_program_icons <folder>
//   gives <folder>/<n>x<n>/apps/quillmark.png for n = 16, 32, 48, 64, 128;
// make_program_icons --ico <file.ico>
//   gives one icon file of 16, 32, 48 and 256 pixels, each stored as PNG.

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "export/program_icon.h"
#include "export/safe_writer.h"

int main(int argc, char** argv) {
    const qm::SafeWriter writer;
    try {
        if (argc == 3 && std::strcmp(argv[1], "--ico") == 0) {
            const int sizes[] = {16, 32, 48, 256};
            writer.WriteFile(std::string(argv[2]), qm::ProgramIconIco(sizes));
            return 0;
        }
        if (argc != 2) {
            std::fprintf(stderr, "usage: make_program_icons <folder>\n"
                                 "       make_program_icons --ico <file.ico>\n");
            return 2;
        }
        for (const int size : {16, 32, 48, 64, 128}) {
            const std::filesystem::path folder =
                std::filesystem::path(argv[1]) /
                (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            std::filesystem::create_directories(folder);
            writer.WriteFile((folder / "quillmark.png").string(), qm::ProgramIconPng(size));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_program_icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
