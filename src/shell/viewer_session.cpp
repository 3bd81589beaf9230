#include "shell/viewer_session.h"

#include <utility>

#include "data/game_data.h"
#include "listing/grid_model.h"
#include "listing/paint_failures.h"
#include "shell/handler_edge.h"
#include "shell/keys.h"
#include "shell/quiet_change.h"

namespace qm {

ViewerSession::ViewerSession(GameData& data, PaintFailures& failures, SessionWindow& window)
    : data_(data), failures_(failures), window_(window) {}

ViewerSession::ViewerSession(GameData& data, PaintFailures& failures, ReloadWindow& window)
    : data_(data), failures_(failures), window_(window), reload_(&window) {}

template <class Step> bool ViewerSession::Guarded(Step&& step) {
    return CatchAtHandlerEdge(step, [this](std::string_view message, std::string_view concerns) {
        window_.ShowError(message, concerns);
    });
}

std::string OpenFolderHint() {
    const std::vector<KeyStroke> open = KeysOf(KeyCommand::OpenFolder, KeyPlace::Window);
    return "To open a game folder, press " +
           (open.empty() ? std::string() : KeyText(open.front())) +
           " or drop the folder onto this window.";
}

std::string WithOpenFolderHint(std::string_view concerns) {
    std::string text(concerns);
    if (!text.empty()) {
        text += "\n\n";
    }
    return text + OpenFolderHint();
}

void ViewerSession::WindowShown() {
    // Restoring from minimized shows the window again; the load runs once.
    if (!startupLoadDone_) {
        startupLoadDone_ = true;
        const bool hint = reload_ != nullptr && reload_->OpensFolders();
        CatchAtHandlerEdge([this] { FormShow(); },
                           [this, hint](std::string_view message, std::string_view concerns) {
                               if (hint) {
                                   window_.ShowError(message, WithOpenFolderHint(concerns));
                               } else {
                                   window_.ShowError(message, concerns);
                               }
                           });
    }
}

std::vector<std::string> ViewerSession::WatchedFiles() const {
    return {data_.PathOf(UnitNamesFileName), data_.PathOf(CountryNamesFileName),
            data_.PathOf(EquipFileName), data_.ArchiveFilePath()};
}

void ViewerSession::FormShow() {
    if (reload_ != nullptr) {
        reload_->Watch(
            WatchedFiles()); // before the load: a file written while it runs reloads again
    }
    // The start-up load's steps (GameData::StartupLoad), noting when the
    // records are in: a reload lists them even when only the archive fails,
    // as "GO" after such a start-up does.
    recordsLoaded_ = false;
    data_.LoadNameTables();
    data_.LoadEquipFile();
    recordsLoaded_ = true;
    data_.OpenArchive();
}

void ViewerSession::FormClose() {
    data_.CloseArchive();
}

void ViewerSession::Go() {
    failures_.Forget(); // a new listing shows each damaged icon's failure again
    listingShown_ = true;
    gridListed_ = true;
    listingOrder_ = window_.SortIndex();
    ++building_;
    failures_.BuildStarted();
    try {
        window_.BuildListing();
    } catch (...) {
        failures_.BuildEnded();
        --building_;
        window_.ListingEnded();
        FollowWaitingReload(); // a build that failed keeps no reload waiting
        throw;
    }
    failures_.BuildEnded();
    --building_;
    window_.ListingEnded();
    FollowWaitingReload();
}

void ViewerSession::FollowWaitingReload() {
    if (reload_ != nullptr && reloadPending_ && building_ == 0 && !reloading_) {
        reload_->PostReload();
    }
}

void ViewerSession::WindowClosing() {
    // A closed window reloads nothing, not even a change already pending.
    closed_ = true;
    if (reload_ != nullptr) {
        reload_->Watch({});
    }
    window_.CloseOtherWindows();
    Guarded([this] { FormClose(); });
}

void ViewerSession::OpenFolder(std::string folder) {
    if (reload_ == nullptr) {
        return;
    }
    requestedFolder_ = std::move(folder);
    Reload();
}

void ViewerSession::Reload() {
    RequestReload(false, false);
}

void ViewerSession::FilesChanged() {
    RequestReload(true, false);
}

void ViewerSession::RunWaitingReload() {
    if (reloadPending_) {
        RequestReload(true, false); // adds nothing to what waits
    }
}

void ViewerSession::RetryReload(std::uint64_t token) {
    if (token == reloadSerial_) {
        RequestReload(true, true);
    }
}

void ViewerSession::ShowSelfClosingError(std::string_view message, std::string_view concerns) {
    if (reload_ == nullptr || closed_) {
        return;
    }
    reload_->CloseReloadErrors(); // one such box at a time
    reload_->ShowReloadError(message, concerns);
}

void ViewerSession::RequestReload(bool automatic, bool retry) {
    if (reload_ == nullptr || closed_) {
        return;
    }
    requestAutomatic_ = requestAutomatic_.value_or(true) && automatic;
    requestRetry_ = requestRetry_ || retry;
    // A build between two rows, or a reload behind one of its own error
    // boxes, finishes first; the reload follows it.
    if (building_ > 0 || reloading_) {
        reloadPending_ = true;
        return;
    }
    // Lowered however the reload ends, so that later ones are not held back.
    struct Running {
        bool& Flag;
        explicit Running(bool& flag) : Flag(flag) { Flag = true; }
        ~Running() { Flag = false; }
    } running(reloading_);
    do {
        reloadPending_ = false;
        const bool automaticNow = requestAutomatic_.value_or(false);
        const bool retryNow = requestRetry_ && automaticNow;
        requestAutomatic_.reset();
        requestRetry_ = false;
        ++reloadSerial_;
        lastReloadAutomatic_ = automaticNow;
        filesChanging_ = false;
        ReloadOnce(automaticNow, retryNow);
    } while (reloadPending_ && !closed_);
    reloading_ = false; // the other views' boxes are no reload's
    reload_->Reloaded();
}

void ViewerSession::ReloadOnce(bool automatic, bool retry) {
    const GridModel& grid = reload_->Grid();
    const int view = reload_->View();
    const int top = grid.TopRow();
    const int col = grid.Col();
    const int row = grid.Row();
    const int anchorCol =
        col == grid.SelectionLeft() ? grid.SelectionRight() : grid.SelectionLeft();
    const int anchorRow = row == grid.SelectionTop() ? grid.SelectionBottom() : grid.SelectionTop();

    Guarded([this] { FormClose(); });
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
    // An automatic reload keeps its message until it knows it is one.
    std::string message;
    std::string concerns;
    const bool loaded = automatic ? CatchAtHandlerEdge([this] { FormShow(); },
                                                       [&](std::string_view m, std::string_view c) {
                                                           message = m;
                                                           concerns = c;
                                                       })
                                  : Guarded([this] { FormShow(); });
    failures_.Forget();
    if (loaded) {
        reload_->CloseReloadErrors();
    } else if (automatic && !retry) {
        // A file still being written: one more quiet time before a box.
        reload_->PostRetry(QuietChange::QuietMs, reloadSerial_);
    } else if (automatic) {
        reload_->CloseReloadErrors();
        reload_->ShowReloadError(message, concerns);
    }
    if (!loaded && !recordsLoaded_) {
        // No "GO" over what a failed load left: its table is empty or cut.
        gridListed_ = false;
        reload_->ClearGrid();
        reload_->InvalidateGrid();
        return;
    }
    if (listingShown_) {
        reload_->SetSortIndex(listingOrder_);
        Guarded([this] { Go(); });
        reload_->SetView(view);
        if (!sameFolder) {
            reload_->SetCurrentCell(0, 0, false);
        } else {
            if (row < grid.RowCount() && anchorRow < grid.RowCount()) {
                reload_->SetCurrentCell(anchorCol, anchorRow, false);
                reload_->SetCurrentCell(col, row, true);
            }
            if (top < grid.RowCount()) {
                reload_->SetTopRow(top);
            }
        }
    }
    reload_->InvalidateGrid();
}

} // namespace qm
