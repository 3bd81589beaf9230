// The window over a damaged game folder and over a sound one: a damaged icon
// brings up its box once, whatever repaints follow, the rest of the grid is
// painted all the same, the window closes after the box; and a whole session
// leaves the four files as they were, read through read-only descriptors.

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <array>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "data/file.h"
#include "listing/cell_painter.h"
#include "qt/main_window.h"
#include "qt/radio_group.h"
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
using test_support::GermanyMask;
using test_support::Record;
using test_support::Window;

constexpr int IconColour = 10;
constexpr int Rows = 12;
constexpr int DamagedRow = 4;       // visible from the start
constexpr int OtherDamagedRow = 11; // visible only once scrolled down
const QString ReadBeyondEnd = "Read beyond end of file.";

// Nine frames of one block of colour.
w::Bytes BlockIcon() {
    std::array<w::IconFrame, 9> frames;
    for (w::IconFrame& frame : frames) {
        frame.Left = 4;
        frame.Top = 4;
        frame.Rows.assign(6, std::vector<int>(8, IconColour));
    }
    return w::EncodeIcon(frames);
}

// Rows 0 to 11 list records 1 to 12 in order (one class and country, unit
// names ascending). Every icon is sound but BAD's and BAD2's: their entries
// are followed by one whose offset lies far past the end of the archive.
Folder IconFolder(bool damaged) {
    std::vector<std::string> units{"Unused"};
    std::vector<w::RecordFields> records{Record(0, 1, GermanyMask, "")};
    for (int number = 1; number <= Rows; ++number) {
        units.push_back("Unit " + std::to_string(100 + number));
        std::string icon = "ICA";
        if (damaged && number == DamagedRow + 1) {
            icon = "BAD";
        } else if (damaged && number == OtherDamagedRow + 1) {
            icon = "BAD2";
        }
        records.push_back(Record(static_cast<std::uint16_t>(number), 1, GermanyMask, icon));
    }
    const w::Bytes icon = BlockIcon();
    const std::uint32_t data = 4 + 17 * 5;
    const auto after = static_cast<std::uint32_t>(data + icon.size());
    w::Bytes archive = w::ArchiveDirectory({{data, "ICA.SHP"},
                                            {after, "BAD.SHP"},
                                            {1000000, "X.SHP"},
                                            {after, "BAD2.SHP"},
                                            {1000000, "Y.SHP"}});
    w::PutBytes(archive, data, icon);
    return Folder(units, records, archive);
}

// Counts the paints of each icon cell, by row.
struct IconPaints {
    explicit IconPaints(TForm1& form) {
        auto paintCell = form.sg->OnDrawCell;
        form.sg->OnDrawCell = [this, paintCell](Canvas& canvas, int col, int row, const TRect& rect,
                                                TGridDrawState state) {
            if (col == IconColumn) {
                ++ByRow[row];
            }
            paintCell(canvas, col, row, rect, state);
        };
    }
    std::map<int, int> ByRow;
};

void Activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Drain();
}

void Wheel(TStringGrid& grid, int notches) {
    const QPointF at(20, 20);
    QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
}

// The damaged folder listed: the build's repaints met the damaged icon and
// brought up its one box, which the recording display "answered" at once.
class DamagedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        run.Show();
        Activate(*run.form);
        run.ClickGo();
        Drain();
        ASSERT_EQ(run.form->sg->RowCount(), Rows);
        ASSERT_EQ(run.form->sg->CellText(IconNameColumn, DamagedRow), "BAD");
        ASSERT_EQ(run.captured.Messages, std::vector<QString>{ReadBeyondEnd});
    }

    Folder folder = IconFolder(true);
    Window run{folder};
};

struct Trigger {
    const char* Name;
    std::function<void(TForm1&)> Act;
};

TEST_F(DamagedWindow, NoRepaintOverTheDamagedIconBringsUpASecondBox) {
    QWidget other;
    other.resize(100, 100);
    const Trigger triggers[] = {
        {"click a cell",
         [](TForm1& form) {
             const TRect cell = form.sg->CellRect(2, 1);
             QTest::mouseClick(form.sg->viewport(), Qt::LeftButton, {},
                               QPoint(cell.Left + 5, cell.Top + 5));
         }},
        {"arrow key", [](TForm1& form) { QTest::keyClick(form.sg, Qt::Key_Down); }},
        {"focus out and in",
         [](TForm1& form) {
             form.Button2->setFocus();
             Drain();
             form.sg->setFocus();
         }},
        {"deactivate and activate",
         [&other](TForm1& form) {
             other.show();
             Activate(other);
             Activate(form);
         }},
        {"Next View", [](TForm1& form) { QTest::mouseClick(form.Button2, Qt::LeftButton); }},
        {"one scroll step", [](TForm1& form) { Wheel(*form.sg, 1); }},
        {"resize", [](TForm1& form) { form.resize(form.width() + 40, form.height() + 60); }},
    };
    IconPaints paints(*run.form);
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.Name);
        paints.ByRow.clear();
        trigger.Act(*run.form);
        Drain();
        EXPECT_GT(paints.ByRow[DamagedRow], 0); // the damaged icon was painted again
        EXPECT_EQ(run.captured.Messages, std::vector<QString>{ReadBeyondEnd});
    }
    EXPECT_EQ(run.form->FrameIndex, 2);
}

// What the window shows on screen: its backing store, not a fresh paint.
QImage OnScreen(TForm1& form) {
    return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QRect InWindow(const TForm1& form, const TRect& cell) {
    const QPoint origin = form.sg->viewport()->mapTo(&form, QPoint(0, 0));
    return QRect(origin.x() + cell.Left, origin.y() + cell.Top, cell.Width(), cell.Height());
}

int PixelsOf(const QImage& image, const QRect& area, TColor colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            count += RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb)) == colour;
        }
    }
    return count;
}

TEST_F(DamagedWindow, OneScrollStepPaintsEveryVisibleRowAfresh) {
    TForm1& form = *run.form;
    Wheel(*form.sg, 1);
    Drain();
    const int top = form.sg->TopRow();
    ASSERT_GT(top, 0);
    ASSERT_LE(top, DamagedRow);
    const QImage screen = OnScreen(form);
    ASSERT_FALSE(screen.isNull());
    const int viewportHeight = form.sg->viewport()->height();

    // The number labels of the rows wholly in view all differ.
    std::vector<QImage> labels;
    std::vector<int> rows;
    for (int row = top; row < Rows; ++row) {
        const TRect cell = form.sg->CellRect(0, row);
        if (cell.Bottom > viewportHeight) {
            break;
        }
        labels.push_back(screen.copy(InWindow(form, cell)));
        rows.push_back(row);
    }
    ASSERT_GE(rows.size(), 4u);
    ASSERT_GT(rows.back(), DamagedRow);
    for (std::size_t a = 0; a < labels.size(); ++a) {
        for (std::size_t b = a + 1; b < labels.size(); ++b) {
            EXPECT_NE(labels[a], labels[b]) << "rows " << rows[a] << " and " << rows[b];
        }
    }
    // The damaged icon cell is plain silver; every other icon in view is drawn.
    for (int row : rows) {
        SCOPED_TRACE(row);
        const QRect icon = InWindow(form, form.sg->CellRect(IconColumn, row));
        if (row == DamagedRow) {
            EXPECT_EQ(PixelsOf(screen, icon, clSilver), icon.width() * icon.height());
        } else {
            EXPECT_EQ(PixelsOf(screen, icon, IconPalette[IconColour]), 6 * 8);
        }
    }
    EXPECT_EQ(run.captured.Messages, std::vector<QString>{ReadBeyondEnd});
}

TEST_F(DamagedWindow, ADifferentDamagedIconShowsItsBoxOnceAndGoStartsAfresh) {
    TForm1& form = *run.form;
    QScrollBar& bar = *form.sg->verticalScrollBar();
    bar.setValue(bar.maximum());
    Drain();
    ASSERT_GT(form.sg->TopRow() + 5, OtherDamagedRow);
    EXPECT_EQ(run.captured.Messages, (std::vector<QString>{ReadBeyondEnd, ReadBeyondEnd}));
    for (int pass = 0; pass < 2; ++pass) {
        bar.setValue(0);
        Drain();
        bar.setValue(bar.maximum());
        Drain();
    }
    EXPECT_EQ(run.captured.Messages.size(), 2u);

    // A new listing meets each damaged icon as if for the first time: the
    // one in view, then the other once scrolled to.
    run.ClickGo();
    Drain();
    EXPECT_EQ(run.captured.Messages.size(), 3u);
    bar.setValue(0);
    Drain();
    EXPECT_EQ(run.captured.Messages.size(), 4u);
    bar.setValue(bar.maximum());
    Drain();
    bar.setValue(0);
    Drain();
    EXPECT_EQ(run.captured.Messages, std::vector<QString>(4, ReadBeyondEnd));
}

// Answers every modal stop box as soon as it is up, counting them.
class BoxAnswerer {
public:
    explicit BoxAnswerer(QObject* owner) : timer_(owner) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            Texts.push_back(box->text());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        timer_.start(10);
    }
    std::vector<QString> Texts;

private:
    QTimer timer_;
};

TEST(WindowDamagedFolderClose, AfterTheOneRealBoxTheWindowClosesAndClosesTheArchive) {
    Folder folder = IconFolder(true);
    Window run(folder.Path(), true);
    run.Show();
    TForm1& form = *run.form;
    BoxAnswerer answers(&form);
    bool hiddenByClose = false;
    bool terminatedByClose = false;
    std::vector<QString> textsAtClose;
    QTimer::singleShot(0, [&] {
        run.ClickGo();
        // Clicks, keys and focus changes after OK repaint the damaged icon.
        QTest::qWait(100);
        QTest::keyClick(form.sg, Qt::Key_Down);
        form.Button1->setFocus();
        form.sg->setFocus();
        QTest::qWait(100);
        textsAtClose = answers.Texts;
        form.close();
        hiddenByClose = !form.isVisible();
        terminatedByClose = run.application.Terminated();
    });
    // A close that fails to end the loop fails the test instead of holding it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(textsAtClose, std::vector<QString>{ReadBeyondEnd});
    EXPECT_TRUE(hiddenByClose);
    EXPECT_TRUE(terminatedByClose);
    EXPECT_FALSE(run.data->ArchiveFile.IsOpen());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---------------------------------------------------------------- a whole session

struct Opened {
    std::string Path;
    int Flags;
};
std::vector<Opened> openedFiles;

// The flags line of /proc/self/fdinfo/<fd>, in octal.
int FlagsOf(int fd) {
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string key;
    while (info >> key) {
        if (key == "flags:") {
            std::string octal;
            info >> octal;
            return std::stoi(octal, nullptr, 8);
        }
    }
    return -1;
}

std::string PathOf(int fd) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

void RecordOpen(int fd) {
    openedFiles.push_back({PathOf(fd), FlagsOf(fd)});
}

bool ReadOnly(int flags) {
    return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY && (flags & O_APPEND) == 0;
}

// Every descriptor the process holds now on a file of the folder.
std::vector<Opened> HeldIn(const std::filesystem::path& folder) {
    std::vector<Opened> held;
    const std::string prefix = std::filesystem::canonical(folder).string() + "/";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        const std::string path = PathOf(fd);
        if (path.rfind(prefix, 0) == 0) {
            held.push_back({path, FlagsOf(fd)});
        }
    }
    return held;
}

struct FileState {
    std::vector<char> Bytes;
    long long ModifiedSeconds;
    long long ModifiedNanoseconds;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    FileState state{{std::istreambuf_iterator<char>(in), {}}, 0, 0};
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        state.ModifiedSeconds = info.st_mtim.tv_sec;
        state.ModifiedNanoseconds = info.st_mtim.tv_nsec;
    }
    return state;
}

const char* const GameFileNames[] = {"equip97.txt", "gui97.txt", "equip97.eqp", "vostrel.dat"};

TEST(WindowSession, AWholeSessionLeavesTheFilesAsTheyWereAndOpensThemReadOnly) {
    Folder folder = IconFolder(false);
    const std::filesystem::path root = folder.Path();
    std::map<std::string, FileState> before;
    for (const char* name : GameFileNames) {
        before[name] = StateOf(root / name);
    }
    openedFiles.clear();
    SetOpenWatcher(RecordOpen);
    std::vector<Opened> held;
    const auto look = [&] {
        for (const Opened& open : HeldIn(root)) {
            held.push_back(open);
        }
    };
    {
        Window run(folder);
        run.Show();
        TForm1& form = *run.form;
        look();
        test_support::AtProgress midBuild(form, 5, look);
        run.ClickGo();
        Drain();
        for (int view = 0; view < 9; ++view) {
            run.ClickNextView();
            Drain();
        }
        QTest::mouseClick(form.rgSort->Item(1), Qt::LeftButton);
        run.ClickGo();
        Drain();
        QTest::mouseClick(form.rgSort->Item(0), Qt::LeftButton);
        run.ClickGo();
        Drain();
        Wheel(*form.sg, 1);
        Drain();
        look();
        form.close();
        EXPECT_FALSE(run.data->ArchiveFile.IsOpen());
        EXPECT_TRUE(run.captured.Messages.empty());
        EXPECT_EQ(form.FrameIndex, 1);
    }
    SetOpenWatcher(nullptr);

    // Each of the four files was opened, each time for reading alone.
    const std::string prefix = std::filesystem::canonical(root).string() + "/";
    for (const char* name : GameFileNames) {
        int opens = 0;
        for (const Opened& open : openedFiles) {
            opens += open.Path == prefix + name;
        }
        EXPECT_GE(opens, 1) << name;
    }
    for (const Opened& open : openedFiles) {
        EXPECT_TRUE(ReadOnly(open.Flags)) << open.Path << " flags " << open.Flags;
    }
    // Nothing else in the process held a file of the folder otherwise.
    EXPECT_FALSE(held.empty()); // the archive, open through the session
    for (const Opened& open : held) {
        EXPECT_TRUE(ReadOnly(open.Flags)) << open.Path << " flags " << open.Flags;
    }
    EXPECT_TRUE(HeldIn(root).empty());
    for (const char* name : GameFileNames) {
        EXPECT_TRUE(StateOf(root / name) == before[name]) << name;
    }
}

} // namespace
} // namespace qm::qt
