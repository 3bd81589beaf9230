// The problems window over a folder with problems: Ctrl+P shows what the
// folder check finds, each text as the check wrote it (unescaped UTF-8),
// sorts by a clicked column, and a double-click on a problem selects its
// record's row in the grid once the listing shows it, whatever its order.

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "check/game_check.h"
#include "data/names.h"
#include "listing/grid_layout.h"
#include "qt/main_window.h"
#include "qt/problems_window.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "window_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm::qt {
namespace {

namespace w = writer;
using test_support::Drain;
using test_support::Folder;
using test_support::GermanyMask;
using test_support::GridTexts;
using test_support::Record;
using test_support::Window;

w::Bytes CleanIcon() {
    std::array<w::IconFrame, 9> frames;
    // Each of the nine frames is one three-pixel row at the origin.
    for (int k = 1; k <= 9; ++k) {
        frames[k - 1] = {0, 0, {{20 + k, 20 + k, 21 + k}}};
    }
    return w::EncodeIcon(frames);
}

// The classes run against the slots, so "GO" reorders the records. Slot 5
// repeats slot 1's number in another class; \xC9 is a capital E acute.
constexpr int DuplicateSlot = 5;
// Ten unit names and six records. The archive holds GOOD, BAD8 and UNUSED, while the records also
// name NONE and "\xC9T" and one leaves its name empty.
Folder ProblemFolder() {
    std::vector<std::string> units;
    for (int k = 0; k < 10; ++k) {
        units.push_back("Unit " + std::to_string(k));
    }
    w::RawFrame frame;
    frame.RowData = {0x04, 0x05, 0x00};
    return Folder(units,
                  {Record(0, 0, GermanyMask, ""), Record(1, 5, GermanyMask, "GOOD"),
                   Record(2, 4, GermanyMask, "NONE"), Record(3, 3, GermanyMask, "BAD8"),
                   Record(4, 2, GermanyMask, "\xC9T"), Record(1, 1, GermanyMask, "GOOD")},
                  w::Archive({{"GOOD.SHP", CleanIcon()},
                              {"BAD8.SHP", w::EncodeRawIcon(std::vector<w::RawFrame>(8, frame), 8)},
                              {"UNUSED.SHP", CleanIcon()}}));
}

class ProblemsView : public ::testing::Test {
protected:
    void SetUp() override { run.Show(); }

    // Sends Ctrl+P to the main form and drains the events. Returns the form's ProblemsView, which
    // the tests assert is not null.
    ProblemsWindow* PressCtrlP() {
        QTest::keyClick(run.form.get(), Qt::Key_P, Qt::ControlModifier);
        Drain();
        return run.form->ProblemsView;
    }
    // Reads the model's display text by row, so it sees rows in their sorted order.
    static QString Cell(const ProblemsWindow& window, int row, int column) {
        const QAbstractItemModel* model = window.Table->model();
        return model->data(model->index(row, column)).toString();
    }
    // The first row at or after from with this kind, or -1. Starting past an earlier match finds
    // the next one.
    static int RowOfKind(const ProblemsWindow& window, const QString& kind, int from = 0) {
        for (int r = from; r < window.Table->model()->rowCount(); ++r) {
            if (Cell(window, r, ProblemsWindow::Kind) == kind) {
                return r;
            }
        }
        return -1;
    }
    void DoubleClick(ProblemsWindow& window, int row) {
        const QModelIndex index = window.Table->model()->index(row, ProblemsWindow::Detail);
        // A press and release, then the second press as the double-click.
        const QPoint at = window.Table->visualRect(index).center();
        QTest::mouseClick(window.Table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(window.Table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window.Table->viewport(), Qt::LeftButton, {}, at);
        Drain();
    }
    // The grid row with these number and class texts, found by its texts alone.
    int GridRowShowing(const std::string& number, std::uint8_t unitClass) const {
        const std::vector<test_support::Row> rows = GridTexts(*run.form->sg);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (rows[r][NumberColumn] == number && rows[r][ClassColumn] == ClassName(unitClass)) {
                return static_cast<int>(r);
            }
        }
        return -1;
    }

    // Declared before run, so the folder exists when Window is built from it.
    Folder folder = ProblemFolder();
    Window run{folder};
};

TEST_F(ProblemsView, CtrlPShowsWhatTheFolderCheckFindsAndLeavesTheListingAsItWas) {
    run.ClickGo();
    Drain();
    const std::vector<test_support::Row> listed = GridTexts(*run.form->sg);
    const auto fileSlots = run.data->FileSlots;

    ProblemsWindow* window = PressCtrlP();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // An independent GameData on the same folder. Running the check again gives the rows expected,
    // in the table's unsorted order.
    auto own = std::make_unique<GameData>();
    own->DataFolder = folder.Path();
    const std::vector<Problem> expected = CheckGameFolder(*own);
    ASSERT_GE(expected.size(), 5u);
    ASSERT_EQ(window->Table->model()->rowCount(), static_cast<int>(expected.size()));
    ASSERT_EQ(window->Table->model()->columnCount(), 7);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Problem& p = expected[i];
        const int r = static_cast<int>(i);
        EXPECT_EQ(Cell(*window, r, ProblemsWindow::Kind).toStdString(), p.Kind);
        EXPECT_EQ(Cell(*window, r, ProblemsWindow::Level).toStdString(),
                  LevelName(KindNamed(p.Kind).Level));
        EXPECT_EQ(Cell(*window, r, ProblemsWindow::Slot).toStdString(), p.Slot);
        EXPECT_EQ(Cell(*window, r, ProblemsWindow::Label).toStdString(), p.Label);
        EXPECT_EQ(Cell(*window, r, ProblemsWindow::Icon).toStdString(), p.IconName);
        // The records count shows only for problems that have a slot.
        EXPECT_EQ(Cell(*window, r, ProblemsWindow::Records).toStdString(),
                  p.Slot.empty() ? std::string() : std::to_string(p.Records));
        EXPECT_EQ(Cell(*window, r, ProblemsWindow::Detail).toStdString(), p.Detail);
    }
    // The UTF-8 text, not its escape or its Windows-1252 byte.
    const int acute = RowOfKind(*window, QStringLiteral("missing-icon"), 0);
    // The second missing-icon row is the one the test expects for the "\xC9T" record.
    const int second = RowOfKind(*window, QStringLiteral("missing-icon"), acute + 1);
    ASSERT_GE(second, 0);
    EXPECT_EQ(Cell(*window, second, ProblemsWindow::Icon), QStringLiteral("\u00C9T"));
    EXPECT_EQ(window->Summary->text(), QStringLiteral("%1 problems.").arg(expected.size()));

    // Opening the window must leave the listing, the file slots and the message log as they were.
    EXPECT_EQ(GridTexts(*run.form->sg), listed);
    EXPECT_EQ(run.data->FileSlots, fileSlots);
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST_F(ProblemsView, AClickedHeaderSortsByItsColumnAndAgainTheOtherWay) {
    ProblemsWindow* window = PressCtrlP();
    ASSERT_NE(window, nullptr);
    QHeaderView* header = window->Table->horizontalHeader();
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    };
    const int rows = window->Table->model()->rowCount();
    ASSERT_GE(rows, 5);

    // The first click sorts ascending. Empty slots read as -1, so archive problems come first and
    // the largest slot, DuplicateSlot, comes last.
    clickHeader(ProblemsWindow::Slot);
    std::vector<long long> shownSlots;
    for (int r = 0; r < rows; ++r) {
        const QString slot = Cell(*window, r, ProblemsWindow::Slot);
        shownSlots.push_back(slot.isEmpty() ? -1 : slot.toLongLong());
    }
    EXPECT_TRUE(std::is_sorted(shownSlots.begin(), shownSlots.end()));
    EXPECT_EQ(shownSlots.front(), -1); // the archive's problems have none
    EXPECT_EQ(shownSlots.back(), DuplicateSlot);

    // By severity, not by the level's name; then the other way.
    const auto severities = [&] {
        std::vector<int> order;
        for (int r = 0; r < rows; ++r) {
            const QString level = Cell(*window, r, ProblemsWindow::Level);
            // Maps error to 0, warning to 1 and anything else to 2.
            order.push_back(level == QStringLiteral("error")     ? 0
                            : level == QStringLiteral("warning") ? 1
                                                                 : 2);
        }
        return order;
    };
    clickHeader(ProblemsWindow::Level);
    std::vector<int> up = severities();
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    EXPECT_EQ(up.front(), 0);
    EXPECT_EQ(up.back(), 2);
    // A second click on the same header reverses the order.
    clickHeader(ProblemsWindow::Level);
    std::vector<int> down = severities();
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
}

TEST_F(ProblemsView, ADoubleClickSelectsTheProblemsRowInEitherOrderAndOnlyWhenItIsListed) {
    ProblemsWindow* window = PressCtrlP();
    ASSERT_NE(window, nullptr);
    const int duplicate = RowOfKind(*window, QStringLiteral("duplicate-number"));
    const int unused = RowOfKind(*window, QStringLiteral("unused-icon"));
    ASSERT_GE(duplicate, 0);
    ASSERT_GE(unused, 0);
    ASSERT_EQ(Cell(*window, duplicate, ProblemsWindow::Slot).toInt(), DuplicateSlot);

    // Before "GO" no row is listed.
    run.form->sg->SetCurrentCell(2, 1);
    DoubleClick(*window, duplicate);
    EXPECT_EQ(run.form->sg->Row(), 1);

    bool moved = false;
    for (int order : {0, 1}) {
        run.form->rgSort->SetItemIndex(order);
        run.ClickGo();
        Drain();
        // The record numbered "001" in class 1 is the one the duplicate-number problem points at.
        const int shown = GridRowShowing("001", 1);
        ASSERT_GE(shown, 0);
        // At least one order must list it away from row DuplicateSlot - 1, so a match cannot come
        // from slot position alone.
        moved = moved || shown != DuplicateSlot - 1;
        // Moves the current cell off the target row first, so the double-click has to move it
        // back.
        run.form->sg->SetCurrentCell(2, shown == 0 ? 1 : 0);
        run.form->sg->SetCurrentCell(2, shown == 0 ? 1 : 0);
        DoubleClick(*window, duplicate);
        EXPECT_EQ(run.form->sg->Row(), shown) << "order " << order;
        EXPECT_EQ(run.form->sg->Col(), 2);

        // A problem of the archive has no row.
        DoubleClick(*window, unused);
        EXPECT_EQ(run.form->sg->Row(), shown);
    }
    EXPECT_TRUE(moved) << "both orders keep the file's";

    // Sorted by a column, the problem clicked is still the one whose row is selected.
    window->Table->sortByColumn(ProblemsWindow::Slot, Qt::DescendingOrder);
    Drain();
    const int sorted = RowOfKind(*window, QStringLiteral("duplicate-number"));
    ASSERT_NE(sorted, duplicate);
    const int shown = GridRowShowing("001", 1);
    run.form->sg->SetCurrentCell(2, shown == 0 ? 1 : 0);
    DoubleClick(*window, sorted);
    EXPECT_EQ(run.form->sg->Row(), shown);
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST_F(ProblemsView, AReloadOfTheFolderChecksItAgainWhileTheWindowIsOpen) {
    ProblemsWindow* window = PressCtrlP();
    ASSERT_NE(window, nullptr);
    const int before = window->Table->model()->rowCount();
    ASSERT_GE(RowOfKind(*window, QStringLiteral("missing-icon")), 0);
    w::RawFrame frame;
    frame.RowData = {0x04, 0x05, 0x00};
    // Rewrites the archive with NONE and "\xC9T" added, so both missing-icon problems should go.
    w::WriteFileBytes(
        std::filesystem::path(folder.Path()) / ArchiveFileName,
        w::Archive({{"GOOD.SHP", CleanIcon()},
                    {"BAD8.SHP", w::EncodeRawIcon(std::vector<w::RawFrame>(8, frame), 8)},
                    {"UNUSED.SHP", CleanIcon()},
                    {"NONE.SHP", CleanIcon()},
                    {"\xC9T.SHP", CleanIcon()}}));
    run.form->Reload();
    Drain();
    EXPECT_EQ(RowOfKind(*window, QStringLiteral("missing-icon")), -1);
    // Exactly those two rows disappear after the reload.
    EXPECT_EQ(window->Table->model()->rowCount(), before - 2);
    EXPECT_TRUE(run.captured.Messages.empty());
}

} // namespace
} // namespace qm::qt
