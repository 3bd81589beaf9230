// quillmark-tool export-all over small archives: one picture per name a
// fetch reaches, a contact sheet naming them all, and nothing else.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "export/safe_writer.h"
#include "export_all.h"
#include "render/palette.h"
#include "support/private_mount.h"
#include "tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm {
namespace {

namespace w = writer;
using test_support::CallTool;
using test_support::RunTool;
using test_support::ToolRun;

constexpr int StripWidth = 9 * 94;
constexpr int StripHeight = 50;

// Nine one-row frames of three pixels in one colour.
w::Bytes Icon(int colour) {
    std::array<w::IconFrame, 9> frames;
    for (w::IconFrame& frame : frames) {
        frame.Rows = {{colour, colour, colour}};
    }
    return w::EncodeIcon(frames);
}

QRgb Rgb(TColor c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class ToolExportAll : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    void WriteArchive(const std::vector<w::ArchiveMember>& members) {
        w::WriteFileBytes(Path("vostrel.dat"), w::Archive(members));
    }
    void WriteTables(const std::vector<w::RecordFields>& records) {
        w::WriteFileText(Path("equip97.txt"), w::NameTable({"Unit 0", "Unit 1", "Unit 2"}));
        w::WriteFileText(Path("gui97.txt"), w::NameTable({"Germany"}));
        w::WriteFileBytes(Path("equip97.eqp"), w::EquipFile(records));
    }
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    QString QPath(const QString& name) const { return dir_.filePath(name); }
    static QStringList Files(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    QTemporaryDir dir_;
};

w::RecordFields Record(std::uint16_t number, std::string icon) {
    w::RecordFields r;
    r.Number = number;
    r.IconName = std::move(icon);
    return r;
}

TEST_F(ToolExportAll, OnePicturePerReachableNameAndASheetOfThemAll) {
    WriteArchive({{"AB12.SHP", Icon(21)},
                  {"ab12.shp", Icon(30)}, // shadowed: gives no picture
                  {"tank.shp", Icon(22)},
                  {"NOTES.TXT", {1, 2, 3}},
                  {"A<%1&.SHP", Icon(23)}}); // bytes HTML, Qt's arg() and Windows treat specially
    WriteTables({Record(0, "AB12"), Record(1, "ab12"), Record(2, "TANK"), Record(1, "GONE")});
    const QString out = QPath("out/pictures");
    const ToolRun run = CallTool({"export-all", dir_.path(), out});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    EXPECT_TRUE(run.Err.isEmpty()) << run.ErrText(); // no terminal: no progress line

    EXPECT_EQ(Files(out), (QStringList{"A%3C%251&.png", "AB12.png", "TANK.png", "index.html"}));
    EXPECT_EQ(Files(dir_.path()),
              (QStringList{"equip97.eqp", "equip97.txt", "gui97.txt", "out", "vostrel.dat"}));
    const std::array<std::pair<const char*, int>, 3> colours{
        {{"AB12.png", 21}, {"TANK.png", 22}, {"A%3C%251&.png", 23}}};
    for (const auto& [name, colour] : colours) {
        SCOPED_TRACE(name);
        const QImage image(out + "/" + name);
        ASSERT_EQ(image.size(), QSize(StripWidth, StripHeight));
        EXPECT_EQ(image.pixel(2, 3), Rgb(IconPalette[colour])); // the entry the fetch reaches
        EXPECT_EQ(image.pixel(0, 0), Rgb(clSilver));
    }

    const QByteArray sheet = ReadAll(out + "/index.html");
    EXPECT_EQ(sheet.count("<img "), 3);
    EXPECT_TRUE(sheet.contains("<img src=\"AB12.png\" width=\"846\" height=\"50\" alt=\"AB12\">"));
    EXPECT_TRUE(sheet.contains("<img src=\"TANK.png\""));
    EXPECT_TRUE(sheet.contains("<img src=\"A%253C%25251%26.png\"")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<td>A&lt;%1&amp;</td>"));
    EXPECT_FALSE(sheet.contains("A<%1&"));
    // The units of slot 1 on; slot 0 is never listed.
    EXPECT_TRUE(sheet.contains("<td>AB12</td><td>001 Unit 1</td>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<td>TANK</td><td>002 Unit 2</td>"));
    EXPECT_TRUE(sheet.contains("<td>A&lt;%1&amp;</td><td></td>"));
}

TEST_F(ToolExportAll, PicturesMatchTheExportCommandAtEveryScale) {
    WriteArchive({{"AB12.SHP", Icon(21)}});
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(scale);
        const QString out = QPath(QString("out") + scale);
        ASSERT_EQ(CallTool({"export-all", "--scale", scale, QPath("vostrel.dat"), out}).ExitCode,
                  0);
        ASSERT_EQ(
            CallTool({"export", "--scale", scale, dir_.path(), "AB12", QPath("one.png")}).ExitCode,
            0);
        const QImage all(out + "/AB12.png");
        const QImage one(QPath("one.png"));
        EXPECT_EQ(all.size(), QSize(StripWidth, StripHeight) * QString(scale).toInt());
        EXPECT_EQ(all.convertToFormat(QImage::Format_RGB32),
                  one.convertToFormat(QImage::Format_RGB32));
        EXPECT_TRUE(ReadAll(out + "/index.html")
                        .contains("height=\"" + QByteArray::number(50 * QString(scale).toInt())));
    }
}

// An entry that cannot be drawn is listed in the sheet and on standard error;
// the rest are written, every name as a file name safe on Windows too, and
// nothing lands outside OUTDIR.
TEST_F(ToolExportAll, EveryEntryGetsAPictureInsideOutdirUnlessItCannotBeDrawn) {
    WriteArchive({{"GOOD.SHP", Icon(21)},
                  {"BAD.SHP", w::EncodeRawIcon({}, 8)},
                  {"../X.SHP", Icon(22)},
                  {"C\x01.SHP", Icon(23)},
                  {"Z.SHP", Icon(24)},
                  {"Q/Z.SHP", Icon(25)},
                  {"/X.SHP", Icon(26)},
                  {"CON.SHP", Icon(27)},
                  {".SHP", Icon(28)},
                  {"..SHP", Icon(29)}});
    const QString out = QPath("out");
    const ToolRun run = CallTool({"export-all", dir_.path(), out});
    EXPECT_EQ(run.ExitCode, 1);
    QStringList files = Files(out);
    files.sort();
    QStringList expected{"%00.png",  "%2E.png",  "%2FX.png",  "%43ON.png", "..%2FX.png",
                         "C%01.png", "GOOD.png", "Q%2FZ.png", "Z.png",     "index.html"};
    expected.sort();
    EXPECT_EQ(files, expected);
    EXPECT_EQ(Files(dir_.path()), (QStringList{"out", "vostrel.dat"}));
    EXPECT_EQ(run.ErrText(),
              "quillmark-tool export-all: " + dir_.path().toStdString() +
                  "/equip97.txt: Cannot open file equip97.txt. The sheet has no Units column.\n"
                  "quillmark-tool export-all: BAD.SHP (archive slot 2): cannot be drawn: frame "
                  "count 8, not 9\n");

    const QByteArray sheet = ReadAll(out + "/index.html");
    EXPECT_EQ(sheet.count("<img "), 9);
    EXPECT_TRUE(sheet.contains("cannot be drawn: frame count 8, not 9</span></td><td>BAD</td>"));
    EXPECT_TRUE(sheet.contains("<img src=\"..%252FX.png\""));
    EXPECT_TRUE(sheet.contains("<td>../X</td>"));
    EXPECT_TRUE(sheet.contains("<td>CON</td>"));
    EXPECT_FALSE(sheet.contains("<th>Units</th>")); // no equipment file, no units
}

// --sheet: each icon's editable sheet under the picture's name, sized as
// its layout says, and the contact sheet showing it at that size.
TEST_F(ToolExportAll, SheetsInsteadOfPictures) {
    w::IconFrame past; // the view reaches 8 pixels left of the cell
    past.Left = -10;
    past.Rows = {{7}};
    std::array<w::IconFrame, 9> frames;
    frames.fill(past);
    WriteArchive({{"AB12.SHP", Icon(21)}, {"WIDE.SHP", w::EncodeIcon(frames)}});
    const QString out = QPath("sheets");
    const ToolRun run = CallTool({"export-all", "--sheet", dir_.path(), out});
    ASSERT_EQ(run.ExitCode, 0) << run.ErrText();
    EXPECT_EQ(Files(out), (QStringList{"AB12.png", "WIDE.png", "index.html"}));
    EXPECT_EQ(QImage(out + "/AB12.png").size(), QSize(846, 50));
    EXPECT_EQ(QImage(out + "/WIDE.png").size(), QSize(9 * 110, 66));
    const QByteArray sheet = ReadAll(out + "/index.html");
    EXPECT_TRUE(sheet.contains("<img src=\"WIDE.png\" width=\"990\" height=\"66\" alt=\"WIDE\">"))
        << sheet.toStdString();
    EXPECT_EQ(CallTool({"export-all", "--sheet", "--scale", "2", dir_.path(), QPath("x")}).ExitCode,
              2);
}

TEST(ToolExportAllNames, WindowsSafeFileNames) {
    struct Case {
        std::string capitals;
        std::string file;
    };
    const Case cases[] = {
        {"AB12", "AB12.png"},
        {"", "%00.png"},
        {".", "%2E.png"},
        {"A.", "A%2E.png"},
        {"A ", "A%20.png"},
        {"A..B", "A..B.png"},
        {"..", ".%2E.png"},
        {"CON", "%43ON.png"},
        {"CON.X", "%43ON.X.png"},
        {"NUL .X", "%4EUL .X.png"},
        {"COM1", "%43OM1.png"},
        {"LPT\xB9", "%4CPT\xC2\xB9.png"},
        {"AUX", "%41UX.png"},
        {"PRN", "%50RN.png"},
        {"CONX", "CONX.png"},
        {"COM10", "COM10.png"},
        {"A<B", "A%3CB.png"},
        {"A>B", "A%3EB.png"},
        {"A:B", "A%3AB.png"},
        {"A\"B", "A%22B.png"},
        {"A/B", "A%2FB.png"},
        {"A\\B", "A%5CB.png"},
        {"A|B", "A%7CB.png"},
        {"A?B", "A%3FB.png"},
        {"A*B", "A%2AB.png"},
        {"A%B", "A%25B.png"},
        {"\x01", "%01.png"},
        {"A\x1F", "A%1F.png"},
        {"A\x7F", "A%7F.png"},
        {"A\x81", "A%81.png"},
        {"A\x9D", "A%9D.png"},
        {"\xC9T", "\xC3\x89T.png"},
        {"A\x80", "A\xE2\x82\xAC.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capitals);
        EXPECT_EQ(tool::PictureFileName(c.capitals), c.file);
        // pack --put-dir reads the entry back from the name.
        std::string entry;
        ASSERT_TRUE(tool::EntryNameOfFile(c.file, entry));
        EXPECT_EQ(entry, std::string(c.capitals) + ".SHP");
    }
    std::string entry;
    EXPECT_TRUE(tool::EntryNameOfFile("ab12.shp", entry));
    EXPECT_EQ(entry, "ab12.SHP");
    EXPECT_FALSE(tool::EntryNameOfFile("index.html", entry));
}

// A folder of an earlier export is refreshed; any other folder with files
// in it needs --force, and no file of the user's is removed.
TEST_F(ToolExportAll, AnEarlierExportIsRefreshedAnyOtherFolderNeedsForce) {
    const QString out = QPath("out");
    WriteArchive({{"OLD.SHP", Icon(21)}, {"KEEP.SHP", Icon(22)}});
    ASSERT_EQ(CallTool({"export-all", dir_.path(), out}).ExitCode, 0);
    w::WriteFileText((out + "/notes.txt").toStdString(), "mine");
    WriteArchive({{"KEEP.SHP", Icon(23)}, {"NEW.SHP", Icon(24)}});
    const ToolRun refresh = CallTool({"export-all", dir_.path(), out});
    EXPECT_EQ(refresh.ExitCode, 0) << refresh.ErrText();
    EXPECT_EQ(Files(out), (QStringList{"KEEP.png", "NEW.png", "index.html", "notes.txt"}));
    EXPECT_EQ(QImage(out + "/KEEP.png").pixel(2, 3), Rgb(IconPalette[23]));

    const QString other = QPath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    w::WriteFileText((other + "/notes.txt").toStdString(), "mine");
    w::WriteFileText((other + "/index.html").toStdString(), "<html>someone else's</html>");
    const ToolRun refused = CallTool({"export-all", dir_.path(), other});
    EXPECT_EQ(refused.ExitCode, 4);
    EXPECT_NE(refused.ErrText().find(other.toStdString() +
                                     ": holds files of no earlier export; give --force to write "
                                     "into it anyway."),
              std::string::npos)
        << refused.ErrText();
    EXPECT_EQ(Files(other), (QStringList{"index.html", "notes.txt"}));
    const ToolRun forced = CallTool({"export-all", "--force", dir_.path(), other});
    EXPECT_EQ(forced.ExitCode, 0) << forced.ErrText();
    EXPECT_EQ(Files(other), (QStringList{"KEEP.png", "NEW.png", "index.html", "notes.txt"}));
}

// A picture's target that is a FIFO fails that picture alone, at once.
TEST_F(ToolExportAll, ASpecialFileAtOnePicturesNameFailsThatPictureOnly) {
    WriteArchive({{"A.SHP", Icon(21)}, {"B.SHP", Icon(22)}});
    const QString out = QPath("out");
    ASSERT_EQ(CallTool({"export-all", dir_.path(), out}).ExitCode, 0);
    ASSERT_TRUE(QFile::remove(out + "/A.png"));
    ASSERT_EQ(::mkfifo((out + "/A.png").toLocal8Bit().constData(), 0644), 0);
    const ToolRun run = CallTool({"export-all", dir_.path(), out});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.ErrLines().size(), 2) << run.ErrText(); // the units note and A
    EXPECT_NE(run.ErrText().find("A.SHP (archive slot 1): " + out.toStdString() +
                                 "/A.png: is a FIFO, not a regular file; not replaced"),
              std::string::npos)
        << run.ErrText();
    EXPECT_TRUE(ReadAll(out + "/index.html").contains("<img src=\"B.png\""));
}

// A failure every picture would meet ends the run with one message.
TEST_F(ToolExportAll, AFullOrReadOnlyOutdirStopsAtOnce) {
    std::vector<w::ArchiveMember> members;
    for (int i = 0; i < 300; ++i) {
        // 'I', a char: GCC 12 at -O3 warns falsely of "literal" + std::string.
        members.push_back({'I' + std::to_string(i) + ".SHP", Icon(16 + i % 200)});
    }
    WriteArchive(members);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        const std::filesystem::path out = Path("out") + (readOnly ? "-ro" : "-full");
        std::filesystem::create_directory(out);
        const std::string reason = readOnly ? "Read-only file system" : "No space left on device";
        const int code = test_support::InPrivateMount(out, readOnly, [&] {
            const ToolRun run =
                CallTool({"export-all", "--scale", "8", dir_.path(), QString::fromStdString(out)});
            if (run.ExitCode != 4) {
                return 10;
            }
            // The units note, then the one stop.
            if (run.ErrLines().size() != 2 || run.ErrText().find(reason) == std::string::npos ||
                run.ErrText().find("Stopped; no sheet written.") == std::string::npos) {
                std::fputs(run.ErrText().c_str(), stderr);
                return 11;
            }
            return 0;
        });
        if (code < 0) {
            GTEST_SKIP() << "no private mount namespace on this machine";
        }
        EXPECT_EQ(code, 0);
    }
}

// A refresh removes a picture only when the list the earlier sheet carries
// proves it is still the file that export wrote. A sheet with the marker
// may name anything, with a list or without: every file of the user's
// stays, beside OUTDIR and in it.
TEST_F(ToolExportAll, ARefreshRemovesOnlyThePicturesItCanProveAreItsOwn) {
    WriteArchive({{"KEEP.SHP", Icon(21)}});
    const QString out = QPath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    w::WriteFileText(Path("victim.png"), "beside OUTDIR");
    w::WriteFileText(Path("VICTIM.png"), "mine"); // its list entry below is right but for the name
    for (const char* name : {"notes.txt", "holiday.png", "thesis.odt", "OTHER.png", "LINKED.png"}) {
        w::WriteFileText((out + "/" + name).toStdString(), "mine");
    }
    ASSERT_EQ(::link((out + "/LINKED.png").toLocal8Bit().constData(),
                     QPath("linked-elsewhere.png").toLocal8Bit().constData()),
              0);
    ASSERT_EQ(::symlink("../victim.png", (out + "/LINK.png").toLocal8Bit().constData()), 0);
    // "mine" under its true size and hash, so only the name rules and the
    // link count stand between these and their removal.
    const char* mine = "da4e15a2a78ede96\t4\t";
    const std::string list = std::string("<!-- quillmark-tool export-all pictures\n") + mine +
                             "../victim.png\n" + mine + "../VICTIM.png\n" + mine +
                             "..%2FVICTIM.png\n" + mine + "holiday.png\n" + mine + "notes.txt\n" +
                             mine + "LINKED.png\n" + mine + "LINK.png\n" +
                             "0000000000000000\t4\tOTHER.png\n-->\n";
    w::WriteFileText((out + "/index.html").toStdString(),
                     "<meta name=\"generator\" content=\"quillmark-tool export-all\">\n" + list +
                         "<img src=\"..%2Fvictim.png\"><img src=\"notes.txt%00.png\">"
                         "<img src=\"thesis.odt%00.png\"><img src=\"holiday.png\">"
                         "<img src=\"OTHER.png\">");
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "plain");
        QStringList arguments{"export-all", dir_.path(), out};
        if (force) {
            arguments.insert(1, "--force");
        }
        const ToolRun run = CallTool(arguments);
        EXPECT_EQ(run.ExitCode, 0) << run.ErrText();
        EXPECT_EQ(Files(out),
                  (QStringList{"KEEP.png", "LINK.png", "LINKED.png", "OTHER.png", "holiday.png",
                               "index.html", "notes.txt", "thesis.odt"}));
        EXPECT_EQ(ReadAll(QPath("victim.png")), "beside OUTDIR");
        EXPECT_EQ(ReadAll(QPath("VICTIM.png")), "mine");
        EXPECT_EQ(ReadAll(out + "/OTHER.png"), "mine");
    }
}

// What the list proves goes; a picture the user changed, linked or replaced
// by a link stays, with a note naming it.
TEST_F(ToolExportAll, AStalePictureThatIsNoLongerTheOneWrittenStaysWithANote) {
    const QString out = QPath("out");
    WriteArchive({{"GONE.SHP", Icon(21)},
                  {"EDITED.SHP", Icon(22)},
                  {"LINKED.SHP", Icon(23)},
                  {"SWAPPED.SHP", Icon(24)},
                  {"KEEP.SHP", Icon(25)}});
    ASSERT_EQ(CallTool({"export-all", dir_.path(), out}).ExitCode, 0);
    w::WriteFileText((out + "/EDITED.png").toStdString(), "my edit");
    ASSERT_EQ(::link((out + "/LINKED.png").toLocal8Bit().constData(),
                     QPath("kept.png").toLocal8Bit().constData()),
              0);
    ASSERT_TRUE(QFile::remove(out + "/SWAPPED.png"));
    ASSERT_TRUE(QFile::link(QPath("kept.png"), out + "/SWAPPED.png"));
    WriteArchive({{"KEEP.SHP", Icon(25)}});
    const ToolRun run = CallTool({"export-all", dir_.path(), out});
    EXPECT_EQ(run.ExitCode, 0) << run.ErrText();
    EXPECT_EQ(Files(out),
              (QStringList{"EDITED.png", "KEEP.png", "LINKED.png", "SWAPPED.png", "index.html"}));
    for (const char* kept : {"EDITED.png", "LINKED.png", "SWAPPED.png"}) {
        EXPECT_NE(run.ErrText().find(out.toStdString() + "/" + kept +
                                     ": kept; it is no longer the picture an earlier export "
                                     "wrote."),
                  std::string::npos)
            << kept << run.ErrText();
    }
    EXPECT_EQ(ReadAll(out + "/EDITED.png"), "my edit");
    // The new list holds only what this run wrote: the kept files are no
    // longer claimed.
    const QByteArray sheet = ReadAll(out + "/index.html");
    EXPECT_TRUE(sheet.contains("\tKEEP.png\n")) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains("EDITED.png"));
}

// A run cut short in an empty OUTDIR leaves a sheet that says so, and the
// next run refreshes the folder without --force.
TEST_F(ToolExportAll, ARunCutShortInAnEmptyOutdirIsRefreshedWithoutForce) {
    std::vector<w::ArchiveMember> members;
    for (int i = 0; i < 20; ++i) {
        members.push_back({"I" + std::to_string(i) + ".SHP", Icon(16 + i)});
    }
    WriteArchive(members);
    const QString out = QPath("out");
    const pid_t child = ::fork();
    if (child == 0) {
        // Killed after a few pictures are in place.
        SetWriteStepHookForTests([](int step) {
            if (step == 12) {
                ::_exit(137);
            }
        });
        CallTool({"export-all", dir_.path(), out});
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 137);
    ASSERT_TRUE(Files(out).contains("index.html"));
    ASSERT_LT(Files(out).size(), 21);
    const ToolRun run = CallTool({"export-all", dir_.path(), out});
    EXPECT_EQ(run.ExitCode, 0) << run.ErrText();
    // A write the kill cut short between its temporary's link and rename
    // leaves that temporary; the sweep takes it once it is stale, not now.
    QStringList pictures;
    for (const QString& name : Files(out)) {
        if (!IsTemporaryName(name.toStdString())) {
            pictures.push_back(name);
        }
    }
    EXPECT_EQ(pictures.size(), 21) << Files(out).join(' ').toStdString();
}

// One export-all into a folder at a time: the second is refused while the
// first holds the folder.
TEST_F(ToolExportAll, ASecondRunIntoTheSameOutdirIsRefusedWhileTheFirstWorks) {
    WriteArchive({{"AB12.SHP", Icon(21)}});
    const QString out = QPath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    {
        const ExclusiveLock held(out.toStdString());
        const ToolRun run = CallTool({"export-all", dir_.path(), out});
        EXPECT_EQ(run.ExitCode, 4);
        EXPECT_NE(run.ErrText().find(out.toStdString() +
                                     ": is in use by another quillmark-tool run; try again when "
                                     "it is done."),
                  std::string::npos)
            << run.ErrText();
        EXPECT_TRUE(Files(out).isEmpty());
    }
    EXPECT_EQ(CallTool({"export-all", dir_.path(), out}).ExitCode, 0);
}

// Control characters of entry names reach the sheet escaped, never raw.
TEST_F(ToolExportAll, TheSheetHoldsNoRawControlCharacter) {
    WriteArchive({{"A\x1b[2J.SHP", Icon(21)}, {"B\x07\r\x7f.SHP", Icon(22)}});
    const QString out = QPath("out");
    ASSERT_EQ(CallTool({"export-all", dir_.path(), out}).ExitCode, 0);
    const QByteArray sheet = ReadAll(out + "/index.html");
    for (const char control : {'\x1b', '\x07', '\r', '\x7f'}) {
        EXPECT_FALSE(sheet.contains(control)) << int(control);
    }
    EXPECT_TRUE(sheet.contains("<td>A\\x1b[2J</td>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<td>B\\x07\\r\\x7f</td>"));
}

TEST_F(ToolExportAll, AMissingArchiveIsALoadFailure) {
    const ToolRun run = CallTool({"export-all", dir_.path(), QPath("out")});
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_EQ(run.ErrText(), "quillmark-tool export-all: " + dir_.path().toStdString() +
                                 "/vostrel.dat: File not found.\n");
    EXPECT_FALSE(QDir(QPath("out")).exists());
    EXPECT_EQ(RunTool({"export-all", dir_.path(), QPath("out")}).ExitCode, 3);
}

} // namespace
} // namespace qm
