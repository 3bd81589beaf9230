// quillmark-tool pack: entries kept, replaced, added and removed where the
// viewer and the game expect them, the refusals, --in-place with its .bak,
// and a kill at any point of the write leaving the old archive intact.

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/game_data.h"
#include "export/png_codec.h"
#include "export/safe_writer.h"
#include "export/sheet.h"
#include "pack.h"
#include "path_arguments.h"
#include "render/icon_encoder.h"
#include "support/temp_folder.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::Q;
using test_support::RunTool;
using test_support::TempFolder;
namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened reads as an empty vector.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Builds nine frames of one row each, with pixels colour and colour + k. Each frame and each
// colour argument therefore gives different bytes: Icon(10) and Icon(30) never compare equal.
Bytes Icon(int colour) {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        frames[k].Rows = {{colour, colour + k}};
    }
    return writer::EncodeIcon(frames);
}

// Slot, name and bytes of every entry, as the viewer's loader reads them.
struct Entry {
    std::string Name;
    Bytes Data;
    // The defaulted equality lets whole vectors of entries be compared by name and bytes.
    bool operator==(const Entry&) const = default;
};

// Opens the archive through GameData, as the viewer does, then cuts each slot's extent out of the
// file's raw bytes.
std::vector<Entry> Entries(const fs::path& archive) {
    auto data = std::make_unique<GameData>();
    data->ArchivePath = archive.string();
    data->OpenArchive();
    std::vector<Entry> entries;
    const Bytes file = ReadAll(archive);
    // Slots run from 1 to ArchiveCount, so result index k holds slot k + 1. For example,
    // Entries(...)[3] is slot 4.
    for (std::uint32_t slot = 1; slot <= data->ArchiveCount; ++slot) {
        const auto [start, end] = data->ExtentOf(slot);
        entries.push_back({std::string(data->ArchiveEntries[slot].Name()),
                           Bytes(file.begin() + static_cast<std::ptrdiff_t>(start),
                                 file.begin() + static_cast<std::ptrdiff_t>(end))});
    }
    return entries;
}

class ToolPack : public ::testing::Test {
protected:
    void SetUp() override {
        // Four entries with END.DAT last. The tests expect that last entry to stay last, and they
        // use mixed-case names to check case-blind matching.
        original = writer::Archive({{"AA01.SHP", Icon(10)},
                                    {"readme.txt", {'h', 'i'}},
                                    {"bb02.shp", Icon(20)},
                                    {"END.DAT", {9, 9, 9}}});
        writer::WriteFileBytes(archive(), original);
        // new.shp holds Icon(30), the bytes most puts below store.
        writer::WriteFileBytes(folder / "new.shp", Icon(30));
    }
    fs::path archive() const { return folder / "vostrel.dat"; }
    // Runs the tool as a separate process, with "pack" as the first argument.
    test_support::ToolRun Pack(QStringList arguments) {
        arguments.prepend(QStringLiteral("pack"));
        return RunTool(arguments);
    }

    TempFolder folder;
    Bytes original;
};

TEST_F(ToolPack, NoChangesReproduceTheArchiveByteForByte) {
    // With no --put or --remove, the output must equal the input byte for byte.
    const auto run = Pack({Q(archive()), QStringLiteral("-o"), Q(folder / "same.dat")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    EXPECT_EQ(ReadAll(folder / "same.dat"), original);
    // Through the rebuilding path too: replacing an entry by its own bytes.
    writer::WriteFileBytes(folder / "aa.shp", Icon(10));
    // The lower-case name aa01.shp matches the stored AA01.SHP, so this is a replacement, not an
    // addition.
    const auto replaced = Pack({Q(archive()), QStringLiteral("--put"),
                                QStringLiteral("aa01.shp=") + Q(folder / "aa.shp"),
                                QStringLiteral("-o"), Q(folder / "rebuilt.dat")});
    ASSERT_EQ(replaced.ExitCode, 0) << replaced.ErrText();
    EXPECT_EQ(ReadAll(folder / "rebuilt.dat"), original);
}

TEST_F(ToolPack, PutReplaceAndRemoveKeepSlotsAndTheLastEntryLast) {
    writer::WriteFileBytes(folder / "bb.shp", Icon(40));
    // BB02.SHP matches bb02.shp regardless of case, and README.TXT matches readme.txt. NEW1.shp
    // matches nothing, so it is added.
    const auto run =
        Pack({Q(archive()), QStringLiteral("--put"),
              QStringLiteral("NEW1.shp=") + Q(folder / "new.shp"), QStringLiteral("--put"),
              QStringLiteral("BB02.SHP=") + Q(folder / "bb.shp"), QStringLiteral("--remove"),
              QStringLiteral("README.TXT"), QStringLiteral("-o"), Q(folder / "out.dat")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    const std::vector<Entry> entries = Entries(folder / "out.dat");
    // The replaced entry keeps its slot and its stored spelling. The added one keeps the spelling
    // given and goes just before END.DAT, which leaves END.DAT in slot 4.
    const std::vector<Entry> expected = {{"AA01.SHP", Icon(10)},
                                         {"bb02.shp", Icon(40)}, // replaced: its slot, its name
                                         {"NEW1.shp", Icon(30)}, // new: as given, before the last
                                         {"END.DAT", {9, 9, 9}}};
    EXPECT_EQ(entries, expected);

    // The viewer's fetch finds the new bytes.
    auto data = std::make_unique<GameData>();
    data->ArchivePath = (folder / "out.dat").string();
    data->OpenArchive();
    // The fetch takes the name without .SHP and in any case: "new1" finds NEW1.shp.
    ASSERT_TRUE(data->FetchIcon("new1"));
    EXPECT_EQ(Bytes(data->IconImage().begin(), data->IconImage().end()), Icon(30));
    ASSERT_TRUE(data->FetchIcon("BB02"));
    EXPECT_EQ(Bytes(data->IconImage().begin(), data->IconImage().end()), Icon(40));
    // The removed readme entry can no longer be fetched.
    EXPECT_FALSE(data->FetchIcon("readme"));
    EXPECT_EQ(ReadAll(archive()), original); // the input is never touched
}

TEST_F(ToolPack, ASheetIsImportedOnTheWay) {
    // The put file is a PNG sheet made from Icon(50). Because the name ends in .SHP, pack converts
    // the sheet back into icon bytes before storing them.
    writer::WriteFileBytes(folder / "cc.png", SheetPng(MakeSheet(Icon(50))));
    const auto run = Pack({Q(archive()), QStringLiteral("--put"),
                           QStringLiteral("CC03.SHP=") + Q(folder / "cc.png"), QStringLiteral("-o"),
                           Q(folder / "out.dat")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    auto data = std::make_unique<GameData>();
    data->ArchivePath = (folder / "out.dat").string();
    data->OpenArchive();
    ASSERT_TRUE(data->FetchIcon("CC03"));
    const Bytes fetched(data->IconImage().begin(), data->IconImage().end());
    // Compares the drawn pixels of the fourth frame, index 3, not the stored bytes: the test asks
    // only that the viewer draws the same picture.
    EXPECT_EQ(DrawnFrames(fetched, SheetLayoutOf(Icon(50)))[3].Pixels,
              DrawnFrames(Icon(50), SheetLayoutOf(Icon(50)))[3].Pixels);
}

TEST_F(ToolPack, RefusalsWriteNothing) {
    // 100001 bytes, one more than the 100000-byte buffer named in the refusal.
    writer::WriteFileBytes(folder / "big.shp", Bytes(100001, 1));
    // A.SHP and a.shp are equal in capitals, so a name given for either matches slots 1 and 2.
    writer::WriteFileBytes(folder / "dup.dat",
                           writer::Archive({{"A.SHP", Icon(1)}, {"a.shp", Icon(2)}, {"Z", {}}}));
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    const QString put = QStringLiteral("--put");
    const QString out = Q(folder / "out.dat");
    // Exit 1 is a request the archive refuses, 2 a malformed command line, 3 a file that cannot be
    // read. FOURTEEN_BYTES has 14 characters, one more than allowed, and X.SHP with x.shp names
    // one entry twice.
    const Case cases[] = {
        {{Q(archive()), put, QStringLiteral("FOURTEEN_BYTES=") + Q(folder / "new.shp"),
          QStringLiteral("-o"), out},
         1,
         "has 14 bytes; an entry's name has 1 to 13"},
        {{Q(archive()), put, QStringLiteral("A\tB.SHP=") + Q(folder / "new.shp"),
          QStringLiteral("-o"), out},
         1,
         "holds a control byte"},
        {{Q(archive()), put, QStringLiteral("X.SHP=") + Q(folder / "new.shp"), put,
          QStringLiteral("x.shp=") + Q(folder / "new.shp"), QStringLiteral("-o"), out},
         1,
         "is given twice"},
        {{Q(folder / "dup.dat"), put, QStringLiteral("A.SHP=") + Q(folder / "new.shp"),
          QStringLiteral("-o"), out},
         1,
         "matches the entries of slots 1 and 2"},
        {{Q(archive()), put, QStringLiteral("BIG.SHP=") + Q(folder / "big.shp"),
          QStringLiteral("-o"), out},
         1,
         "more than the 100000-byte icon buffer"},
        {{Q(archive()), QStringLiteral("--remove"), QStringLiteral("end.dat"), QStringLiteral("-o"),
          out},
         1,
         "stays last"},
        {{Q(archive()), QStringLiteral("--remove"), QStringLiteral("NONE"), QStringLiteral("-o"),
          out},
         1,
         "no entry \"NONE\" to remove"},
        {{Q(archive()), put, QStringLiteral("N.SHP=") + Q(folder / "none.shp"),
          QStringLiteral("-o"), out},
         3,
         "none.shp"},
        {{Q(archive()), QStringLiteral("-o"), Q(archive())}, 2, "add --in-place"},
        {{Q(archive()), QStringLiteral("--in-place"), QStringLiteral("-o"), out},
         2,
         "--in-place wants -o to name the archive itself"},
        {{Q(archive())}, 2, "-o NEW.dat is missing"},
        {{}, 2, "Missing arguments."},
        {{Q(archive()), put, QStringLiteral("NOEQUALS"), QStringLiteral("-o"), out},
         2,
         "--put wants NAME=FILE"},
        {{Q(folder / "none.dat"), QStringLiteral("-o"), out}, 3, "File not found."},
    };
    // Each case runs alone against the untouched fixture archive, and none may leave out.dat
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto run = Pack(c.arguments);
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.ErrText();
        EXPECT_NE(run.ErrText().find(c.says), std::string::npos) << run.ErrText();
        EXPECT_FALSE(fs::exists(folder / "out.dat"));
    }
    // After all fourteen refusals, the input archive is unchanged.
    EXPECT_EQ(ReadAll(archive()), original);
    // --help succeeds and prints its usage on standard output.
    const auto help = Pack({QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith("Usage: quillmark-tool pack")) << help.Out.toStdString();
}

TEST_F(ToolPack, InPlaceKeepsTheOldArchiveAsBak) {
    // Replaces slot 1 in place, with -o naming the archive itself.
    const auto run = Pack({Q(archive()), QStringLiteral("--put"),
                           QStringLiteral("AA01.SHP=") + Q(folder / "new.shp"),
                           QStringLiteral("--in-place"), QStringLiteral("-o"), Q(archive())});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    // The .bak holds the archive as it was before the pack.
    EXPECT_EQ(ReadAll(folder / "vostrel.dat.bak"), original);
    EXPECT_EQ(Entries(archive())[0], (Entry{"AA01.SHP", Icon(30)}));
    // Again: the older .bak is replaced by the archive as it was before this pack.
    const Bytes first = ReadAll(archive());
    // A second in-place pack removes readme.txt.
    ASSERT_EQ(Pack({Q(archive()), QStringLiteral("--remove"), QStringLiteral("readme.txt"),
                    QStringLiteral("--in-place"), QStringLiteral("-o"), Q(archive())})
                  .ExitCode,
              0);
    // The .bak now holds the first pack's result, not the fixture's original.
    EXPECT_EQ(ReadAll(folder / "vostrel.dat.bak"), first);
    // Four entries less the removed readme leaves three.
    EXPECT_EQ(Entries(archive()).size(), 3u);
}

// What the viewer cannot show is refused, named by the check's kind, unless
// --force; a PNG is a sheet by its signature, whatever its name.
TEST_F(ToolPack, IconsTheViewerCannotDrawAreRefusedUnlessForced) {
    // Plain text under a .SHP name cannot be drawn as an icon.
    writer::WriteFileBytes(folder / "note.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    // An icon of eight frames, reported as frame count 8.
    writer::WriteFileBytes(folder / "eight.shp", writer::EncodeRawIcon({}, 8));
    std::array<writer::IconFrame, 9> wide;
    for (int k = 0; k < 9; ++k) {
        wide[k].Rows = {{5}};
    }
    wide[3].Left = 95; // past the cell's right edge
    writer::WriteFileBytes(folder / "wide.shp", writer::EncodeIcon(wide));
    // The name ends in .png but the bytes lack the PNG signature, so the file is checked as icon
    // bytes and reported as damaged.
    writer::WriteFileBytes(folder / "fake.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case& c :
         {Case{"note.txt", "damaged-icon"}, Case{"eight.shp", "frame count 8"},
          Case{"wide.shp", "outside-cell: frame 4"}, Case{"fake.png", "damaged-icon"}}) {
        SCOPED_TRACE(c.file);
        const QString put = QStringLiteral("CC03.SHP=") + Q(folder / c.file);
        const auto refused = Pack({Q(archive()), QStringLiteral("--put"), put, QStringLiteral("-o"),
                                   Q(folder / "out.dat")});
        EXPECT_EQ(refused.ExitCode, 1);
        EXPECT_NE(refused.ErrText().find(c.says), std::string::npos) << refused.ErrText();
        // Each refusal names --force as the way past it.
        EXPECT_NE(refused.ErrText().find("--force"), std::string::npos) << refused.ErrText();
        EXPECT_FALSE(fs::exists(folder / "out.dat"));
        const auto forced = Pack({Q(archive()), QStringLiteral("--force"), QStringLiteral("--put"),
                                  put, QStringLiteral("-o"), Q(folder / "out.dat")});
        EXPECT_EQ(forced.ExitCode, 0) << forced.ErrText();
        // Forced, the file is stored exactly as given. [3] is slot 4, where the added CC03.SHP
        // sits before END.DAT.
        EXPECT_EQ(Entries(folder / "out.dat")[3].Data, ReadAll(folder / c.file));
        fs::remove(folder / "out.dat");
    }
    // Entries that are no icon are stored as they are.
    const auto text = Pack({Q(archive()), QStringLiteral("--put"),
                            QStringLiteral("README.TXT=") + Q(folder / "note.txt"),
                            QStringLiteral("-o"), Q(folder / "out.dat")});
    EXPECT_EQ(text.ExitCode, 0) << text.ErrText();
    fs::remove(folder / "out.dat");

    // A PNG under a name no fetch takes for an icon is a file like any other.
    writer::WriteFileBytes(folder / "logo.png", SheetPng(MakeSheet(Icon(50))));
    const auto logo = Pack({Q(archive()), QStringLiteral("--put"),
                            QStringLiteral("LOGO.PNG=") + Q(folder / "logo.png"),
                            QStringLiteral("-o"), Q(folder / "out.dat")});
    EXPECT_EQ(logo.ExitCode, 0) << logo.ErrText();
    // Stored as the PNG's own bytes, not converted.
    EXPECT_EQ(Entries(folder / "out.dat")[3].Data, ReadAll(folder / "logo.png"));
    fs::remove(folder / "out.dat");

    // A sheet under another name is still a sheet.
    writer::WriteFileBytes(folder / "sheet.dat", SheetPng(MakeSheet(Icon(50))));
    const auto sheet = Pack({Q(archive()), QStringLiteral("--put"),
                             QStringLiteral("CC03.SHP=") + Q(folder / "sheet.dat"),
                             QStringLiteral("-o"), Q(folder / "out.dat")});
    ASSERT_EQ(sheet.ExitCode, 0) << sheet.ErrText();
    const Bytes stored = Entries(folder / "out.dat")[3].Data;
    const SheetLayout layout = EditingLayoutOf(Icon(50));
    // Frame index 4 drawn from the stored entry matches the source icon's, so the sheet was
    // converted.
    EXPECT_EQ(DrawnColourBytes(stored, layout)[4].Pixels,
              DrawnColourBytes(Icon(50), layout)[4].Pixels);
}

TEST_F(ToolPack, ANameNoIconFieldFetchesIsWarnedAbout) {
    // LONGNAME has 8 bytes before .SHP, two more than an icon name allows. SHORT1 has exactly 6.
    const auto run =
        Pack({Q(archive()), QStringLiteral("--put"),
              QStringLiteral("LONGNAME.SHP=") + Q(folder / "new.shp"), QStringLiteral("--put"),
              QStringLiteral("SHORT1.SHP=") + Q(folder / "new.shp"), QStringLiteral("-o"),
              Q(folder / "out.dat")});
    // The warning does not stop the pack: both entries are written.
    EXPECT_EQ(run.ExitCode, 0) << run.ErrText();
    EXPECT_NE(run.ErrText().find("warning: \"LONGNAME.SHP\": no icon field can fetch it: an icon "
                                 "name has at most 6 bytes before .SHP."),
              std::string::npos)
        << run.ErrText();
    // A 6-byte name draws no warning.
    EXPECT_EQ(run.ErrText().find("SHORT1"), std::string::npos) << run.ErrText();
}

// Names equal in capitals are reached by slot.
TEST_F(ToolPack, SlotsNameEntriesThatNamesCannot) {
    writer::WriteFileBytes(
        folder / "dup.dat",
        writer::Archive({{"A.SHP", Icon(1)}, {"a.shp", Icon(2)}, {"b.shp", Icon(3)}, {"Z", {}}}));
    // Slot 2 is a.shp, which gets new.shp's bytes under its own name. Slot 1, A.SHP, is removed.
    const auto run = Pack({Q(folder / "dup.dat"), QStringLiteral("--put"),
                           QStringLiteral("2=") + Q(folder / "new.shp"), QStringLiteral("--remove"),
                           QStringLiteral("1"), QStringLiteral("-o"), Q(folder / "out.dat")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    // Three entries remain, with Z still last.
    const std::vector<Entry> expected = {{"a.shp", Icon(30)}, {"b.shp", Icon(3)}, {"Z", {}}};
    EXPECT_EQ(Entries(folder / "out.dat"), expected);
    fs::remove(folder / "out.dat");
    struct Case {
        QStringList arguments;
        const char* says;
    };
    // Slot 5 is past the four slots, and slot 4 is the last entry. A slot and a name, or a slot
    // given twice, reaching one entry is refused as named twice. A name equal in capitals to two
    // entries is refused with a pointer to the slot form.
    const Case cases[] = {
        {{QStringLiteral("--put"), QStringLiteral("5=") + Q(folder / "new.shp")},
         "the archive has no slot 5; its slots are 1 to 4"},
        {{QStringLiteral("--remove"), QStringLiteral("4")}, "stays last"},
        {{QStringLiteral("--put"), QStringLiteral("1=") + Q(folder / "new.shp"),
          QStringLiteral("--remove"), QStringLiteral("1")},
         "is named twice"},
        {{QStringLiteral("--remove"), QStringLiteral("B.SHP"), QStringLiteral("--remove"),
          QStringLiteral("3")},
         "is named twice"},
        {{QStringLiteral("--remove"), QStringLiteral("a.shp")}, "--put 1=FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QStringList arguments = c.arguments;
        arguments.prepend(Q(folder / "dup.dat"));
        arguments << QStringLiteral("-o") << Q(folder / "out.dat");
        const auto refused = Pack(arguments);
        EXPECT_EQ(refused.ExitCode, 1);
        EXPECT_NE(refused.ErrText().find(c.says), std::string::npos) << refused.ErrText();
        EXPECT_FALSE(fs::exists(folder / "out.dat"));
    }
    // Slots start at 1, so slot 0 is a command-line error with exit 2, not a refusal with exit 1.
    EXPECT_EQ(Pack({Q(archive()), QStringLiteral("--remove"), QStringLiteral("0"),
                    QStringLiteral("-o"), Q(folder / "out.dat")})
                  .ExitCode,
              2);
}

// A pack killed between its backup's link and rename leaves a second name
// of the archive: the next pack in the folder removes it. One that is no
// longer the archive may be the only copy of an older one: named, kept.
TEST_F(ToolPack, TheNextPackCleansABackupLinkAKilledPackLeft) {
    // A hard link to the archive, as a pack killed between link and rename leaves it.
    fs::create_hard_link(archive(), folder / ".vostrel.dat.bak.unfinished-pack");
    // The same kind of leftover under its other name.
    fs::create_hard_link(archive(), folder / ".vostrel.dat.bak.link"); // earlier versions' name
    // A pack to a new name cleans up too, and the leftovers are only second names of the archive,
    // so no warning is printed.
    const auto run = Pack({Q(archive()), QStringLiteral("-o"), Q(folder / "out.dat")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    EXPECT_FALSE(fs::exists(folder / ".vostrel.dat.bak.unfinished-pack"));
    EXPECT_FALSE(fs::exists(folder / ".vostrel.dat.bak.link"));
    EXPECT_EQ(run.ErrText().find("warning"), std::string::npos) << run.ErrText();

    // A leftover whose bytes differ from the archive may be the only copy of an older archive.
    writer::WriteFileBytes(folder / ".vostrel.dat.bak.unfinished-pack", {1, 2, 3});
    const auto other = Pack({Q(archive()), QStringLiteral("-o"), Q(folder / "out2.dat")});
    ASSERT_EQ(other.ExitCode, 0) << other.ErrText();
    // Kept as it was, and named in the output.
    EXPECT_EQ(ReadAll(folder / ".vostrel.dat.bak.unfinished-pack"), (Bytes{1, 2, 3}));
    EXPECT_NE(other.ErrText().find(".vostrel.dat.bak.unfinished-pack: an earlier archive that an "
                                   "interrupted pack was making into vostrel.dat.bak"),
              std::string::npos)
        << other.ErrText();
}

// The sheet as a paint program in indexed mode that drops unknown chunks
// saves it, with a pixel of colour byte index at (x, y) when x >= 0.
void ResaveWithoutChunk(const fs::path& path, int x, int y, int index) {
    DecodedPng picture = DecodePng(ReadAll(path));
    // The sheet must decode as indexed, because the pixel written below is a palette index.
    ASSERT_TRUE(picture.Indexed);
    if (x >= 0) {
        // Indices are row-major: (x, y) is at y × Width + x.
        picture.Indices[static_cast<std::size_t>(y) * picture.Width + x] =
            static_cast<std::uint8_t>(index);
    }
    PngImageView view;
    view.Width = picture.Width;
    view.Height = picture.Height;
    view.Format = PngPixels::Indexed;
    view.Pixels = picture.Indices.data();
    // One byte per index, so a row is Width bytes with no padding.
    view.Stride = static_cast<std::size_t>(picture.Width);
    view.Palette = picture.Palette;
    Bytes png;
    // The view carries only size, indices and palette, so no other chunk of the decoded file is
    // written back.
    EncodePng(view, png);
    writer::WriteFileBytes(path, png);
}

// export-all --sheet, an edit in a paint program that drops the chunk, pack
// --put-dir: the edit and nothing else, the same archive as one --put per
// sheet.
TEST(ToolPackDir, AWholeModInThreeCommands) {
    TempFolder folder;
    // Runs the demo-data maker through the shell with single-quoted paths and discards its output.
    const std::string make = std::string("'") + MAKE_DEMO_DATA_PATH + "' '" +
                             (folder / "game").string() + "' > /dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const fs::path archive = folder / "game" / "vostrel.dat";
    const Bytes original = ReadAll(archive);
    const auto exported = RunTool({QStringLiteral("export-all"), QStringLiteral("--sheet"),
                                   Q(folder / "game"), Q(folder / "sheets")});
    ASSERT_EQ(exported.ExitCode, 0) << exported.ErrText();
    // export-all names each sheet after its entry with .png.
    ASSERT_TRUE(fs::exists(folder / "sheets" / "AB02.png"));

    // Untouched, every sheet keeps its entry's bytes.
    const auto untouched =
        RunTool({QStringLiteral("pack"), Q(archive), QStringLiteral("--put-dir"),
                 Q(folder / "sheets"), QStringLiteral("-o"), Q(folder / "same.dat")});
    ASSERT_EQ(untouched.ExitCode, 0) << untouched.ErrText();
    EXPECT_EQ(ReadAll(folder / "same.dat"), original);
    // 102 entries are unchanged when every sheet is put back untouched.
    EXPECT_NE(untouched.ErrText().find("0 replaced, 0 added, 0 removed, 102 unchanged"),
              std::string::npos)
        << untouched.ErrText();

    // AB02's view 3 gets a pixel of colour 5 at the cell's (50, 40); every
    // sheet is saved again without its chunk.
    for (const auto& item : fs::directory_iterator(folder / "sheets")) {
        if (item.path().extension() == ".png") {
            const bool edited = item.path().filename() == "AB02.png";
            // Cells are 94 pixels wide, so view 3's x = 50 is column 2 × 94 + 50 = 238 of the
            // sheet, at row 40. Every other sheet is re-saved with no pixel changed.
            ResaveWithoutChunk(item.path(), edited ? 2 * 94 + 50 : -1, 40, 5);
        }
    }
    const auto packed =
        RunTool({QStringLiteral("pack"), Q(archive), QStringLiteral("--put-dir"),
                 Q(folder / "sheets"), QStringLiteral("-o"), Q(folder / "mod.dat")});
    ASSERT_EQ(packed.ExitCode, 0) << packed.ErrText();
    // Only AB02 changed: 1 replaced and 101 unchanged, out of 102 entries.
    EXPECT_NE(packed.ErrText().find("1 replaced, 0 added, 0 removed, 101 unchanged"),
              std::string::npos)
        << packed.ErrText();

    QStringList puts = {QStringLiteral("pack"), Q(archive)};
    for (const auto& item : fs::directory_iterator(folder / "sheets")) {
        const std::string name = item.path().filename().string();
        if (item.path().extension() == ".png") {
            // Each file X.png becomes --put X.SHP=path: the name less its four-byte extension,
            // plus .SHP.
            puts << QStringLiteral("--put")
                 << QString::fromStdString(name.substr(0, name.size() - 4) + ".SHP=") +
                        Q(item.path());
        }
    }
    puts << QStringLiteral("-o") << Q(folder / "one-by-one.dat");
    ASSERT_EQ(RunTool(puts).ExitCode, 0);
    // One --put per sheet yields the same bytes as --put-dir.
    EXPECT_EQ(ReadAll(folder / "one-by-one.dat"), ReadAll(folder / "mod.dat"));

    // The viewer draws the new pixel where the sheet shows it, the rest as before.
    auto before = std::make_unique<GameData>();
    before->ArchivePath = archive.string();
    before->OpenArchive();
    auto after = std::make_unique<GameData>();
    after->ArchivePath = (folder / "mod.dat").string();
    after->OpenArchive();
    ASSERT_TRUE(before->FetchIcon("AB02"));
    ASSERT_TRUE(after->FetchIcon("AB02"));
    const SheetLayout grid = GridSheetLayout(0);
    const auto old = DrawnColourBytes(before->IconImage(), grid);
    const auto now = DrawnColourBytes(after->IconImage(), grid);
    for (std::size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(k + 1);
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 94; ++x) {
                // View 3 is k == 2. Only its pixel at (50, 40) has colour 5; every other pixel is
                // as before.
                const int expected = k == 2 && x == 50 && y == 40 ? 5 : old[k].At(x, y);
                ASSERT_EQ(now[k].At(x, y), expected) << x << ", " << y;
            }
        }
    }

    // A sheet named after no entry is named and left out.
    fs::copy_file(folder / "sheets" / "AB02.png", folder / "sheets" / "ZZZ.png");
    const auto stray =
        RunTool({QStringLiteral("pack"), Q(archive), QStringLiteral("--put-dir"),
                 Q(folder / "sheets"), QStringLiteral("-o"), Q(folder / "mod2.dat")});
    // The stray sheet is reported and skipped, and the pack still succeeds.
    EXPECT_EQ(stray.ExitCode, 0) << stray.ErrText();
    EXPECT_NE(stray.ErrText().find("ZZZ.png: no entry \"ZZZ.SHP\" in the archive; left out"),
              std::string::npos)
        << stray.ErrText();
}

// A sheet without its chunk knows no unused fields: the entry it replaces
// gives them.
TEST_F(ToolPack, AnEditedSheetWithoutItsChunkKeepsItsEntrysUnusedFields) {
    Bytes icon = Icon(10);
    // Sets the field at offset 0 and the one at offset 12, which the sheet cannot carry once its
    // chunk is dropped.
    WriteU32LE(&icon[0], 0xDEADBEEF);
    WriteU32LE(&icon[8 + 4], 7);
    writer::WriteFileBytes(folder / "fields.dat", writer::Archive({{"AA01.SHP", icon}, {"Z", {}}}));
    writer::WriteFileBytes(folder / "aa.png", SheetPng(MakeSheet(icon)));
    // Drops the chunk and paints index 9 at (30, 20) of the first cell.
    ResaveWithoutChunk(folder / "aa.png", 30, 20, 9);
    const auto run = Pack({Q(folder / "fields.dat"), QStringLiteral("--put"),
                           QStringLiteral("AA01.SHP=") + Q(folder / "aa.png"), QStringLiteral("-o"),
                           Q(folder / "out.dat")});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    const Bytes stored = Entries(folder / "out.dat")[0].Data;
    // The unused fields come from the replaced entry, not from the sheet.
    EXPECT_EQ(ReadIconUnusedFields(stored), ReadIconUnusedFields(icon));
    // The painted pixel still lands in frame 0.
    EXPECT_EQ(DrawnColourBytes(stored, GridSheetLayout(0))[0].At(30, 20), 9);
}

// Two packs in place at once would lose one's change: the second is
// refused while the first holds the archive.
TEST_F(ToolPack, InPlaceIsRefusedWhileAnotherRunHoldsTheArchive) {
    const QStringList arguments{Q(archive()),
                                QStringLiteral("--put"),
                                QStringLiteral("NEW1.SHP=") + Q(folder / "new.shp"),
                                QStringLiteral("--in-place"),
                                QStringLiteral("-o"),
                                Q(archive())};
    {
        // This process holds the archive's lock until the block ends, so the child pack finds it
        // taken.
        const ExclusiveLock held(archive().string());
        const auto run = Pack(arguments);
        // Exit 4, with the archive and its .bak untouched.
        EXPECT_EQ(run.ExitCode, 4);
        EXPECT_NE(run.ErrText().find("vostrel.dat: is in use by another quillmark-tool run"),
                  std::string::npos)
            << run.ErrText();
        EXPECT_EQ(ReadAll(archive()), original);
        EXPECT_FALSE(fs::exists(folder / "vostrel.dat.bak"));
    }
    // Once the lock is released, the same pack succeeds.
    EXPECT_EQ(Pack(arguments).ExitCode, 0);
    // Four entries plus NEW1.SHP makes five.
    EXPECT_EQ(Entries(archive()).size(), 5u);
}

// The archive and any file a pack replaces keep their permissions; a .bak
// that already is the archive's second name leaves no link behind.
TEST_F(ToolPack, ReplacedFilesKeepTheirModeAndTheBackupLeavesNoLink) {
    // Modes differ from the defaults so that a pack which keeps them can be told apart.
    ASSERT_EQ(::chmod(archive().c_str(), 0600), 0);
    writer::WriteFileBytes(folder / "out.dat", {1});
    ASSERT_EQ(::chmod((folder / "out.dat").c_str(), 0640), 0);
    // The .bak is already a second name of the archive.
    ASSERT_EQ(::link(archive().c_str(), (folder / "vostrel.dat.bak").c_str()), 0);
    const QString put = QStringLiteral("NEW1.SHP=") + Q(folder / "new.shp");
    ASSERT_EQ(Pack({Q(archive()), QStringLiteral("--put"), put, QStringLiteral("-o"),
                    Q(folder / "out.dat")})
                  .ExitCode,
              0);
    ASSERT_EQ(Pack({Q(archive()), QStringLiteral("--put"), put, QStringLiteral("--in-place"),
                    QStringLiteral("-o"), Q(archive())})
                  .ExitCode,
              0);
    // Masks st_mode to the permission bits, 07777, dropping the file-type bits.
    const auto mode = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(archive()), 0600u);
    EXPECT_EQ(mode(folder / "out.dat"), 0640u);
    // The .bak holds the original bytes, although the archive it shared a name with was replaced.
    EXPECT_EQ(ReadAll(folder / "vostrel.dat.bak"), original);
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder.Path())) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // Only these four names remain: no temporary file or backup link is left.
    EXPECT_EQ(names,
              (std::vector<std::string>{"new.shp", "out.dat", "vostrel.dat", "vostrel.dat.bak"}));
}

// Entries laid over one another would each be copied whole: a small
// archive could make one of gigabytes. Refused; and a FILE that is no
// regular file (a device, a FIFO) is never read.
TEST_F(ToolPack, OverlappingEntriesAndFilesThatAreNoRegularFileAreRefused) {
    const std::uint32_t data = 4 + 4 * 17;
    // A.SHP and C.SHP both start at data, and B.SHP and END.DAT both start at data + 200, so slots
    // 1 and 3 read the same bytes.
    Bytes overlapping = writer::ArchiveDirectory(
        {{data, "A.SHP"}, {data + 200, "B.SHP"}, {data, "C.SHP"}, {data + 200, "END.DAT"}});
    // 300 bytes of 7 from data onward, so every extent lies inside the file.
    writer::PutBytes(overlapping, data, Bytes(300, 7));
    writer::WriteFileBytes(folder / "overlap.dat", overlapping);
    const QString out = Q(folder / "out.dat");
    const auto shared =
        Pack({Q(folder / "overlap.dat"), QStringLiteral("--put"),
              QStringLiteral("NEW.SHP=") + Q(folder / "new.shp"), QStringLiteral("-o"), out});
    // The overlap is refused with exit 1, before anything is written.
    EXPECT_EQ(shared.ExitCode, 1);
    EXPECT_NE(shared.ErrText().find("the entries of slots 1 and 3 share bytes of the archive"),
              std::string::npos)
        << shared.ErrText();
    EXPECT_FALSE(fs::exists(folder / "out.dat"));

    // /dev/null exists but is a device, so it is refused with exit 3 without being read.
    const auto device = Pack({Q(archive()), QStringLiteral("--put"),
                              QStringLiteral("NEW.SHP=/dev/null"), QStringLiteral("-o"), out});
    EXPECT_EQ(device.ExitCode, 3);
    EXPECT_NE(device.ErrText().find("/dev/null: not a regular file"), std::string::npos)
        << device.ErrText();
    EXPECT_FALSE(fs::exists(folder / "out.dat"));
}

// The write step at which the forked child exits.
int killAtStep = 0;

// The step hook for the kill runs: it exits only at the chosen step.
void KillAt(int step) {
    if (step == killAtStep) {
        ::_exit(137); // as abrupt as a kill: no unwinding, no cleanup
    }
}

// The highest step number the hook reported during the dry run.
int stepsSeen = 0;
void CountSteps(int step) {
    stepsSeen = step;
}

// Every point of the write, in place and to a new name: the archive stays
// as it was, or (after the rename) is the whole new one; nothing partial is
// left anywhere in the folder.
TEST_F(ToolPack, AKillAtAnyPointOfTheWriteLeavesTheOldArchiveIntact) {
    // tool::Pack runs in this process, so the step hook can be installed.
    tool::PackRequest request;
    request.Archive = archive().string();
    request.Puts = {{"NEW1.SHP", (folder / "new.shp").string()}};
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "new name");
        request.InPlace = inPlace;
        request.Out = inPlace ? archive().string() : (folder / "out.dat").string();

        // The finished result, and how many steps its write takes.
        TempFolder reference;
        fs::copy_file(archive(), reference / "vostrel.dat");
        tool::PackRequest dry = request;
        dry.Archive = (reference / "vostrel.dat").string();
        dry.Out = inPlace ? dry.Archive : (reference / "out.dat").string();
        SetWriteStepHookForTests(CountSteps);
        tool::Pack(dry);
        SetWriteStepHookForTests(nullptr);
        const Bytes packed = ReadAll(dry.Out);
        // More than three steps, so the loop reaches points inside the write, not only its ends.
        ASSERT_GT(stepsSeen, 3);

        for (int step = 1; step <= stepsSeen; ++step) {
            SCOPED_TRACE(step);
            // Each step starts from the original archive, with no output and no .bak.
            writer::WriteFileBytes(archive(), original);
            fs::remove(folder / "out.dat");
            fs::remove(folder / "vostrel.dat.bak");
            // Forking lets _exit end only the child, while this process inspects the folder.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                killAtStep = step;
                SetWriteStepHookForTests(KillAt);
                try {
                    tool::Pack(request);
                } catch (...) {
                    ::_exit(2);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            // 137 shows the child was stopped at this step.
            EXPECT_EQ(WEXITSTATUS(status), 137);
            const Bytes now = ReadAll(archive());
            if (inPlace) {
                // In place, the rename is the one change the archive sees, so it is either whole
                // original or whole result.
                EXPECT_TRUE(now == original || now == packed);
            } else {
                // To a new name, the archive itself is not written.
                EXPECT_EQ(now, original);
            }
            for (const auto& item : fs::directory_iterator(folder.Path())) {
                const std::string name = item.path().filename().string();
                // The archive is checked above, and new.shp is the put's input.
                if (name == "vostrel.dat" || name == "new.shp") {
                    continue;
                }
                const Bytes bytes = ReadAll(item.path());
                // Any other file, such as out.dat or the .bak, is whole: the original or the
                // result, never a partial write.
                EXPECT_TRUE(bytes == original || bytes == packed) << name << " is partial";
            }
        }
    }
}

} // namespace
} // namespace qm
