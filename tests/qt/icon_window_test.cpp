// The enlarge window over a listed folder: opened by a double-click and by
// Space, its views equal the grid's icon cell pixel for pixel at 1x and by
// whole-pixel blocks at 3x, it follows the view and the reload, keeps its
// own copy of the icon, and says what a missing or damaged icon is.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <array>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "export/icon_strip.h"
#include "listing/grid_layout.h"
#include "qt/icon_window.h"
#include "qt/main_window.h"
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
using test_support::Record;
using test_support::Window;

// Nine views that differ: view k a run of k + 2 pixels of colour 20 + k at
// (k, k) from the origin, a literal of colour 100 + k below its end, and a
// lone pixel of colour 200 at the cell's far corner.
w::Bytes TurningIcon(int colourShift = 0) {
    std::array<w::IconFrame, 9> frames;
    for (int k = 1; k <= 9; ++k) {
        const int run = 20 + k + colourShift;
        std::vector<int> first(static_cast<std::size_t>(k + 2), run);
        std::vector<int> second(static_cast<std::size_t>(k + 2), w::IconSkip);
        second.back() = 100 + k;
        std::vector<int> far(80, w::IconSkip);
        far.back() = 200;
        frames[k - 1] = {k, k, {first, second, far}};
    }
    return w::EncodeIcon(frames);
}

// TurningIcon() with frame 3's offset far past the image: the other views draw.
w::Bytes FramePastTheData() {
    w::Bytes image = TurningIcon();
    w::PutBytes(image, w::IconFrameTableEntry(3), {0x60, 0xEA, 0x00, 0x00});
    return image;
}

// Row 0 TURN (a sound icon), row 1 NONE (no entry), row 2 EIGHT (eight
// frames), row 3 PAST (view 3 damaged).
Folder ViewsFolder(const w::Bytes& turning = TurningIcon()) {
    w::RawFrame frame;
    frame.RowData = {0x04, 0x05, 0x00};
    return Folder(
        {"Unused", "Alpha", "Bravo", "Charlie", "Delta"},
        {Record(0, 1, GermanyMask, ""), Record(1, 1, GermanyMask, "TURN"),
         Record(2, 1, GermanyMask, "NONE"), Record(3, 1, GermanyMask, "EIGHT"),
         Record(4, 1, GermanyMask, "PAST")},
        w::Archive({{"TURN.SHP", turning},
                    {"EIGHT.SHP", w::EncodeRawIcon(std::vector<w::RawFrame>(8, frame), 8)},
                    {"PAST.SHP", FramePastTheData()}}));
}

QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

// The icon cell of `row` in the grid equals view `view` of the window at
// scale 1, or every pixel of the grid's cell is a scale x scale block there.
::testing::AssertionResult SameCell(const QImage& grid, const TRect& cell, const QImage& window,
                                    const QRect& view, int scale) {
    if (view.width() != IconCellWidth * scale || view.height() != IconCellHeight * scale) {
        return ::testing::AssertionFailure()
               << "the view is " << view.width() << " x " << view.height();
    }
    for (int y = 0; y < IconCellHeight; ++y) {
        for (int x = 0; x < IconCellWidth; ++x) {
            const QRgb want = At(grid, cell.Left + x, cell.Top + y);
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    const QRgb got =
                        At(window, view.left() + x * scale + dx, view.top() + y * scale + dy);
                    if (got != want) {
                        return ::testing::AssertionFailure()
                               << "pixel " << x << "," << y << " (+" << dx << ",+" << dy << ") is "
                               << std::hex << got << ", the grid's " << want;
                    }
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class EnlargeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        run.Show();
        run.ClickGo();
        Drain();
        ASSERT_TRUE(run.captured.Messages.empty());
        ASSERT_EQ(run.form->sg->CellText(IconNameColumn, 0), "TURN");
        ASSERT_EQ(run.form->FrameIndex, 1);
    }

    std::vector<IconWindow*> Open() const { return run.form->IconViews->Windows(); }

    IconWindow* DoubleClick(int row) {
        const TRect cell = run.form->sg->CellRect(UnitNameColumn, row);
        const QPoint at(cell.Left + 5, cell.Top + 5);
        // A press and release, then the second press as the double-click.
        QTest::mouseClick(run.form->sg->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(run.form->sg->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(run.form->sg->viewport(), Qt::LeftButton, {}, at);
        Drain();
        return Open().empty() ? nullptr : Open().back();
    }

    QImage Grid() const { return run.form->sg->viewport()->grab().toImage(); }
    TRect IconCell(int row) const { return run.form->sg->CellRect(IconColumn, row); }

    Folder folder = ViewsFolder();
    Window run{folder};
};

TEST_F(EnlargeWindow, ADoubleClickOpensTheRowsIconWhoseViewsEqualTheGridCellAndFollowNextView) {
    IconWindow* window = DoubleClick(0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("TURN \u2014 Alpha"));
    EXPECT_EQ(run.form->sg->Row(), 0);
    EXPECT_TRUE(window->StatusText().isEmpty());
    window->SetScale(1);
    // Views 1 to 9 and round again to 1, each one marked as Next View shows it.
    for (int step = 0; step <= 9; ++step) {
        const int view = run.form->FrameIndex;
        ASSERT_EQ(window->View(), view);
        const QImage strip = window->Strip()->grab().toImage();
        ASSERT_EQ(strip.devicePixelRatio(), 1.0);
        EXPECT_TRUE(SameCell(Grid(), IconCell(0), strip, window->CellRect(view), 1))
            << "view " << view;
        // The mark lies around the current cell and no other, outside its pixels.
        const QRgb background = At(strip, 0, 0);
        for (int k = 1; k <= 9; ++k) {
            const QRect cell = window->CellRect(k);
            EXPECT_EQ(At(strip, cell.left() - 1, cell.top() - 1), background) << k;
            EXPECT_EQ(At(strip, cell.left() - 3, cell.top() + 10) != background, k == view) << k;
            EXPECT_EQ(At(strip, cell.right() + 3, cell.bottom() + 2) != background, k == view) << k;
        }
        run.ClickNextView();
        Drain();
    }
    EXPECT_EQ(run.form->FrameIndex, 2);
    EXPECT_EQ(window->View(), 2);
}

TEST_F(EnlargeWindow, CtrlPlusMinusAndCtrlWheelScaleByWholePixelBlocks) {
    IconWindow* window = DoubleClick(0);
    ASSERT_NE(window, nullptr);
    window->SetScale(1);
    QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(window->Scale(), 2);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(window->Scale(), 1);
    QWidget* viewport = window->Strip()->parentWidget();
    const auto wheel = [&](Qt::KeyboardModifiers modifiers, int notches) {
        const QPointF at(20, 20);
        QWheelEvent event(at, viewport->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    wheel(Qt::NoModifier, 1);
    EXPECT_EQ(window->Scale(), 1);
    wheel(Qt::ControlModifier, 2);
    ASSERT_EQ(window->Scale(), 3);
    wheel(Qt::ControlModifier, 9);
    EXPECT_EQ(window->Scale(), MaxScale);
    wheel(Qt::ControlModifier, -5);
    ASSERT_EQ(window->Scale(), 3);

    for (int view = 1; view <= 9; ++view) {
        ASSERT_EQ(run.form->FrameIndex, view);
        EXPECT_TRUE(SameCell(Grid(), IconCell(0), window->Strip()->grab().toImage(),
                             window->CellRect(view), 3))
            << "view " << view;
        run.ClickNextView();
        Drain();
    }
}

TEST_F(EnlargeWindow, SpaceOpensTheCurrentRowAndEveryWindowClosesWithTheMainWindow) {
    run.form->sg->setFocus();
    run.form->sg->SetCurrentCell(0, 2);
    QTest::keyClick(run.form->sg, Qt::Key_Space);
    run.form->sg->SetCurrentCell(0, 0);
    QTest::keyClick(run.form->sg, Qt::Key_Space);
    Drain();
    const std::vector<IconWindow*> windows = Open();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("EIGHT \u2014 Charlie"));
    EXPECT_EQ(windows[1]->windowTitle(), QStringLiteral("TURN \u2014 Alpha"));
    for (IconWindow* window : windows) {
        EXPECT_TRUE(window->isVisible());
    }
    // Space with a modifier opens nothing.
    QTest::keyClick(run.form->sg, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Open().size(), 2u);

    run.form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Open().empty());
}

TEST_F(EnlargeWindow, AMissingIconShowsTheGridsRedCrossAndADamagedOneSaysWhy) {
    IconWindow* missing = DoubleClick(1);
    ASSERT_NE(missing, nullptr);
    missing->SetScale(1);
    const QImage strip = missing->Strip()->grab().toImage();
    for (int view = 1; view <= 9; ++view) {
        EXPECT_TRUE(SameCell(Grid(), IconCell(1), strip, missing->CellRect(view), 1)) << view;
    }
    EXPECT_EQ(At(strip, missing->CellRect(5).left() + 47, missing->CellRect(5).top() + 25),
              qRgb(255, 0, 0));
    EXPECT_EQ(missing->StatusText(), QStringLiteral("No entry NONE.SHP in the archive."));
    EXPECT_FALSE(missing->SavePngButton->isEnabled());
    EXPECT_FALSE(missing->SaveGifButton->isEnabled());

    IconWindow* damaged = DoubleClick(2);
    ASSERT_NE(damaged, nullptr);
    damaged->SetScale(1);
    const QImage plain = damaged->Strip()->grab().toImage();
    for (int view = 1; view <= 9; ++view) {
        EXPECT_TRUE(SameCell(Grid(), IconCell(2), plain, damaged->CellRect(view), 1)) << view;
        EXPECT_EQ(
            At(plain, damaged->CellRect(view).center().x(), damaged->CellRect(view).center().y()),
            qRgb(192, 192, 192));
    }
    EXPECT_EQ(damaged->StatusText(), QStringLiteral("EIGHT.SHP is damaged: frame count 8, not 9."));

    // One damaged view: its line, not the last view's.
    IconWindow* oneView = DoubleClick(3);
    ASSERT_NE(oneView, nullptr);
    EXPECT_EQ(oneView->StatusText(),
              QStringLiteral("PAST.SHP is damaged: frame 3 lies past the data."));
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST_F(EnlargeWindow, KeepsItsOwnCopyWhileTheGridPaintsAndFetchesAgainAfterAReload) {
    IconWindow* window = DoubleClick(0);
    ASSERT_NE(window, nullptr);
    const w::Bytes first = TurningIcon();
    EXPECT_EQ(window->Image(), first);
    // Every grid paint fetches into the one icon buffer; the last row's icon is another.
    Grid();
    EXPECT_EQ(window->Image(), first);

    const w::Bytes second = TurningIcon(30);
    ASSERT_NE(second, first);
    writer::WriteFileBytes(std::filesystem::path(folder.Path()) / ArchiveFileName,
                           w::Archive({{"TURN.SHP", second}}));
    run.form->Reload();
    Drain();
    EXPECT_EQ(window->Image(), second);
    window->SetScale(1);
    EXPECT_TRUE(SameCell(Grid(), IconCell(0), window->Strip()->grab().toImage(),
                         window->CellRect(run.form->FrameIndex), 1));
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST_F(EnlargeWindow, FirstShownAtTheLargestScaleThatFitsWithinTheScreen) {
    IconWindow* window = DoubleClick(0);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* area =
        qobject_cast<QAbstractScrollArea*>(window->Strip()->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    const QSize room = area->maximumViewportSize();
    const QSize screen = window->screen()->availableGeometry().size();
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height());
    const int scale = window->Scale();
    EXPECT_GE(scale, MinScale);
    EXPECT_LE(scale, EnlargeOpenMaxScale);
    if (scale > MinScale) {
        EXPECT_LE(window->ContentSize(scale).width(), room.width());
        EXPECT_LE(window->ContentSize(scale).height(), room.height());
    }
    // No shape holds the views larger in the room the window has.
    EXPECT_LE(ChooseEnlargeLayout({room.width(), room.height()}).Scale, scale);
}

} // namespace
} // namespace qm::qt
