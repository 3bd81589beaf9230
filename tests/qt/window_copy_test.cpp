// Ctrl+C: the rows the selection touches as TSV on the clipboard, escaped as
// quillmark-tool escapes them, and for one row its icon in the shown view,
// pixel for pixel the grid's icon cell; a row without a drawable icon, and
// several rows, copy their text alone.

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "listing/grid_layout.h"
#include "qt/main_window.h"
#include "qt/string_grid.h"
#include "render/palette.h"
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

// Every view a block of its own colour, place and width.
w::Bytes ViewsIcon() {
    std::array<w::IconFrame, 9> frames;
    for (int view = 1; view <= 9; ++view) {
        w::IconFrame& frame = frames[static_cast<std::size_t>(view - 1)];
        frame.Left = view;
        frame.Top = 1;
        frame.Rows.assign(5, std::vector<int>(static_cast<std::size_t>(view + 2), 20 + view));
    }
    return w::EncodeIcon(frames);
}

// Row 0: "A Tiger \\ é" with icon VIEWS; row 1: icon NONE, not in the archive;
// rows 2 and 3 VIEWS again.
Folder CopyFolder() {
    return Folder({"", "A Tiger \\ \xE9", "B Lost", "C Third", "D Fourth"},
                  {Record(0, 0, test_support::AllMask, ""),
                   Record(1, 1, test_support::GermanyMask, "VIEWS"),
                   Record(2, 1, test_support::GermanyMask, "NONE"),
                   Record(3, 1, test_support::GermanyMask, "VIEWS"),
                   Record(4, 1, test_support::GermanyMask, "VIEWS")},
                  w::Archive({{"VIEWS.SHP", ViewsIcon()}, {"L", {}}}));
}

class CopyWindow : public ::testing::Test {
protected:
    void SetUp() override {
        run.Show();
        run.ClickGo();
        Drain();
        ASSERT_EQ(run.form->sg->RowCount(), 4);
        ASSERT_EQ(run.form->sg->CellText(UnitNameColumn, 0), "A Tiger \\ \xE9");
        QGuiApplication::clipboard()->clear();
    }
    void Copy() {
        QTest::keyClick(run.form->sg, Qt::Key_C, Qt::ControlModifier);
        Drain();
    }
    std::string ClipboardText() {
        return QGuiApplication::clipboard()->mimeData()->text().toStdString();
    }
    bool ClipboardHasImage() { return QGuiApplication::clipboard()->mimeData()->hasImage(); }
    QImage GridIconCell(int row) {
        const TRect cell = run.form->sg->CellRect(IconColumn, row);
        return run.form->sg->viewport()
            ->grab()
            .toImage()
            .copy(cell.Left, cell.Top, cell.Width(), cell.Height())
            .convertToFormat(QImage::Format_RGB32);
    }

    Folder folder = CopyFolder();
    Window run{folder};
};

TEST_F(CopyWindow, OneRowCopiesItsEscapedTextAndItsIconInTheShownView) {
    for (int view : {1, 3, 9}) {
        SCOPED_TRACE(view);
        run.form->ShowView(view);
        run.form->sg->SetCurrentCell(2, 0);
        Drain();
        Copy();
        EXPECT_EQ(ClipboardText(),
                  std::string("001\tInfantry\tGermany\tA Tiger \\\\ \xC3\xA9\tVIEWS\n"));
        ASSERT_TRUE(ClipboardHasImage());
        const QImage copied =
            QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(copied.size(), QSize(IconCellWidth, IconCellHeight));
        EXPECT_EQ(copied, GridIconCell(0));
        // The view's own block (its rows start one below the frame's top),
        // where the other views leave silver.
        const TColor block = IconPalette[static_cast<std::size_t>(20 + view)];
        EXPECT_EQ(copied.pixel(2 + view, 5), qRgb(RedOf(block), GreenOf(block), BlueOf(block)));
        EXPECT_EQ(copied.pixel(2 + view - 1, 5), qRgb(192, 192, 192));
        EXPECT_EQ(copied.pixel(2 + view + view + 2, 5), qRgb(192, 192, 192));
    }
}

TEST_F(CopyWindow, SeveralRowsCopyEveryTouchedRowsFiveTextsAndNoImage) {
    run.form->sg->SetCurrentCell(1, 1);
    run.form->sg->SetCurrentCell(4, 3, true);
    Copy();
    EXPECT_EQ(ClipboardText(), std::string("002\tInfantry\tGermany\tB Lost\tNONE\n"
                                           "003\tInfantry\tGermany\tC Third\tVIEWS\n"
                                           "004\tInfantry\tGermany\tD Fourth\tVIEWS\n"));
    EXPECT_FALSE(ClipboardHasImage());

    // Two rows that both have their icon: still no image.
    QGuiApplication::clipboard()->clear();
    run.form->sg->SetCurrentCell(1, 2);
    run.form->sg->SetCurrentCell(4, 3, true);
    Copy();
    EXPECT_EQ(ClipboardText(), std::string("003\tInfantry\tGermany\tC Third\tVIEWS\n"
                                           "004\tInfantry\tGermany\tD Fourth\tVIEWS\n"));
    EXPECT_FALSE(ClipboardHasImage());
}

TEST_F(CopyWindow, ARowWithoutItsIconCopiesItsTextAlone) {
    run.form->sg->SetCurrentCell(0, 1);
    Copy();
    EXPECT_EQ(ClipboardText(), std::string("002\tInfantry\tGermany\tB Lost\tNONE\n"));
    EXPECT_FALSE(ClipboardHasImage());
    EXPECT_TRUE(run.captured.Messages.empty());
}

} // namespace
} // namespace qm::qt
