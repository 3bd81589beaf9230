// Writes seed inputs for every fuzz target, made with the writer library:
// small whole game folders, archives, equipment files, name tables and icon
// images, sound and damaged. Usage: make_fuzz_seeds <folder>; the seeds of
// target T go to <folder>/T/.
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "frames_input.h"
#include "fuzz_inputs.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace {

using namespace qm::writer;
using qm::fuzz::FolderInput;
using qm::fuzz::ListingInput;

// Nine frames of a small block whose colour and place change with the view.
Bytes Icon(int colour) {
    // Frame k is placed at Left k and Top 2k, so frame 3 sits at (3, 6); each frame has two rows
    // of colour values near colour, with IconSkip entries among them, and the rows differ in
    // length.
    std::array<IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        IconFrame& frame = frames[static_cast<std::size_t>(k)];
        frame.Left = k;
        frame.Top = 2 * k;
        frame.Rows = {{colour + k, colour + k, IconSkip, colour},
                      {colour, IconSkip, colour + 1, colour + 1, colour + 1}};
    }
    return EncodeIcon(frames);
}

RecordFields Record(std::uint16_t number, std::uint8_t unitClass, std::uint8_t mask,
                    std::string icon) {
    RecordFields r;
    r.Number = number;
    r.UnitClass = unitClass;
    // Only the first byte of the four-byte mask is set; the rest stay zero.
    r.CountryMask = {mask, 0, 0, 0};
    r.IconName = std::move(icon);
    return r;
}

// Numbers run 0, 3, 1, 2, 5, 4, 6, out of order, so either sort has work to do; TANK appears
// twice, gun is in lower case against the archive's GUN.SHP, NONE has no archive entry, and record
// 4 has an empty mask.
const std::vector<RecordFields> Records = {
    Record(0, 0, 0, ""),         Record(3, 2, 0x40, "TANK"), Record(1, 1, 0x20, "gun"),
    Record(2, 2, 0x40, "TANK"),  Record(5, 9, 0x10, "FLAK"), Record(4, 1, 0x00, "NONE"),
    Record(6, 21, 0x80, "SHIP"),
};

Bytes Text2Bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes SoundArchive() {
    return Archive({{"TANK.SHP", Icon(10)},
                    {"GUN.SHP", Icon(40)},
                    {"FLAK.SHP", Icon(90)},
                    {"SHIP.SHP", Icon(200)},
                    {"README.TXT", Text2Bytes("not an icon")}});
}

// An archive whose second entry reaches past its end.
Bytes ArchivePastEnd() {
    // The directory lists start offsets 38, 438 and 900000; only TANK.SHP's bytes are written, at
    // offset 38.
    Bytes archive = ArchiveDirectory({{38, "TANK.SHP"}, {38 + 400, "GUN.SHP"}, {900000, "X.SHP"}});
    PutBytes(archive, 38, Icon(10));
    return archive;
}

const std::string UnitText =
    NameTable({"Header", "Rifles", "Guns", "Tanks", "Cars", "Flak", "Boat"});
// Built with "\n" and false, unlike UnitText, which uses NameTable's defaults; its seed is named
// for LF line ends.
const std::string CountryText = NameTable({"Germany", "France", "Italy"}, "\n", false);

Bytes Folder(const std::string& units, const std::string& countries, const Bytes& equip,
             const Bytes& archive) {
    const Bytes u = Text2Bytes(units);
    const Bytes c = Text2Bytes(countries);
    FolderInput input;
    input.UnitNames = u;
    input.CountryNames = c;
    input.Equip = equip;
    input.Archive = archive;
    return input.Write();
}

Bytes Listing(std::uint8_t sort, std::vector<std::uint16_t> flips, std::uint8_t terminateAt,
              const std::string& units, const std::vector<RecordFields>& records) {
    Bytes recordBytes;
    for (const RecordFields& r : records) {
        const auto bytes = MakeRecord(r);
        recordBytes.insert(recordBytes.end(), bytes.begin(), bytes.end());
    }
    const Bytes u = Text2Bytes(units);
    const Bytes c = Text2Bytes(CountryText);
    ListingInput input;
    input.SortIndex = sort;
    input.FlipCount = flips.size();
    // Copies at most MaxFlips points into the fixed array.
    for (std::size_t k = 0; k < flips.size() && k < ListingInput::MaxFlips; ++k) {
        input.Flips[k] = flips[k];
    }
    input.TerminateAt = terminateAt;
    input.UnitNames = u;
    input.CountryNames = c;
    input.Records = recordBytes;
    return input.Write();
}

void Put(const std::filesystem::path& root, const char* target, const char* name,
         const Bytes& bytes) {
    // Creates the target's folder on every call; create_directories does nothing when it already
    // exists.
    std::filesystem::create_directories(root / target);
    WriteFileBytes(root / target / name, bytes);
}

// Frames for the encode-then-draw target: a small block per view, one frame
// left of and above the origin, one reaching past row 51, one empty, and one
// of all 256 colours.
std::array<qm::FramePixels, 9> EncoderFrames() {
    std::array<qm::FramePixels, 9> frames;
    for (int k = 0; k < 9; ++k) {
        qm::FramePixels& frame = frames[static_cast<std::size_t>(k)];
        frame.Width = 6;
        frame.Height = 4;
        // OriginX runs from -2 for frame 0 up to 6 for frame 8, so the origin falls left of,
        // inside and right of the six-pixel-wide block.
        frame.OriginX = k - 2;
        frame.OriginY = 1;
        for (int i = 0; i < frame.Width * frame.Height; ++i) {
            // Every fifth pixel is unpainted; the others get 20 + k, plus 1 when i is a multiple
            // of 3, so for frame 0 pixel 3 is 21 and pixel 4 is 20.
            frame.Pixels.push_back(i % 5 == 0 ? qm::UnpaintedPixel : 20 + k + (i % 3 == 0));
        }
    }
    frames[2].OriginX = 10; // every pixel left of the origin
    frames[2].OriginY = 9;  // and above it
    // A 2-wide, 70-tall frame, so index i lies in row i / 2: index 2 is row 1 and index 139 is row
    // 69.
    frames[4] = {2, 70, 0, 0, std::vector<int>(140, qm::UnpaintedPixel)};
    frames[4].Pixels[2] = 7;   // row 1
    frames[4].Pixels[139] = 8; // row 69
    frames[6] = {3, 3, 0, 0, std::vector<int>(9, qm::UnpaintedPixel)};
    // 16 × 16 gives 256 pixels, one for each value from 0 to 255.
    frames[8] = {16, 16, 0, 0, {}};
    for (int i = 0; i < 256; ++i) {
        frames[8].Pixels.push_back(i);
    }
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks wrong usage; 1 marks a failure while writing.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path root = argv[1];
        const Bytes equip = EquipFile(Records);

        Put(root, "fuzz_startup", "sound_folder",
            Folder(UnitText, CountryText, equip, SoundArchive()));
        Put(root, "fuzz_startup", "entry_past_end",
            Folder(UnitText, CountryText, equip, ArchivePastEnd()));
        Bytes cut = SoundArchive();
        // Halving the size cuts off the later entries' data.
        cut.resize(cut.size() / 2);
        Put(root, "fuzz_startup", "archive_cut_in_half", Folder(UnitText, CountryText, equip, cut));
        Put(root, "fuzz_startup", "unit_names_missing_some",
            Folder(NameTable({"Header", "Rifles"}), CountryText, equip, SoundArchive()));
        // Passes 40 to EquipFile alongside the seven records.
        Put(root, "fuzz_startup", "equip_count_too_high",
            Folder(UnitText, CountryText, EquipFile(Records, 40), SoundArchive()));

        Put(root, "fuzz_listing_build", "class_order", Listing(0, {}, 0, UnitText, Records));
        Put(root, "fuzz_listing_build", "icon_order", Listing(1, {}, 0, UnitText, Records));
        Put(root, "fuzz_listing_build", "flips_at_tests_3_and_9",
            Listing(0, {3, 9}, 0, UnitText, Records));
        Put(root, "fuzz_listing_build", "unit_name_missing",
            Listing(1, {}, 0, NameTable({"Header", "Rifles", "Guns"}), Records));
        // Flips at call 5, but from call 2 the program counts as told to end.
        Put(root, "fuzz_listing_build", "ended_after_row_2", Listing(0, {5}, 2, UnitText, Records));

        Put(root, "fuzz_archive", "sound_archive", SoundArchive());
        Put(root, "fuzz_archive", "entry_past_end_mid_table", ArchivePastEnd());
        Put(root, "fuzz_equip_file", "seven_records", equip);
        Put(root, "fuzz_name_table", "unit_names", Text2Bytes(UnitText));
        Put(root, "fuzz_name_table", "country_names_lf", Text2Bytes(CountryText));
        Put(root, "fuzz_icon_frame", "nine_small_frames", Icon(10));
        Put(root, "fuzz_icon_encoder", "mixed_frames", qm::fuzz::WriteFrames(EncoderFrames()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
