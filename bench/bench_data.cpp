/*
 * Builds the benchmarks' game data from fixed-seed generators, so every run sees the same names,
 * records and icons: unit and country name lines, equipment record fields, an in-memory GameData,
 * and a folder on disk holding the name tables, the equipment file and an icon archive.
 * UnitNameLines and CountryNameLines feed both MakeGameData and BenchFolder, so the in-memory and
 * on-disk tables hold the same names. RecordFieldsOf draws its unit numbers from the unit list's
 * size. Size() and Folder() are process-wide statics, and Folder() writes the equipment file with
 * Size().Records records on its first call, so the record count must be set before then.
 */
#include "bench_data.h"

#include <fstream>
#include <random>
#include <unistd.h>

#include "writer/icon_writer.h"

namespace qm::bench {

// One shared instance, created on first call and changed in place by main's --records option.
BenchSize& Size() {
    static BenchSize size;
    return size;
}

std::vector<std::string> UnitNameLines() {
    // Families of long shared prefixes, as real unit lists have them.
    const std::vector<std::string> prefixes = {
        "Panzerkampfwagen ",
        "Panzerkampfwagen IV Ausf. ",
        "Sturmgeschuetz ",
        "Infantry Division ",
        "Infantry Division (Motorised) ",
        "Light Cruiser ",
        "Heavy Anti-Aircraft Battery ",
        "M4 Sherman ",
        "M4A3 Sherman ",
        "T-34/",
        "Battleship ",
        "Bf ",
        "Bf 109 ",
        "Spitfire Mk ",
        "Submarine Type ",
    };
    // A fixed seed, so every call returns the same 1200 lines in the same order.
    std::mt19937 random(1941);
    std::vector<std::string> lines;
    while (lines.size() < 1200) {
        const std::string& prefix = prefixes[random() % prefixes.size()];
        std::string name = prefix + std::to_string(random() % 2000);
        if (random() % 3 == 0) {
            const std::size_t length = 1 + random() % 6;
            const char letter = static_cast<char>('A' + random() % 26);
            name += ' ';
            name.append(length, letter);
        }
        if (random() % 10 == 0) {
            name = name.substr(0, 4 + random() % 6); // a short name now and then
        }
        // Cutting at 35 bytes keeps every line within 35, and the short-name cut keeps at least 4
        // bytes.
        lines.push_back(name.substr(0, 35));
    }
    return lines;
}

std::vector<std::string> CountryNameLines() {
    std::vector<std::string> lines;
    const char* base[] = {"Germany", "France",  "Italy",  "Britain", "Poland", "Soviet Union",
                          "Japan",   "Finland", "Sweden", "Norway",  "Spain",  "Romania"};
    // Thirty names: the twelve bases, then the same bases with " (Vichy)" for k 12 to 23 and "
    // (Free)" for 24 to 29, so k 24 gives "Germany (Free)".
    for (int k = 0; k < 30; ++k) {
        std::string name = base[k % 12];
        if (k >= 12) {
            name += k >= 24 ? " (Free)" : " (Vichy)";
        }
        lines.push_back(name);
    }
    return lines;
}

std::vector<writer::RecordFields> RecordFieldsOf(int count) {
    std::mt19937 random(1997);
    // Unit numbers are drawn below the unit list's size, so every record names an existing unit
    // line.
    const int units = static_cast<int>(UnitNameLines().size());
    // About 2500 distinct icon names of 4 to 6 characters in mixed case.
    std::vector<std::string> icons;
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int k = 0; k < 2500; ++k) {
        std::string icon;
        const int length = 4 + static_cast<int>(random() % 3);
        for (int c = 0; c < length; ++c) {
            icon += letters[random() % letters.size()];
        }
        icons.push_back(icon);
    }
    std::vector<writer::RecordFields> records;
    for (int k = 0; k < count; ++k) {
        writer::RecordFields r;
        r.Number = static_cast<std::uint16_t>(random() % units);
        r.UnitClass = static_cast<std::uint8_t>(random() % 22);
        // Index 0 is "All countries", 1 to 30 the countries by leading zeros.
        const int country = static_cast<int>(random() % 31);
        // Country c sets only bit 31 - c. Country 3 gives 0x10000000, stored most significant byte
        // first as {0x10, 0, 0, 0}.
        const std::uint32_t mask = country == 0 ? 0u : 0x80000000u >> country;
        r.CountryMask = {static_cast<std::uint8_t>(mask >> 24),
                         static_cast<std::uint8_t>(mask >> 16),
                         static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
        r.IconName = icons[random() % icons.size()];
        // Filler keeps only the low byte of k, so it repeats every 256 records.
        r.Filler = static_cast<std::uint8_t>(k);
        records.push_back(r);
    }
    return records;
}

std::unique_ptr<GameData> MakeGameData(int records) {
    auto data = std::make_unique<GameData>();
    for (const auto& line : UnitNameLines()) {
        data->UnitNames.Add(line);
    }
    // Added before the 30 countries, so that country index 0 is AllCountries and indexes 1 to 30
    // match the masks RecordFieldsOf makes.
    data->CountryNames.Add(AllCountries);
    for (const auto& line : CountryNameLines()) {
        data->CountryNames.Add(line);
    }
    const auto fields = RecordFieldsOf(records);
    // Fills slots 0 to records - 1 without bounds checks, so records must not exceed
    // EquipCapacity; EquipCount is then narrowed to 16 bits.
    for (int k = 0; k < records; ++k) {
        data->EquipRecords[k].Bytes = writer::MakeRecord(fields[k]);
    }
    data->EquipCount = static_cast<std::uint16_t>(records);
    return data;
}

std::string ArchiveIconName(int slot) {
    // Adding 100000 and dropping the first digit zero-pads slots below 100000. Slot 42 gives
    // "00042", and since 42 is even it becomes "I00042"; odd slots take the lower-case prefix.
    std::string digits = std::to_string(100000 + slot).substr(1); // five digits
    return (slot % 2 ? "i" : "I") + digits;
}

bool IsBusySlot(int slot) {
    return slot == 1 || slot == MiddleSlot || slot > static_cast<int>(ArchiveMaxEntries) - 6;
}

writer::Bytes BusyIcon() {
    std::array<writer::IconFrame, 9> frames;
    // f enters both the pixel formula and the skip pattern, so the nine frames differ.
    for (int f = 0; f < 9; ++f) {
        frames[f].Left = 5;
        frames[f].Top = 2;
        for (int y = 0; y < 44; ++y) {
            std::vector<int> row(80);
            for (int x = 0; x < 80; ++x) {
                // Neighbours differ, so the encoder writes literals; a few skips.
                row[x] = (x + y + f) % 17 == 0 ? writer::IconSkip : (x * 7 + y * 13 + f) % 256;
            }
            frames[f].Rows.push_back(row);
        }
    }
    return writer::EncodeIcon(frames);
}

writer::Bytes SmallIcon() {
    std::array<writer::IconFrame, 9> frames;
    for (auto& frame : frames) {
        // Each frame is one row of eight pixels of value 40.
        frame.Rows.push_back(std::vector<int>(8, 40));
    }
    return writer::EncodeIcon(frames);
}

BenchFolder::BenchFolder() {
    // The process id in the name keeps concurrent runs from sharing or removing each other's
    // folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quillmark-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    path_ = root.string();
    writer::WriteFileText(root / UnitNamesFileName, writer::NameTable(UnitNameLines()));
    writer::WriteFileText(root / CountryNamesFileName, writer::NameTable(CountryNameLines()));
    // Reads Size().Records here, so the file holds as many records as the in-memory benchmarks
    // build.
    writer::WriteFileBytes(root / EquipFileName, writer::EquipFile(RecordFieldsOf(Size().Records)));
    const writer::Bytes busy = BusyIcon();
    const writer::Bytes small = SmallIcon();
    std::vector<writer::ArchiveMember> members;
    // Slots run from 1 to ArchiveMaxEntries inclusive, and each member takes one of the two
    // encoded icons, chosen by IsBusySlot.
    for (int slot = 1; slot <= static_cast<int>(ArchiveMaxEntries); ++slot) {
        members.push_back(
            {ArchiveIconName(slot) + std::string(IconSuffix), IsBusySlot(slot) ? busy : small});
    }
    writer::WriteFileBytes(root / ArchiveFileName, writer::Archive(members));
}

BenchFolder::~BenchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

const BenchFolder& Folder() {
    // Built on first use and destroyed at exit, which removes the folder.
    static BenchFolder folder;
    return folder;
}

double PeakMemoryMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matches only a line that starts with VmHWM:. stod skips the spaces and stops at the kB
        // unit, so "VmHWM:   81920 kB" gives 80 MB.
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    // Zero when the file or the line is missing.
    return 0;
}

} // namespace qm::bench
