// The command line: parsing in process, then the built program run as users
// run it, pictures without a display included.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "qt/command_line.h"
#include "qt/main_window.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "render/palette.h"
#include "window_fixtures.h"

namespace qm::qt {
namespace {

using Outcome = ParsedCommandLine::Outcome;

// "<dir>" stands for an existing folder, "<file>" for a plain file and
// "<missing>" for a path that does not exist.
struct ParseCase {
    // The label SCOPED_TRACE shows when a case fails.
    const char* Name;
    std::vector<const char*> Arguments;
    // The outcome expected, with the parse error printed beside it if it differs.
    Outcome What;
    // When true, Folder must be the temporary folder's path; when false, it must be empty.
    bool WithFolder = false;
    bool ChooseFolder = false;
    const char* Screenshot = "";
    int SortIndex = 0;
    int View = 1;
};

TEST(CommandLine, ParsesFolderAndOptions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("plain.txt"));
    writer::WriteFileText(file.toStdString(), "x");
    const QString missing = dir.filePath(QStringLiteral("missing"));
    // Options take their value either after a blank or after '='. --sort and --view are accepted
    // only together with --screenshot, "class" maps to sort 0 and "icon" to sort 1, the view must
    // be a number from 1 to 9, and --choose-folder cannot be combined with a picture.
    const ParseCase cases[] = {
        {"nothing: the working folder", {}, Outcome::Run},
        {"a folder", {"<dir>"}, Outcome::Run, true},
        {"a folder that does not exist", {"<missing>"}, Outcome::Usage},
        {"a file for a folder", {"<file>"}, Outcome::Usage},
        {"a second folder", {"<dir>", "<dir>"}, Outcome::Usage},
        {"an unknown option", {"--bogus"}, Outcome::Usage},
        {"--version", {"--version"}, Outcome::Version},
        {"--help", {"--help"}, Outcome::Help},
        {"--help-all", {"--help-all"}, Outcome::Help},
        {"--choose-folder", {"--choose-folder"}, Outcome::Run, false, true},
        {"--choose-folder from a folder", {"--choose-folder", "<dir>"}, Outcome::Run, true, true},
        {"a picture", {"--screenshot", "a.png"}, Outcome::Run, false, false, "a.png"},
        {"a picture by icon in view 3",
         {"--screenshot=a.png", "--sort", "icon", "--view", "3", "<dir>"},
         Outcome::Run,
         true,
         false,
         "a.png",
         1,
         3},
        {"a picture by class in view 9",
         {"--screenshot", "a.png", "--sort=class", "--view=9"},
         Outcome::Run,
         false,
         false,
         "a.png",
         0,
         9},
        {"--screenshot without a file", {"--screenshot"}, Outcome::Usage},
        {"--sort without --screenshot", {"--sort", "icon"}, Outcome::Usage},
        {"--view without --screenshot", {"--view", "2"}, Outcome::Usage},
        {"an unknown order", {"--screenshot", "a.png", "--sort", "name"}, Outcome::Usage},
        {"view 0", {"--screenshot", "a.png", "--view", "0"}, Outcome::Usage},
        {"view 10", {"--screenshot", "a.png", "--view", "10"}, Outcome::Usage},
        {"a view that is no number", {"--screenshot", "a.png", "--view", "two"}, Outcome::Usage},
        {"a folder dialog with a picture",
         {"--screenshot", "a.png", "--choose-folder"},
         Outcome::Usage},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first argument stands for the program's own name, as in argv, so the parser skips
        // it.
        std::vector<std::string> arguments{"quillmark"};
        for (const char* argument : c.Arguments) {
            const std::string text = argument;
            // The placeholders are swapped for real paths here, so one table can name folders that
            // exist only while the test runs.
            arguments.push_back(text == "<dir>"       ? dir.path().toStdString()
                                : text == "<file>"    ? file.toStdString()
                                : text == "<missing>" ? missing.toStdString()
                                                      : text);
        }
        const ParsedCommandLine parsed = ParseCommandLine(arguments);
        EXPECT_EQ(parsed.What, c.What) << parsed.Error;
        // An error text is present exactly for Usage; Version and Help count as successful
        // outcomes and carry none.
        EXPECT_EQ(parsed.Error.empty(), c.What != Outcome::Usage);
        // Only a Run outcome has options worth checking.
        if (c.What != Outcome::Run) {
            continue;
        }
        EXPECT_EQ(parsed.Options.Folder, c.WithFolder ? dir.path().toStdString() : std::string());
        EXPECT_EQ(parsed.Options.ChooseFolder, c.ChooseFolder);
        EXPECT_EQ(parsed.Options.Screenshot, std::string(c.Screenshot));
        EXPECT_EQ(parsed.Options.SortIndex, c.SortIndex);
        EXPECT_EQ(parsed.Options.View, c.View);
    }
}

TEST(CommandLine, RunsOffscreenWhereNoWindowOpens) {
    struct Case {
        QStringList Arguments;
        bool WithDisplay;
        bool WithoutDisplay;
    };
    // Plain runs and --choose-folder open windows, so they never go offscreen. --screenshot,
    // --help and --version go offscreen whether or not a display exists. Arguments that fail to
    // parse go offscreen only when no display is present.
    const Case cases[] = {
        {{}, false, false},
        {{QStringLiteral("--choose-folder")}, false, false},
        {{QStringLiteral("--screenshot"), QStringLiteral("a.png")}, true, true},
        {{QStringLiteral("--screenshot=a.png"), QStringLiteral("--view"), QStringLiteral("2")},
         true,
         true},
        {{QStringLiteral("--help")}, true, true},
        {{QStringLiteral("--version")}, true, true},
        // Qt's own options look like errors before the application object
        // exists: with a display they keep it.
        {{QStringLiteral("-style"), QStringLiteral("fusion")}, false, true},
        {{QStringLiteral("--bogus")}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments.join(QLatin1Char(' ')).toStdString());
        std::vector<std::string> arguments{"quillmark"};
        for (const QString& argument : c.Arguments) {
            arguments.push_back(argument.toStdString());
        }
        // The second argument says whether a display is present, and the cases give the answer
        // expected each way.
        EXPECT_EQ(UseOffscreenPlatform(arguments, true), c.WithDisplay);
        EXPECT_EQ(UseOffscreenPlatform(arguments, false), c.WithoutDisplay);
    }
}

// ---------------------------------------------------------------- the program

struct ProcessRun {
    // Stays -1 when the process does not exit normally, so a crash never passes for exit code 0.
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

ProcessRun RunProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder = {}) {
    // The program is waited on for up to 60 seconds. A timeout fails the expectation, but whatever
    // output was collected is still returned.
    QProcess process;
    // An empty folder leaves the test's own working folder in place.
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

ProcessRun RunQuillmark(const QStringList& arguments, const QString& workingFolder = {}) {
    // QUILLMARK_PATH is a macro that gives the path of the built program.
    return RunProgram(QStringLiteral(QUILLMARK_PATH), arguments, workingFolder);
}

struct ProgramCase {
    const char* Name;
    QStringList Arguments; // "<dir>" is a complete game folder
    int ExitCode;
    // The text stdout must contain. Since contains() of an empty string is true, an empty value
    // accepts any output.
    QString InOutput;
    // The text stderr must contain. When it is empty, stderr must be empty too.
    QString InErrors;
};

TEST(CommandLine, TheProgramAnswersItsCommandLine) {
    test_support::Folder game;
    const QString folder = QString::fromStdString(game.Path());
    // The runs start from this second temporary folder, apart from the game folder, and the
    // picture is written here.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString picture = elsewhere.filePath(QStringLiteral("shot.png"));
    const QString missing = elsewhere.filePath(QStringLiteral("no-such-folder"));
    // Usage errors exit with 2, while a finished picture, --version and --help exit with 0.
    const ProgramCase cases[] = {
        {"a folder", {QStringLiteral("--screenshot"), picture, folder}, 0, {}, {}},
        {"a missing folder", {missing}, 2, {}, QStringLiteral("No such folder: ") + missing},
        {"a second folder", {folder, folder}, 2, {}, QStringLiteral("Usage:")},
        {"an unknown option",
         {QStringLiteral("--bogus")},
         2,
         {},
         QStringLiteral("Unknown option 'bogus'.")},
        {"--version", {QStringLiteral("--version")}, 0, QStringLiteral("quillmark 1.6\n"), {}},
        {"--help", {QStringLiteral("--help")}, 0, QStringLiteral("--screenshot <file>"), {}},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The picture is removed first, so the existence check below reflects only the current
        // case.
        QFile::remove(picture);
        const ProcessRun run = RunQuillmark(c.Arguments, elsewhere.path());
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Errors.toStdString();
        EXPECT_TRUE(run.Output.contains(c.InOutput)) << run.Output.toStdString();
        if (c.InErrors.isEmpty()) {
            EXPECT_TRUE(run.Errors.isEmpty()) << run.Errors.toStdString();
        } else {
            EXPECT_TRUE(run.Errors.contains(c.InErrors)) << run.Errors.toStdString();
        }
        // Usage errors come before any window, so no picture either.
        EXPECT_EQ(QFile::exists(picture), c.ExitCode == 0 && c.Arguments.contains(picture));
    }
}

// ---------------------------------------------------------------- pictures

// The icon column's cells of the rows wholly in view, in window pixels.
std::vector<QRect> IconCells(const TForm1& form) {
    // Column 5 is the icon column. CellRect gives viewport coordinates, and mapTo moves them into
    // the form's coordinates, which the grab of the whole form uses.
    std::vector<QRect> cells;
    const TStringGrid& sg = *form.sg;
    for (int row = 0; row < sg.RowCount(); ++row) {
        const TRect r = sg.CellRect(5, row);
        const QRect cell(sg.viewport()->mapTo(&form, QPoint(r.Left, r.Top)),
                         QSize(r.Right - r.Left, r.Bottom - r.Top));
        // The loop stops at the first row with an empty rectangle, or at the first row that
        // reaches the viewport's lower edge, so only rows wholly in view are kept.
        if (r.Right <= r.Left ||
            cell.bottom() >= sg.viewport()->mapTo(&form, QPoint(0, sg.viewport()->height())).y()) {
            break;
        }
        cells.push_back(cell);
    }
    return cells;
}

bool SameArea(const QImage& a, const QImage& b, const QRect& area) {
    // QRect's right() and bottom() are inclusive, so every pixel of the area is compared, and the
    // first difference ends the search.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Pixels of an icon: neither the cell's silver nor the cross's red.
int IconPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The comparison gives a bool, which adds 1 for each pixel that is neither silver
            // (192, 192, 192) nor red (255, 0, 0).
            count += p != qRgb(192, 192, 192) && p != qRgb(255, 0, 0);
        }
    }
    return count;
}

// File names are bytes: a folder whose name is not UTF-8 (Latin-1 "café")
// is taken as given and opens.
TEST(CommandLine, AFolderWhoseNameIsNotUtf8Opens) {
    test_support::Folder complete;
    // Byte E9 is not valid UTF-8 on its own. The four game files are copied into this folder, and
    // the parser must return its path byte for byte.
    const std::string folder = complete.Path() + "/caf\xe9";
    std::filesystem::create_directory(folder);
    for (const char* name :
         {UnitNamesFileName, CountryNamesFileName, EquipFileName, ArchiveFileName}) {
        std::filesystem::copy_file(complete.Path() + "/" + name, folder + "/" + name);
    }
    const ParsedCommandLine parsed = ParseCommandLine({"quillmark", folder});
    ASSERT_EQ(parsed.What, Outcome::Run) << parsed.Error;
    EXPECT_EQ(parsed.Options.Folder, folder);

    test_support::Window run(parsed.Options.Folder);
    run.Show();
    // Opening the folder must raise no message, must load the four equipment records and must
    // leave the archive open.
    EXPECT_TRUE(run.captured.Messages.empty());
    EXPECT_EQ(run.data->EquipCount, 4);
    EXPECT_TRUE(run.data->ArchiveFile.IsOpen());
    run.form->close();
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs the demo generator into a fresh temporary folder for each test, so a test
        // that deletes or overwrites a file does not affect the others.
        ASSERT_TRUE(dir_.isValid());
        demo_ = dir_.filePath(QStringLiteral("demo"));
        const ProcessRun made = RunProgram(QStringLiteral(MAKE_DEMO_DATA_PATH), {demo_});
        ASSERT_EQ(made.ExitCode, 0) << made.Errors.toStdString();
    }
    QTemporaryDir dir_;
    QString demo_;
};

struct PictureCase {
    const char* Sort;
    int SortIndex;
    int View;
};

TEST_F(Screenshot, OverTheDemoFolderShowsTheWindowWithTheDemosIcons) {
    // Sort indexes 0 and 1 match the parser's "class" and "icon". View 4 needs several clicks on
    // Button2 before the window reaches it.
    const PictureCase cases[] = {{"class", 0, 1}, {"icon", 1, 1}, {"icon", 1, 4}};
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Sort << " view " << c.View);
        const QString file =
            dir_.filePath(QStringLiteral("shot-%1-%2.png").arg(c.Sort).arg(c.View));
        const ProcessRun run = RunQuillmark(
            {QStringLiteral("--screenshot"), file, QStringLiteral("--sort"),
             QString::fromLatin1(c.Sort), QStringLiteral("--view"), QString::number(c.View), demo_},
            dir_.path());
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_TRUE(run.Errors.isEmpty()) << run.Errors.toStdString();
        // Both images are converted to RGB32, so the pixel comparison does not depend on the
        // format the PNG was saved in.
        const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(650, 406));

        // The same steps on a window here: its icon column is the picture's.
        test_support::Window here(demo_.toStdString());
        here.Show();
        // The same steps are replayed on a window here: the sort is set, Button1 is clicked, then
        // Button2 is clicked until FrameIndex equals the view asked for.
        here.form->rgSort->SetItemIndex(c.SortIndex);
        here.form->Button1->click();
        while (here.form->FrameIndex != c.View) {
            here.form->Button2->click();
        }
        // Pending events are processed first, so the grab shows the finished paint.
        test_support::Drain();
        const QImage expected = here.form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const std::vector<QRect> cells = IconCells(*here.form);
        // At least five rows must be in view, and at least three of their cells must hold more
        // than 100 icon pixels, so the comparison is not between two blank columns.
        ASSERT_GE(cells.size(), 5u);
        int drawn = 0;
        for (const QRect& cell : cells) {
            EXPECT_TRUE(SameArea(picture, expected, cell)) << cell.y();
            drawn += IconPixels(picture, cell) > 100;
        }
        EXPECT_GE(drawn, 3);
        here.form->close();
    }
}

TEST_F(Screenshot, OverAFolderWithoutTheArchiveExitsOneWithTheMessageOnStandardError) {
    // Without the archive the run exits with 1, yet the picture is still written.
    ASSERT_TRUE(QFile::remove(demo_ + QStringLiteral("/vostrel.dat")));
    const QString file = dir_.filePath(QStringLiteral("no-archive.png"));
    const ProcessRun run = RunQuillmark({QStringLiteral("--screenshot"), file, demo_}, dir_.path());
    EXPECT_EQ(run.ExitCode, 1);
    // The message, then the file it concerns.
    EXPECT_EQ(run.Errors, QStringLiteral("File not found. (vostrel.dat in ") +
                              QDir(demo_).absolutePath() + QStringLiteral(")\n"));
    const QImage picture(file);
    EXPECT_EQ(picture.size(), QSize(650, 406)); // written all the same
}

// The picture goes through the tool's writer: never over one of the game's
// files, never through a link or into a FIFO.
TEST_F(Screenshot, ThePictureNeverReplacesAGameFileNorFollowsALink) {
    // The archive's bytes are saved first, so it can be shown afterwards that no run changed them.
    const QString archive = demo_ + QStringLiteral("/vostrel.dat");
    QFile archiveFile(archive);
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    const QByteArray before = archiveFile.readAll();
    archiveFile.close();
    const QString victim = dir_.filePath(QStringLiteral("victim.txt"));
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("mine");
    victimFile.close();
    const QString link = dir_.filePath(QStringLiteral("link.png"));
    // link.png points at victim.txt. A write that followed the link would change "mine".
    ASSERT_TRUE(QFile::link(victim, link));
    const QString fifo = dir_.filePath(QStringLiteral("fifo.png"));
    // A FIFO would block a writer that opened it, so the tool must refuse it instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char* name;
        QString target;
        int exitCode;
    };
    // The game's files and the FIFO are refused with exit 1, while the symlink is replaced by a
    // regular file that holds the picture.
    const Case cases[] = {
        {"the game's archive", archive, 1},
        {"the game's equipment file", demo_ + QStringLiteral("/equip97.eqp"), 1},
        {"a FIFO", fifo, 1},
        {"a symlink: replaced, not followed", link, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun run =
            RunQuillmark({QStringLiteral("--screenshot"), c.target, demo_}, dir_.path());
        EXPECT_EQ(run.ExitCode, c.exitCode) << run.Errors.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(
                run.Errors.startsWith(QStringLiteral("quillmark: cannot write the picture ")))
                << run.Errors.toStdString();
        }
    }
    // Last, the archive and the victim file must be unchanged, and link.png must now be a 650 by
    // 406 picture rather than a link.
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(archiveFile.readAll(), before);
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(victimFile.readAll(), "mine");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QImage(link).size(), QSize(650, 406));
}

} // namespace
} // namespace qm::qt
