#include "qt/main_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>

#include "listing/grid_layout.h"
#include "listing/listing_build.h"
#include "qt/application.h"
#include "qt/button_keys.h"
#include "qt/cell_tooltip.h"
#include "qt/error_display.h"
#include "qt/find_bar.h"
#include "qt/folder_watch.h"
#include "qt/grid_copy.h"
#include "qt/icon_window.h"
#include "qt/problems_window.h"
#include "qt/program_icon.h"
#include "qt/progress_bar.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "qt/view_keys.h"
#include "qt/win1252.h"
#include "render/canvas.h"

namespace qm::qt {

QFont WindowFont() {
    // The designed face, then faces of about its width (the captions were
    // measured for it and wider faces clip them), then the system's sans-serif.
    QFont font;
    font.setFamily(QStringLiteral("Sans Serif"));
    for (const char* family : {"MS Sans Serif", "Liberation Sans", "Arial"}) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            font.setFamily(QString::fromLatin1(family));
            break;
        }
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

namespace {

TColor ToTColor(const QColor& color) {
    return RGBColor(color.red(), color.green(), color.blue());
}

} // namespace

TForm1::TForm1(GameData& data, ErrorDisplay& errors, TApplication& application, QWidget* parent)
    : QWidget(parent), data_(data), errors_(errors), application_(application) {
    setWindowTitle(QStringLiteral("Quillmark version 1.6"));
    setWindowIcon(ProgramIcon());
    setFont(WindowFont());
    errors_.SetParentWindow(this);

    sg =
        new TStringGrid(errors_, paintFailures_, {GridColumnWidths.begin(), GridColumnWidths.end()},
                        GridRowHeight, GridInitialRowCount, this);
    sg->OnDrawCell = [this](Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                            TGridDrawState State) { sgDrawCell(canvas, ACol, ARow, Rect, State); };
    Place(sg, {8, 72, 635, 305}, true, true);
    ShowCutTextsInTooltips(sg);

    cbNames = new QComboBox(this);
    cbNames->setEditable(true);
    for (std::string_view name : ClassNames) {
        cbNames->addItem(DecodeWindows1252(name));
    }
    cbNames->setEditText(QStringLiteral("cbNames"));
    cbNames->hide(); // its items are a table, never shown
    Place(cbNames, {216, 176, 145, 21}, false, false);

    progBar = new TProgressBar(this);
    Place(progBar, {8, 384, 635, 17}, true, true);
    findBar = new FindBar(*sg, *progBar, errors_, this);
    Place(findBar, {8, 384, 635, 17}, true, true);

    Button1 = new QPushButton(QStringLiteral("GO"), this);
    Place(Button1, {8, 8, 75, 25}, false, false);
    Button2 = new QPushButton(QStringLiteral("Next View"), this);
    Place(Button2, {8, 40, 75, 25}, false, false);
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        PressOnReturn(button);
    }

    rgSort = new TRadioGroup(
        QStringLiteral("Sorting"),
        {QStringLiteral("Class, Country, Name"), QStringLiteral("Icon, Country, Name")}, this);
    rgSort->SetItemIndex(0);
    Place(rgSort, {96, 8, 137, 57}, false, false);

    setTabOrder(sg, cbNames);
    setTabOrder(cbNames, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, rgSort->Item(0));
    setTabOrder(rgSort->Item(0), rgSort->Item(1));
    sg->setFocus();

    connect(Button1, &QPushButton::clicked, this,
            [this] { errors_.Guard([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] {
        errors_.Guard([this] {
            if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
                PreviousView();
            } else {
                Button2Click();
            }
        });
    });
    ShowViewOnDigitKeys(sg, [this](int view) { errors_.Guard([this, view] { ShowView(view); }); });

    auto* reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
    reload->setContext(Qt::WindowShortcut);
    connect(reload, &QShortcut::activated, this, [this] { Reload(); });
    auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    open->setContext(Qt::WindowShortcut);
    connect(open, &QShortcut::activated, this,
            [this] { errors_.Guard([this] { AskForFolder(); }); });
    setAcceptDrops(true);
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this);
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, [this] {
        errors_.Guard([this] {
            QGuiApplication::clipboard()->setMimeData(
                SelectionForClipboard(data_, *sg, FrameIndex));
        });
    });
    watch_ = new FolderWatch(this);
    watch_->OnChange = [this] { Reload(); };

    setMinimumSize(MinimumClientSize());
    IconViews = new IconWindows(data_, errors_, this);
    sg->OnOpenRow = [this](int row) {
        errors_.Guard([this, row] {
            IconViews->Open(std::string(sg->CellText(IconNameColumn, row)),
                            std::string(sg->CellText(UnitNameColumn, row)), FrameIndex);
        });
    };
    auto* problems = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    problems->setContext(Qt::WindowShortcut);
    connect(problems, &QShortcut::activated, this,
            [this] { errors_.Guard([this] { ShowProblems(); }); });

    move(DesignLeft, DesignTop);
    resize(DesignClientWidth, DesignClientHeight);
}

// The grid keeps one whole row and its scroll bars, and the window is as wide
// as the controls above the grid: the progress bar never reaches them.
QSize TForm1::MinimumClientSize() const {
    const QRect grid = sg->geometry(); // still the design place
    const int gridHeight = 2 * sg->frameWidth() + GridRowHeight + TStringGrid::GridLineWidth +
                           sg->horizontalScrollBar()->sizeHint().height();
    int neededRight = grid.x() + sg->minimumSizeHint().width();
    for (const Anchored& a : anchored_) {
        if (!a.Right && a.Control->isVisibleTo(this)) {
            neededRight = std::max(neededRight, a.Design.x() + a.Design.width());
        }
    }
    const int rightMargin = DesignClientWidth - (grid.x() + grid.width());
    return {neededRight + rightMargin, DesignClientHeight - grid.height() + gridHeight};
}

void TForm1::WatchFiles() {
    QStringList files;
    for (const char* name : {UnitNamesFileName, CountryNamesFileName, EquipFileName}) {
        files << QFile::decodeName(data_.PathOf(name).c_str());
    }
    files << QFile::decodeName(data_.ArchiveFilePath().c_str());
    watch_->Watch(files);
}

void TForm1::AskForFolder() {
    const QString chosen = ChooseFolder(
        this, QFile::decodeName(data_.DataFolder.empty() ? "." : data_.DataFolder.c_str()));
    if (!chosen.isEmpty()) {
        OpenFolder(QFile::encodeName(chosen).toStdString());
    }
}

void TForm1::OpenFolder(std::string folder) {
    requestedFolder_ = std::move(folder);
    Reload();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() && GameFolderOfDrop(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<std::string> folder =
        event->mimeData() ? GameFolderOfDrop(*event->mimeData()) : std::nullopt;
    if (!folder) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drag's source waits for the drop to return; the reload runs after it.
    QMetaObject::invokeMethod(
        this, [this, folder = *folder] { OpenFolder(folder); }, Qt::QueuedConnection);
}

void TForm1::Reload() {
    // A build between two rows, or a reload behind one of its own error
    // boxes, finishes first; the reload follows it.
    if (closed_) {
        return;
    }
    if (building_ > 0 || reloading_) {
        reloadPending_ = true;
        return;
    }
    reloading_ = true;
    do {
        reloadPending_ = false;
        const int frame = FrameIndex;
        const int top = sg->TopRow();
        const int col = sg->Col();
        const int row = sg->Row();
        const int anchorCol =
            col == sg->SelectionLeft() ? sg->SelectionRight() : sg->SelectionLeft();
        const int anchorRow =
            row == sg->SelectionTop() ? sg->SelectionBottom() : sg->SelectionTop();

        errors_.Guard([this] { FormClose(); });
        // Another folder lists from its first row.
        const bool sameFolder = !requestedFolder_ || *requestedFolder_ == data_.DataFolder;
        if (requestedFolder_) {
            data_.DataFolder = std::move(*requestedFolder_);
            requestedFolder_.reset();
        }
        // What this load does not get to stays empty, as at start-up.
        data_.UnitNames.Clear();
        data_.CountryNames.Clear();
        data_.EquipCount = 0;
        data_.ArchiveCount = 0;
        errors_.Guard([this] { FormShow(); });
        paintFailures_.Forget();
        if (listingShown_) {
            rgSort->SetItemIndex(listingOrder_);
            errors_.Guard([this] { Button1Click(); });
            FrameIndex = frame;
            if (!sameFolder) {
                sg->SetCurrentCell(0, 0);
            } else {
                if (row < sg->RowCount() && anchorRow < sg->RowCount()) {
                    sg->SetCurrentCell(anchorCol, anchorRow);
                    sg->SetCurrentCell(col, row, true);
                }
                if (top < sg->RowCount()) {
                    sg->verticalScrollBar()->setValue(top);
                }
            }
        }
        sg->InvalidateGrid();
    } while (reloadPending_ && !closed_);
    reloading_ = false;
    IconViews->ShowView(FrameIndex);
    errors_.Guard([this] { IconViews->Refresh(); });
    if (ProblemsView && ProblemsView->isVisible()) {
        errors_.Guard([this] { ProblemsView->Check(); });
    }
}

void TForm1::ShowProblems() {
    if (!ProblemsView) {
        ProblemsView = new ProblemsWindow(data_, *sg, errors_, this);
    }
    ProblemsView->Check();
    ProblemsView->show();
    ProblemsView->raise();
    ProblemsView->activateWindow();
}

void TForm1::Place(QWidget* control, const QRect& design, bool right, bool bottom) {
    control->setGeometry(design);
    anchored_.push_back({control, design, right, bottom});
}

// Controls that follow the right or bottom edge keep their design distance to it.
void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int grow = width() - DesignClientWidth;
    const int growDown = height() - DesignClientHeight;
    for (const Anchored& a : anchored_) {
        QRect place = a.Design;
        if (a.Right) {
            place.setWidth(std::max(0, a.Design.width() + grow));
        }
        if (a.Bottom) {
            if (a.Control == sg) {
                place.setHeight(std::max(0, a.Design.height() + growDown));
            } else {
                place.moveTop(a.Design.top() + growDown);
            }
        }
        a.Control->setGeometry(place);
    }
}

void TForm1::showEvent(QShowEvent* event) {
    // The show event comes before the window is on screen; restoring from
    // minimized shows it again, and the load runs only the first time.
    if (!startupLoadDone_) {
        startupLoadDone_ = true;
        errors_.Guard([this] { FormShow(); });
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A closed window reloads nothing, not even a change already pending.
    closed_ = true;
    watch_->Watch({});
    IconViews->CloseAll();
    if (ProblemsView) {
        ProblemsView->close();
    }
    errors_.Guard([this] { FormClose(); });
    // The window stays alive until the main loop has returned; a listing
    // build running below this handler sees the flag after its current row.
    event->accept();
    application_.Terminate();
}

void TForm1::FormShow() {
    WatchFiles(); // before the load: a file written while it runs reloads again
    data_.StartupLoad();
}

void TForm1::FormClose() {
    data_.CloseArchive();
}

void TForm1::Button1Click() {
    paintFailures_.Forget(); // a new listing shows each damaged icon's failure again
    ListingControls controls{*sg,          *progBar,   rgSort->Order(),
                             application_, FrameIndex, ListingGeneration};
    listingShown_ = true;
    listingOrder_ = rgSort->ItemIndex();
    ++building_;
    try {
        RunListingBuild(data_, controls);
    } catch (...) {
        --building_;
        IconViews->ShowView(FrameIndex);
        throw;
    }
    --building_;
    IconViews->ShowView(FrameIndex);
    if (reloadPending_ && building_ == 0 && !reloading_) {
        QMetaObject::invokeMethod(
            this, [this] { Reload(); }, Qt::QueuedConnection);
    }
}

void TForm1::sgDrawCell(Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                        TGridDrawState State) {
    const QPalette& palette = sg->palette();
    GridColors colors;
    colors.Color = ToTColor(palette.color(QPalette::Base));
    colors.FixedColor = ToTColor(palette.color(QPalette::Button));
    colors.Highlight = ToTColor(palette.color(QPalette::Highlight));
    colors.WindowText = ToTColor(palette.color(QPalette::Text)); // Qt's text on Base
    PaintGridCell(data_, *sg, colors, FrameIndex, canvas, ACol, ARow, Rect, State);
}

void TForm1::Button2Click() {
    ++FrameIndex;
    if (FrameIndex == 10) {
        FrameIndex = 1;
    }
    sg->InvalidateGrid();
    IconViews->ShowView(FrameIndex);
}

void TForm1::PreviousView() {
    ShowView(FrameIndex <= 1 ? 9 : FrameIndex - 1);
}

void TForm1::ShowView(int view) {
    // Every view change goes through Next View's one step.
    if (view < 1 || view > 9) {
        return;
    }
    while (FrameIndex != view) {
        Button2Click();
    }
}

} // namespace qm::qt
