// Writes a small made-up game folder (the four files the viewer reads) so the
// viewer can be tried without the game. Usage: make_demo_data <folder>

#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive.h"
#include "data/game_data.h"
#include "demo_silhouettes.h"
#include "writer/gamefile_writer.h"

namespace {

using namespace qm::writer;

// Country line k (1-based) is Countries[k - 1]; Liveries and the icon names' first letter go by
// the same index, so the two lists must stay the same length and order.
const std::vector<std::string> Countries = {
    "Aldoria", "Brevmark", "Caldera", "Dunmoor", "Estavia", "Fjordland", "Galicar", "Harrowgate",
};

// Each country's colours.
const std::vector<qm::demo::Livery> Liveries = {
    {57, 60}, {147, 143}, {170, 174}, {120, 133}, {6, 11}, {86, 93}, {252, 253}, {220, 211},
};
struct Kind {
    const char* name;
    std::uint8_t unitClass;
};

// The index in this list gives an icon name's second letter; unitClass picks the silhouette, and
// class 0, which no silhouette row names, falls to the catch-all last row.
const std::vector<Kind> Kinds = {
    {"Rifle Company", 1},  {"Heavy Tank", 2},   {"Scout Car", 3},       {"AT Gun", 4},
    {"Vostrel Guard", 5},  {"Bunker", 6},       {"Truck Column", 7},    {"Field Howitzer", 8},
    {"Flak Battery", 9},   {"Interceptor", 10}, {"Dive Bomber", 11},    {"Vostrel Wing", 12},
    {"Cargo Plane", 13},   {"U-Boat", 14},      {"Destroyer", 15},      {"Dreadnought", 16},
    {"Fleet Carrier", 17}, {"Freighter", 18},   {"Battle Cruiser", 19}, {"Heavy Cruiser", 20},
    {"Light Cruiser", 21}, {"Supply Depot", 0},
};

std::array<std::uint8_t, 4> MaskFor(int countryLine) {
    // Country line k (1-based) is named by a mask whose highest set bit is 31 - k.
    const std::uint32_t mask = 1u << (31 - countryLine);
    return {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
            static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* Usage =
        "usage: make_demo_data FOLDER\n"
        "Writes a made-up game folder (equip97.eqp, equip97.txt, gui97.txt, vostrel.dat)\n"
        "into FOLDER, created if missing, for trying the viewer without the game.\n";
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::fputs(Usage, stdout);
        // Help that cannot be fully written to standard output ends with 4 rather than 0.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 4;
    }
    // A folder named like an option is far likelier a mistyped option.
    if (argc != 2 || first.empty() || first.front() == '-') {
        std::fputs(Usage, stderr);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);

        // The placeholder and the header record keep index 0 taken, so each unit's name and record
        // both sit at index `number`.
        std::vector<std::string> unitNames = {"(reserved)"};
        std::vector<RecordFields> records;
        RecordFields header; // the first record is never listed
        records.push_back(header);
        std::vector<ArchiveMember> icons;
        int number = 1;
        for (std::size_t c = 0; c < Countries.size(); ++c) {
            for (std::size_t k = 0; k < Kinds.size(); ++k) {
                // Country 0 skips kinds 2, 5, 8 and so on; each further country shifts the skipped
                // kinds down by one.
                if ((c + k) % 3 == 2) {
                    continue; // not every country fields every kind
                }
                RecordFields r;
                r.Number = static_cast<std::uint16_t>(number);
                r.UnitClass = Kinds[k].unitClass;
                r.CountryMask = MaskFor(static_cast<int>(c) + 1);
                char icon[8];
                // Country letter, kind letter, two digits of the number: country 1, kind 3, number
                // 25 gives "BD25". Five characters with the terminator fit the buffer. The letter
                // pair alone already makes each name unique.
                std::snprintf(icon, sizeof icon, "%c%c%02d", 'A' + static_cast<int>(c),
                              'A' + static_cast<int>(k), number % 100);
                r.IconName = icon;
                records.push_back(r);
                unitNames.push_back(Countries[c].substr(0, 3) + " " + Kinds[k].name);
                // Every seventh unit has no icon, to show the red cross.
                if (number % 7 != 0) {
                    // Only this list becomes archive members, so records 7, 14, 21 and so on keep
                    // an icon name that no entry matches.
                    icons.push_back({std::string(icon) + std::string(qm::IconSuffix),
                                     qm::demo::DemoIcon(Kinds[k].unitClass, Liveries[c])});
                }
                ++number;
            }
        }

        WriteFileBytes(folder / qm::EquipFileName, EquipFile(records));
        WriteFileText(folder / qm::UnitNamesFileName, NameTable(unitNames));
        WriteFileText(folder / qm::CountryNamesFileName, NameTable(Countries));
        WriteFileBytes(folder / qm::ArchiveFileName, Archive(icons));
        // The header record is not counted.
        std::printf("demo data: %zu records, %zu icons in %s\n", records.size() - 1, icons.size(),
                    folder.string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo_data: %s\n", e.what());
        return 1;
    }
}
