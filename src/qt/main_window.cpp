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
    watch_->OnChange = [this] { session_.FilesChanged(); };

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

void TForm1::AskForFolder() {
    const QString chosen = ChooseFolder(
        this, QFile::decodeName(data_.DataFolder.empty() ? "." : data_.DataFolder.c_str()));
    if (!chosen.isEmpty()) {
        OpenFolder(QFile::encodeName(chosen).toStdString());
    }
}

void TForm1::OpenFolder(std::string folder) {
    session_.OpenFolder(std::move(folder));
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
    session_.Reload();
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
    // The show event comes before the window is on screen.
    session_.WindowShown();
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    session_.WindowClosing();
    // The window stays alive until the main loop has returned; a listing
    // build running below this handler sees the flag after its current row.
    event->accept();
    application_.Terminate();
}

void TForm1::FormShow() {
    session_.FormShow();
}

void TForm1::FormClose() {
    session_.FormClose();
}

void TForm1::Button1Click() {
    session_.Go();
}

// ---------------------------------------------------------------- the session's hold

void TForm1::SessionBinding::ShowError(std::string_view message, std::string_view concerns) {
    form_.errors_.Show(message, concerns);
}

int TForm1::SessionBinding::SortIndex() const {
    return form_.rgSort->ItemIndex();
}

void TForm1::SessionBinding::SetSortIndex(int index) {
    form_.rgSort->SetItemIndex(index);
}

void TForm1::SessionBinding::BuildListing() {
    ListingControls controls{*form_.sg,          *form_.progBar,   form_.rgSort->Order(),
                             form_.application_, form_.FrameIndex, form_.ListingGeneration};
    RunListingBuild(form_.data_, controls);
}

void TForm1::SessionBinding::ListingEnded() {
    form_.IconViews->ShowView(form_.FrameIndex);
}

void TForm1::SessionBinding::CloseOtherWindows() {
    form_.IconViews->CloseAll();
    if (form_.ProblemsView) {
        form_.ProblemsView->close();
    }
}

const GridModel& TForm1::SessionBinding::Grid() const {
    return form_.sg->Model();
}

void TForm1::SessionBinding::SetCurrentCell(int col, int row, bool extend) {
    form_.sg->SetCurrentCell(col, row, extend);
}

void TForm1::SessionBinding::SetTopRow(int row) {
    form_.sg->verticalScrollBar()->setValue(row);
}

void TForm1::SessionBinding::InvalidateGrid() {
    form_.sg->InvalidateGrid();
}

int TForm1::SessionBinding::View() const {
    return form_.FrameIndex;
}

void TForm1::SessionBinding::SetView(int view) {
    form_.FrameIndex = view;
}

void TForm1::SessionBinding::Watch(const std::vector<std::string>& files) {
    QStringList watched;
    for (const std::string& file : files) {
        watched << QFile::decodeName(file.c_str());
    }
    form_.watch_->Watch(watched);
}

void TForm1::SessionBinding::PostReload() {
    QMetaObject::invokeMethod(
        &form_, [this] { form_.Reload(); }, Qt::QueuedConnection);
}

void TForm1::SessionBinding::Reloaded() {
    form_.IconViews->ShowView(form_.FrameIndex);
    form_.errors_.Guard([this] { form_.IconViews->Refresh(); });
    if (form_.ProblemsView && form_.ProblemsView->isVisible()) {
        form_.errors_.Guard([this] { form_.ProblemsView->Check(); });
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
