// Opening another folder: Ctrl+O through the folder dialog and a drop of a
// folder or one of its game files reload the window over that folder; a
// cancelled dialog and a drop of anything else change nothing, and a folder
// opened while "GO" runs is opened once the build is done.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qt/main_window.h"
#include "qt/string_grid.h"
#include "support/temp_folder.h"
#include "window_fixtures.h"
#include "writer/gamefile_writer.h"

namespace qm::qt {
namespace {

using test_support::AtProgress;
using test_support::Drain;
using test_support::Folder;
using test_support::Record;
using test_support::Window;

// Units "<prefix> 1" to "<prefix> <rows>", listed in that order.
Folder Named(const std::string& prefix, int rows) {
    // Slot 0 of both lists is a blank unit with record id 0, so unit name i sits at index i beside
    // the record with id i. For example, Named("Bravo", 3) yields "", "Bravo 1", "Bravo 2" and
    // "Bravo 3", which are the three listed rows that ExpectShowsB counts.
    std::vector<std::string> units{""};
    std::vector<writer::RecordFields> records{Record(0, 0, test_support::AllMask, "")};
    for (int i = 1; i <= rows; ++i) {
        units.push_back(prefix + " " + std::to_string(i));
        records.push_back(
            Record(static_cast<std::uint16_t>(i), 1, test_support::GermanyMask, "AB"));
    }
    return Folder(units, records);
}

QString Q(const std::filesystem::path& path) {
    // Expected and reported paths both go through this one conversion, QFile::decodeName on the
    // path's bytes, so a folder name with non-ASCII letters is built the same way on both sides of
    // each comparison.
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// The shown folder A, listed, in view 3 with row 4 selected.
class OpenWindow : public ::testing::Test {
protected:
    // GO builds the listing before the views are stepped, so the grid has rows to select. The two
    // steps leave the window in the view 3 that ExpectShowsB later expects to be kept.
    void SetUp() override {
        run.Show();
        run.ClickGo();
        run.ClickNextView();
        run.ClickNextView();
        // Row 4 is a selection that a reload must drop. Opening B puts it back to row 0, while a
        // cancel or a refused drop leaves it at 4.
        run.form->sg->SetCurrentCell(2, 4);
        Drain();
        ASSERT_EQ(run.form->sg->CellText(UnitNameColumn, 0), "Alpha 1");
    }
    // The state that every successful open must reach: folder B's three rows from the top with row
    // 0 selected, the view index kept, the plain title and no message box.
    void ExpectShowsB() {
        EXPECT_EQ(run.data->DataFolder, b.Path());
        EXPECT_EQ(run.form->sg->RowCount(), 3);
        EXPECT_EQ(run.form->sg->CellText(UnitNameColumn, 0), "Bravo 1");
        EXPECT_EQ(run.form->sg->Row(), 0);
        EXPECT_EQ(run.form->FrameIndex, 3);
        EXPECT_EQ(run.form->windowTitle(), "Quillmark version 1.6");
        EXPECT_TRUE(run.captured.Messages.empty());
    }

    // Members initialise in declaration order, so both folders exist on disk before run opens A.
    Folder a = Named("Alpha", 8);
    Folder b = Named("Bravo", 3);
    Window run{a};
};

TEST_F(OpenWindow, CtrlOOpensTheChosenFolderStartingTheDialogAtTheShownOne) {
    QString startedAt;
    // Replaces the folder dialog with a lambda that records the folder the dialog would start in
    // and answers with B.
    run.form->ChooseFolder = [&](QWidget*, const QString& current) {
        startedAt = current;
        return Q(b.Path());
    };
    QTest::keyClick(run.form->sg, Qt::Key_O, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(startedAt, Q(a.Path()));
    ExpectShowsB();
}

TEST_F(OpenWindow, ACancelledDialogChangesNothing) {
    // An empty string is the dialog's cancel. The folder, the row count of 8 and the selection at
    // row 4 must all stay as they were.
    run.form->ChooseFolder = [](QWidget*, const QString&) { return QString(); };
    QTest::keyClick(run.form->sg, Qt::Key_O, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(run.data->DataFolder, a.Path());
    EXPECT_EQ(run.form->sg->RowCount(), 8);
    EXPECT_EQ(run.form->sg->Row(), 4);
}

// Sends a drag over the window and then the drop: whether the window took it.
bool Drop(TForm1& form, const QList<QUrl>& urls) {
    // The mime data lives on the stack across both events, and sendEvent delivers each event
    // synchronously, so the data outlives them.
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(300, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    Drain();
    // The window must accept the drag exactly when it will accept the drop, so the cursor during
    // the drag already tells whether the drop will be taken.
    EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
    return drop.isAccepted();
}

QUrl File(const Folder& folder, const char* name) {
    // The named file need not exist; the refused-drop test uses this for a path inside a missing
    // subfolder.
    return QUrl::fromLocalFile(Q(std::filesystem::path(folder.Path()) / name));
}

TEST_F(OpenWindow, ADroppedFolderOrOneOfItsGameFilesOpensThatFolder) {
    const struct {
        const char* What;
        std::function<QList<QUrl>()> Urls;
    } drops[] = {
        {"the folder", [&] { return QList<QUrl>{QUrl::fromLocalFile(Q(b.Path()))}; }},
        {"the folder, trailing slash",
         [&] { return QList<QUrl>{QUrl::fromLocalFile(Q(b.Path()) + "/")}; }},
        {"its equipment file", [&] { return QList<QUrl>{File(b, EquipFileName)}; }},
        {"its archive", [&] { return QList<QUrl>{File(b, ArchiveFileName)}; }},
        {"two of its files",
         [&] {
             return QList<QUrl>{File(b, UnitNamesFileName), File(b, CountryNamesFileName)};
         }},
    };
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.What);
        // Each case starts again from A with row 4 selected, because the previous case left B
        // open.
        run.form->OpenFolder(a.Path());
        run.form->sg->SetCurrentCell(2, 4);
        Drain();
        ASSERT_EQ(run.form->sg->CellText(UnitNameColumn, 0), "Alpha 1");
        EXPECT_TRUE(Drop(*run.form, drop.Urls()));
        ExpectShowsB();
    }
}

TEST_F(OpenWindow, AGameFileInCapitalsIsAGameFileToo) {
    test_support::TempFolder other;
    // A fresh folder holds only a file named in capitals. Accepting its drop shows that game file
    // names are matched without regard to case.
    writer::WriteFileText(std::filesystem::path(other.Path()) / "GUI97.TXT", "Germany\r\n");
    EXPECT_TRUE(Drop(*run.form, {QUrl::fromLocalFile(Q(other.Path() / "GUI97.TXT"))}));
    EXPECT_EQ(run.data->DataFolder, other.Path().string());
}

TEST_F(OpenWindow, ADropOfAnythingElseIsRefused) {
    // Written into B so that the first refused case is an existing file, unlike the missing one
    // after it.
    writer::WriteFileText(std::filesystem::path(b.Path()) / "readme.txt", "hello");
    const struct {
        const char* What;
        QList<QUrl> Urls;
    } drops[] = {
        {"a file that is no game file", {File(b, "readme.txt")}},
        {"a game file's name that is missing", {File(b, "nothing/equip97.eqp")}},
        {"a web address", {QUrl("https://example.org/equip97.eqp")}},
        {"files of two folders", {File(a, EquipFileName), File(b, EquipFileName)}},
        {"no url", {}},
    };
    // Nothing is reset between cases: each refused drop must leave A, its first row and the
    // selection at row 4 untouched.
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.What);
        EXPECT_FALSE(Drop(*run.form, drop.Urls));
        EXPECT_EQ(run.data->DataFolder, a.Path());
        EXPECT_EQ(run.form->sg->CellText(UnitNameColumn, 0), "Alpha 1");
        EXPECT_EQ(run.form->sg->Row(), 4);
    }
    // Refusals are silent: none of them raises a message box.
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST(WindowOpenBuild, AFolderOpenedWhileGoRunsIsOpenedWhenTheBuildEnds) {
    // A has 40 units against B's 3, so a three-row grid at the end can only be B's listing.
    Folder a = Named("Alpha", 40);
    Folder b = Named("Bravo", 3);
    Window run(a);
    run.Show();
    run.form->ChooseFolder = [&](QWidget*, const QString&) { return Q(b.Path()); };
    bool stillA = false;
    // The hook fires while GO is still running. Its lambda presses Ctrl+O and notes whether the
    // data folder has already changed.
    AtProgress opener(*run.form, 10, [&] {
        QTest::keyClick(run.form->sg, Qt::Key_O, Qt::ControlModifier);
        stillA = run.data->DataFolder == a.Path();
    });
    run.ClickGo();
    Drain();
    ASSERT_TRUE(opener.Ran);
    EXPECT_TRUE(stillA); // the build went on over the folder it started on
    EXPECT_EQ(run.data->DataFolder, b.Path());
    EXPECT_EQ(run.form->sg->RowCount(), 3);
    // Row 2 holding "Bravo 3" shows that B's listing was built in full after the deferred open.
    EXPECT_EQ(run.form->sg->CellText(UnitNameColumn, 2), "Bravo 3");
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST(WindowOpenBox, AFolderOpenedBehindAReloadsErrorBoxIsOpenedWhenTheBoxCloses) {
    Folder a = Named("Alpha", 4);
    Folder b = Named("Bravo", 3);
    Window run(a);
    run.Show();
    // A listing must exist before the archive is removed, so that F5 has something to reload and
    // fails with a message.
    run.ClickGo();
    Drain();
    std::filesystem::remove(std::filesystem::path(a.Path()) / ArchiveFileName);
    bool opened = false;
    // Runs each time a message box is shown; the flag makes it open B only on the first showing.
    run.captured.WhileShown = [&] {
        if (!opened) {
            opened = true;
            run.form->OpenFolder(b.Path());
            EXPECT_EQ(run.data->DataFolder, a.Path()); // not while the box is up
        }
    };
    // F5 reloads A, whose archive is now gone, which puts up the error box while B's open is
    // pending.
    QTest::keyClick(run.form->sg, Qt::Key_F5);
    Drain();
    ASSERT_TRUE(opened);
    // Exactly one box overall means the open of B, done after the box closed, raised none of its
    // own.
    EXPECT_EQ(run.captured.Messages.size(), 1u); // the missing archive's, once
    EXPECT_EQ(run.data->DataFolder, b.Path());
    EXPECT_EQ(run.form->sg->RowCount(), 3);
    EXPECT_EQ(run.form->sg->CellText(UnitNameColumn, 0), "Bravo 1");
}

} // namespace
} // namespace qm::qt
