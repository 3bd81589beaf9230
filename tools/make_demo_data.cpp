// Writes a small made-up game folder (the four files the viewer reads) so the
// viewer can be tried without the game. Usage: make_demo_data <folder>

#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace {

using namespace qm::writer;

const std::vector<std::string> Countries = {
    "Aldoria", "Brevmark", "Caldera", "Dunmoor", "Estavia", "Fjordland", "Galicar", "Harrowgate",
};

struct Kind {
    const char* name;
    std::uint8_t unitClass;
    int body; // palette colour of the body
};

const std::vector<Kind> Kinds = {
    {"Rifle Company", 1, 218},   {"Heavy Tank", 2, 220},     {"Scout Car", 3, 52},
    {"AT Gun", 4, 88},           {"Vostrel Guard", 5, 149},  {"Bunker", 6, 10},
    {"Truck Column", 7, 54},     {"Field Howitzer", 8, 58},  {"Flak Battery", 9, 213},
    {"Interceptor", 10, 170},    {"Dive Bomber", 11, 160},   {"Vostrel Wing", 12, 149},
    {"Cargo Plane", 13, 3},      {"U-Boat", 14, 236},        {"Destroyer", 15, 240},
    {"Dreadnought", 16, 244},    {"Fleet Carrier", 17, 200}, {"Freighter", 18, 26},
    {"Battle Cruiser", 19, 246}, {"Heavy Cruiser", 20, 242}, {"Light Cruiser", 21, 238},
    {"Supply Depot", 0, 7},
};

// One view of a unit: a body whose shape turns with the view, with a dark
// outline and a coloured stripe, all inside the 90 x 46 area of a grid cell.
IconFrame MakeView(int view, int body, int stripe) {
    IconFrame frame;
    frame.Left = 10;
    frame.Top = 6;
    const double angle = view * 3.14159265 / 4.5;
    const int width = 70;
    const int height = 36;
    for (int y = 0; y < height; ++y) {
        std::vector<int> row(width, IconSkip);
        for (int x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 2.0);
            const double dy = (y - height / 2.0) / (height / 2.0);
            const double rx = dx * std::cos(angle) + dy * std::sin(angle);
            const double ry = -dx * std::sin(angle) + dy * std::cos(angle);
            const double r = rx * rx / 0.8 + ry * ry / 0.25;
            if (r < 0.85) {
                row[x] = std::abs(ry) < 0.12 ? stripe : body;
            } else if (r < 1.0) {
                row[x] = 0;
            }
        }
        frame.Rows.push_back(std::move(row));
    }
    return frame;
}

Bytes MakeIcon(int body, int stripe) {
    std::array<IconFrame, 9> frames;
    for (int view = 0; view < 9; ++view) {
        frames[view] = MakeView(view, body, stripe);
    }
    return EncodeIcon(frames);
}

std::array<std::uint8_t, 4> MaskFor(int countryLine) {
    // Country line k (1-based) is named by a mask whose highest set bit is 31 - k.
    const std::uint32_t mask = 1u << (31 - countryLine);
    return {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
            static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_data <folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);

        std::vector<std::string> unitNames = {"(reserved)"};
        std::vector<RecordFields> records;
        RecordFields header; // the first record is never listed
        records.push_back(header);
        std::vector<ArchiveMember> icons;
        int number = 1;
        for (std::size_t c = 0; c < Countries.size(); ++c) {
            for (std::size_t k = 0; k < Kinds.size(); ++k) {
                if ((c + k) % 3 == 2) {
                    continue; // not every country fields every kind
                }
                RecordFields r;
                r.Number = static_cast<std::uint16_t>(number);
                r.UnitClass = Kinds[k].unitClass;
                r.CountryMask = MaskFor(static_cast<int>(c) + 1);
                char icon[8];
                std::snprintf(icon, sizeof icon, "%c%c%02d", 'A' + static_cast<int>(c),
                              'A' + static_cast<int>(k), number % 100);
                r.IconName = icon;
                records.push_back(r);
                unitNames.push_back(Countries[c].substr(0, 3) + " " + Kinds[k].name);
                // Every seventh unit has no icon, to show the red cross.
                if (number % 7 != 0) {
                    icons.push_back({std::string(icon) + ".SHP",
                                     MakeIcon(Kinds[k].body, 112 + static_cast<int>(c))});
                }
                ++number;
            }
        }

        WriteFileBytes(folder / "equip97.eqp", EquipFile(records));
        WriteFileText(folder / "equip97.txt", NameTable(unitNames));
        WriteFileText(folder / "gui97.txt", NameTable(Countries));
        WriteFileBytes(folder / "vostrel.dat", Archive(icons));
        std::printf("demo data: %zu records, %zu icons in %s\n", records.size() - 1, icons.size(),
                    folder.string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo_data: %s\n", e.what());
        return 1;
    }
}
