#pragma once
// The main window: six controls at the places shell/form.h designs, scaled
// by the monitor's DPI, the start-up load before the window is first on
// screen, "GO", "Next View", the grid's cell painting and closing; the keys
// and gestures of shell/keys.h the Windows window has, and the reloads.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/game_data.h"
#include "listing/cell_painter.h"
#include "listing/paint_failures.h"
#include "render/canvas.h"
#include "shell/form.h"
#include "shell/viewer_session.h"
#include "shell/where_status.h"
#include "win32/cell_tooltip.h"
#include "win32/controls.h"
#include "win32/find_bar.h"
#include "win32/grid_menu.h"
#include "win32/icon_window.h"
#include "win32/key_help_window.h"
#include "win32/reload_box.h"
#include "win32/string_grid.h"
#include "win32/win32.h"

namespace qm::win32 {

class ErrorDisplay;
class FolderWatch;
class ProblemsWindow;
class TApplication;

// Asks for a folder, starting at current; empty when the user cancels.
using FolderChooser = std::function<std::wstring(HWND owner, const std::wstring& current)>;
// Shows a popup menu at a point on the screen and returns the id of the
// item chosen, 0 for none.
using MenuTracker = std::function<UINT(HWND owner, HMENU menu, POINT screen)>;

class TForm1 {
public:
    static constexpr const wchar_t* ClassName = L"TForm1";

    // Control ids.
    enum : int {
        IdGrid = 100,
        IdNames,
        IdProgress,
        IdButton1,
        IdButton2,
        IdFindField,
        IdSortFirst
    };
    // Posted to itself: a reload once the running handler has returned,
    // and the folder of a drop once the drop has returned; a paint error
    // whose box closes itself, once the paint has returned.
    static constexpr UINT ReloadMessage = WM_APP + 3;
    static constexpr UINT OpenDroppedMessage = WM_APP + 4;
    static constexpr UINT SelfClosingErrorMessage = WM_APP + 5;
    // The timer of a failed automatic reload's retry; its token waits here.
    static constexpr UINT_PTR RetryTimer = 0x5152;
    std::uint64_t retryToken_ = 0;

    static bool RegisterClass(HINSTANCE instance);

    // The window uses data, errors and application; it owns none of them.
    TForm1(GameData& data, ErrorDisplay& errors, TApplication& application);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Makes the window and its controls, still hidden. False when the
    // system refuses.
    bool Create(HINSTANCE instance);
    // Shows the window in the start-up show state; the load runs first, or
    // when a minimized start is first restored.
    void Show(int showCommand);
    // Gives the client area the design size at the window's DPI (the
    // screenshot's picture).
    void UseDesignClientSize();
    // Runs the start-up load now (before the first show).
    void RunStartupLoad();
    HWND Handle() const { return window_; }
    int Dpi() const { return dpi_; }

    TStringGrid sg;
    HWND cbNames = nullptr;
    TProgressBar progBar;
    HWND Button1 = nullptr;
    HWND Button2 = nullptr;
    TRadioGroup rgSort;
    FindBar findBar{sg};      // hidden until Ctrl+F
    CellTooltip cellTips{sg}; // the whole text of a cut-off cell
    // The tooltip "GO" or "Next View" shows (names their keys).
    std::wstring ButtonTip(HWND button) const;
    // The enlarge windows: a double-click on a row or Space opens one.
    IconWindows IconViews;
    IconWindow* OpenIconWindow(int row);
    // Ctrl+P: the folder's problems; made the first time.
    std::unique_ptr<ProblemsWindow> ProblemsView;
    void ShowProblems();
    // F1: the keys window; made the first time.
    std::unique_ptr<KeyHelpWindow> KeysView;
    void ShowKeys();
    // Ctrl+A: every cell of the grid, the view kept.
    void SelectAll();
    // The grid's menu at a point on the screen; the item chosen runs.
    void ShowGridMenu(POINT screen);
    // The menu's item: what its key does.
    void RunCommand(KeyCommand command, int view);
    // Shows the menu; tests put their own.
    MenuTracker TrackMenu;
    // The automatic reloads' boxes left up.
    ReloadErrorBoxes ReloadBoxes;
    // The "where am I" line over the progress bar, as things are now.
    void ShowWhere();

    // The icon view the icon column shows: 0 at start, then 1 to 9.
    int FrameIndex = 0;
    std::uint64_t ListingGeneration = 0; // shared by the builds "GO" starts

    void FormShow();
    void FormClose();
    void Button1Click();
    void sgDrawCell(Canvas& canvas, int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void Button2Click();
    // Shift+click on "Next View": the view before (1 -> 9, and 0 -> 9).
    void PreviousView();
    // The keys 1 to 9: "Next View" pressed until `view` (1 to 9) shows.
    void ShowView(int view);
    // Ctrl+C: the selected rows (and one row's icon) to the clipboard.
    void CopySelection();

    // F5, and a change of the four files: the start-up load again over the
    // same folder, then "GO" again if a listing was shown, keeping the
    // view, the top row and the selection where the same rows exist.
    void Reload();
    // Ctrl+O and a drop: a reload over another folder (wide path).
    void OpenFolder(const std::wstring& folder);
    // A drop's paths: the folder they name opened once the drop has
    // returned; false when they name none (the drop is refused).
    bool TakeDrop(const std::vector<std::wstring>& paths);
    // Ctrl+O's dialog; tests put their own.
    FolderChooser ChooseFolder;
    // A key pressed anywhere in the window; true when it was the window's.
    bool KeyPressed(const MSG& message);

    const ViewerSession& Session() const { return session_; }
    // The start-up load's box says how to open another folder; the
    // screenshot, which has no window to open one in, turns it off.
    bool SaysHowToOpenFolders = true;

private:
    template <class Owner>
    friend LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    int Scaled(int designPixels) const;
    void MakeFont();
    void MakeButtonTips(HINSTANCE instance);
    void Layout();
    void Command(int id, int code);
    void AskForFolder();
    // Where the menu keys show the grid's menu, on the screen.
    POINT CurrentCellMenuPoint() const;
    void ScaleGrid();
    void FitColumns(int gridWidth);
    // The smallest client area: one whole grid row, and room for the
    // controls above the grid.
    SIZE MinimumClientSize() const;

    GameData& data_;
    ErrorDisplay& errors_;
    TApplication& application_;
    PaintFailures paintFailures_; // sg reports to it; "GO" forgets it
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    HWND buttonTips_ = nullptr; // the buttons' tooltips, owned by the window
    int dpi_ = 96;
    bool awaitingRestore_ = false; // started minimized, not yet restored
    std::unique_ptr<FolderWatch> watch_;
    std::wstring droppedFolder_; // waiting for OpenDroppedMessage
    // Waiting for SelfClosingErrorMessage: a message and what it concerns.
    std::vector<std::pair<std::string, std::string>> selfClosingErrors_;
    WhereLine where_;
    // What the session asks of this window, bound to its controls.
    class SessionBinding : public ReloadWindow {
    public:
        explicit SessionBinding(TForm1& form) : form_(form) {}
        void ShowError(std::string_view message, std::string_view concerns) override;
        int SortIndex() const override;
        void BuildListing() override;
        void ListingEnded() override;
        void CloseOtherWindows() override;
        void SetSortIndex(int index) override;
        const GridModel& Grid() const override;
        void SetCurrentCell(int col, int row, bool extend) override;
        void SetTopRow(int row) override;
        void InvalidateGrid() override;
        int View() const override;
        void SetView(int view) override;
        void Watch(const std::vector<std::string>& files) override;
        void PostReload() override;
        void Reloaded() override;
        bool OpensFolders() const override { return form_.SaysHowToOpenFolders; }
        void ClearGrid() override;
        void PostRetry(int ms, std::uint64_t token) override;
        void ShowReloadError(std::string_view message, std::string_view concerns) override;
        void CloseReloadErrors() override;

    private:
        TForm1& form_;
    };
    SessionBinding sessionBinding_{*this};
    // The start-up load, "GO", closing and the reloads.
    ViewerSession session_{data_, paintFailures_, sessionBinding_};
};

} // namespace qm::win32
