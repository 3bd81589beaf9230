// The window's "GO" against quillmark-tool list: the same fixture folder,
// listed by the tool and by the window, in both orders and up to an error.

#include <QByteArray>
#include <QList>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qt/main_window.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "qt/win1252.h"
#include "qt/window_fixtures.h"
#include "tool/list_fixture.h"
#include "tool/tool_fixtures.h"
#include "writer/gamefile_writer.h"

namespace qm::qt {
namespace {

namespace w = writer;
using test_support::CallTool;
using test_support::Folder;
using test_support::GermanyMask;
using test_support::ListRecords;
using test_support::ListUnits;
using test_support::NamelessUnits;
using test_support::Record;
using test_support::RecordsOfANamelessUnit;
using test_support::ToolRun;
using test_support::Window;

// The grid's rows as the tool prints them: tab-separated, UTF-8.
QList<QByteArray> WindowRows(const Folder& folder, int sortItem, bool clean = true) {
    Window run(folder);
    run.Show();
    // Sort item 0 gets no click: the window starts in that order, which the cases below match
    // against both the tool's default and its class order.
    if (sortItem != 0) {
        QTest::mouseClick(run.form->rgSort->Item(sortItem), Qt::LeftButton);
    }
    run.ClickGo();
    // A clean listing shows no message box; a listing that ends in an error must show one, so
    // callers pass false there.
    EXPECT_EQ(run.captured.Messages.empty(), clean);
    QList<QByteArray> lines;
    for (const test_support::Row& row : test_support::GridTexts(*run.form->sg)) {
        QByteArray line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Cells hold Windows-1252 bytes, so each is decoded and re-encoded as UTF-8, then
            // joined with tabs, e.g. cells 002 and Infantry give "002\tInfantry", the tool's line.
            line += (c ? "\t" : "") + DecodeWindows1252(row[c]).toUtf8();
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(WindowList, BothOrdersEqualTheToolsList) {
    const Folder folder(ListUnits, ListRecords);
    struct Case {
        const char* name;
        QStringList options;
        int sortItem;
    };
    // Only icon order needs a different sort item; the tool's default and class orders both equal
    // the window's starting order.
    const Case cases[] = {
        {"default order", {}, 0},
        {"class order", {"--sort", "class"}, 0},
        {"icon order", {"--sort", "icon"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = CallTool(QStringList{"list"} + c.options +
                                     QStringList{QString::fromStdString(folder.Path())});
        EXPECT_EQ(run.ExitCode, 0) << run.ErrText();
        EXPECT_TRUE(run.Err.isEmpty()) << run.ErrText();
        const QList<QByteArray> windowRows = WindowRows(folder, c.sortItem);
        // Checking the count first keeps two empty or short listings from passing as equal.
        ASSERT_EQ(windowRows.size(), 7);
        EXPECT_EQ(run.OutLines(), windowRows);
    }
}

TEST(WindowList, AListErrorKeepsTheRowsTheToolKeeps) {
    const Folder folder(NamelessUnits, RecordsOfANamelessUnit);
    const ToolRun run = CallTool({"list", QString::fromStdString(folder.Path())});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.OutLines(), QList<QByteArray>{"002\tInfantry\tGermany\tU2\tC"});
    EXPECT_EQ(run.ErrText(), "quillmark-tool list: List index out of bounds (9)\n");
    // The tool prints one row before failing; only the window's first row is compared, since its
    // grid may hold more rows than the tool printed.
    EXPECT_EQ(WindowRows(folder, 0, false).mid(0, 1), run.OutLines());
}

} // namespace
} // namespace qm::qt
