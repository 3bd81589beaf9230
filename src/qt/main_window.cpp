/*
 * Builds the main viewer window from the MainForm design table and connects its controls to a
 * ViewerSession. The constructor creates each control, places it by its design entry through
 * Place, and binds the keys, the grid menu, drops and the folder watch to the window's methods.
 * Most of these handlers run inside errors_.Guard. The session drives loads, "GO" and reloads, and
 * calls back through SessionBinding to read and change the grid, the sort choice, the view
 * (FrameIndex), the progress bar and the reload error boxes. FrameIndex is shared by cell
 * painting, copying, the enlarge windows and the view steps.
 */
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

#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include "check/game_check.h"
#include "data/text.h"
#include "listing/grid_layout.h"
#include "listing/listing_build.h"
#include "qt/application.h"
#include "qt/button_keys.h"
#include "qt/cell_tooltip.h"
#include "qt/error_display.h"
#include "qt/find_bar.h"
#include "qt/folder_watch.h"
#include "qt/grid_copy.h"
#include "qt/grid_menu.h"
#include "qt/icon_window.h"
#include "qt/key_help_window.h"
#include "qt/keys.h"
#include "qt/problems_window.h"
#include "qt/program_icon.h"
#include "qt/progress_bar.h"
#include "qt/radio_group.h"
#include "qt/string_grid.h"
#include "qt/view_keys.h"
#include "qt/win1252.h"
#include "qt/window_fit.h"
#include "render/canvas.h"
#include "shell/column_widths.h"
#include "shell/enlarge_layout.h"
#include "shell/key_help.h"
#include "shell/view_steps.h"

namespace qm::qt {

QFont WindowFont() {
    // The designed face, then faces of about its width (the captions were
    // measured for it and wider faces clip them), then the system's sans-serif.
    QFont font;
    // This family is set first, so the font keeps it when none of the listed faces is installed;
    // the style hint below then guides Qt's substitution.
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
    // Only red, green and blue are kept; alpha is dropped.
    return RGBColor(color.red(), color.green(), color.blue());
}

QRect ToQRect(const FormRect& place) {
    return {place.Left, place.Top, place.Width, place.Height};
}

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A click of the main button on a control runs an action.
class ClickRuns : public QObject {
public:
    // The filter is parented to the control, so it is deleted with it.
    ClickRuns(QWidget* control, std::function<void()> run)
        : QObject(control), control_(control), run_(std::move(run)) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == control_ && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            run_();
        }
        // The release is never consumed, so the control still handles its own mouse events.
        return false;
    }

private:
    QWidget* control_;
    std::function<void()> run_;
};

} // namespace

TForm1::TForm1(GameData& data, ErrorDisplay& errors, TApplication& application, QWidget* parent)
    : QWidget(parent), data_(data), errors_(errors), application_(application) {
    setWindowTitle(QString::fromStdString(MainWindowCaption()));
    setWindowIcon(ProgramIcon());
    setFont(WindowFont());
    // The error display is given its parent before any control is created that can report errors
    // through it.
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
    // The find bar shares the progress bar's design entry, so both occupy the same rectangle and
    // both are anchored by it on resize.
    Place(findBar, FormControlId::progBar); // in the progress bar's place

    Button1 = new QPushButton(DecodeWindows1252(MainForm[FormControlId::Button1].Caption), this);
    Place(Button1, FormControlId::Button1);
    Button2 = new QPushButton(DecodeWindows1252(MainForm[FormControlId::Button2].Caption), this);
    Place(Button2, FormControlId::Button2);
    for (QPushButton* button : {Button1, Button2}) {
        // Neither button becomes the default button, so Return in another control does not click
        // one. PressOnReturn gives each button its own Return handling instead.
        button->setAutoDefault(false);
        button->setDefault(false);
        PressOnReturn(button);
        // The grid has the focus only at the start: the digits work here too.
        ShowViewOnDigitKeys(
            button, [this](int view) { errors_.Guard([this, view] { ShowView(view); }); },
            KeyPlace::PushButton);
    }
    Button1->setToolTip(Utf8(GoButtonTip));
    Button2->setToolTip(Utf8(NextViewButtonTip));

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
            // Shift is read at the moment of the click, so a Shift+click steps back one view
            // instead of forward.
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
    BindShortcuts(KeyCommand::Copy, KeyPlace::Window, this, this,
                  [this] { errors_.Guard([this] { CopySelection(); }); });
    findBar->CopyFound = [this] { errors_.Guard([this] { CopySelection(); }); };
    BindShortcuts(KeyCommand::SelectAll, KeyPlace::Window, this, this,
                  [this] { errors_.Guard([this] { SelectAll(); }); });
    BindShortcuts(KeyCommand::ShowKeys, KeyPlace::Window, this, this,
                  [this] { errors_.Guard([this] { ShowKeys(); }); });
    GridMenu = MakeGridMenu(this, [this](KeyCommand command, int view) {
        errors_.Guard([this, command, view] { RunCommand(command, view); });
    });
    sg->OnContextMenu = [this](QPoint at) { GridMenu->popup(at); };
    sg->ColumnWidthsFor = GridColumnWidthsFor;
    sg->OnPaintError = [this](const std::string& message, const std::string& concerns) {
        // When paint errors do not close themselves, they are queued with the error display.
        // Otherwise the self-closing box is shown through a zero-delay timer, so it opens after
        // the current paint handler has returned, not inside it.
        if (!session_.PaintErrorsCloseThemselves()) {
            errors_.QueuePaintError(message, concerns);
            return;
        }
        QTimer::singleShot(0, this, [this, message, concerns] {
            session_.ShowSelfClosingError(message, concerns);
        });
    };
    new ClickRuns(progBar, [this] {
        // The progress bar only reacts to a click while it shows text, meaning the where line of a
        // finished load; a click on the plain bar does nothing.
        if (!progBar->text().isEmpty()) {
            errors_.Guard([this] { ShowProblems(); });
        }
    });
    watch_ = new FolderWatch(this);
    watch_->OnChange = [this] { session_.FilesChanged(); };
    watch_->OnSignal = [this] { session_.FilesSignalled(); };

    // Computed here, while the grid still has its design geometry, because MinimumClientSize
    // measures from that geometry.
    setMinimumSize(MinimumClientSize());
    IconViews = new IconWindows(data_, errors_, this);
    IconViews->OnShowView = [this](int view) { ShowView(view); };
    sg->OnOpenRow = [this](int row) {
        errors_.Guard([this, row] {
            // A row without an icon name (or before "GO") has nothing to enlarge.
            if (!OpensEnlargeWindow(sg->CellText(IconNameColumn, row))) {
                return;
            }
            IconViews->Open(std::string(sg->CellText(IconNameColumn, row)),
                            std::string(sg->CellText(UnitNameColumn, row)), FrameIndex);
        });
    };
    BindShortcuts(KeyCommand::ShowProblems, KeyPlace::Window, this, this,
                  [this] { errors_.Guard([this] { ShowProblems(); }); });

    // The design's place and size where the screen holds them.
    const QPoint corner(MainForm.Left, MainForm.Top);
    // Sizing and placing the window comes last, after every control exists. The resize it triggers
    // then re-anchors all controls.
    FitToScreen(*this, {MainForm.ClientSize.Width, MainForm.ClientSize.Height}, this, &corner);
}

void TForm1::RunCommand(KeyCommand command, int view) {
    switch (command) {
    case KeyCommand::Enlarge:
        // Enlarge goes through the same handler as a double-click, applied to the current row; if
        // no handler is set, nothing happens.
        if (sg->OnOpenRow) {
            sg->OnOpenRow(sg->Row());
        }
        break;
    case KeyCommand::Copy:
        CopySelection();
        break;
    case KeyCommand::SelectAll:
        SelectAll();
        break;
    case KeyCommand::Find:
        findBar->Open();
        break;
    case KeyCommand::ShowProblems:
        ShowProblems();
        break;
    case KeyCommand::OpenFolder:
        AskForFolder();
        break;
    case KeyCommand::Reload:
        Reload();
        break;
    case KeyCommand::NextView:
        Button2Click();
        break;
    case KeyCommand::PreviousView:
        PreviousView();
        break;
    case KeyCommand::ShowView:
        ShowView(view);
        break;
    case KeyCommand::ShowKeys:
        ShowKeys();
        break;
    // Commands without a case here do nothing when they come from the menu.
    default:
        break;
    }
}

void TForm1::SelectAll() {
    // The top row is saved because moving the current cell can scroll the grid.
    const int top = sg->TopRow();
    // The current cell moves to the bottom-right corner first. Extending to (0, 0) then selects
    // every cell and leaves (0, 0) current. The scroll position is restored afterwards, so the
    // view does not jump.
    sg->SetCurrentCell(sg->ColCount() - 1, sg->RowCount() - 1);
    sg->SetCurrentCell(0, 0, true);
    sg->verticalScrollBar()->setValue(top);
}

void TForm1::CopySelection() {
    // The copied rows are formatted with the view currently shown.
    QGuiApplication::clipboard()->setMimeData(SelectionForClipboard(data_, *sg, FrameIndex));
}

void TForm1::ShowKeys() {
    // The keys window is made once and parented to this window. Later calls only show it again,
    // raise it and give it focus.
    if (!KeysView) {
        KeysView = new KeyHelpWindow(this);
    }
    KeysView->show();
    KeysView->raise();
    KeysView->activateWindow();
}

QString TForm1::WhereText() const {
    return progBar->text();
}

void TForm1::ShowWhere() {
    // The where text is bytes; it is decoded with Qt's local file-name encoding before the bar
    // shows it.
    const std::string text = where_.Text(session_, data_, sg->Model());
    progBar->SetStatusText(
        QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size()))));
}

std::vector<QMessageBox*> TForm1::ReloadBoxes() const {
    std::vector<QMessageBox*> up;
    // Boxes delete themselves when closed, and the QPointer then turns null, so only the boxes
    // still open are returned.
    for (const QPointer<QMessageBox>& box : reloadBoxes_) {
        if (box) {
            up.push_back(box.data());
        }
    }
    return up;
}

// The design's tab order; the radio group's items stand in its place, and
// the progress bar takes no focus.
void TForm1::SetTabOrder() {
    // The array is indexed by FormControlId, so its order must match the enum's: sg, cbNames,
    // progBar, Button1, Button2, rgSort.
    const std::array<QWidget*, FormControlCount> controls{sg,      cbNames, progBar,
                                                          Button1, Button2, rgSort};
    std::vector<QWidget*> order;
    for (const FormControl& control : MainForm.Controls) {
        if (!TakesFocus(control.Kind)) {
            continue;
        }
        if (control.Kind == FormControlKind::RadioGroup) {
            // The radio group contributes each of its items, in item order, instead of the group
            // widget itself.
            for (int i = 0; i < rgSort->ItemCount(); ++i) {
                order.push_back(rgSort->Item(i));
            }
        } else {
            order.push_back(controls[static_cast<std::size_t>(control.Id)]);
        }
    }
    // Each widget is chained to the one before it. With fewer than two focusable widgets, no order
    // is set.
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// The grid keeps one whole row and its scroll bars, and the window is as wide
// as the controls above the grid: the progress bar never reaches them.
QSize TForm1::MinimumClientSize() const {
    const QRect grid = sg->geometry(); // still the design place
    // Two frame widths, one row, one grid line and the horizontal scroll bar's height: just enough
    // to show one whole row.
    const int gridHeight = 2 * sg->frameWidth() + GridRowHeight + TStringGrid::GridLineWidth +
                           sg->horizontalScrollBar()->sizeHint().height();
    int neededRight = grid.x() + sg->minimumSizeHint().width();
    for (const Anchored& a : anchored_) {
        // Only visible controls that do not follow the right edge set a minimum width, since
        // controls that follow the edge move with it.
        if (!a.Design->Follows.Right && a.Control->isVisibleTo(this)) {
            neededRight = std::max(neededRight, a.Design->Design.Right());
        }
    }
    const FormSize design = MainForm.ClientSize;
    const int rightMargin = design.Width - (grid.x() + grid.width());
    // The grid's own right margin is kept. The height keeps everything outside the grid and
    // shrinks the grid to one row. For example, a design 400 high with a grid 300 high and a
    // one-row grid height of 40 gives a minimum height of 140.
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

namespace {

// The viewer only reads what is dropped: it takes a copy or a link, never a
// move, after which a file manager may delete the game's files.
bool AcceptReadingDrop(QDropEvent& event) {
    // Only drops that name a game folder are accepted. Dragging into the window, moving over it
    // and dropping all use this same test.
    if (!event.mimeData() || !GameFolderOfDrop(*event.mimeData())) {
        return false;
    }
    const Qt::DropActions possible = event.possibleActions();
    // Copy is preferred over link. A drag offering only a move is refused.
    if (possible & Qt::CopyAction) {
        event.setDropAction(Qt::CopyAction);
    } else if (possible & Qt::LinkAction) {
        event.setDropAction(Qt::LinkAction);
    } else {
        return false;
    }
    event.accept();
    return true;
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!AcceptReadingDrop(*event)) {
        event->ignore();
    }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!AcceptReadingDrop(*event)) {
        event->ignore();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    // The folder is read again here because the drop needs its value, and the acceptance test does
    // not return it.
    const std::optional<std::string> folder =
        event->mimeData() ? GameFolderOfDrop(*event->mimeData()) : std::nullopt;
    if (!folder || !AcceptReadingDrop(*event)) {
        event->ignore();
        return;
    }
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
    // The control starts at its design rectangle and is hidden if the design says so. The entry's
    // address is kept for every later resize, so that entry must stay valid for as long as the
    // window exists.
    control->setGeometry(ToQRect(entry.Design));
    if (!entry.Shown) {
        control->hide();
    }
    anchored_.push_back({control, &entry});
}

// Controls that follow the right or bottom edge keep their design distance to it.
void TForm1::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, then every anchored control is placed again from its design
    // entry for the new client size.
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
    // The session is told first, then the close is accepted and the application is asked to end.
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
    // Clearing the status text makes the bar show the build's progress instead of the last where
    // line.
    form_.progBar->SetStatusText({}); // the plain bar while the build runs
    ListingControls controls{*form_.sg,          *form_.progBar,   form_.rgSort->Order(),
                             form_.application_, form_.FrameIndex, form_.ListingGeneration};
    RunListingBuild(form_.data_, controls);
}

void TForm1::SessionBinding::ListingEnded() {
    // After a listing, the enlarge windows follow the current view and the bar shows the where
    // line again.
    form_.IconViews->ShowView(form_.FrameIndex);
    form_.ShowWhere();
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
    // The where line is reset when the folder's files are watched again, which happens as a load
    // begins. The byte paths are decoded as file names for Qt.
    form_.where_.FolderChanged(); // a load begins: the folder is checked again
    QStringList watched;
    for (const std::string& file : files) {
        watched << QFile::decodeName(file.c_str());
    }
    form_.watch_->Watch(watched);
}

void TForm1::SessionBinding::PostReload() {
    // Queued, so the waiting reload runs only after the current handler has returned to the event
    // loop.
    QMetaObject::invokeMethod(
        &form_, [this] { form_.session_.RunWaitingReload(); }, Qt::QueuedConnection);
}

void TForm1::SessionBinding::Reloaded() {
    form_.IconViews->ShowView(form_.FrameIndex);
    // Each refresh runs in its own Guard, and the problems list is checked again only while its
    // window is open.
    form_.errors_.Guard([this] { form_.IconViews->Refresh(); });
    if (form_.ProblemsView && form_.ProblemsView->isVisible()) {
        form_.errors_.Guard([this] { form_.ProblemsView->Check(); });
    }
    form_.ShowWhere();
}

void TForm1::SessionBinding::ClearGrid() {
    TStringGrid& grid = *form_.sg;
    // The grid keeps a single empty row, with (0, 0) current.
    grid.SetRowCount(1);
    for (int col = 0; col < grid.ColCount(); ++col) {
        grid.SetCellText(col, 0, {});
    }
    grid.SetCurrentCell(0, 0);
    form_.ShowWhere(); // no listing: the plain bar
}

void TForm1::SessionBinding::PostRetry(int ms, std::uint64_t token) {
    // The token is handed back to RetryReload unchanged after ms milliseconds. The form is the
    // timer's context, so the retry is dropped if the form is gone.
    QTimer::singleShot(ms, &form_, [this, token] { form_.session_.RetryReload(token); });
}

void TForm1::SessionBinding::ShowReloadError(std::string_view message, std::string_view concerns) {
    // The error display's box, but left up without waiting for an answer.
    auto* box = new QMessageBox(QMessageBox::Critical, form_.errors_.Title(),
                                DecodeWindows1252(WithClosingPeriod(std::string(message))),
                                QMessageBox::Ok, &form_);
    box->setInformativeText(
        QFile::decodeName(QByteArray(concerns.data(), static_cast<qsizetype>(concerns.size()))));
    // The box deletes itself when closed and is window modal. show() does not wait for an answer,
    // so the reload path continues while the box is up.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // The box is tracked through a QPointer, so CloseReloadErrors and ReloadBoxes skip boxes that
    // have already closed.
    form_.reloadBoxes_.emplace_back(box);
    box->show();
}

void TForm1::SessionBinding::CloseReloadErrors() {
    for (QMessageBox* box : form_.ReloadBoxes()) {
        box->close();
    }
    // The list is emptied after closing, dropping pointers to boxes that are about to be deleted.
    form_.reloadBoxes_.clear();
}

void TForm1::sgDrawCell(Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                        TGridDrawState State) {
    // The colours are read from the grid's palette on every cell paint, so a palette change shows
    // at the next repaint.
    const QPalette& palette = sg->palette();
    GridColors colors;
    colors.Color = ToTColor(palette.color(QPalette::Base));
    colors.FixedColor = ToTColor(palette.color(QPalette::Button));
    colors.Highlight = ToTColor(palette.color(QPalette::Highlight));
    colors.WindowText = ToTColor(palette.color(QPalette::Text)); // Qt's text on Base
    PaintGridCell(data_, *sg, colors, FrameIndex, canvas, ACol, ARow, Rect, State);
}

void TForm1::Button2Click() {
    // One step forward: the grid repaints for the new view and the enlarge windows follow it.
    FrameIndex = NextView(FrameIndex);
    sg->InvalidateGrid();
    IconViews->ShowView(FrameIndex);
}

void TForm1::PreviousView() {
    // Goes through ShowView, so the earlier view is reached by steps of Button2Click.
    ShowView(qm::PreviousView(FrameIndex));
}

void TForm1::ShowView(int view) {
    // StepToView is given Button2Click as its step, so every view passed on the way updates the
    // grid and the enlarge windows.
    StepToView(FrameIndex, view, [this] { Button2Click(); });
}

} // namespace qm::qt
