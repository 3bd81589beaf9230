// The viewer reloads: a pack --in-place over the shown folder shows the new
// icon without a key press; F5 runs the start-up load again, with its
// messages, and "GO" again keeping the view, the top row and the selection.

#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "qt/folder_watch.h"
#include "qt/window_fixtures.h"
#include "render/palette.h"
#include "tool/path_arguments.h"
#include "tool/tool_fixtures.h"
#include "writer/icon_writer.h"

namespace qm::qt {
namespace {

using test_support::Folder;
using test_support::Q;
using test_support::Record;
using test_support::Window;

writer::Bytes Icon(int colour) {
    std::array<writer::IconFrame, 9> frames;
    for (writer::IconFrame& frame : frames) {
        frame.Rows = {{colour, colour, colour}};
    }
    return writer::EncodeIcon(frames);
}

std::vector<writer::RecordFields> Records(int count) {
    std::vector<writer::RecordFields> records = {Record(0, 0, test_support::AllMask, "")};
    for (int i = 1; i < count; ++i) {
        records.push_back(
            Record(static_cast<std::uint16_t>(i), 1, test_support::GermanyMask, "AB"));
    }
    return records;
}

std::vector<std::string> UnitNames(int count) {
    std::vector<std::string> names = {""};
    for (int i = 1; i < count; ++i) {
        names.push_back("Tank " + std::to_string(i));
    }
    return names;
}

// The colour the grid shows where row 0's icon paints its first pixel.
TColor IconPixel(const TForm1& form) {
    const TRect cell = form.sg->CellRect(5, 0);
    const QImage image = form.sg->viewport()->grab().toImage();
    const QRgb rgb = image.pixel(cell.Left + 2, cell.Top + 3);
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// A folder of count records that all use icon AB (colour 40), the window
// shown on it, and "GO" clicked when listed.
struct ShownFolder {
    explicit ShownFolder(int count, bool listed = true)
        : folder(UnitNames(count), Records(count),
                 writer::Archive({{"AB.SHP", Icon(40)}, {"L", {}}})),
          run(folder) {
        run.Show();
        if (listed) {
            run.ClickGo();
            test_support::Drain();
        }
    }
    std::filesystem::path File(const char* name) const {
        return std::filesystem::path(folder.Path()) / name;
    }
    Folder folder;
    Window run;
};

TEST(ViewerReload, PackInPlaceOverTheShownFolderShowsTheNewIcon) {
    ShownFolder shown(3);
    Window& run = shown.run;
    ASSERT_TRUE(run.captured.Messages.empty()) << run.captured.Messages.front().toStdString();
    ASSERT_EQ(IconPixel(*run.form), IconPalette[40]);

    const std::filesystem::path root = shown.folder.Path();
    writer::WriteFileBytes(root / "new.shp", Icon(120));
    const auto pack = test_support::RunTool(
        {QStringLiteral("pack"), Q(root / "vostrel.dat"), QStringLiteral("--put"),
         QStringLiteral("AB.SHP=") + Q(root / "new.shp"), QStringLiteral("--in-place"),
         QStringLiteral("-o"), Q(root / "vostrel.dat")});
    ASSERT_EQ(pack.ExitCode, 0) << pack.ErrText();

    // No key press: the watcher reloads once the files are quiet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return IconPixel(*run.form) == IconPalette[120]; }, 10000));
    EXPECT_TRUE(run.captured.Messages.empty());
    EXPECT_EQ(run.form->sg->RowCount(), 2);
}

TEST(ViewerReload, F5KeepsViewTopRowAndSelection) {
    ShownFolder shown(40);
    Window& run = shown.run;
    run.ClickNextView();
    run.ClickNextView(); // view 3
    run.form->sg->SetCurrentCell(1, 12);
    run.form->sg->SetCurrentCell(3, 14, true);
    run.form->sg->verticalScrollBar()->setValue(10);
    test_support::Drain();
    ASSERT_EQ(run.form->sg->TopRow(), 10);

    // New unit names, and F5 at once: the rows show them before the
    // watcher's quiet time has passed.
    std::vector<std::string> renamed = UnitNames(40);
    renamed[1] = "Renamed";
    writer::WriteFileText(shown.File("equip97.txt"), writer::NameTable(renamed));
    QTest::keyClick(run.form->sg, Qt::Key_F5);
    test_support::Drain();
    EXPECT_EQ(run.form->sg->CellText(3, 0), "Renamed");
    EXPECT_TRUE(run.captured.Messages.empty());
    EXPECT_EQ(run.form->FrameIndex, 3);
    EXPECT_EQ(run.form->sg->TopRow(), 10);
    EXPECT_EQ(run.form->sg->SelectionLeft(), 1);
    EXPECT_EQ(run.form->sg->SelectionTop(), 12);
    EXPECT_EQ(run.form->sg->SelectionRight(), 3);
    EXPECT_EQ(run.form->sg->SelectionBottom(), 14);
    EXPECT_EQ(run.form->sg->Row(), 14);
    EXPECT_EQ(run.form->sg->RowCount(), 39);
}

TEST(ViewerReload, F5AfterARemovedFileShowsFileNotFoundOnceAndTheWindowStaysUsable) {
    ShownFolder shown(3);
    Window& run = shown.run;
    ASSERT_TRUE(run.captured.Messages.empty()) << run.captured.Messages.front().toStdString();

    std::filesystem::remove(shown.File("vostrel.dat"));
    QTest::keyClick(run.form->sg, Qt::Key_F5);
    test_support::Drain();
    // The watcher saw the removal too: it may reload once more, but the
    // files stay as they are and no second box comes from this change.
    QTest::qWait(2 * 300 + 200);
    EXPECT_EQ(run.captured.Messages, std::vector<QString>{QStringLiteral("File not found.")});
    // Names and records were loaded: the listing is there, every icon crossed out.
    EXPECT_EQ(run.form->sg->RowCount(), 2);
    EXPECT_EQ(IconPixel(*run.form) == IconPalette[40], false);
    run.ClickNextView();
    run.ClickGo();
    test_support::Drain();
    EXPECT_EQ(run.captured.Messages.size(), 1u);
    EXPECT_EQ(run.form->FrameIndex, 1);

    // The load watched the folder for the missing file: copied back, it is
    // loaded without a key press.
    writer::WriteFileBytes(shown.File("vostrel.dat"),
                           writer::Archive({{"AB.SHP", Icon(60)}, {"L", {}}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.data->ArchiveCount == 2; }, 10000));
    EXPECT_EQ(run.captured.Messages.size(), 1u);
}

TEST(ViewerReload, AFailedReloadThatEmptiesTheGridShowsThePlainBarBehindTheNextBox) {
    ShownFolder shown(3);
    Window& run = shown.run;
    ASSERT_FALSE(run.form->WhereText().isEmpty());

    // No equipment file: the load fails before the records, the grid is
    // emptied. F5 once more behind the first box waits for that reload and
    // shows its box over the emptied grid.
    std::filesystem::remove(shown.File(EquipFileName));
    struct Seen {
        int Rows;
        QString Where;
    };
    std::vector<Seen> seen;
    bool again = true;
    run.captured.WhileShown = [&] {
        seen.push_back({run.form->sg->RowCount(), run.form->WhereText()});
        if (std::exchange(again, false)) {
            run.form->Reload();
        }
    };
    QTest::keyClick(run.form->sg, Qt::Key_F5);
    test_support::Drain();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(run.captured.Messages[1], QStringLiteral("File not found."));
    EXPECT_EQ(seen[1].Rows, 1);
    EXPECT_EQ(seen[1].Where.toStdString(), ""); // not the folder's last line over an empty grid
    EXPECT_EQ(run.form->sg->RowCount(), 1);
    EXPECT_EQ(run.form->WhereText(), QString());
}

// The texts of the automatic reloads' boxes still up.
std::vector<QString> ReloadBoxTexts(const TForm1& form) {
    std::vector<QString> texts;
    for (const QMessageBox* box : form.ReloadBoxes()) {
        if (box->isVisible()) {
            texts.push_back(box->text());
        }
    }
    return texts;
}

TEST(ViewerReload, AFileChangedBehindTheViewerReloadsItWithTheStartUpMessages) {
    ShownFolder shown(3, false);
    Window& run = shown.run;
    // A half-written archive: shorter than its directory says. After one
    // more quiet time it is still so: the box comes, with the load's message.
    writer::WriteFileBytes(shown.File("vostrel.dat"), {5, 0, 0, 0});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ReloadBoxTexts(*run.form).empty(); }, 10000));
    EXPECT_EQ(ReloadBoxTexts(*run.form),
              std::vector<QString>{QStringLiteral("Read beyond end of file.")});
    EXPECT_EQ(run.form->ReloadBoxes().front()->windowTitle(), QStringLiteral("quillmark"));
    // The next change reloads again, now cleanly, and the box goes by itself.
    writer::WriteFileBytes(shown.File("vostrel.dat"),
                           writer::Archive({{"AB.SHP", Icon(60)}, {"L", {}}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.data->ArchiveCount == 2; }, 10000));
    test_support::Drain();
    EXPECT_TRUE(ReloadBoxTexts(*run.form).empty());
    EXPECT_TRUE(run.captured.Messages.empty());

    // A change to any of the other three files reloads just as well.
    std::vector<std::string> renamed = UnitNames(3);
    renamed[1] = "Renamed";
    writer::WriteFileText(shown.File("equip97.txt"), writer::NameTable(renamed));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto& names = run.data->UnitNames.Items();
            return names.size() > 1 && names[1] == "Renamed";
        },
        10000));
    writer::WriteFileText(shown.File("gui97.txt"), writer::NameTable({"Germany"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.data->CountryNames.Count() == 2; }, 10000));
    writer::WriteFileBytes(shown.File("equip97.eqp"), writer::EquipFile(Records(5)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run.data->EquipCount == 5; }, 10000));
    test_support::Drain();
    EXPECT_TRUE(ReloadBoxTexts(*run.form).empty());
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST(ViewerReload, AFileWrittenInPiecesSlowerThanTheQuietTimeEndsWithoutABox) {
    ShownFolder shown(3);
    Window& run = shown.run;
    const writer::Bytes whole = writer::Archive({{"AB.SHP", Icon(60)}, {"L", {}}});
    // Four pieces, 0.6 s apart: each pause is longer than the quiet time.
    const std::size_t piece = (whole.size() + 3) / 4;
    for (std::size_t end = piece; end < whole.size() + piece; end += piece) {
        const std::size_t size = std::min(end, whole.size());
        writer::WriteFileBytes(shown.File("vostrel.dat"),
                               writer::Bytes(whole.begin(), whole.begin() + size));
        QTest::qWait(600);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return IconPixel(*run.form) == IconPalette[60]; }, 10000));
    QTest::qWait(2 * FolderWatch::QuietMs);
    EXPECT_TRUE(ReloadBoxTexts(*run.form).empty());
    EXPECT_TRUE(run.captured.Messages.empty()) << run.captured.Messages.front().toStdString();
    EXPECT_EQ(run.form->sg->RowCount(), 2);
}

} // namespace
} // namespace qm::qt

namespace qm::qt {
namespace {

TEST(ViewerReload, AClosedWindowReloadsNothing) {
    ShownFolder shown(3, false);
    test_support::Window& run = shown.run;
    run.form->close();
    writer::WriteFileBytes(shown.File("vostrel.dat"), {5, 0, 0, 0});
    QTest::qWait(3 * FolderWatch::QuietMs);
    EXPECT_TRUE(run.captured.Messages.empty());
    EXPECT_FALSE(run.data->ArchiveFile.IsOpen());
}

} // namespace
} // namespace qm::qt
