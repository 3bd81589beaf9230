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
#include <QShowEvent>
#include <array>
#include <string_view>
#include <vector>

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
#include "qt/keys.h"
#include "qt/problems_window.h"
#include "qt/program_icon.h"
#include "qt/progress_bar.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "qt/view_keys.h"
#include "qt/win1252.h"
#include "render/canvas.h"
#include "shell/view_steps.h"

namespace qm::qt {

QFont WindowFont() {
    // The designed face, then faces of about its width (the captions were
    // measured for it and wider faces clip them), then the system's sans-serif.
    QFont font;
    font.setFamily(QStringLiteral("Sans Serif"));
    for (std::string_view family :
         {MainForm.FontFace, std::string_view("Liberation Sans"), std::string_view("Arial")}) {
        if (const QString name = DecodeWindows1252(family); QFontDatabase::hasFamily(name)) {
            font.setFamily(name);
            break;
        }
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(MainForm.FontHeight);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

namespace {

TColor ToTColor(const QColor& color) {
    return RGBColor(color.red(), color.green(), color.blue());
}

QRect ToQRect(const FormRect& place) {
    return {place.Left, place.Top, place.Width, place.Height};
}

} // namespace

TForm1::TForm1(GameData& data, ErrorDisplay& errors, TApplication& application, QWidget* parent)
    : QWidget(parent), data_(data), errors_(errors), application_(application) {
    setWindowTitle(QString::fromStdString(MainWindowCaption()));
    setWindowIcon(ProgramIcon());
    setFont(WindowFont());
    errors_.SetParentWindow(this);

    sg =
        new TStringGrid(errors_, paintFailures_, {GridColumnWidths.begin(), GridColumnWidths.end()},
                        GridRowHeight, GridInitialRowCount, this);
    sg->OnDrawCell = [this](Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                            TGridDrawState State) { sgDrawCell(canvas, ACol, ARow, Rect, State); };
    Place(sg, FormControlId::sg);
    ShowCutTextsInTooltips(sg);

    const FormControl& names = MainForm[FormControlId::cbNames];
    cbNames = new QComboBox(this);
    cbNames->setEditable(true);
    for (std::string_view name : names.Items) {
        cbNames->addItem(DecodeWindows1252(name));
    }
    cbNames->setEditText(DecodeWindows1252(names.Caption));
    Place(cbNames, FormControlId::cbNames);

    progBar = new TProgressBar(this);
    Place(progBar, FormControlId::progBar);
    findBar = new FindBar(*sg, *progBar, errors_, this);
    Place(findBar, FormControlId::progBar); // in the progress bar's place

    Button1 = new QPushButton(DecodeWindows1252(MainForm[FormControlId::Button1].Caption), this);
    Place(Button1, FormControlId::Button1);
    Button2 = new QPushButton(DecodeWindows1252(MainForm[FormControlId::Button2].Caption), this);
    Place(Button2, FormControlId::Button2);
    for (QPushButton* button : {Button1, Button2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        PressOnReturn(button);
    }

    const FormControl& sort = MainForm[FormControlId::rgSort];
    QStringList sortItems;
    for (std::string_view item : sort.Items) {
        sortItems << DecodeWindows1252(item);
    }
    rgSort = new TRadioGroup(DecodeWindows1252(sort.Caption), sortItems, this);
    rgSort->SetItemIndex(sort.ItemIndex);
    Place(rgSort, FormControlId::rgSort);

    SetTabOrder();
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

    BindShortcuts(KeyCommand::Reload, KeyPlace::Window, this, this, [this] { Reload(); });
    BindShortcuts(KeyCommand::OpenFolder, KeyPlace::Window, this, this,
                  [this] { errors_.Guard([this] { AskForFolder(); }); });
    setAcceptDrops(true);
    BindShortcuts(KeyCommand::Copy, KeyPlace::Window, this, this, [this] {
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
    BindShortcuts(KeyCommand::ShowProblems, KeyPlace::Window, this, this,
                  [this] { errors_.Guard([this] { ShowProblems(); }); });

    move(MainForm.Left, MainForm.Top);
    resize(MainForm.ClientSize.Width, MainForm.ClientSize.Height);
}

// The design's tab order; the radio group's items stand in its place, and
// the progress bar takes no focus.
void TForm1::SetTabOrder() {
    const std::array<QWidget*, FormControlCount> controls{sg,      cbNames, progBar,
                                                          Button1, Button2, rgSort};
    std::vector<QWidget*> order;
    for (const FormControl& control : MainForm.Controls) {
        if (!TakesFocus(control.Kind)) {
            continue;
        }
        if (control.Kind == FormControlKind::RadioGroup) {
            for (int i = 0; i < rgSort->ItemCount(); ++i) {
                order.push_back(rgSort->Item(i));
            }
        } else {
            order.push_back(controls[static_cast<std::size_t>(control.Id)]);
        }
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// The grid keeps one whole row and its scroll bars, and the window is as wide
// as the controls above the grid: the progress bar never reaches them.
QSize TForm1::MinimumClientSize() const {
    const QRect grid = sg->geometry(); // still the design place
    const int gridHeight = 2 * sg->frameWidth() + GridRowHeight + TStringGrid::GridLineWidth +
                           sg->horizontalScrollBar()->sizeHint().height();
    int neededRight = grid.x() + sg->minimumSizeHint().width();
    for (const Anchored& a : anchored_) {
        if (!a.Design->Follows.Right && a.Control->isVisibleTo(this)) {
            neededRight = std::max(neededRight, a.Design->Design.Right());
        }
    }
    const FormSize design = MainForm.ClientSize;
    const int rightMargin = design.Width - (grid.x() + grid.width());
    return {neededRight + rightMargin, design.Height - grid.height() + gridHeight};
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

void TForm1::Place(QWidget* control, FormControlId design) {
    const FormControl& entry = MainForm[design];
    control->setGeometry(ToQRect(entry.Design));
    if (!entry.Shown) {
        control->hide();
    }
    anchored_.push_back({control, &entry});
}

// Controls that follow the right or bottom edge keep their design distance to it.
void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const Anchored& a : anchored_) {
        a.Control->setGeometry(ToQRect(PlaceInClient(*a.Design, {width(), height()})));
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
    FrameIndex = NextView(FrameIndex);
    sg->InvalidateGrid();
    IconViews->ShowView(FrameIndex);
}

void TForm1::PreviousView() {
    ShowView(qm::PreviousView(FrameIndex));
}

void TForm1::ShowView(int view) {
    StepToView(FrameIndex, view, [this] { Button2Click(); });
}

} // namespace qm::qt
