#pragma once
// The viewer's session over the game folder, for both shells' main windows
// (qt/main_window, win32/main_window): the start-up load once, when the
// window is first shown; "GO"; closing; and, where the window reloads (both
// do: F5, another folder, a change of the four files), the reload.
//
// A reload runs the start-up load again and, if a listing was shown, "GO"
// in the order it was listed in, putting back the view. Over the same
// folder it keeps the top row and the selection (its anchor and current
// cell) where the rows still exist; another folder lists from its first
// row. A reload asked while "GO" runs between two rows, or while a reload
// runs (behind one of its own error boxes), waits and runs once they are
// done, over the folder asked for last. A closed window reloads nothing.
//
// A reload whose load fails before the records are in shows its one
// message, runs no "GO" and clears the grid to one empty row (one that
// fails only at the archive lists the records, icons crossed out, as after
// such a start-up). An automatic reload (the files changed) that
// fails says nothing yet: it waits one more quiet time and tries again,
// and only then shows its box, which closes by itself when a later reload
// succeeds (a copy slower than the quiet time is no error). So do the
// boxes of icons that fail to paint over files an automatic reload loaded,
// or while the watch has seen the files change and no reload has run yet:
// an archive rewritten in place fails under the fetch, and one whose
// directory is written before its icons reads whole and then fails at the
// icons, until the copy ends.
//
// The shell gives the events in (shown, "GO", closing, the files changed,
// open a folder) and binds what the session asks of the window
// (SessionWindow, ReloadWindow).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class GameData;
class GridModel;
class PaintFailures;

// What the session needs of every window.
class SessionWindow {
public:
    virtual ~SessionWindow() = default;
    // Shows an error that left a step, in the error display.
    virtual void ShowError(std::string_view message, std::string_view concerns) = 0;
    // The sorting item chosen.
    virtual int SortIndex() const = 0;
    // "GO"'s listing build over the window's controls; raises what it raises.
    virtual void BuildListing() = 0;
    // After every build, whether it ended or raised.
    virtual void ListingEnded() = 0;
    // The window closes: its other windows go before the archive closes.
    virtual void CloseOtherWindows() = 0;
};

// What a window that reloads gives besides.
class ReloadWindow : public SessionWindow {
public:
    // Chooses the sorting item the listing was shown in.
    virtual void SetSortIndex(int index) = 0;
    // The grid, read before a reload to keep its place.
    virtual const GridModel& Grid() const = 0;
    virtual void SetCurrentCell(int col, int row, bool extend) = 0;
    virtual void SetTopRow(int row) = 0;
    virtual void InvalidateGrid() = 0;
    // The icon view (FrameIndex), and putting it back as it was.
    virtual int View() const = 0;
    virtual void SetView(int view) = 0;
    // Watches these files; a change is to come in as FilesChanged. Empty:
    // watches nothing.
    virtual void Watch(const std::vector<std::string>& files) = 0;
    // Has ViewerSession::RunWaitingReload called once the running handler
    // has returned.
    virtual void PostReload() = 0;
    // A reload is done: the window's other views follow.
    virtual void Reloaded() = 0;
    // Whether the window has Ctrl+O and a drop to open another folder: the
    // start-up load's box then says so (OpenFolderHint).
    virtual bool OpensFolders() const { return false; }
    // The load failed: the grid shows one empty row.
    virtual void ClearGrid() = 0;
    // Has ViewerSession::RetryReload(token) called once ms have passed.
    virtual void PostRetry(int ms, std::uint64_t token) = 0;
    // An automatic reload's box: shown without waiting for it to be
    // answered, so that a later reload can close it.
    virtual void ShowReloadError(std::string_view message, std::string_view concerns) = 0;
    // Closes the boxes ShowReloadError left up.
    virtual void CloseReloadErrors() = 0;
};

// What the start-up load's box adds below the file it concerns, in a window
// that opens folders: a player who started the program outside the game
// folder sees the way out. The message itself stays first and as it is.
std::string OpenFolderHint();
// concerns, then the hint after an empty line (the hint alone for none).
std::string WithOpenFolderHint(std::string_view concerns);

class ViewerSession {
public:
    // A window that never reloads.
    ViewerSession(GameData& data, PaintFailures& failures, SessionWindow& window);
    ViewerSession(GameData& data, PaintFailures& failures, ReloadWindow& window);
    ViewerSession(const ViewerSession&) = delete;
    ViewerSession& operator=(const ViewerSession&) = delete;

    // The window is being shown (not yet on screen): the first time, the
    // start-up load, its error shown.
    void WindowShown();
    bool StartupLoadDone() const { return startupLoadDone_; }

    // The handlers; what they raise goes to their caller.
    // The start-up load: the files watched first (a file written while it
    // runs reloads again), then loaded.
    void FormShow();
    // Closes the archive.
    void FormClose();
    // "GO". A reload asked while it ran follows once it is done.
    void Go();

    // The window closes: nothing reloads any more, not even a change
    // already waiting; the watch ends and the archive is closed, its error
    // shown.
    void WindowClosing();
    bool Closed() const { return closed_; }

    // F5: the reload over the same folder, now or once the build or reload
    // running has ended.
    void Reload();
    // Ctrl+O, a drop: the reload over another folder (bytes).
    void OpenFolder(std::string folder);
    // The watched files changed: an automatic reload.
    void FilesChanged();
    // The posted turn of a reload that waited for a build: automatic or
    // not as it was asked.
    void RunWaitingReload();
    // The posted retry of an automatic reload that failed; a reload run
    // since (the token is stale) makes it needless.
    void RetryReload(std::uint64_t token);
    // Whether an icon's paint error is shown as a box that a later
    // successful reload closes (the last reload was automatic), not in the
    // error display.
    bool PaintErrorsCloseThemselves() const { return lastReloadAutomatic_ || filesChanging_; }
    // The watch saw a watched file change; its reload is still to come.
    void FilesSignalled() { filesChanging_ = !closed_; }
    // Such a paint error, once the paint has returned.
    void ShowSelfClosingError(std::string_view message, std::string_view concerns);
    // Whether the grid shows a listing now (a failed load cleared it).
    bool GridListed() const { return listingShown_ && gridListed_; }
    bool Building() const { return building_ > 0; }

    // What the next reload keeps: whether a listing was shown, its order.
    bool ListingShown() const { return listingShown_; }
    int ListingOrder() const { return listingOrder_; }
    bool ReloadWaiting() const { return reloadPending_; }

private:
    // Runs step; an error leaving it is shown. False when it raised.
    template <class Step> bool Guarded(Step&& step);
    void ReloadOnce(bool automatic, bool retry);
    // A reload asked: automatic only when every request since the last
    // reload was.
    void RequestReload(bool automatic, bool retry);
    // After a build: the reload asked meanwhile, once nothing runs.
    void FollowWaitingReload();
    std::vector<std::string> WatchedFiles() const;

    GameData& data_;
    PaintFailures& failures_;
    SessionWindow& window_;
    ReloadWindow* reload_ = nullptr; // null: the window does not reload
    bool startupLoadDone_ = false;
    std::optional<std::string> requestedFolder_;
    int building_ = 0;       // listing builds running, nested ones included
    bool reloading_ = false; // a reload (and its error boxes) is running
    bool reloadPending_ = false;
    bool closed_ = false;
    bool listingShown_ = false;
    bool gridListed_ = false;
    bool recordsLoaded_ = false; // the last load got past the equipment file
    int listingOrder_ = 0;
    std::optional<bool> requestAutomatic_;
    bool requestRetry_ = false;
    std::uint64_t reloadSerial_ = 0; // counts the reloads run
    bool lastReloadAutomatic_ = false;
    bool filesChanging_ = false;
};

} // namespace qm
