/*
 * Tests of the main window: the start-up load on first show, control places and resizing, control
 * settings, tab order, key presses, Next View, GO and closing. Every test builds a `Folder`
 * fixture, wraps it in a `WindowRun`, calls `Show()` and then inspects both the form and the
 * loaded `data`. Error messages are checked through `captured`, which records the messages, their
 * captions and the file each one concerns. `WindowRun` adds one check on top: whether the form was
 * visible at each message.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "qt/application.h"
#include "qt/error_display.h"
#include "qt/main_window.h"
#include "qt/progress_bar.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "window_fixtures.h"

namespace qm::qt {
namespace {

using test_support::Folder;
using test_support::GameFiles;

// The window started on a folder, errors recorded, the load observed.
class WindowRun : public test_support::Window {
public:
    // Hooks `captured.WhileShown` so that each call records whether the form's native window is
    // visible at that moment.
    explicit WindowRun(const Folder& folder) : Window(folder) {
        // Before the first show the window handle may be null, and a null handle is recorded as
        // not visible.
        captured.WhileShown = [this] {
            QWindow* window = form->windowHandle();
            visibleAtMessage.push_back(window && window->isVisible());
        };
    }

    // Holds one entry per `WhileShown` call. The start-up test expects every entry to be false,
    // meaning messages come before the window appears.
    std::vector<bool> visibleAtMessage;
};

// One start-up scenario: which fixture files exist, the messages expected, the file each message
// concerns, and the counts the load should leave behind.
struct StartCase {
    const char* Name;
    GameFiles Files;
    std::vector<QString> Messages;
    const char* File; // the file the message concerns
    std::size_t UnitNames;
    std::size_t CountryNames;
    int EquipCount;
    std::uint32_t ArchiveCount;
};

TEST(MainWindow, StartUpLoadRunsOnFirstShowAndReportsBeforeTheWindowAppears) {
    const int units = test_support::FixtureUnitNames;
    // The loaded country list is expected to hold one more entry than the fixture's country names.
    const int countries = test_support::FixtureCountryNames + 1;
    // Each failing case removes one file. The expected counts show how much loading each file
    // allows: without equip97.txt everything stays zero, without gui97.txt only the unit names
    // load, without equip97.eqp the equip count and archive stay zero, and without vostrel.dat
    // only the archive stays zero.
    const StartCase cases[] = {
        {"all four files", {}, {}, "", units, countries, 4, test_support::FixtureArchiveMembers},
        {"no equip97.txt",
         {.UnitNames = false},
         {"Cannot open file equip97.txt."},
         "equip97.txt",
         0,
         0,
         0,
         0},
        {"no gui97.txt",
         {.CountryNames = false},
         {"Cannot open file gui97.txt."},
         "gui97.txt",
         units,
         0,
         0,
         0},
        {"no equip97.eqp",
         {.Equip = false},
         {"File not found."},
         "equip97.eqp",
         units,
         countries,
         0,
         0},
        {"no vostrel.dat",
         {.Archive = false},
         {"File not found."},
         "vostrel.dat",
         units,
         countries,
         4,
         0},
    };
    // Each case gets its own folder and window, so no load result carries over from one case to
    // the next.
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Folder folder(c.Files);
        WindowRun run(folder);
        run.Show();
        EXPECT_EQ(run.captured.Messages, c.Messages);
        // Every concern is expected to read as the file name, then " in ", then the folder's
        // absolute path.
        for (const QString& concerns : run.captured.Concerns) {
            EXPECT_EQ(concerns, QString::fromLatin1(c.File) + " in " +
                                    QDir(QString::fromStdString(folder.Path())).absolutePath());
        }
        for (bool visible : run.visibleAtMessage) {
            EXPECT_FALSE(visible);
        }
        for (const QString& caption : run.captured.Captions) {
            EXPECT_EQ(caption, "quillmark");
        }
        EXPECT_TRUE(run.form->isVisible());
        // The archive file is expected to be open exactly when the archive count is positive.
        EXPECT_EQ(run.data->UnitNames.Count(), c.UnitNames);
        EXPECT_EQ(run.data->CountryNames.Count(), c.CountryNames);
        EXPECT_EQ(run.data->EquipCount, c.EquipCount);
        EXPECT_EQ(run.data->ArchiveCount, c.ArchiveCount);
        EXPECT_EQ(run.data->ArchiveFile.IsOpen(), c.ArchiveCount > 0);
        // Before any GO the grid has two rows and the frame index is 0.
        EXPECT_EQ(run.form->sg->RowCount(), 2);
        EXPECT_EQ(run.form->FrameIndex, 0);

        // Minimizing and restoring shows the window again without a second load.
        run.form->hide();
        run.form->show();
        QApplication::processEvents();
        EXPECT_EQ(run.captured.Messages.size(), c.Messages.size());
        run.form->close();
    }
}

TEST(MainWindow, ControlsSitAtTheirPlacesAndFollowTheirEdgesOnResize) {
    Folder folder;
    WindowRun run(folder);
    run.Show();
    TForm1& form = *run.form;
    EXPECT_EQ(form.windowTitle(), "Quillmark version 1.6");
    // The frame geometry includes the window decorations, so this position is the outer corner of
    // the window.
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(104, 96));
    EXPECT_EQ(form.size(), QSize(650, 406));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_EQ(form.windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});

    // `Grown` shows the anchoring: the grid widens by 100 and grows by 50 (635 to 735, 305 to
    // 355), the bar widens and moves down by 50 (top 384 to 434), and all other controls stay
    // fixed at the top left.
    struct Place {
        QWidget* Control;
        QRect Design;
        QRect Grown; // after the client grows by 100 x 50
    };
    const Place places[] = {
        {form.sg, {8, 72, 635, 305}, {8, 72, 735, 355}},
        {form.cbNames, {216, 176, 145, 21}, {216, 176, 145, 21}},
        {form.progBar, {8, 384, 635, 17}, {8, 434, 735, 17}},
        {form.Button1, {8, 8, 75, 25}, {8, 8, 75, 25}},
        {form.Button2, {8, 40, 75, 25}, {8, 40, 75, 25}},
        {form.rgSort, {96, 8, 137, 57}, {96, 8, 137, 57}},
    };
    for (const Place& p : places) {
        EXPECT_EQ(p.Control->geometry(), p.Design) << p.Control->metaObject()->className();
    }
    // 650 + 100 by 406 + 50, the growth `Grown` assumes.
    form.resize(750, 456);
    QApplication::processEvents();
    for (const Place& p : places) {
        EXPECT_EQ(p.Control->geometry(), p.Grown) << p.Control->metaObject()->className();
    }
    // Shrinking back must restore every design rectangle exactly.
    form.resize(650, 406);
    QApplication::processEvents();
    for (const Place& p : places) {
        EXPECT_EQ(p.Control->geometry(), p.Design) << p.Control->metaObject()->className();
    }
    form.close();
}

TEST(MainWindow, ShrinkingStopsWhereEveryControlIsStillWholeAndApart) {
    Folder folder;
    WindowRun run(folder);
    run.Show();
    TForm1& form = *run.form;
    // Each requested size falls below the minimum in at least one dimension: both, width only,
    // height only, or a mixed case.
    const QSize tries[] = {{1, 1}, {100, 406}, {650, 60}, {300, 200}};
    for (const QSize& asked : tries) {
        SCOPED_TRACE(::testing::Message() << asked.width() << " x " << asked.height());
        form.resize(asked);
        QApplication::processEvents();
        // The size is clamped per dimension. For example, {100, 406} should become max(100,
        // minimum width) by max(406, minimum height).
        EXPECT_EQ(form.size(), asked.expandedTo(form.minimumSize()));
        // The name combo is left out of this list; the settings test expects it to be hidden.
        const std::vector<QWidget*> shown = {form.sg, form.progBar, form.Button1, form.Button2,
                                             form.rgSort};
        for (QWidget* control : shown) {
            EXPECT_TRUE(form.rect().contains(control->geometry()))
                << control->metaObject()->className();
            // Pairwise overlap check that skips each control paired with itself.
            for (QWidget* other : shown) {
                EXPECT_TRUE(control == other || !control->geometry().intersects(other->geometry()))
                    << control->metaObject()->className() << " over "
                    << other->metaObject()->className();
            }
        }
        EXPECT_EQ(form.progBar->height(), 17);
        EXPECT_GE(form.progBar->width(), form.progBar->minimumSizeHint().width());
        // The grid's viewport must still fit one whole row plus its grid line.
        EXPECT_GE(form.sg->viewport()->height(), GridRowHeight + TStringGrid::GridLineWidth)
            << "one whole row stays in view";
        EXPECT_GE(form.sg->width(), form.sg->minimumSizeHint().width());
    }
    form.close();
}

TEST(MainWindow, ControlsHaveTheirSettings) {
    Folder folder;
    WindowRun run(folder);
    run.Show();
    TForm1& form = *run.form;
    EXPECT_FALSE(form.cbNames->isVisible());
    EXPECT_EQ(form.cbNames->count(), 22);
    EXPECT_EQ(form.cbNames->itemText(5), "Vostrel");
    EXPECT_EQ(form.Button1->text(), "GO");
    EXPECT_EQ(form.Button2->text(), "Next View");
    for (QPushButton* button : {form.Button1, form.Button2}) {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    EXPECT_EQ(form.rgSort->title(), "Sorting");
    ASSERT_EQ(form.rgSort->ItemCount(), 2);
    EXPECT_EQ(form.rgSort->Item(0)->text(), "Class, Country, Name");
    EXPECT_EQ(form.rgSort->Item(1)->text(), "Icon, Country, Name");
    EXPECT_EQ(form.rgSort->ItemIndex(), 0);
    // One above the other, sharing the height below the caption.
    const QRect item0 = form.rgSort->Item(0)->geometry();
    const QRect item1 = form.rgSort->Item(1)->geometry();
    EXPECT_EQ(item0.height(), item1.height());
    EXPECT_EQ(item1.top(), item0.bottom() + 1);
    EXPECT_LE(item1.bottom(), form.rgSort->height());
    QTest::mouseClick(form.rgSort->Item(1), Qt::LeftButton);
    EXPECT_EQ(form.rgSort->ItemIndex(), 1);

    // The progress bar starts with both maximum and position at 0.
    EXPECT_EQ(form.progBar->Max(), 0);
    EXPECT_EQ(form.progBar->Position(), 0);
    EXPECT_EQ(form.sg->ColCount(), 6);
    EXPECT_EQ(form.sg->RowHeight(), 50);

    form.close();
}

// Presses Tab (or Shift+Tab) on the focused widget `count` times and returns
// where the focus went after each press.
std::vector<QWidget*> TabStops(int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    std::vector<QWidget*> stops;
    for (int i = 0; i < count; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            break;
        }
        // The key goes to whichever widget holds focus at that moment; with the Shift modifier it
        // becomes a backward tab.
        QTest::keyClick(focused, Qt::Key_Tab, modifiers);
        stops.push_back(QApplication::focusWidget());
    }
    return stops;
}

// Tab order: grid, GO, Next View, sorting (the hidden combo and the bar are
// skipped); of the radio items only the chosen one is a stop.
TEST(MainWindow, TabAndShiftTabLeadThroughGridButtonsAndTheChosenSortItem) {
    Folder folder;
    WindowRun run(folder);
    run.Show();
    TForm1& form = *run.form;
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The grid holds focus initially, so the forward cycle starts from the grid.
    ASSERT_EQ(QApplication::focusWidget(), form.sg);

    QWidget* item0 = form.rgSort->Item(0);
    QWidget* item1 = form.rgSort->Item(1);
    // Four presses lead through the three other stops and wrap back to the grid.
    EXPECT_EQ(TabStops(4), (std::vector<QWidget*>{form.Button1, form.Button2, item0, form.sg}));
    EXPECT_EQ(TabStops(4, Qt::ShiftModifier),
              (std::vector<QWidget*>{item0, form.Button2, form.Button1, form.sg}));

    // With item 1 chosen, it takes item 0's place in the order.
    QTest::mouseClick(item1, Qt::LeftButton);
    ASSERT_EQ(form.rgSort->ItemIndex(), 1);
    // Starting from Next View, one Tab reaches the chosen sort item and a second wraps to the
    // grid.
    form.Button2->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form.Button2);
    EXPECT_EQ(TabStops(2), (std::vector<QWidget*>{item1, form.sg}));
    EXPECT_EQ(TabStops(2, Qt::ShiftModifier), (std::vector<QWidget*>{item1, form.Button2}));
    EXPECT_EQ(form.rgSort->ItemIndex(), 1); // moving the focus chose nothing
    EXPECT_TRUE(run.captured.Messages.empty());
    form.close();
}

// Return and Enter press a focused button as Space does; neither button is a
// default, so the keys press nothing from the grid.
TEST(MainWindow, ReturnEnterAndSpacePressTheFocusedButtonOnly) {
    enum Focus { Go, NextView, Grid };
    struct KeyCase {
        const char* Name;
        Focus Focused;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int GoPresses;
        int NextViewPresses;
    };
    // Enter is sent with the keypad modifier, as the keypad's Enter key produces.
    const KeyCase cases[] = {
        {"Return on GO", Go, Qt::Key_Return, Qt::NoModifier, 1, 0},
        {"Enter on GO", Go, Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
        {"Space on GO", Go, Qt::Key_Space, Qt::NoModifier, 1, 0},
        {"Return on Next View", NextView, Qt::Key_Return, Qt::NoModifier, 0, 1},
        {"Enter on Next View", NextView, Qt::Key_Enter, Qt::KeypadModifier, 0, 1},
        {"Space on Next View", NextView, Qt::Key_Space, Qt::NoModifier, 0, 1},
        {"Return in the grid", Grid, Qt::Key_Return, Qt::NoModifier, 0, 0},
        {"Enter in the grid", Grid, Qt::Key_Enter, Qt::KeypadModifier, 0, 0},
    };
    Folder folder;
    WindowRun run(folder);
    run.Show();
    TForm1& form = *run.form;
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    int goPresses = 0;
    int nextViewPresses = 0;
    // Presses are counted through the `clicked` signals; the counters are reset before each case.
    QObject::connect(form.Button1, &QPushButton::clicked, [&] { ++goPresses; });
    QObject::connect(form.Button2, &QPushButton::clicked, [&] { ++nextViewPresses; });
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* target = c.Focused == Go         ? static_cast<QWidget*>(form.Button1)
                          : c.Focused == NextView ? static_cast<QWidget*>(form.Button2)
                                                  : static_cast<QWidget*>(form.sg);
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);
        goPresses = 0;
        nextViewPresses = 0;
        QTest::keyClick(target, c.Key, c.Modifiers);
        // Processes pending events so that any click caused by the key is counted before the
        // checks.
        QApplication::processEvents();
        EXPECT_EQ(goPresses, c.GoPresses);
        EXPECT_EQ(nextViewPresses, c.NextViewPresses);
        // Checked after every key, to show that no key turned a button into the default.
        for (QPushButton* button : {form.Button1, form.Button2}) {
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }
    EXPECT_TRUE(run.captured.Messages.empty());
    form.close();
}

TEST(MainWindow, NextViewCyclesTheFrameIndexAndRepaintsTheGrid) {
    Folder folder;
    WindowRun run(folder);
    run.Show();
    TForm1& form = *run.form;
    std::set<std::pair<int, int>> painted;
    // Keeps a copy of the existing painter and wraps it: the wrapper records each (column, row)
    // painted and then delegates, so the painting itself is unchanged.
    auto paintCell = form.sg->OnDrawCell;
    form.sg->OnDrawCell = [&](Canvas& canvas, int col, int row, const TRect& rect,
                              TGridDrawState state) {
        painted.insert({col, row});
        paintCell(canvas, col, row, rect, state);
    };
    // Before any GO: 0 -> 1, and the two empty design rows repaint.
    form.Button2->click();
    EXPECT_EQ(form.FrameIndex, 1);
    QApplication::processEvents();
    // 12 is 6 columns times the 2 design rows: every cell repaints.
    EXPECT_EQ(painted.size(), 12u);
    // After the first click the index runs 2 to 9 and then wraps to 1, not 0; the value 0 appears
    // only before any click.
    const int expected[] = {2, 3, 4, 5, 6, 7, 8, 9, 1, 2};
    for (int next : expected) {
        form.Button2->click();
        EXPECT_EQ(form.FrameIndex, next);
    }
    EXPECT_TRUE(run.captured.Messages.empty());
    form.close();
}

TEST(MainWindow, GoListsTheRecordsAndSetsTheFirstView) {
    Folder folder;
    WindowRun run(folder);
    run.Show();
    TForm1& form = *run.form;
    // Two Next View clicks move the index to 2 before GO, so the check below shows that GO resets
    // it to 1.
    form.Button2->click();
    form.Button2->click();
    form.Button1->click();
    QApplication::processEvents();
    EXPECT_TRUE(run.captured.Messages.empty());
    EXPECT_EQ(form.FrameIndex, 1);
    // With the default fixture, GO gives 3 rows and leaves the bar at a maximum and position of 2.
    EXPECT_EQ(form.sg->RowCount(), 3);
    EXPECT_EQ(form.progBar->Max(), 2);
    EXPECT_EQ(form.progBar->Position(), 2);
    for (int row = 0; row < 3; ++row) {
        // Every listed row is expected to have a three-character first column and a non-empty
        // column 4.
        EXPECT_EQ(form.sg->CellText(0, row).size(), 3u) << row;
        EXPECT_FALSE(form.sg->CellText(4, row).empty()) << row;
    }
    form.close();
}

TEST(MainWindow, GoWithoutRecordsShowsTheProgressBarRangeError) {
    // With no records, GO is expected to report the progress bar's range error, keep a single grid
    // row and still set the frame index to 1.
    Folder folder({.Records = 0});
    WindowRun run(folder);
    run.Show();
    run.form->Button1->click();
    EXPECT_EQ(run.captured.Messages, std::vector<QString>{"TProgressBar property out of range."});
    EXPECT_EQ(run.form->sg->RowCount(), 1);
    EXPECT_EQ(run.form->FrameIndex, 1);
    run.form->close();
}

TEST(MainWindow, ClosingWithNothingOpenEndsTheProgram) {
    // Without the unit names file the load stops early, so the archive is never opened.
    Folder folder({.UnitNames = false});
    WindowRun run(folder);
    run.Show();
    ASSERT_EQ(run.captured.Messages.size(), 1u);
    EXPECT_FALSE(run.data->ArchiveFile.IsOpen());
    // The zero-delay timer runs once `exec` has started its loop, so the close happens inside the
    // loop and lets `exec` return.
    QTimer::singleShot(0, run.form.get(), [&] { run.form->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(run.application.Terminated());
    EXPECT_FALSE(run.form->isVisible());
    EXPECT_EQ(run.captured.Messages.size(), 1u); // closing added no error
}

TEST(MainWindow, ClosingDuringABuildClosesTheArchiveAndStopsAfterTheCurrentRow) {
    // Six records, so the build has several rows left to do when the close arrives.
    Folder folder({.Records = 6});
    WindowRun run(folder);
    run.Show();
    ASSERT_TRUE(run.data->ArchiveFile.IsOpen());
    TForm1& form = *run.form;
    // The click runs inside the main loop; the close arrives in the build's
    // first event processing, after row 0.
    QTimer::singleShot(0, &form, [&] {
        QTimer::singleShot(0, &form, [&] { form.close(); });
        form.Button1->click();
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(run.application.Terminated());
    EXPECT_FALSE(run.data->ArchiveFile.IsOpen());
    // The grid is expected to have 5 rows, but only row 0 is filled, and the progress bar shows
    // that one row was done.
    EXPECT_EQ(form.sg->RowCount(), 5);
    EXPECT_FALSE(form.sg->CellText(0, 0).empty());
    EXPECT_TRUE(form.sg->CellText(0, 1).empty());
    EXPECT_EQ(form.progBar->Position(), 1);
    EXPECT_TRUE(run.captured.Messages.empty());
}

} // namespace
} // namespace qm::qt
