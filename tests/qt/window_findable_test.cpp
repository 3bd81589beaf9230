// What a user finds from the window itself and the faults a daily user met:
// the grid's menu and the keys window from the keys table, Ctrl+A, the
// buttons' tooltips, the "where am I" line, the enlarge window laid out for
// the screen, Enter and Escape in the problems window with its level
// filter, windows fitted to a small screen, the name column at a large
// width; and a failed open with one box and an empty grid, icon cells
// repainted when their rows are written, a drop taken as a copy, Ctrl+C in
// the find field, a row without an icon opening nothing.

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "listing/grid_layout.h"
#include "qt/find_bar.h"
#include "qt/icon_window.h"
#include "qt/key_help_window.h"
#include "qt/main_window.h"
#include "qt/problems_window.h"
#include "qt/string_grid.h"
#include "qt/window_fit.h"
#include "render/palette.h"
#include "shell/grid_menu.h"
#include "shell/key_help.h"
#include "shell/where_status.h"
#include "window_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm::qt {
namespace {

namespace w = writer;
using test_support::Drain;
using test_support::Folder;
using test_support::Record;
using test_support::Window;

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Builds an icon of nine frames, one for each view the window steps through, where every frame is
// a single row of three pixels all in palette entry `colour`; later tests look for that entry on
// screen.
w::Bytes Icon(int colour) {
    std::array<w::IconFrame, 9> frames;
    for (w::IconFrame& frame : frames) {
        frame.Rows = {{colour, colour, colour}};
    }
    return w::EncodeIcon(frames);
}

// Rows: "Alpha" with icon AB, "Bravo" without an icon name, "Charlie" AB.
Folder FindableFolder() {
    // Unit name 0 is empty and record 0 has the all-country mask, and SetUp asserts that only
    // three rows are listed. Record 2 has no icon name. The archive's AB.SHP is filled with colour
    // 40, which is the value the repaint test reads back.
    return Folder({"", "Alpha", "Bravo", "Charlie"},
                  {Record(0, 0, test_support::AllMask, ""),
                   Record(1, 1, test_support::GermanyMask, "AB"),
                   Record(2, 1, test_support::GermanyMask, ""),
                   Record(3, 1, test_support::GermanyMask, "AB")},
                  w::Archive({{"AB.SHP", Icon(40)}, {"L", {}}}));
}

class Findable : public ::testing::Test {
protected:
    // Every test starts from a listing built by Go that has exactly three rows and no message box,
    // so the row without an icon name brings up no box when listed.
    void SetUp() override {
        run.Show();
        run.ClickGo();
        Drain();
        ASSERT_EQ(run.form->sg->RowCount(), 3);
        ASSERT_TRUE(run.captured.Messages.empty());
    }
    // Finds a row by its unit name, so tests do not depend on the listing's sort order. It returns
    // -1 when no row carries that name.
    int RowOf(const char* unit) const {
        for (int row = 0; row < run.form->sg->RowCount(); ++row) {
            if (run.form->sg->CellText(UnitNameColumn, row) == unit) {
                return row;
            }
        }
        return -1;
    }
    // Declared before `run` so that the folder exists when `run` is built from it; `run{folder}`
    // relies on this member order.
    Folder folder = FindableFolder();
    Window run{folder};
};

// The menu's entries, submenus flattened, as Qt shows them.
std::vector<QString> MenuTexts(const QMenu& menu) {
    // A separator becomes "-". A submenu becomes its caption plus " >", followed by its own
    // entries indented by two spaces, and the recursion indents deeper levels further.
    std::vector<QString> texts;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            texts.push_back(QStringLiteral("-"));
        } else if (action->menu()) {
            texts.push_back(action->text() + QStringLiteral(" >"));
            for (const QString& inner : MenuTexts(*action->menu())) {
                texts.push_back(QStringLiteral("  ") + inner);
            }
        } else {
            texts.push_back(action->text());
        }
    }
    return texts;
}

TEST_F(Findable, TheGridsMenuHoldsTheTablesEntriesWithTheirKeys) {
    // The expected texts are rebuilt from the GridMenuEntries table. The Views entry expands to
    // nine "View n\tn" lines, and every other entry gets a tab and its key text only when it has
    // keys.
    std::vector<QString> expected;
    for (const GridMenuEntry& entry : GridMenuEntries) {
        if (entry.Kind == GridMenuEntryKind::Separator) {
            expected.push_back(QStringLiteral("-"));
        } else if (entry.Kind == GridMenuEntryKind::Views) {
            expected.push_back(Utf8(entry.Caption) + QStringLiteral(" >"));
            for (int view = 1; view <= 9; ++view) {
                expected.push_back(QStringLiteral("  View %1\t%1").arg(view));
            }
        } else {
            const std::string keys = GridMenuKeyText(entry);
            expected.push_back(Utf8(entry.Caption) +
                               (keys.empty() ? QString() : QStringLiteral("\t") + Utf8(keys)));
        }
    }
    // The comparison is against the whole menu in order, so an entry added to the table but not to
    // the menu, or the reverse, fails here.
    EXPECT_EQ(MenuTexts(*run.form->GridMenu), expected);
    // Checks one worked case: the select-all entry with key Ctrl+A gives "Select all\tCtrl+A".
    EXPECT_NE(std::find(expected.begin(), expected.end(), QStringLiteral("Select all\tCtrl+A")),
              expected.end());
}

TEST_F(Findable, ARightClickTheMenuKeyAndShiftF10OpenTheMenuAndItsEntriesRunTheirCommand) {
    QMenu& menu = *run.form->GridMenu;
    // Hides the menu first, so that a visible menu afterwards can only come from this `open`
    // action. Drain lets a popup that was posted rather than shown at once appear.
    const auto opened = [&](const std::function<void()>& open) {
        menu.hide();
        open();
        Drain();
        return menu.isVisible();
    };
    QWidget* viewport = run.form->sg->viewport();
    // The point 5 pixels inside the cell's top-left corner lands inside row 2's name cell, clear
    // of any grid line.
    const TRect cell = run.form->sg->CellRect(UnitNameColumn, 2);
    EXPECT_TRUE(opened([&] {
        const QPoint at(cell.Left + 5, cell.Top + 5);
        // The event carries the position in viewport coordinates and that same point mapped to the
        // screen, as a real right-click would.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
    }));
    EXPECT_EQ(run.form->sg->Row(), 2); // the row clicked became current
    EXPECT_TRUE(opened([&] { QTest::keyClick(run.form->sg, Qt::Key_Menu); }));
    EXPECT_TRUE(opened([&] { QTest::keyClick(run.form->sg, Qt::Key_F10, Qt::ShiftModifier); }));
    // F10 without Shift must leave the menu closed; only the Shift form opens it.
    EXPECT_FALSE(opened([&] { QTest::keyClick(run.form->sg, Qt::Key_F10); }));
    menu.hide();

    // Each entry runs what its key does.
    const auto trigger = [&](const QString& caption) {
        for (QAction* action : menu.actions()) {
            if (action->text().section(QLatin1Char('\t'), 0, 0) == caption) {
                action->trigger();
                Drain();
                return true;
            }
        }
        return false;
    };
    // After Go the view is 1, so Next View gives 2 and Previous View brings it back to 1.
    ASSERT_TRUE(trigger(QStringLiteral("Next View")));
    EXPECT_EQ(run.form->FrameIndex, 2);
    ASSERT_TRUE(trigger(QStringLiteral("Previous View")));
    EXPECT_EQ(run.form->FrameIndex, 1);
    ASSERT_TRUE(trigger(QStringLiteral("Select all")));
    // Select all covers rows 0 to 2, which are all three listed rows.
    EXPECT_EQ(run.form->sg->SelectionTop(), 0);
    EXPECT_EQ(run.form->sg->SelectionBottom(), 2);
    ASSERT_TRUE(trigger(QStringLiteral("Keys and About")));
    ASSERT_NE(run.form->KeysView, nullptr);
    EXPECT_TRUE(run.form->KeysView->isVisible());
    ASSERT_TRUE(trigger(QStringLiteral("Problems")));
    ASSERT_NE(run.form->ProblemsView, nullptr);
    EXPECT_TRUE(run.form->ProblemsView->isVisible());
    // None of the entries above may raise a message box.
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST_F(Findable, CtrlASelectsEveryCellAndKeepsTheView) {
    // Puts the current cell at column 2, row 1, and records the top row, so that Ctrl+A is checked
    // not to scroll the grid.
    run.form->sg->SetCurrentCell(2, 1);
    const int top = run.form->sg->TopRow();
    QTest::keyClick(run.form->sg, Qt::Key_A, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(run.form->sg->SelectionLeft(), 0);
    EXPECT_EQ(run.form->sg->SelectionTop(), 0);
    // The selection spans every column from 0 to GridColumnCount - 1, and not only the text
    // columns.
    EXPECT_EQ(run.form->sg->SelectionRight(), GridColumnCount - 1);
    EXPECT_EQ(run.form->sg->SelectionBottom(), 2);
    EXPECT_EQ(run.form->sg->TopRow(), top);
}

TEST_F(Findable, F1ShowsTheKeysTheVersionAndTheLicenceAndEscapeClosesIt) {
    QTest::keyClick(run.form->sg, Qt::Key_F1);
    Drain();
    KeyHelpWindow* keys = run.form->KeysView;
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(keys->isVisible());
    // The window's table mirrors KeyHelpRows row for row: column 0 holds the Keys text and column
    // 1 the Does text.
    const std::vector<KeyHelpRow>& rows = KeyHelpRows();
    ASSERT_EQ(keys->Table->rowCount(), static_cast<int>(rows.size()));
    for (int r = 0; r < keys->Table->rowCount(); ++r) {
        EXPECT_EQ(keys->Table->item(r, 0)->text(), Utf8(rows[static_cast<std::size_t>(r)].Keys));
        EXPECT_EQ(keys->Table->item(r, 1)->text(), Utf8(rows[static_cast<std::size_t>(r)].Does));
    }
    // The About text begins with the main window's title followed by a newline, and ends with the
    // licence line.
    EXPECT_TRUE(keys->About->text().startsWith(run.form->windowTitle() + "\n"));
    EXPECT_TRUE(keys->About->text().endsWith(Utf8(LicenceLine)));
    // Escape is sent to the table, the child that has focus, and it must still close the whole
    // keys window.
    QTest::keyClick(keys->Table, Qt::Key_Escape);
    Drain();
    EXPECT_FALSE(keys->isVisible());
}

TEST_F(Findable, TheButtonsTooltipsNameTheirKeys) {
    EXPECT_EQ(run.form->Button1->toolTip(), Utf8(GoButtonTip));
    EXPECT_EQ(run.form->Button2->toolTip(), Utf8(NextViewButtonTip));
}

TEST_F(Findable, TheBarNamesFolderRowsAndProblemsWhenNoBuildRunsAndAClickOpensProblems) {
    // The folder's problems: one row without an icon name (a red cross).
    const QString where = run.form->WhereText();
    // The bar reads "<folder path>: 3 rows, ... N problem(s)". The middle part is not checked, and
    // either singular or plural is accepted at the end.
    EXPECT_TRUE(where.startsWith(QString::fromStdString(folder.Path()) + ": 3 rows, "))
        << where.toStdString();
    EXPECT_TRUE(where.endsWith(QStringLiteral(" problems")) ||
                where.endsWith(QStringLiteral(" problem")))
        << where.toStdString();
    // During a build the bar is the plain bar.
    QString during = QStringLiteral("unset");
    // Must be built before Go, because it posts itself now and then reposts until the progress bar
    // reaches 2. It then reads the bar in the middle of the build started on the next line.
    test_support::AtProgress inside(*run.form, 2, [&] { during = run.form->WhereText(); });
    run.ClickGo();
    Drain();
    EXPECT_EQ(during, QString());
    // Once the build ends, the same line comes back unchanged.
    EXPECT_EQ(run.form->WhereText(), where);
    // A click on the progress bar opens the problems window.
    QTest::mouseClick(run.form->progBar, Qt::LeftButton);
    Drain();
    ASSERT_NE(run.form->ProblemsView, nullptr);
    EXPECT_TRUE(run.form->ProblemsView->isVisible());
}

TEST(WindowFindable, StartedPlainlyTheBarShowsNoLine) {
    Folder folder = FindableFolder();
    Window run(folder);
    run.Show();
    // Before any Go there is no listing, so the bar shows no text at all.
    EXPECT_EQ(run.form->WhereText(), QString());
    EXPECT_FALSE(run.form->progBar->isTextVisible());
}

TEST_F(Findable, AFailedOpenWhileAListingIsShownGivesOneBoxNoGoAndAnEmptyGrid) {
    // Each case removes one game file and names the single message its failed open must give.
    const struct {
        const char* Name;
        test_support::GameFiles Files;
        const char* Message;
    } cases[] = {
        {"no equipment file", {.Equip = false}, "File not found."},
        {"no unit names", {.UnitNames = false}, "Cannot open file equip97.txt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Folder broken(c.Files);
        // The sound folder is reopened on each pass, so every case starts from the three-row
        // listing.
        run.form->OpenFolder(folder.Path());
        Drain();
        ASSERT_EQ(run.form->sg->RowCount(), 3);
        // Clearing the messages here means the comparison below counts only the boxes from the
        // failed open, which must be exactly one.
        run.captured.Messages.clear();
        run.form->OpenFolder(broken.Path());
        Drain();
        EXPECT_EQ(run.captured.Messages, std::vector<QString>{QString::fromUtf8(c.Message)});
        // The grid keeps one row with every text column blank, rather than dropping to no rows.
        EXPECT_EQ(run.form->sg->RowCount(), 1);
        for (int col = 0; col < ListedTextColumns; ++col) {
            EXPECT_EQ(run.form->sg->CellText(col, 0), "") << col;
        }
        EXPECT_EQ(run.form->WhereText(), QString());
    }
}

TEST_F(Findable, WritingARowsIconNameRepaintsItsIconCell) {
    std::set<std::pair<int, int>> painted;
    // Keeps the existing draw handler so that the wrapper can record each cell it draws and then
    // hand the work to that handler, leaving the painting itself unchanged.
    auto paintCell = run.form->sg->OnDrawCell;
    run.form->sg->OnDrawCell = [&](Canvas& canvas, int col, int row, const TRect& rect,
                                   TGridDrawState state) {
        painted.insert({col, row});
        paintCell(canvas, col, row, rect, state);
    };
    // Paints still pending from setup are drained and then forgotten, so only repaints caused by
    // the write below are counted.
    Drain();
    painted.clear();
    // Writes the icon name AB into row 1. The row's icon cell must be repainted too, not only the
    // name cell.
    run.form->sg->SetCellText(IconNameColumn, 1, "AB");
    Drain();
    EXPECT_TRUE(painted.count({IconNameColumn, 1}));
    EXPECT_TRUE(painted.count({IconColumn, 1})) << "the icon cell keeps what it showed before";
    // Row 0's icon cell must not be repainted; the repaint is limited to the row that was written.
    EXPECT_FALSE(painted.count({IconColumn, 0}));
    // It now shows the icon, not the cross painted while its name was empty.
    const TRect cell = run.form->sg->CellRect(IconColumn, 1);
    // Grabs the viewport as an image. The pixel 2 right and 3 down from the cell's corner must be
    // palette entry 40, the colour AB.SHP was filled with.
    const QImage image = run.form->sg->viewport()->grab().toImage();
    const QRgb rgb = image.pixel(cell.Left + 2, cell.Top + 3);
    EXPECT_EQ(RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb)), IconPalette[40]);
}

// A drag of the folder offering actions; the action the window takes, or
// none when it refuses.
std::optional<Qt::DropAction> DragOffering(TForm1& form, const Folder& folder,
                                           Qt::DropActions offered) {
    // Offers a single local-file URL of the folder. If the enter event is refused, the result is
    // nullopt and no drop is sent.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.Path()))});
    // A point in the form's own coordinates where the drag enters and drops.
    const QPoint at(300, 200);
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    if (!enter.isAccepted()) {
        return std::nullopt;
    }
    QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    Drain();
    // A drop that was accepted at enter must also be accepted, and must take the same action that
    // the enter event chose.
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), enter.dropAction());
    return drop.dropAction();
}

TEST_F(Findable, ADropIsTakenAsACopyOrALinkNeverAsAMove) {
    // A second folder, different from the one already listed.
    Folder other;
    // With only Move offered the drag is refused. With Move and Copy the window takes Copy, with
    // Move and Link it takes Link, and with Copy and Link it still takes Copy.
    EXPECT_EQ(DragOffering(*run.form, other, Qt::MoveAction), std::nullopt);
    EXPECT_EQ(DragOffering(*run.form, other, Qt::MoveAction | Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(DragOffering(*run.form, other, Qt::MoveAction | Qt::LinkAction), Qt::LinkAction);
    EXPECT_EQ(DragOffering(*run.form, other, Qt::CopyAction | Qt::LinkAction), Qt::CopyAction);
}

TEST_F(Findable, CtrlCInTheFindFieldCopiesItsSelectedTextElseTheRowsFound) {
    // Seeding the clipboard with "before" ensures that any text read afterwards was written by
    // this Ctrl+C.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    run.form->findBar->Open();
    QLineEdit* field = run.form->findBar->Field();
    // Typing the lower-case "charl" moves the current row to Charlie, so the find matches without
    // regard to case.
    QTest::keyClicks(field, QStringLiteral("charl"));
    ASSERT_EQ(run.form->sg->Row(), RowOf("Charlie"));
    // With nothing selected in the field, Ctrl+C copies the row that was found. The copy contains
    // Charlie and must not contain another row such as Alpha.
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    Drain();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("Charlie"))) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QStringLiteral("Alpha")));
    // Selects three characters starting at index 1 of "charl", which is "har". With a selection
    // present, Ctrl+C copies that text and not the row.
    field->setSelection(1, 3);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    Drain();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("har"));
}

TEST_F(Findable, ARowWithoutAnIconNameOpensNothingNorDoesARowBeforeGo) {
    run.form->sg->setFocus();
    // Space on Bravo, which has no icon name, opens no window. The same key on Alpha opens exactly
    // one.
    run.form->sg->SetCurrentCell(0, RowOf("Bravo"));
    QTest::keyClick(run.form->sg, Qt::Key_Space);
    Drain();
    EXPECT_TRUE(run.form->IconViews->Windows().empty());
    run.form->sg->SetCurrentCell(0, RowOf("Alpha"));
    QTest::keyClick(run.form->sg, Qt::Key_Space);
    Drain();
    EXPECT_EQ(run.form->IconViews->Windows().size(), 1u);

    // A second window that never ran Go has no listing, so Space opens nothing there and shows no
    // box either.
    Folder fresh = FindableFolder();
    Window unlisted(fresh);
    unlisted.Show();
    unlisted.form->sg->setFocus();
    QTest::keyClick(unlisted.form->sg, Qt::Key_Space);
    Drain();
    EXPECT_TRUE(unlisted.form->IconViews->Windows().empty());
    EXPECT_TRUE(unlisted.captured.Messages.empty());
}

TEST_F(Findable, OnA1366By768ScreenTheEnlargeWindowOpensAsThreeByThreeAtTheLargestScale) {
    // A 1366 by 768 screen less 32 pixels, which gives an area of 1366 by 736.
    const QRect screen(0, 0, 1366, 768 - 32); // less a panel
    run.form->IconViews->Available = screen;
    // Within that area the window lays out its nine views three by three at scale 4, and its whole
    // frame fits inside the area.
    IconWindow* window = run.form->IconViews->Open("AB", "Alpha", run.form->FrameIndex);
    Drain();
    EXPECT_EQ(window->Layout().Columns, 3);
    EXPECT_EQ(window->Layout().Rows, 3);
    EXPECT_EQ(window->Scale(), 4);
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height());
    // View 5 in the middle of the square.
    const QRect first = window->CellRect(1);
    const QRect middle = window->CellRect(5);
    // View 5 sits exactly one cell width plus one Gap to the right of view 1, and one cell height
    // plus one Gap below it. That puts it in the middle of the three-by-three square.
    EXPECT_EQ(middle.left(), first.left() + middle.width() + IconWindow::Gap);
    EXPECT_EQ(middle.top(), first.top() + middle.height() + IconWindow::Gap);
}

TEST_F(Findable, TheEnlargeWindowsDigitsMarkAViewZoomKeepsItInSightAndEscapeCloses) {
    IconWindow* window = run.form->IconViews->Open("AB", "Alpha", run.form->FrameIndex);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The strip's parent is the scroll area's viewport, and that viewport's parent is the scroll
    // area itself, which receives the keys.
    QWidget* scroll = window->Strip()->parentWidget()->parentWidget();
    QTest::keyClick(scroll, Qt::Key_9);
    Drain();
    EXPECT_EQ(run.form->FrameIndex, 9); // the main window's view, which the window follows
    EXPECT_EQ(window->View(), 9);
    // Eight Ctrl+Plus presses are sent, and the assertion below requires that they reach
    // EnlargeMaxScale.
    for (int step = 0; step < 8; ++step) {
        QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    }
    Drain();
    ASSERT_EQ(window->Scale(), EnlargeMaxScale);
    QWidget* viewport = window->Strip()->parentWidget();
    // The viewport's rectangle is expressed in the strip's coordinates: the strip point at the
    // viewport's origin, combined with the viewport's size. View 9's centre must lie inside it.
    const QRect seen(window->Strip()->mapFrom(viewport, QPoint(0, 0)), viewport->size());
    EXPECT_TRUE(seen.intersects(window->CellRect(9)));
    EXPECT_TRUE(seen.contains(window->CellRect(9).center()));
    QTest::keyClick(scroll, Qt::Key_Escape);
    Drain();
    // The window counts as closed whether it was removed from the list or only hidden.
    EXPECT_TRUE(run.form->IconViews->Windows().empty() || !window->isVisible());
}

TEST_F(Findable, EnterInTheProblemsSelectsTheRowAndEscapeClosesTheWindow) {
    run.form->ShowProblems();
    ProblemsWindow* problems = run.form->ProblemsView;
    ASSERT_NE(problems, nullptr);
    QTableView* table = problems->Table;
    // Finds the first problem row whose Slot cell is not empty; the value stays -1 when there is
    // none.
    int withSlot = -1;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        if (!table->model()->index(r, ProblemsWindow::Slot).data().toString().isEmpty()) {
            withSlot = r;
            break;
        }
    }
    ASSERT_GE(withSlot, 0);
    // Moves the grid to row 0 first, so that the jump made by Enter can be seen.
    run.form->sg->SetCurrentCell(0, 0);
    const int slot = table->model()->index(withSlot, ProblemsWindow::Slot).data().toInt();
    table->setCurrentIndex(table->model()->index(withSlot, 0));
    QTest::keyClick(table, Qt::Key_Return);
    Drain();
    // Compares the Number column of the current row with that of the expected row: Bravo when the
    // slot is 2, otherwise Alpha.
    EXPECT_EQ(run.form->sg->CellText(NumberColumn, run.form->sg->Row()),
              run.form->sg->CellText(NumberColumn, RowOf(slot == 2 ? "Bravo" : "Alpha")));
    // The main window came forward; back in the problems window, Escape.
    EXPECT_TRUE(run.form->isActiveWindow());
    problems->activateWindow();
    // The offscreen platform leaves the application's active window behind.
    QApplication::setActiveWindow(problems);
    QTest::keyClick(table, Qt::Key_Escape);
    Drain();
    EXPECT_FALSE(problems->isVisible());
}

TEST_F(Findable, TheProblemsLevelFilterAndEachCellsWholeTextInItsTooltip) {
    run.form->ShowProblems();
    ProblemsWindow* problems = run.form->ProblemsView;
    ASSERT_NE(problems, nullptr);
    QAbstractItemModel* table = problems->Table->model();
    // The unfiltered row count, which is used both for the tooltip loop and for the restore check
    // at the end.
    const int all = table->rowCount();
    ASSERT_GT(all, 0);
    EXPECT_TRUE(problems->Table->toolTip().isEmpty()); // no table-wide tip over the cells
    for (int r = 0; r < all; ++r) {
        const QModelIndex detail = table->index(r, ProblemsWindow::Detail);
        // Each Detail cell's tooltip holds its whole display text, so text cut off in a narrow
        // column can still be read.
        EXPECT_EQ(detail.data(Qt::ToolTipRole).toString(), detail.data().toString());
    }
    int errors = 0;
    for (int r = 0; r < all; ++r) {
        // The bool adds 1 for each row at level "error", giving the count that the filter must
        // keep.
        errors += table->index(r, ProblemsWindow::Level).data().toString() == "error";
    }
    // Filtering to errors keeps exactly those rows, sets the combo to "error", and makes the
    // counts label mention "shown".
    problems->SetLevel(ProblemLevel::Error);
    EXPECT_EQ(table->rowCount(), errors);
    for (int r = 0; r < table->rowCount(); ++r) {
        EXPECT_EQ(table->index(r, ProblemsWindow::Level).data().toString(), "error");
    }
    EXPECT_EQ(problems->LevelChoice->currentText(), QStringLiteral("error"));
    EXPECT_TRUE(problems->LevelCounts->text().contains(QStringLiteral("shown")));
    // Choosing the combo's last entry brings back all the rows.
    problems->LevelChoice->setCurrentIndex(problems->LevelChoice->count() - 1);
    EXPECT_EQ(table->rowCount(), all);
}

TEST_F(Findable, OnASmallScreenAtScaleTwoTheWindowsOpenInsideItsArea) {
    // 1280 x 1024 at scale 2 is 640 x 512 pixels, less a panel.
    const QRect area(0, 12, 640, 500);
    // The main window is fitted with its designed client size and designed corner. The problems
    // window asks for 900 by 420, which is wider than the 640-pixel area, so it must be shrunk to
    // fit.
    const QPoint corner(MainForm.Left, MainForm.Top);
    FitToArea(*run.form, {MainForm.ClientSize.Width, MainForm.ClientSize.Height}, area, &corner);
    EXPECT_TRUE(area.contains(run.form->geometry())) << run.form->width();
    run.form->ShowProblems();
    FitToArea(*run.form->ProblemsView, {900, 420}, area);
    EXPECT_LE(run.form->ProblemsView->width(), area.width());
    EXPECT_LE(run.form->ProblemsView->height(), area.height());
    // The grid and the bar still follow their edges.
    EXPECT_EQ(run.form->sg->geometry().right(), run.form->width() - 8);
}

TEST_F(Findable, AboveTheDesignWidthTheNameColumnTakesTheSpareWidth) {
    // At the design size every column starts at its design width.
    const std::vector<int> design(GridColumnWidths.begin(), GridColumnWidths.end());
    for (int col = 0; col < GridColumnCount; ++col) {
        EXPECT_EQ(run.form->sg->ColWidth(col), design[static_cast<std::size_t>(col)]);
    }
    run.form->resize(1280, 900);
    Drain();
    // The spare width is the grid's width minus its designed width. For example, a grid 300 pixels
    // wider than its design widens the name column by 300 and leaves every other column unchanged.
    const int spare = run.form->sg->width() - MainForm[FormControlId::sg].Design.Width;
    ASSERT_GT(spare, 0);
    for (int col = 0; col < GridColumnCount; ++col) {
        EXPECT_EQ(run.form->sg->ColWidth(col),
                  design[static_cast<std::size_t>(col)] + (col == UnitNameColumn ? spare : 0));
    }
    // Returning to the design client size gives the spare width back, so the name column shrinks
    // to its design width again.
    run.form->resize(MainForm.ClientSize.Width, MainForm.ClientSize.Height);
    Drain();
    EXPECT_EQ(run.form->sg->ColWidth(UnitNameColumn), design[UnitNameColumn]);
}

} // namespace
} // namespace qm::qt
