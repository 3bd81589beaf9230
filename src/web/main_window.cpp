/*
 * Drives the page's main window. TForm1 builds the page's controls from the shared form table,
 * lays them out, and turns each PageEvent into grid, view, find, problems, enlarge-view or modder
 * work. Most of that work runs inside errors_.Guard, so a thrown error becomes an error box.
 * Events that need a listing are dropped until the session's start-up load is done. SessionBinding
 * gives the session its hooks into the form: building or clearing the listing, setting the view,
 * and posting reloads and retries through the page's event queue. After every event the enlarge
 * view is handed the window's current view.
 */
#include "web/main_window.h"

#include <emscripten/emscripten.h>

#include <memory>

#include "check/game_check.h"
#include "data/utf8.h"
#include "data/win1252.h"
#include "listing/grid_layout.h"
#include "listing/listing_build.h"
#include "listing/row_search.h"
#include "listing/tsv_rows.h"
#include "shell/enlarge_layout.h"
#include "shell/form.h"
#include "shell/keys.h"
#include "shell/view_steps.h"
#include "web/error_display.h"
#include "web/findable.h"

namespace {

EM_JS(void, qm_make_control,
      (int id, int kind, const char* name, const char* caption, int shown, int tabOrder), {
          QuillmarkPage.makeControl(id, kind, UTF8ToString(name), UTF8ToString(caption), shown != 0,
                                    tabOrder);
      });

EM_JS(void, qm_add_item, (int id, const char* item),
      { QuillmarkPage.addItem(id, UTF8ToString(item)); });

EM_JS(void, qm_place_control, (int id, int left, int top, int width, int height),
      { QuillmarkPage.placeControl(id, left, top, width, height); });

EM_JS(void, qm_set_caption, (const char* caption),
      { QuillmarkPage.setCaption(UTF8ToString(caption)); });

EM_JS(void, qm_choose_item, (int id, int item), { QuillmarkPage.chooseItem(id, item); });

EM_JS(void, qm_show_progress, (int* shown), { QuillmarkPage.showProgress(shown); });

EM_JS(void, qm_folder_shown, (const char* folder),
      { QuillmarkPage.folderShown(UTF8ToString(folder)); });

EM_JS(int, qm_dark_scheme, (), { return QuillmarkPage.darkScheme() ? 1 : 0; });

// A cell's whole text in the grid's tooltip when it is wider than the cell
// leaves it (available pixels); none for an empty text.
EM_JS(void, qm_cell_tooltip, (const char* text, int available),
      { QuillmarkPage.cellTooltip(UTF8ToString(text), available); });

EM_JS(void, qm_find_result, (int found), { QuillmarkPage.findResult(found != 0); });

EM_JS(void, qm_open_find, (), { QuillmarkPage.openFind(); });

// The browser's copy, whose event takes the rows (page.js).
EM_JS(void, qm_copy, (), { QuillmarkPage.copy(); });

// Ctrl+O: the page's folder input.
EM_JS(void, qm_ask_for_folder, (), { QuillmarkFindable.askForFolder(); });

// The typed text's code points as UTF-16, for the code page rule; bytes that
// are no UTF-8 cannot come from the page's field.
std::u16string Utf16Of(const std::string& utf8) {
    // Decodes one code point per pass; DecodeUtf8At reports how many bytes it used. For example,
    // U+1F600 minus 0x10000 is 0xF600, which gives the pair 0xD83D, 0xDE00. A byte run that is not
    // UTF-8 becomes U+FFFD.
    std::u16string units;
    for (std::size_t at = 0, length = 0; at < utf8.size(); at += length) {
        const char32_t code = qm::DecodeUtf8At(utf8, at, length);
        if (code >= 0x10000 && code != qm::NotUtf8) {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code == qm::NotUtf8 ? 0xFFFD : code));
        }
    }
    return units;
}

} // namespace

namespace qm::web {

void TProgressBar::SetMax(int max) {
    range_.SetMax(max);
    Show();
}

void TProgressBar::SetPosition(int position) {
    range_.SetPosition(position);
    Show();
}

// The page gets the array's address only on the first call, while slot 2 is still 0. Later calls
// just rewrite position and max in place, and the page reads them through that address.
void TProgressBar::Show() {
    shown_[0] = range_.Position();
    shown_[1] = range_.Max();
    if (shown_[2] == 0) {
        shown_[2] = 1;
        qm_show_progress(shown_);
    }
}

TForm1::TForm1(GameData& data, ErrorDisplay& errors, PageEvents& events)
    : sg(errors, paintFailures_), data_(data), errors_(errors), events_(events) {
    // Every cell paint of the grid calls back into sgDrawCell, which draws with the colours and
    // view the form holds at that moment.
    sg.OnDrawCell = [this](Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                           TGridDrawState State) { sgDrawCell(canvas, ACol, ARow, Rect, State); };
}

void TForm1::Create() {
    qm_set_caption(MainWindowCaption().c_str());
    for (const FormControl& control : MainForm.Controls) {
        const std::string name(control.Name);
        const std::string caption(control.Caption);
        qm_make_control(static_cast<int>(control.Id), static_cast<int>(control.Kind), name.c_str(),
                        caption.c_str(), control.Shown ? 1 : 0, control.TabOrder);
        // A radio group's items are sent right after the control that holds them.
        if (control.Kind == FormControlKind::RadioGroup) {
            for (std::string_view item : control.Items) {
                qm_add_item(static_cast<int>(control.Id), std::string(item).c_str());
            }
        }
    }
    // Starts from the design's chosen item: this sets order_ for listing builds and marks that
    // item on the page.
    SetSortIndex(MainForm[FormControlId::rgSort].ItemIndex);
    Layout(MainForm.ClientSize.Width, MainForm.ClientSize.Height);
    progBar.SetMax(0);
}

// Controls that follow the right or bottom edge keep their design distance
// to it; the others keep their place.
void TForm1::Layout(int width, int height) {
    for (const FormControl& control : MainForm.Controls) {
        const FormRect place = PlaceInClient(control, {width, height});
        qm_place_control(static_cast<int>(control.Id), place.Left, place.Top, place.Width,
                         place.Height);
    }
    // Told once every control has its new place.
    sg.Resized();
}

void TForm1::SetSortIndex(int index) {
    sortIndex_ = index;
    order_ = ListingOrderOfItem(index);
    qm_choose_item(static_cast<int>(FormControlId::rgSort), index);
}

GridColors TForm1::Colors() const {
    GridColors colors; // the light scheme: the defaults
    // Queried on each Paint event, so a change of the browser's colour scheme shows at the next
    // paint.
    if (qm_dark_scheme() != 0) {
        colors.Color = RGBColor(0x1E, 0x1E, 0x1E);
        colors.FixedColor = RGBColor(0x3C, 0x3C, 0x3C);
        colors.Highlight = RGBColor(0x26, 0x4F, 0x78);
        colors.WindowText = clWhite;
    }
    return colors;
}

void TForm1::Handle(const PageEvent& event) {
    switch (event.Kind) {
    case PageEventKind::Go:
        // Go, both view events, ShowProblems and the modder events do nothing before the start-up
        // load is done.
        if (session_.StartupLoadDone()) {
            errors_.Guard([this] { Button1Click(); });
        }
        break;
    case PageEventKind::NextView:
        if (session_.StartupLoadDone()) {
            errors_.Guard([&] {
                // A non-zero A steps back one view; zero steps forward as the NextView button
                // does.
                if (event.A != 0) {
                    FrameIndex = PreviousView(FrameIndex);
                    sg.InvalidateGrid();
                } else {
                    Button2Click();
                }
            });
        }
        break;
    case PageEventKind::ViewKey:
        if (session_.StartupLoadDone()) {
            errors_.Guard([&] { StepToView(FrameIndex, event.A, [this] { Button2Click(); }); });
        }
        break;
    case PageEventKind::SortChosen:
        SetSortIndex(event.A);
        break;
    case PageEventKind::Paint:
        // Colours are set before sg.Paint because sgDrawCell reads colors_ while the grid paints.
        colors_ = Colors();
        sg.Background = colors_.Color;
        sg.Paint();
        break;
    case PageEventKind::GridPress:
        sg.Press(event.A, event.B, event.C != 0);
        break;
    case PageEventKind::GridDrag:
        sg.Drag(event.A, event.B);
        break;
    case PageEventKind::GridKey:
        sg.Key(static_cast<GridKey>(event.A), event.B != 0, event.C != 0);
        break;
    case PageEventKind::GridHover: {
        const GridModel& grid = sg.Model();
        int col = 0;
        int row = 0;
        std::string text;
        // A point outside any cell, or on the icon column, leaves the text empty, so the page
        // shows no tooltip. When CellAt fails, col stays 0 and column 0's width is sent.
        if (grid.CellAt(event.A, event.B, false, col, row) && col != IconColumn) {
            text = Windows1252ToUtf8(grid.CellText(col, row));
        }
        qm_cell_tooltip(text.c_str(), grid.ColWidth(col) - CellTextInset);
        break;
    }
    case PageEventKind::GridScroll:
        sg.Scrolled(event.A, event.B);
        break;
    case PageEventKind::Resize:
        Layout(event.A, event.B);
        break;
    case PageEventKind::OpenFolder:
        // Text events carry their text separately from the event, and it is taken here.
        OpenFolder(PageEvents::TakeText());
        break;
    case PageEventKind::Find:
        Find(PageEvents::TakeText(), event.A);
        break;
    case PageEventKind::ShowProblems:
        if (session_.StartupLoadDone()) {
            errors_.Guard([this] { ShowProblems(); });
        }
        break;
    case PageEventKind::GridOpen:
    case PageEventKind::GridKeyStroke:
    case PageEventKind::EnlargeKey:
    case PageEventKind::EnlargeWheel:
    case PageEventKind::EnlargeClose:
    case PageEventKind::EnlargeSave:
        // These events are not held back before the load: OpenRow checks the load itself, and the
        // rest only act on the enlarge view.
        errors_.Guard([&] { HandleEnlarge(event); });
        break;
    case PageEventKind::ExportSheet:
    case PageEventKind::ImportSheet:
    case PageEventKind::DownloadArchive:
        if (session_.StartupLoadDone()) {
            ModderEvent(event);
        }
        break;
    case PageEventKind::Command:
        errors_.Guard([&] { RunCommand(static_cast<KeyCommand>(event.A), event.B); });
        break;
    case PageEventKind::GridMenu:
        errors_.Guard([&] { ShowMenu(event); });
        break;
    case PageEventKind::ProblemChosen:
        errors_.Guard([&] { SelectProblemRow(event.A); });
        break;
    case PageEventKind::ProblemLevelChosen:
        errors_.Guard([&] { problemsTable_.ChooseLevel(event.A); });
        break;
    case PageEventKind::ProblemHeaderClicked:
        errors_.Guard([&] { problemsTable_.SortBy(event.A); });
        break;
    case PageEventKind::DialogClosed:
    case PageEventKind::None:
        break;
    }
    // The enlarge view follows the window's view, as the desktop's do.
    enlarge_.ShowView(FrameIndex);
}

// Any dropped text is taken before the guard runs, so it is consumed even when the drop is refused
// below.
void TForm1::ModderEvent(const PageEvent& event) {
    const std::string dropped =
        event.Kind == PageEventKind::ImportSheet ? PageEvents::TakeText() : std::string();
    errors_.Guard([&] {
        if (event.Kind == PageEventKind::ExportSheet) {
            modder_.ExportSheet(sg.Model().Row());
        } else if (event.Kind == PageEventKind::DownloadArchive) {
            modder_.DownloadArchive();
        } else {
            int col = 0;
            int row = sg.Model().Row();
            // C selects the drop target. With 0 the drop was at grid point A, B and must land on a
            // cell, whose row is then used. With 2 it landed on the enlarge view and is ignored
            // when that view is closed. Any other value uses the current row.
            if (event.C == 0 && !sg.Model().CellAt(event.A, event.B, false, col, row)) {
                throw EQuillError("drop the sheet onto the row of its icon");
            }
            if (event.C == 2 && !enlarge_.IsOpen()) {
                return;
            }
            // A drop onto the enlarge view puts into the icon it shows, even
            // when a "GO" since has put another unit in the row it came from.
            const std::vector<std::string> warnings =
                event.C == 2 ? modder_.ImportSheetInto(enlarge_.IconName(), dropped)
                             : modder_.ImportSheet(row, dropped);
            // After an import, the grid repaints, the enlarge view fetches its icon again and the
            // where line is recomputed. Each warning is then shown in its own box.
            sg.InvalidateGrid();
            enlarge_.Refresh();
            where_.FolderChanged(); // the archive changed: the folder is checked again
            ShowWhere();
            for (const std::string& warning : warnings) {
                errors_.Show(warning, {});
            }
        }
    });
}

// The first folder the page is given is the start-up load's; each one after
// it is a reload over another folder, as a drop on the desktop window.
void TForm1::OpenFolder(std::string folder) {
    // The page shows the folder in both cases.
    qm_folder_shown(folder.c_str());
    if (!session_.StartupLoadDone()) {
        data_.DataFolder = std::move(folder);
        session_.WindowShown();
        // From here on, error boxes treat the main window as on screen.
        errors_.SetOwnerOnScreen(true);
        sg.InvalidateGrid();
    } else {
        session_.OpenFolder(std::move(folder));
    }
}

void TForm1::Find(const std::string& typed, int offset) {
    // An empty search reports a hit and leaves the cursor where it is.
    if (typed.empty()) {
        qm_find_result(1);
        return;
    }
    const GridModel& grid = sg.Model();
    // The typed UTF-8 is converted to Windows-1252 so it compares with the grid's bytes.
    const std::string needle = UnicodeToWindows1252(Utf16Of(typed));
    // The search starts one step past the current row in the offset's direction. For example, with
    // row 5, offset 1 searches forward from row 6 and offset -1 searches backward from row 4. An
    // offset of 0 searches forward from row 5 itself.
    const int row = FindRow(grid, grid.RowCount(), needle, grid.Row() + offset,
                            offset < 0 ? SearchDirection::Backward : SearchDirection::Forward);
    qm_find_result(row >= 0 ? 1 : 0);
    if (row >= 0) {
        sg.SetCurrentCell(grid.Col(), row, false);
    }
}

void TForm1::ShowProblems() {
    // Data of its own: the check runs every load step itself, and the
    // window's listing stays as it is.
    auto checked = std::make_unique<GameData>();
    checked->DataFolder = data_.DataFolder;
    problemsTable_.Show(data_.DataFolder, CheckGameFolder(*checked));
}

void TForm1::SelectProblemRow(int problem) {
    const long long slot = problemsTable_.SlotOfShownRow(problem);
    // A negative slot means the shown problem row has no file slot, so nothing is selected. A
    // negative row below means that slot is not listed in the grid.
    if (slot < 0) {
        return;
    }
    const GridModel& grid = sg.Model();
    const int row =
        ListedRowOfFileSlot(data_, grid, grid.RowCount(), static_cast<std::size_t>(slot));
    if (row >= 0) {
        sg.SetCurrentCell(grid.Col(), row, false);
    }
}

std::string TForm1::CopiedRows() const {
    const GridModel& grid = sg.Model();
    return TsvOfRows(grid, grid.SelectionTop(), grid.SelectionBottom());
}

const std::vector<std::uint32_t>* TForm1::CopiedIcon() {
    const GridModel& grid = sg.Model();
    const int row = grid.SelectionTop();
    // Only a single selected row in a view from 1 to IconFrameCount gets a picture; otherwise null
    // leaves the copy with the text alone.
    if (row != grid.SelectionBottom() || FrameIndex < 1 ||
        FrameIndex > static_cast<int>(IconFrameCount)) {
        return nullptr;
    }
    // A damaged entry raises here as in the grid, whose repaint shows it;
    // the copy then holds the text alone.
    bool fetched = false;
    ErrorDisplay::Catch([&] { fetched = data_.FetchIcon(grid.CellText(IconNameColumn, row)); },
                        [](std::string_view, std::string_view) {});
    // The icon is painted at scale 1 into copiedIndexes_ as colour indexes, one row IconCellWidth
    // wide, for the current view.
    if (!fetched || !iconPainter_.Paint(data_.IconImage(), 1, copiedIndexes_.data(), IconCellWidth,
                                        nullptr, FrameIndex, 1)) {
        return nullptr;
    }
    const StripColourTable& colours = StripColours();
    for (std::size_t i = 0; i < copiedIndexes_.size(); ++i) {
        const std::uint8_t index = copiedIndexes_[i];
        // Indexes within the strip table map to its colours, and any other index maps to silver.
        // For example, with a table of N colours, index N-1 is that table colour while index N is
        // silver. Setting the top byte makes every pixel opaque.
        copiedIcon_[i] = (index < colours.Count ? colours.Colours[index] : clSilver) | 0xFF000000u;
    }
    // This points into copiedIcon_, which the next call overwrites.
    return &copiedIcon_;
}

void TForm1::HandleEnlarge(const PageEvent& event) {
    // The key is only meaningful for key events; for the other kinds, A and B carry coordinates,
    // the wheel turn or the save kind.
    const KeyStroke key{static_cast<Key>(event.A), static_cast<KeyModifiers>(event.B)};
    switch (event.Kind) {
    case PageEventKind::GridOpen: {
        int col = 0;
        int row = 0;
        if (sg.Model().CellAt(event.A, event.B, false, col, row)) {
            OpenRow(row);
        }
        break;
    }
    case PageEventKind::GridKeyStroke:
        if (IsBound(KeyCommand::Enlarge, KeyPlace::Grid, key)) {
            OpenRow(sg.Model().Row());
        }
        break;
    case PageEventKind::EnlargeKey:
        // A digit in the view steps the main window's view; the enlarge view then follows through
        // the ShowView at the end of Handle.
        enlarge_.Key(
            key, [this](int view) { StepToView(FrameIndex, view, [this] { Button2Click(); }); });
        break;
    case PageEventKind::EnlargeWheel:
        enlarge_.Wheel(event.A);
        break;
    case PageEventKind::EnlargeSave:
        enlarge_.Save(event.A == 0 ? IconPictureKind::Png : IconPictureKind::Gif);
        break;
    // Of the kinds routed here, only EnlargeClose reaches this branch.
    default:
        enlarge_.Close();
        break;
    }
}

void TForm1::OpenRow(int row) {
    const GridModel& grid = sg.Model();
    // A row without an icon name (or before "GO") has nothing to enlarge.
    if (!session_.StartupLoadDone() || !OpensEnlargeWindow(grid.CellText(IconNameColumn, row))) {
        return;
    }
    enlarge_.Open(std::string(grid.CellText(IconNameColumn, row)),
                  std::string(grid.CellText(UnitNameColumn, row)), FrameIndex);
}

void TForm1::RunCommand(KeyCommand command, int view) {
    // Before the first folder only what needs no listing runs.
    const bool loaded = session_.StartupLoadDone();
    switch (command) {
    case KeyCommand::Enlarge:
        OpenRow(sg.Model().Row());
        break;
    case KeyCommand::Copy:
        // The browser's copy event then fetches its data through qm_copied_rows and
        // qm_copied_icon.
        qm_copy();
        break;
    case KeyCommand::SelectAll:
        SelectAll();
        break;
    case KeyCommand::Find:
        qm_open_find();
        break;
    case KeyCommand::ShowProblems:
        if (loaded) {
            ShowProblems();
        }
        break;
    case KeyCommand::OpenFolder:
        qm_ask_for_folder();
        break;
    case KeyCommand::Reload:
        if (loaded) {
            session_.Reload();
        }
        break;
    case KeyCommand::NextView:
        if (loaded) {
            Button2Click();
        }
        break;
    case KeyCommand::PreviousView:
        if (loaded) {
            FrameIndex = PreviousView(FrameIndex);
            sg.InvalidateGrid();
        }
        break;
    case KeyCommand::ShowView:
        if (loaded) {
            StepToView(FrameIndex, view, [this] { Button2Click(); });
        }
        break;
    case KeyCommand::ShowKeys:
        ShowKeyHelp();
        break;
    case KeyCommand::ContextMenu: {
        // C set to 0 tells ShowMenu the menu came from a key, so it opens under the current cell.
        const PageEvent byKey{PageEventKind::GridMenu, 0, 0, 0};
        ShowMenu(byKey);
        break;
    }
    default:
        break;
    }
}

void TForm1::SelectAll() {
    const int top = sg.Model().TopRow();
    // The two moves go from the last cell to the first so that the selection spans every cell. The
    // top row is then restored so the grid does not scroll.
    sg.SetCurrentCell(sg.Model().ColCount() - 1, sg.Model().RowCount() - 1, false);
    sg.SetCurrentCell(0, 0, true);
    sg.SetTopRow(top);
}

void TForm1::ShowMenu(const PageEvent& event) {
    const GridModel& grid = sg.Model();
    int x = event.A;
    int y = event.B;
    int col = 0;
    int row = 0;
    // A key-opened menu appears below the current cell, centred horizontally. A right-click
    // outside the selection first moves the cursor to the clicked cell, while a click inside keeps
    // the selection the menu will act on.
    if (event.C == 0) {
        const TRect cell = grid.CellRect(grid.Col(), grid.Row());
        x = cell.Left + cell.Width() / 2;
        y = cell.Bottom;
    } else if (grid.CellAt(x, y, false, col, row) &&
               (col < grid.SelectionLeft() || col > grid.SelectionRight() ||
                row < grid.SelectionTop() || row > grid.SelectionBottom())) {
        sg.SetCurrentCell(col, row, false);
    }
    ShowGridMenu(x, y);
}

void TForm1::ShowWhere() {
    ShowWhereLine(where_.Text(session_, data_, sg.Model()));
}

void TForm1::Button1Click() {
    session_.Go();
}

void TForm1::Button2Click() {
    FrameIndex = NextView(FrameIndex);
    sg.InvalidateGrid();
}

void TForm1::sgDrawCell(Canvas& canvas, int ACol, int ARow, const TRect& Rect,
                        TGridDrawState State) {
    PaintGridCell(data_, sg.Model(), colors_, FrameIndex, canvas, ACol, ARow, Rect, State);
}

void TForm1::SessionBinding::ShowError(std::string_view message, std::string_view concerns) {
    form_.errors_.Show(message, concerns);
}

void TForm1::SessionBinding::BuildListing() {
    // BuildListing passes the form's order_, view and generation to the build along with the grid,
    // progress bar and events.
    ShowWhereLine({}); // the plain bar while the build runs
    ListingControls controls{form_.sg,      form_.progBar,    form_.order_,
                             form_.events_, form_.FrameIndex, form_.ListingGeneration};
    RunListingBuild(form_.data_, controls);
}

void TForm1::SessionBinding::SetView(int view) {
    form_.FrameIndex = view;
    form_.sg.InvalidateGrid();
}

void TForm1::SessionBinding::PostReload() {
    // The reload is queued on the page's events instead of running inside the current call.
    form_.events_.Post([this] { form_.session_.RunWaitingReload(); });
}

void TForm1::SessionBinding::ClearGrid() {
    // This leaves one row with every cell empty and the cursor at 0, 0.
    form_.sg.SetRowCount(1);
    for (int col = 0; col < form_.sg.Model().ColCount(); ++col) {
        form_.sg.SetCellText(col, 0, {});
    }
    form_.sg.SetCurrentCell(0, 0, false);
    form_.sg.InvalidateGrid();
    form_.ShowWhere(); // no listing: the plain bar
}

// Only a watched file's change retries, and the page watches none (its
// files change by a new drop): a retry, were one asked, runs at once.
void TForm1::SessionBinding::PostRetry(int, std::uint64_t token) {
    // The token passes through unchanged, so the session can match this retry to the reload that
    // asked for it.
    form_.events_.Post([this, token] { form_.session_.RetryReload(token); });
}

} // namespace qm::web
