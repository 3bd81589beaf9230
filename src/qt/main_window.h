#pragma once
// The main window: six controls at the places shell/form.h designs, the
// start-up load on first show, "GO", "Next View", the grid's cell painting
// and closing; the keys of shell/keys.h.

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "qt/folder_open.h"

#include "data/game_data.h"
#include "listing/cell_painter.h"
#include "listing/paint_failures.h"
#include "render/canvas.h"
#include "shell/form.h"
#include "shell/keys.h"
#include "shell/viewer_session.h"
#include "shell/where_status.h"

class QComboBox;
class QMenu;
class QMessageBox;
class QPushButton;

namespace qm::qt {

class ErrorDisplay;
class FindBar;
class FolderWatch;
class IconWindows;
class KeyHelpWindow;
class ProblemsWindow;
class TApplication;
class TProgressBar;
class TRadioGroup;
class TStringGrid;

// The design's face ("MS Sans Serif") 11 pixels high, or the system's
// sans-serif at that size.
QFont WindowFont();

class TForm1 : public QWidget {
public:
    // The window uses data, errors and application; it owns none of them.
    TForm1(GameData& data, ErrorDisplay& errors, TApplication& application,
           QWidget* parent = nullptr);

    TStringGrid* sg;
    QComboBox* cbNames;
    TProgressBar* progBar;
    QPushButton* Button1;
    QPushButton* Button2;
    TRadioGroup* rgSort;
    FindBar* findBar; // hidden until Ctrl+F
    // The enlarge windows: a double-click on a row or Space opens one.
    IconWindows* IconViews;
    // Ctrl+P: the folder's problems; made the first time.
    ProblemsWindow* ProblemsView = nullptr;
    void ShowProblems();
    // F1: the keys and the version; made the first time.
    KeyHelpWindow* KeysView = nullptr;
    void ShowKeys();
    // The grid's menu (right-click, Menu, Shift+F10), from shell/grid_menu.h.
    QMenu* GridMenu;
    // Runs a command of the menu (view: the view's entry, 1 to 9).
    void RunCommand(KeyCommand command, int view = 0);
    // Ctrl+A: every cell selected, the view where it was.
    void SelectAll();
    // Ctrl+C: the selected rows to the clipboard.
    void CopySelection();
    // The automatic reloads' boxes still up.
    std::vector<QMessageBox*> ReloadBoxes() const;
    // The "where am I" line the progress bar shows; empty when none.
    QString WhereText() const;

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

    // F5, and a change of the four files: the start-up load again over the
    // same folder, then "GO" again if a listing was shown, keeping the
    // view, the top row and the selection where the same rows exist.
    void Reload();
    // Ctrl+O and a drop: a reload over another folder (bytes). A reload that
    // has to wait runs over the folder asked for last.
    void OpenFolder(std::string folder);
    // Ctrl+O's dialog; tests put their own.
    FolderChooser ChooseFolder = ChooseFolderByDialog;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A control and the design entry it is placed by.
    struct Anchored {
        QWidget* Control;
        const FormControl* Design;
    };
    void Place(QWidget* control, FormControlId design);
    void SetTabOrder();
    QSize MinimumClientSize() const;

    GameData& data_;
    ErrorDisplay& errors_;
    TApplication& application_;
    // What a failing grid cell shows; "GO" forgets the failures met.
    PaintFailures paintFailures_;
    std::vector<Anchored> anchored_;

    void AskForFolder();
    // The progress bar's text when no build runs.
    void ShowWhere();
    // The folder check's count of errors and warnings, once per load.
    WhereLine where_;
    std::vector<QPointer<QMessageBox>> reloadBoxes_;
    FolderWatch* watch_;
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

} // namespace qm::qt
