#pragma once
// The page's main window: the six controls at the places shell/form.h
// designs, made as elements of the page; the start-up load over the first
// folder the page is given, another folder's reload after it; "GO",
// "Next View", the sorting items, the grid's painting and keys.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "export/icon_strip.h"
#include "listing/cell_painter.h"
#include "listing/listing_order.h"
#include "listing/paint_failures.h"
#include "shell/keys.h"
#include "shell/viewer_session.h"
#include "shell/where_status.h"
#include "web/enlarge_view.h"
#include "web/modder.h"
#include "web/page_events.h"
#include "web/problems_table.h"
#include "web/string_grid.h"

namespace qm::web {

class ErrorDisplay;

// The page's progress bar: the shared range, shown once per frame. The page
// reads the position and maximum from shown_ when its frame comes, and
// clears the frame's request there.
class TProgressBar : public ProgressBar {
public:
    void SetMax(int max) override;
    void SetPosition(int position) override;
    const ProgressRange& Range() const { return range_; }

private:
    void Show();
    ProgressRange range_;
    int shown_[3] = {0, 0, 0}; // position, maximum, a frame asked for
};

class TForm1 {
public:
    // The window uses data, errors and events; it owns none of them.
    TForm1(GameData& data, ErrorDisplay& errors, PageEvents& events);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Makes the controls in the page.
    void Create();
    // One event from the page.
    void Handle(const PageEvent& event);

    TStringGrid sg;
    TProgressBar progBar;
    int FrameIndex = 0;
    std::uint64_t ListingGeneration = 0; // shared by the builds "GO" starts

    // Ctrl+C: the selected rows as TSV (listing/tsv_rows.h).
    std::string CopiedRows() const;
    // Ctrl+C of one row: beside its text, its icon in the shown view as the
    // desktop copies it (export/icon_strip.h's cell, silver where no icon
    // pixel is), IconCellWidth x IconCellHeight opaque colours, red in the
    // lowest byte; none for several rows, before "GO" or for an icon the
    // archive lacks or the drawer refuses.
    const std::vector<std::uint32_t>* CopiedIcon();

    void Button1Click();
    void sgDrawCell(Canvas& canvas, int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void Button2Click();

private:
    void OpenFolder(std::string folder);
    // The find field's text (UTF-8): the matching row from the current one
    // on (offset 0), or from the next or the one before.
    void Find(const std::string& typed, int offset);
    // Ctrl+P: the folder check quillmark-tool prints, as the page's table.
    void ShowProblems();
    // A problem's row (its row in the table, in the order shown) selected
    // in the grid, as a double-click or Enter on it does.
    void SelectProblemRow(int problem);
    // Export sheet, a sheet dropped onto a row or imported, Download archive.
    void ModderEvent(const PageEvent& event);
    void Layout(int width, int height);
    void SetSortIndex(int index);
    GridColors Colors() const;
    // The enlarge view of a row, when it has an icon to show.
    void OpenRow(int row);
    void HandleEnlarge(const PageEvent& event);
    // A command of the keys table, from its key or the grid's menu; view
    // for ShowView.
    void RunCommand(KeyCommand command, int view);
    void SelectAll();
    // The grid's menu: at a point of the cell area (a click outside the
    // selection moving there first), or below the current cell.
    void ShowMenu(const PageEvent& event);
    // The where line, as the desktop windows show it.
    void ShowWhere();

    GameData& data_;
    ErrorDisplay& errors_;
    PageEvents& events_;
    PaintFailures paintFailures_;
    GridColors colors_; // the scheme's, read once a repaint
    IconStripPainter iconPainter_;
    std::vector<std::uint8_t> copiedIndexes_ =
        std::vector<std::uint8_t>(static_cast<std::size_t>(IconCellWidth) * IconCellHeight);
    std::vector<std::uint32_t> copiedIcon_ = std::vector<std::uint32_t>(copiedIndexes_.size());
    ModderLoop modder_{data_, sg.Model()};
    int sortIndex_ = 0;
    ListingOrder order_ = ListingOrder::ClassCountryName;
    EnlargeView enlarge_{data_};
    WhereLine where_;
    ProblemsTable problemsTable_;

    class SessionBinding : public ReloadWindow {
    public:
        explicit SessionBinding(TForm1& form) : form_(form) {}
        void ShowError(std::string_view message, std::string_view concerns) override;
        int SortIndex() const override { return form_.sortIndex_; }
        void BuildListing() override;
        void ListingEnded() override { form_.ShowWhere(); }
        void CloseOtherWindows() override { form_.enlarge_.Close(); }
        void SetSortIndex(int index) override { form_.SetSortIndex(index); }
        const GridModel& Grid() const override { return form_.sg.Model(); }
        void SetCurrentCell(int col, int row, bool extend) override {
            form_.sg.SetCurrentCell(col, row, extend);
        }
        void SetTopRow(int row) override { form_.sg.SetTopRow(row); }
        void InvalidateGrid() override { form_.sg.InvalidateGrid(); }
        int View() const override { return form_.FrameIndex; }
        void SetView(int view) override;
        // The page's files change only by a new drop.
        // The page's files change only by a new drop; a load begins, and
        // the folder is checked again.
        void Watch(const std::vector<std::string>&) override { form_.where_.FolderChanged(); }
        void PostReload() override;
        void Reloaded() override {
            form_.enlarge_.Refresh();
            form_.ShowWhere();
        }
        void ClearGrid() override;
        void PostRetry(int ms, std::uint64_t token) override;
        // The page's boxes wait for their answer, as the desktop's first
        // boxes do; a later reload has none to close.
        void ShowReloadError(std::string_view message, std::string_view concerns) override {
            ShowError(message, concerns);
        }
        void CloseReloadErrors() override {}

    private:
        TForm1& form_;
    };
    SessionBinding sessionBinding_{*this};
    ViewerSession session_{data_, paintFailures_, sessionBinding_};
};

} // namespace qm::web
