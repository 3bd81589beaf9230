// Window events end to end: the real stop box, a close whose archive close
// fails, and clicks on "GO", the sorting items and "Next View" that arrive
// between the rows of a running build.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include "data/equip.h"
#include "data/errors.h"
#include "data/names.h"
#include "qt/application.h"
#include "qt/error_display.h"
#include "qt/main_window.h"
#include "qt/progress_bar.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "window_fixtures.h"
#include "writer/gamefile_writer.h"

namespace qm::qt {
namespace {

namespace w = writer;
using test_support::AllMask;
using test_support::AtProgress;
using test_support::Drain;
using test_support::Folder;
using test_support::FranceMask;
using test_support::GermanyMask;
using test_support::GridTexts;
using test_support::ItalyMask;
using test_support::Mask;
using test_support::Record;
using test_support::Row;
using test_support::Window;

// ---------------------------------------------------------------- the stop box

// What the modal box showed when it was found on screen.
struct SeenBox {
    bool Found = false;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QString Title;
    QString Text;
    QString InformativeText;
    int Width = 0;
    int TitleWidth = 0; // the caption's width in the box's font
    QWidget* Parent = nullptr;
    bool MainWindowOnScreen = false;
};

// Polls from the event loop the box runs until a modal message box is up,
// reads it and presses OK. After `triesLeft` polls without a box it gives up,
// and the polls end with the window, so a box that never comes neither holds
// the test nor reaches into a later one.
void AnswerTheBox(SeenBox& seen, const TForm1& form, int triesLeft = 300) {
    QTimer::singleShot(10, &form, [&seen, &form, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0) {
                AnswerTheBox(seen, form, triesLeft - 1);
            }
            return;
        }
        seen.Found = true;
        seen.Icon = box->icon();
        seen.Buttons = box->standardButtons();
        seen.Title = box->windowTitle();
        seen.Text = box->text();
        seen.InformativeText = box->informativeText();
        seen.Width = box->width();
        seen.TitleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        seen.Parent = box->parentWidget();
        seen.MainWindowOnScreen = form.windowHandle() && form.windowHandle()->isVisible();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        if (ok) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            box->reject();
        }
    });
}

// Runs `trigger` inside the main loop, which is left once it has returned.
// Starting the main loop also clears a quit that an earlier window close
// outside any loop left behind, which would make the box return at once.
int RunInMainLoop(const std::function<void()>& trigger) {
    QTimer::singleShot(0, [&trigger] {
        trigger();
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}

TEST(WindowEventsBox, AClickHandlersErrorShowsTheStopBoxOverTheWindowUntilOk) {
    test_support::Folder folder;
    Window run(folder.Path(), true);
    run.Show();
    ASSERT_TRUE(run.form->isVisible());
    SeenBox seen;
    bool guarded = true;
    bool returnedAfterOk = false;
    EXPECT_EQ(RunInMainLoop([&] {
                  AnswerTheBox(seen, *run.form);
                  guarded = run.errors.Guard([] { throw EInOutError(ioFileNotFound); });
                  returnedAfterOk = seen.Found;
              }),
              0);
    ASSERT_TRUE(seen.Found);
    EXPECT_TRUE(returnedAfterOk); // the box held the handler until OK
    EXPECT_FALSE(guarded);
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(seen.Title, "quillmark");
    EXPECT_EQ(seen.Text, "File not found.");
    EXPECT_EQ(seen.Parent, run.form.get());
    EXPECT_TRUE(seen.MainWindowOnScreen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(WindowEventsBox, AStartUpErrorShowsTheStopBoxBeforeTheWindowAppears) {
    test_support::Folder folder({.UnitNames = false});
    Window run(folder.Path(), true);
    SeenBox seen;
    EXPECT_EQ(RunInMainLoop([&] {
                  AnswerTheBox(seen, *run.form);
                  run.form->show();
              }),
              0);
    ASSERT_TRUE(seen.Found);
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(seen.Title, "quillmark");
    EXPECT_EQ(seen.Text, "Cannot open file equip97.txt.");
    // Below the message: which file, in which folder.
    EXPECT_EQ(seen.InformativeText, QStringLiteral("equip97.txt in ") +
                                        QDir(QString::fromStdString(folder.Path())).absolutePath());
    EXPECT_GT(seen.Width, seen.TitleWidth * 2); // the caption and the title bar's buttons fit
    EXPECT_EQ(seen.Parent, nullptr);            // no owner that is not yet on screen
    EXPECT_FALSE(seen.MainWindowOnScreen);
    // After OK the window comes up all the same, nothing loaded.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(run.form.get()));
    EXPECT_EQ(run.data->UnitNames.Count(), 0u);
    EXPECT_EQ(run.form->sg->RowCount(), 2);
}

// ---------------------------------------------------------------- closing

// The descriptor this process holds on path, found through /proc so the test
// can make the system's close fail without a hook in the file object.
int DescriptorOf(const std::filesystem::path& path) {
    const std::filesystem::path wanted = std::filesystem::canonical(path);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == wanted) {
            return std::stoi(entry.path().filename().string());
        }
    }
    return -1;
}

TEST(WindowEventsClose, AFailingArchiveCloseIsShownOnceAndTheProgramStillEnds) {
    test_support::Folder folder;
    Window run(folder.Path());
    run.Show();
    TForm1& form = *run.form;
    ASSERT_TRUE(run.data->ArchiveFile.IsOpen());
    const int descriptor = DescriptorOf(run.data->ArchiveFile.Name());
    ASSERT_GE(descriptor, 0);
    std::vector<bool> windowUpAtMessage;
    run.captured.WhileShown = [&] { windowUpAtMessage.push_back(form.isVisible()); };
    // Closed underneath the file object, so its own close fails with EBADF;
    // the window closes right after, before anything can take the number again.
    // The flag is read before the main loop ends, which sets it too.
    bool terminatedByClose = false;
    bool hiddenByClose = false;
    EXPECT_EQ(RunInMainLoop([&] {
                  ASSERT_EQ(::close(descriptor), 0);
                  form.close();
                  terminatedByClose = run.application.Terminated();
                  hiddenByClose = !form.isVisible(); // the close was accepted
              }),
              0);
    EXPECT_EQ(run.captured.Messages, std::vector<QString>{"I/O error 9."});
    EXPECT_EQ(run.captured.Captions, std::vector<QString>{"quillmark"});
    EXPECT_EQ(windowUpAtMessage, std::vector<bool>{true}); // shown from the close handler
    EXPECT_FALSE(run.data->ArchiveFile.IsOpen());
    EXPECT_TRUE(hiddenByClose);
    EXPECT_TRUE(terminatedByClose);
}

// ---------------------------------------------------------------- clicks mid-build

constexpr int LongRecords = 60; // slot 0 included: 59 rows

// Classes whose names all differ, four countries, unit names in no order:
// the three keys give every record its own place.
Folder LongFolder() {
    const std::uint8_t classes[] = {2, 9, 1, 4, 8, 3};
    const Mask masks[] = {GermanyMask, AllMask, ItalyMask, FranceMask};
    std::vector<std::string> units;
    std::vector<w::RecordFields> records;
    for (int i = 0; i < LongRecords; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Unit %02d", (i * 37) % LongRecords);
        units.emplace_back(name);
        records.push_back(Record(static_cast<std::uint16_t>(i), classes[(i * 7) % 6],
                                 masks[(i * 5) % 4], i % 2 ? "TANK" : "GUN"));
    }
    return Folder(units, records);
}

// Every row holds the record its slot holds, and the rows ascend strictly by
// class name, country name and unit name.
void ExpectSortedAndLikeTheTable(const GameData& data, const TStringGrid& sg) {
    ASSERT_EQ(sg.RowCount(), data.EquipCount - 1);
    std::vector<bool> listed(data.EquipCount, false);
    std::tuple<std::string, std::string, std::string> previous;
    for (int row = 0; row < sg.RowCount(); ++row) {
        const TEquipRecord& record = data.EquipRecords[row + 1];
        SCOPED_TRACE(row);
        ASSERT_EQ(sg.CellText(0, row), NumberLabel(record.Number()));
        ASSERT_EQ(sg.CellText(1, row), ClassName(record.UnitClass()));
        ASSERT_LT(record.Number(), data.EquipCount);
        EXPECT_FALSE(listed[record.Number()]);
        listed[record.Number()] = true;
        auto keys = std::tuple(sg.CellText(1, row), sg.CellText(2, row), sg.CellText(3, row));
        if (row > 0) {
            EXPECT_LT(previous, keys);
        }
        previous = std::move(keys);
    }
    EXPECT_FALSE(listed[0]);
}

TEST(WindowEventsBuild, GoClickedBetweenRowsRunsAWholeSecondBuildInside) {
    Folder folder = LongFolder();
    Window run(folder.Path());
    run.Show();
    TForm1& form = *run.form;
    constexpr int At = 10;
    bool midBuild = false;
    bool innerBuildComplete = false;
    int positionAfterInner = -1;
    AtProgress clicker(form, At, [&] {
        midBuild = form.sg->CellText(0, At - 1) != "" && form.sg->CellText(0, At).empty();
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        innerBuildComplete = form.progBar->Position() == LongRecords - 2 &&
                             !form.sg->CellText(0, LongRecords - 2).empty();
        // The next event processing is the outer build's, after its next row.
        QMetaObject::invokeMethod(
            &form, [&] { positionAfterInner = form.progBar->Position(); }, Qt::QueuedConnection);
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    ASSERT_TRUE(clicker.Ran);
    EXPECT_TRUE(midBuild);
    EXPECT_TRUE(innerBuildComplete);
    EXPECT_EQ(positionAfterInner, At + 1);
    EXPECT_TRUE(run.captured.Messages.empty());
    ExpectSortedAndLikeTheTable(*run.data, *form.sg);
    EXPECT_EQ(form.progBar->Max(), LongRecords - 2);
    EXPECT_EQ(form.progBar->Position(), LongRecords - 2);
    EXPECT_EQ(form.FrameIndex, 1);
    EXPECT_EQ(run.data->EquipRecords[0].Number(), 0);
}

TEST(WindowEventsBuild, SortItemClickedBetweenRowsOrdersTheRestByIcon) {
    const std::vector<w::RecordFields> records{
        Record(0, 1, GermanyMask, "SLOT0"), // never listed
        Record(1, 2, GermanyMask, "BBB"),   // Tank
        Record(2, 9, GermanyMask, "DDD"),   // Air Defense
        Record(3, 1, GermanyMask, "AAA"),   // Infantry
        Record(4, 4, GermanyMask, "EEE"),   // Anti-tank
        Record(5, 8, GermanyMask, "CCC"),   // Artillery
    };
    Folder folder({"Unused", "Ant", "Bee", "Cat", "Dog", "Eel"}, records);
    Window run(folder.Path());
    run.Show();
    TForm1& form = *run.form;
    // By class alone the rows would be 2 4 5 3 1, by icon alone 3 1 5 2 4.
    // Row 0 comes from the class order: i=1 swaps 1/5, 5/4, 4/2, leaving
    // 2 4 3 5 1. Then by icon: i=2 swaps 4/1, 1/3 (3 1 5 4); i=3 to 5 none.
    const std::vector<Row> expected{
        {"002", "Air Defense", "Germany", "Bee", "DDD"},
        {"003", "Infantry", "Germany", "Cat", "AAA"},
        {"001", "Tank", "Germany", "Ant", "BBB"},
        {"005", "Artillery", "Germany", "Eel", "CCC"},
        {"004", "Anti-tank", "Germany", "Dog", "EEE"},
    };
    Row rowZeroAtClick;
    AtProgress clicker(form, 1, [&] {
        rowZeroAtClick = GridTexts(*form.sg)[0];
        QTest::mouseClick(form.rgSort->Item(1), Qt::LeftButton);
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    ASSERT_TRUE(clicker.Ran);
    EXPECT_EQ(form.rgSort->ItemIndex(), 1);
    EXPECT_EQ(rowZeroAtClick, expected[0]);
    EXPECT_EQ(GridTexts(*form.sg), expected);
    EXPECT_TRUE(run.captured.Messages.empty());
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(run.data->EquipRecords[row + 1].Number(), std::stoi(expected[row][0])) << row;
    }
}

TEST(WindowEventsBuild, NextViewClickedBetweenRowsChangesTheViewWhileTheBuildGoesOn) {
    Folder folder = LongFolder();
    Window run(folder.Path());
    run.Show();
    TForm1& form = *run.form;
    // Which view each icon-cell paint during the build showed, and how far
    // the build was then (the bar of a fresh window stands at 0 until row 0).
    struct Paint {
        int FrameIndex;
        int Position;
    };
    std::vector<Paint> paints;
    auto paintCell = form.sg->OnDrawCell;
    form.sg->OnDrawCell = [&](Canvas& canvas, int col, int row, const TRect& rect,
                              TGridDrawState state) {
        if (col == 5 && form.progBar->Position() > 0) {
            paints.push_back({form.FrameIndex, form.progBar->Position()});
        }
        paintCell(canvas, col, row, rect, state);
    };
    constexpr int At = 5;
    int viewAfterClick = -1;
    std::size_t paintsBeforeClick = 0;
    // Counted as the view changes: the press may let waiting paints run.
    const QMetaObject::Connection counted = QObject::connect(
        form.Button2, &QPushButton::clicked, [&] { paintsBeforeClick = paints.size(); });
    AtProgress clicker(form, At, [&] {
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        viewAfterClick = form.FrameIndex;
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    ASSERT_TRUE(clicker.Ran);
    QObject::disconnect(counted);
    EXPECT_EQ(viewAfterClick, 2);
    EXPECT_EQ(form.FrameIndex, 2); // the build set 1 at its start only
    ExpectSortedAndLikeTheTable(*run.data, *form.sg);
    EXPECT_EQ(form.progBar->Position(), LongRecords - 2);
    EXPECT_TRUE(run.captured.Messages.empty());

    // Rows painted before the click showed view 1; the build's later rows
    // were painted in view 2 while it still ran.
    ASSERT_GT(paintsBeforeClick, 0u);
    ASSERT_LT(paintsBeforeClick, paints.size());
    for (std::size_t i = 0; i < paints.size(); ++i) {
        EXPECT_EQ(paints[i].FrameIndex, i < paintsBeforeClick ? 1 : 2) << i;
    }
    EXPECT_LT(paints[paintsBeforeClick].Position, LongRecords - 2);
}

} // namespace
} // namespace qm::qt
