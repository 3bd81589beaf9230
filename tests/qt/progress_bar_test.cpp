#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QMetaObject>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "data/errors.h"
#include "qt/progress_bar.h"
#include "window_fixtures.h"

namespace qm::qt {
namespace {

// The position the bar holds each time it is painted, and the value its
// QProgressBar holds then.
class PaintedValues : public QObject {
public:
    explicit PaintedValues(TProgressBar& bar) : bar_(bar) { bar_.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Values.push_back(bar_.Position());
            Handed.push_back(bar_.value());
        }
        return false;
    }
    std::vector<int> Values;
    std::vector<int> Handed;

private:
    TProgressBar& bar_;
};

// What a plain QProgressBar beside the bar, of its size, shows at value of max.
QImage PlainBar(TProgressBar& bar, int value, int max) {
    QProgressBar plain(bar.parentWidget());
    // The "where am I" line the window's bar shows once no build runs.
    plain.setFormat(bar.text());
    plain.setTextVisible(!bar.text().isEmpty());
    plain.setGeometry(bar.geometry());
    plain.setRange(0, max);
    plain.setValue(value);
    return plain.grab().toImage();
}

TEST(ProgressBar, StartsEmptyAtZeroWithoutTheBusyAnimation) {
    TProgressBar bar;
    EXPECT_EQ(bar.Max(), 0);
    EXPECT_EQ(bar.Position(), 0);
    // Qt shows 0..0 as busy; the bar must show an empty range instead.
    EXPECT_LT(bar.minimum(), bar.maximum());
    EXPECT_EQ(bar.value(), bar.minimum());
}

TEST(ProgressBar, RefusesAMaximumBelowZeroAndKeepsItsState) {
    TProgressBar bar;
    bar.SetMax(7);
    bar.SetPosition(3);
    for (int max : {-1, -2, -2147483647 - 1}) {
        try {
            bar.SetMax(max);
            ADD_FAILURE() << "maximum " << max << " taken";
        } catch (const ERangeError& error) {
            EXPECT_STREQ(error.what(), "TProgressBar property out of range");
        }
    }
    EXPECT_EQ(bar.Max(), 7);
    EXPECT_EQ(bar.Position(), 3);
    EXPECT_EQ(bar.maximum(), 7);
    EXPECT_EQ(bar.value(), 3);
}

TEST(ProgressBar, PositionsAboveTheMaximumAreTakenAsTheMaximum) {
    struct Case {
        int Max;
        int Position;
        int Shown;
    };
    const Case cases[] = {{10, 4, 4}, {10, 11, 10}, {10, 10, 10}, {0, 1, 0}, {1, 5, 1}};
    for (const Case& c : cases) {
        TProgressBar bar;
        bar.SetMax(c.Max);
        bar.SetPosition(c.Position);
        EXPECT_EQ(bar.Position(), c.Shown);
        EXPECT_LT(bar.minimum(), bar.maximum());
        EXPECT_EQ(bar.value(), c.Shown);
    }
}

TEST(ProgressBar, LoweringTheMaximumPullsThePositionDown) {
    TProgressBar bar;
    bar.SetMax(9);
    bar.SetPosition(8);
    bar.SetMax(0);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.value(), bar.minimum());
}

TEST(ProgressBar, ChangesWithinAFrameKeepTheValueExactAndAreAllPaintedAtItsEnd) {
    QWidget host;
    host.resize(300, 40);
    TProgressBar bar(&host);
    bar.setGeometry(8, 8, 200, 17);
    // A frame that only the test ends, so that no clock decides what is seen.
    bar.SetFrameInterval(60 * 60 * 1000);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    test_support::Drain();
    PaintedValues painted(bar);

    bar.SetMax(100); // opens the frame
    test_support::Drain();
    const std::size_t before = painted.Values.size();
    for (int position = 1; position <= 50; ++position) {
        bar.SetPosition(position);
        EXPECT_EQ(bar.Position(), position);
    }
    test_support::Drain();
    EXPECT_EQ(painted.Values.size(), before) << "no repaint before the frame ends";
    // A paint within the frame (an expose, a grab) shows the value as it is.
    EXPECT_EQ(bar.grab().toImage(), PlainBar(bar, 50, 100));

    // The frame's end hands the value over and repaints once more.
    bar.SetFrameInterval(1);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !painted.Handed.empty() && painted.Handed.back() == 50; }));
    EXPECT_EQ(painted.Values.back(), 50);
    EXPECT_EQ(bar.value(), 50);
}

TEST(ProgressBar, GoInTheWindowKeepsTheValueExactAtEveryRowAndPaintsTheLast) {
    test_support::Folder folder({.Records = 60});
    test_support::Window run(folder);
    run.Show();
    TProgressBar& bar = *run.form->progBar;
    PaintedValues painted(bar);

    // One step per event processing: inside the build, once after each row.
    std::vector<int> positions;
    bool building = true;
    std::function<void()> step = [&] {
        if (!building) {
            return;
        }
        positions.push_back(bar.Position());
        QMetaObject::invokeMethod(&bar, step, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&bar, step, Qt::QueuedConnection);
    run.form->Button1Click();
    building = false;
    test_support::Drain();

    // Rows 1 to 59 set their number; the last is above the maximum of 58.
    ASSERT_EQ(bar.Max(), 58);
    std::vector<int> every;
    for (int row = 1; row <= 59; ++row) {
        every.push_back(std::min(row, 58));
    }
    EXPECT_EQ(positions, every);
    // The screen shows the last row's value once its frame has ended.
    const auto onScreen = [&] {
        const QImage window = run.form->screen()
                                  ->grabWindow(run.form->winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        return window.copy(bar.geometry()) ==
               PlainBar(bar, 58, 58).convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(QTest::qWaitFor(onScreen));
    EXPECT_FALSE(painted.Values.empty());
    EXPECT_EQ(painted.Values.back(), 58);
    EXPECT_EQ(bar.grab().toImage(), PlainBar(bar, 58, 58));
    run.form->close();
}

} // namespace
} // namespace qm::qt
