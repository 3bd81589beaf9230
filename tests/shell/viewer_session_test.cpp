// The viewer session over game folders written for the test, with a window
// of the test's own: the grid model and headless controls, errors recorded
// instead of boxed, posts kept until the test runs them as the loop would.

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "listing/grid_layout.h"
#include "listing/grid_model.h"
#include "listing/headless.h"
#include "listing/listing_build.h"
#include "listing/paint_failures.h"
#include "shell/quiet_change.h"
#include "shell/viewer_session.h"
#include "support/game_folder.h"
#include "support/temp_folder.h"

namespace qm {
namespace {

using test_support::GermanyMask;
using test_support::Record;
using test_support::TempFolder;

// A folder of `rows` records listed as units "<prefix> 1" to "<prefix> rows"
// in both orders.
void WriteFolder(const TempFolder& folder, const std::string& prefix, int rows,
                 bool archive = true) {
    test_support::FolderContents contents;
    // Entry 0 of both lists is an empty name with its own record, so a folder of 12 rows holds 13
    // unit names. Rows are named from prefix 101 up, so 12 rows run from "Alpha 101" to "Alpha
    // 112".
    std::vector<std::string> units{""};
    std::vector<writer::RecordFields> records{Record(0, 0, test_support::AllMask, "")};
    for (int i = 1; i <= rows; ++i) {
        units.push_back(prefix + " " + std::to_string(100 + i));
        records.push_back(Record(static_cast<std::uint16_t>(i), 1, GermanyMask, "AB"));
    }
    contents.UnitNames = units;
    contents.Records = records;
    // Without the archive the folder still loads its records; the session reports "File not found"
    // for it and lists all the same.
    if (archive) {
        contents.Archive = writer::Archive({});
    }
    test_support::WriteGameFolder(folder.Path(), contents);
}

// The grid model behind the build's rows.
class ModelRows : public GridRows {
public:
    // ModelRows writes the build's rows straight into the GridModel. InvalidateGrid does nothing
    // here because the tests read the model directly.
    explicit ModelRows(GridModel& model) : model_(model) {}
    void SetRowCount(int rows) override { model_.SetRowCount(rows); }
    void SetCellText(int col, int row, std::string text) override {
        model_.SetCellText(col, row, std::move(text));
    }
    void InvalidateGrid() override {}

private:
    GridModel& model_;
};

class FakeWindow : public ReloadWindow {
public:
    explicit FakeWindow(GameData& data) : data_(data) {
        // Each row takes GridRowHeight + 1, so four rows fit in the view. A grid of 6 rows can
        // then scroll its top row no further than 2.
        Model.SetViewSize(600, 4 * (GridRowHeight + 1)); // four rows in view
    }

    GridModel Model{
        {GridColumnWidths.begin(), GridColumnWidths.end()}, GridRowHeight, GridInitialRowCount};
    // FrameIndex is the shown view and Sort the order index; the session reads and sets both
    // through View/SetView and SortIndex/SetSortIndex.
    int FrameIndex = 0;
    int Sort = 0;
    std::vector<std::string> Errors;
    std::vector<std::string> Concerns;
    bool OpensFolders_ = false;
    // Watches holds one list for each Watch call, and the list WindowClosing leaves is empty.
    // Posts counts PostReload calls that RunPosts has not yet run.
    std::vector<std::vector<std::string>> Watches;
    int Posts = 0;
    int Builds = 0;
    int BuildsEnded = 0;
    int Reloads = 0;
    int OtherWindowsClosed = 0;
    int Invalidations = 0;
    // Run inside the build between two rows, inside an error's box, once each.
    std::function<void()> BetweenRows;
    std::function<void()> WhileBoxUp;
    bool BuildRaises = false;

    void ShowError(std::string_view message, std::string_view concerns) override {
        Errors.emplace_back(message);
        Concerns.emplace_back(concerns);
        Once(WhileBoxUp);
    }
    int SortIndex() const override { return Sort; }
    void SetSortIndex(int index) override { Sort = index; }
    void BuildListing() override {
        ++Builds;
        ModelRows rows(Model);
        HeadlessProgress progress;
        HeadlessPump pump;
        // The hook fires on the pump's second call, which falls in the middle of the build over
        // the fixture's rows.
        pump.OnEvents = [this](int call) {
            if (call == 2) {
                Once(BetweenRows);
            }
        };
        const ListingOrder order = ListingOrderOfItem(Sort);
        ListingControls controls{rows, progress, order, pump, FrameIndex, generation_};
        RunListingBuild(data_, controls);
        // The throw comes after RunListingBuild has filled the rows, so it stands for a GO that
        // fails once the listing is built.
        if (BuildRaises) {
            throw EListError(7);
        }
    }
    void ListingEnded() override { ++BuildsEnded; }
    void CloseOtherWindows() override { ++OtherWindowsClosed; }
    const GridModel& Grid() const override { return Model; }
    void SetCurrentCell(int col, int row, bool extend) override {
        Model.SetCurrentCell(col, row, extend);
    }
    void SetTopRow(int row) override { Model.SetTopRow(row); }
    void InvalidateGrid() override { ++Invalidations; }
    int View() const override { return FrameIndex; }
    void SetView(int view) override { FrameIndex = view; }
    void Watch(const std::vector<std::string>& files) override { Watches.push_back(files); }
    void PostReload() override { ++Posts; }
    void Reloaded() override { ++Reloads; }
    bool OpensFolders() const override { return OpensFolders_; }
    // Clearing leaves a single row with every column empty, which is what the tests check after a
    // load that fails.
    void ClearGrid() override {
        ++Clears;
        Model.SetRowCount(1);
        for (int col = 0; col < Model.ColCount(); ++col) {
            Model.SetCellText(col, 0, "");
        }
    }
    // Only the delay and the token are kept. The tests pass RetryToken to RetryReload themselves,
    // as the timer would.
    void PostRetry(int ms, std::uint64_t token) override {
        RetryMs.push_back(ms);
        RetryToken = token;
    }
    // These boxes do not wait for an answer. BoxesUp counts those that are up, and
    // CloseReloadErrors takes all of them down at once.
    void ShowReloadError(std::string_view message, std::string_view) override {
        ReloadBoxes.emplace_back(message);
        ++BoxesUp;
    }
    void CloseReloadErrors() override { BoxesUp = 0; }

    int Clears = 0;
    std::vector<int> RetryMs;
    std::uint64_t RetryToken = 0;
    std::vector<std::string> ReloadBoxes; // the automatic reloads' boxes
    int BoxesUp = 0;

private:
    // The action is moved out and cleared before it runs, so a hook that leads back into the same
    // path, such as a box raised by its own reload, cannot run twice.
    static void Once(std::function<void()>& action) {
        if (action) {
            const std::function<void()> run = std::move(action);
            action = nullptr;
            run();
        }
    }
    GameData& data_;
    std::uint64_t generation_ = 0;
};

// The window shown over folder a, listed.
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFolder(a, "Alpha", 12);
        WriteFolder(b, "Bravo", 3);
        // WindowShown makes the start-up load from DataFolder, so the folder must be set before
        // it. The listing appears only after Go.
        data->DataFolder = a.Path().string();
        session.WindowShown();
        ASSERT_TRUE(window.Errors.empty()) << window.Errors.front();
        session.Go();
        ASSERT_EQ(window.Model.RowCount(), 12);
    }
    // WindowClosing ends the watch and closes the archive before the folders and data go away.
    void TearDown() override { session.WindowClosing(); }
    // The loop's turn: each post runs the reload it asks for.
    void RunPosts() {
        // A reload that runs may post another one; the while loop picks that up too, until none is
        // left.
        while (window.Posts > 0) {
            --window.Posts;
            session.RunWaitingReload();
        }
    }
    std::string Unit(int row) const {
        return std::string(window.Model.CellText(UnitNameColumn, row));
    }

    TempFolder a;
    TempFolder b;
    // The GameData sits behind a pointer and is declared before window and session, both of which
    // hold references to it.
    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    PaintFailures failures;
    FakeWindow window{*data};
    ViewerSession session{*data, failures, window};
};

TEST_F(Session, TheStartUpLoadRunsOnceAndWatchesTheFourFilesFirst) {
    // A second WindowShown neither loads nor watches again, so exactly one watch list exists: the
    // unit names, country names, equipment and archive files, in that order.
    session.WindowShown(); // restored from minimized: no second load
    ASSERT_EQ(window.Watches.size(), 1u);
    const std::string folder = a.Path().string();
    EXPECT_EQ(window.Watches[0],
              (std::vector<std::string>{data->PathOf(UnitNamesFileName),
                                        data->PathOf(CountryNamesFileName),
                                        data->PathOf(EquipFileName), data->ArchiveFilePath()}));
    EXPECT_NE(window.Watches[0][0].find(UnitNamesFileName), std::string::npos);
    EXPECT_TRUE(data->ArchiveFile.IsOpen());
    EXPECT_TRUE(session.StartupLoadDone());
}

TEST_F(Session, ReloadKeepsViewOrderTopRowAndSelectionWhereTheRowsStillExist) {
    const struct {
        const char* Name;
        int RowsAfter;
        // The last case shrinks 12 rows to 6. Anchor row 7 and row 9 are pulled to row 5, so the
        // selection is rows 5..5 with current row 5, and top row 8 falls to 2, since 6 rows less 4
        // in view leaves 2.
        int AnchorCol, AnchorRow, Col, Row, Top;
        // Expected after the reload.
        int Left, SelTop, Right, Bottom, CurrentRow, TopAfter;
    } cases[] = {
        {"the same rows", 12, 1, 6, 3, 8, 5, 1, 6, 3, 8, 8, 5},
        {"selected upwards", 12, 3, 8, 1, 6, 4, 1, 6, 3, 8, 6, 4},
        {"fewer rows, the selection still inside", 10, 1, 2, 2, 3, 1, 1, 2, 2, 3, 3, 1},
        // The selection's rows are gone: it stays where the shorter grid
        // pulled it, and so does the top row.
        {"fewer rows than the selection", 6, 1, 7, 3, 9, 8, 1, 5, 3, 5, 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFolder(a, "Alpha", 12);
        session.Reload();
        window.Sort = 1;
        session.Go();
        window.FrameIndex = 3;
        window.Model.SetCurrentCell(c.AnchorCol, c.AnchorRow);
        window.Model.SetCurrentCell(c.Col, c.Row, true);
        window.Model.SetTopRow(c.Top);
        ASSERT_EQ(window.Model.TopRow(), c.Top);
        // A reload lists in the order the shown listing used, 1, and sets the sort control back to
        // it, whatever the control held in between.
        window.Sort = 0; // chosen after the listing: the reload lists as shown

        WriteFolder(a, "Alpha", c.RowsAfter);
        session.Reload();
        EXPECT_TRUE(window.Errors.empty());
        EXPECT_EQ(window.Model.RowCount(), c.RowsAfter);
        EXPECT_EQ(window.Sort, 1);
        EXPECT_EQ(window.FrameIndex, 3);
        EXPECT_EQ(window.Model.SelectionLeft(), c.Left);
        EXPECT_EQ(window.Model.SelectionTop(), c.SelTop);
        EXPECT_EQ(window.Model.SelectionRight(), c.Right);
        EXPECT_EQ(window.Model.SelectionBottom(), c.Bottom);
        EXPECT_EQ(window.Model.Row(), c.CurrentRow);
        EXPECT_EQ(window.Model.TopRow(), c.TopAfter);
    }
}

TEST_F(Session, AnotherFolderListsFromItsFirstRowAndKeepsViewAndOrder) {
    window.Sort = 1;
    session.Go();
    window.FrameIndex = 6;
    window.Model.SetCurrentCell(2, 9);
    session.OpenFolder(b.Path().string());
    EXPECT_EQ(data->DataFolder, b.Path().string());
    EXPECT_EQ(window.Model.RowCount(), 3);
    EXPECT_EQ(Unit(0), "Bravo 101");
    // A different folder starts at cell (0,0) with top row 0. View 6 and order 1 carry over, and
    // the new watch names the new folder's files.
    EXPECT_EQ(window.Model.Row(), 0);
    EXPECT_EQ(window.Model.Col(), 0);
    EXPECT_EQ(window.Model.TopRow(), 0);
    EXPECT_EQ(window.FrameIndex, 6);
    EXPECT_EQ(window.Sort, 1);
    EXPECT_EQ(window.Watches.back()[2], data->PathOf(EquipFileName));
    EXPECT_NE(window.Watches.back()[2].find(b.Path().filename().string()), std::string::npos);
    EXPECT_EQ(window.Reloads, 1);
    EXPECT_TRUE(window.Errors.empty());
}

TEST_F(Session, OpeningTheShownFolderAgainIsAReloadOverTheSameFolder) {
    window.Model.SetCurrentCell(2, 9);
    session.OpenFolder(a.Path().string());
    // Opening the folder already shown keeps the cursor at (2,9), as a reload does.
    EXPECT_EQ(window.Model.Row(), 9);
    EXPECT_EQ(window.Model.Col(), 2);
}

TEST_F(Session, AReloadBeforeAnyListingLoadsAndListsNothing) {
    TempFolder c;
    WriteFolder(c, "Charlie", 5);
    FakeWindow fresh(*data);
    ViewerSession unlisted(*data, failures, fresh);
    // The fixture's session is closed first, so only the fresh session acts on the shared
    // GameData. Its Reload loads but builds nothing because it has never listed.
    session.WindowClosing();
    data->DataFolder = c.Path().string();
    unlisted.WindowShown();
    unlisted.Reload();
    EXPECT_EQ(fresh.Builds, 0);
    EXPECT_EQ(fresh.Model.RowCount(), GridInitialRowCount);
    EXPECT_EQ(data->EquipCount, 6);
    EXPECT_EQ(fresh.Invalidations, 1);
    EXPECT_EQ(fresh.Reloads, 1);
    unlisted.WindowClosing();
}

TEST_F(Session, AReloadAskedWhileGoRunsWaitsAndFollowsOverTheFolderAskedLast) {
    const struct {
        const char* Name;
        std::function<void(ViewerSession&)> Ask;
        std::string Folder;
        std::string FirstUnit;
    } cases[] = {
        {"F5", [](ViewerSession& s) { s.Reload(); }, a.Path().string(), "Alpha 101"},
        {"a change of the files", [](ViewerSession& s) { s.FilesChanged(); }, a.Path().string(),
         "Alpha 101"},
        {"another folder, then F5",
         [this](ViewerSession& s) {
             s.OpenFolder(b.Path().string());
             s.Reload();
         },
         b.Path().string(), "Bravo 101"},
        {"two folders",
         [this](ViewerSession& s) {
             s.OpenFolder(b.Path().string());
             s.OpenFolder(a.Path().string());
         },
         a.Path().string(), "Alpha 101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        session.OpenFolder(a.Path().string());
        const int builds = window.Builds;
        const int reloads = window.Reloads;
        bool stillA = false;
        // A request made mid-build is only posted. The data folder stays a until the build ends,
        // and ReloadWaiting shows that a request is held.
        window.BetweenRows = [&] {
            c.Ask(session);
            stillA = data->DataFolder == a.Path().string();
            EXPECT_TRUE(session.ReloadWaiting());
        };
        session.Go();
        EXPECT_TRUE(stillA); // the build went on over the folder it started on
        EXPECT_EQ(window.Posts, 1);
        EXPECT_EQ(window.Reloads, reloads);
        RunPosts();
        // One reload follows, however many requests came in, and it runs over the folder asked for
        // last. That gives two builds: the Go and the reload's own.
        EXPECT_EQ(window.Reloads, reloads + 1);
        EXPECT_EQ(window.Builds, builds + 2);
        EXPECT_EQ(data->DataFolder, c.Folder);
        EXPECT_EQ(Unit(0), c.FirstUnit);
        EXPECT_FALSE(session.ReloadWaiting());
    }
    EXPECT_TRUE(window.Errors.empty());
}

TEST_F(Session, AReloadWaitingWhenGoFailsFollowsAllTheSame) {
    window.BuildRaises = true;
    window.BetweenRows = [this] { session.OpenFolder(b.Path().string()); };
    EXPECT_THROW(session.Go(), EListError);
    // ListingEnded is called even when the build throws, and the waiting reload is still posted.
    // Running it then lists b, whose third row is "Bravo 103".
    EXPECT_EQ(window.BuildsEnded, 2); // the start's listing and this one
    EXPECT_EQ(window.Posts, 1);
    window.BuildRaises = false;
    RunPosts();
    EXPECT_EQ(data->DataFolder, b.Path().string());
    EXPECT_EQ(Unit(2), "Bravo 103");
}

TEST_F(Session, AReloadAskedBehindTheReloadsOwnBoxRunsWhenTheBoxCloses) {
    // With the archive removed, the reload shows "File not found". A folder opened while that box
    // is up waits until the box closes, then runs inside the same Reload: one Reloaded call and no
    // post.
    std::filesystem::remove(a.Path() / ArchiveFileName);
    window.WhileBoxUp = [this] {
        session.OpenFolder(b.Path().string());
        EXPECT_EQ(data->DataFolder, a.Path().string()); // not while the box is up
    };
    session.Reload();
    EXPECT_EQ(window.Errors, std::vector<std::string>{"File not found"});
    EXPECT_EQ(data->DataFolder, b.Path().string());
    EXPECT_EQ(Unit(0), "Bravo 101");
    EXPECT_EQ(window.Reloads, 1); // one reload, its loop ran twice
    EXPECT_EQ(window.Posts, 0);
}

TEST_F(Session, ReloadStartsTheLoadOverAndWhatItDoesNotGetToStaysEmpty) {
    std::filesystem::remove(a.Path() / EquipFileName);
    session.Reload();
    // The load stops at the equipment file, so the equipment and archive stay empty and closed.
    // The unit names read before the failure stay, 13 of them (12 units plus the empty entry 0).
    EXPECT_EQ(data->EquipCount, 0);
    EXPECT_EQ(data->ArchiveCount, 0u);
    EXPECT_EQ(data->UnitNames.Count(), 13);
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
    // No "GO" over what the failed load left: one message, an empty grid.
    EXPECT_EQ(window.Errors, (std::vector<std::string>{"File not found"}));
    EXPECT_EQ(window.Model.RowCount(), 1);
}

TEST_F(Session, AFailedOpenWhileAListingIsShownShowsOneBoxRunsNoGoAndClearsTheGrid) {
    const struct {
        const char* Name;
        const char* Removed;
        const char* Message;
    } cases[] = {
        {"no equipment file", EquipFileName, "File not found"},
        {"no unit names", UnitNamesFileName, "Cannot open file equip97.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder broken;
        WriteFolder(broken, "Broken", 5);
        std::filesystem::remove(broken.Path() / c.Removed);
        session.OpenFolder(a.Path().string());
        ASSERT_EQ(Unit(0), "Alpha 101");
        window.Errors.clear();
        const int builds = window.Builds;
        session.OpenFolder(broken.Path().string());
        // A folder opened by hand that fails to load gives one blocking box. No GO runs, the grid
        // is cleared to one empty row, and no retry is posted.
        EXPECT_EQ(window.Errors, std::vector<std::string>{c.Message});
        EXPECT_EQ(window.Builds, builds);
        EXPECT_EQ(window.Model.RowCount(), 1);
        for (int col = 0; col < ListedTextColumns; ++col) {
            EXPECT_EQ(window.Model.CellText(col, 0), "") << col;
        }
        EXPECT_FALSE(session.GridListed());
        EXPECT_TRUE(window.ReloadBoxes.empty());
        EXPECT_TRUE(window.RetryMs.empty()); // asked for: no second try
    }
    // Without its archive a folder's records still list, icons crossed out,
    // as after such a start-up.
    TempFolder noArchive;
    // A folder without its archive still lists its 4 rows after the one "File not found" box, and
    // GridListed is true again.
    WriteFolder(noArchive, "Noarchive", 4, false);
    window.Errors.clear();
    session.OpenFolder(noArchive.Path().string());
    EXPECT_EQ(window.Errors, std::vector<std::string>{"File not found"});
    EXPECT_EQ(window.Model.RowCount(), 4);
    EXPECT_EQ(Unit(0), "Noarchive 101");
    EXPECT_TRUE(session.GridListed());
    // The listing comes back with a folder that loads.
    session.OpenFolder(b.Path().string());
    EXPECT_EQ(Unit(0), "Bravo 101");
    EXPECT_TRUE(session.GridListed());
}

TEST_F(Session, AnAutomaticReloadThatFailsTriesOnceMoreBeforeItsBoxWhichALaterReloadCloses) {
    // A file the copy has not finished: shorter than its count announces.
    const std::filesystem::path equip = a.Path() / EquipFileName;
    const std::uintmax_t whole = std::filesystem::file_size(equip);
    // Halving the equipment file leaves it shorter than its count says. The automatic reload shows
    // nothing yet, clears the grid to one row, and asks for one retry after QuietChange::QuietMs.
    std::filesystem::resize_file(equip, whole / 2);
    session.FilesChanged();
    EXPECT_TRUE(window.Errors.empty());
    EXPECT_TRUE(window.ReloadBoxes.empty());
    EXPECT_EQ(window.RetryMs, std::vector<int>{QuietChange::QuietMs});
    EXPECT_EQ(window.Model.RowCount(), 1);

    // Still cut at the retry: now its box, one.
    session.RetryReload(window.RetryToken);
    EXPECT_TRUE(window.Errors.empty()); // no box that waits for an answer
    EXPECT_EQ(window.ReloadBoxes, std::vector<std::string>{"Read beyond end of file"});
    EXPECT_EQ(window.BoxesUp, 1);
    EXPECT_EQ(window.RetryMs.size(), 1u);

    // The copy ends: the next reload lists again and closes the box.
    WriteFolder(a, "Alpha", 12);
    session.FilesChanged();
    // A later automatic reload over the rewritten folder lists 12 rows again and closes the box
    // left by the failed one.
    EXPECT_EQ(window.BoxesUp, 0);
    EXPECT_EQ(window.Model.RowCount(), 12);
    EXPECT_EQ(Unit(0), "Alpha 101");
    EXPECT_TRUE(window.Errors.empty());
}

TEST_F(Session, AnAutomaticReloadWhoseRetrySucceedsShowsNoBox) {
    const std::filesystem::path equip = a.Path() / EquipFileName;
    std::filesystem::resize_file(equip, std::filesystem::file_size(equip) / 2);
    session.FilesChanged();
    ASSERT_EQ(window.RetryMs.size(), 1u);
    WriteFolder(a, "Alpha", 12);
    // Once the folder has been rewritten, the retry loads it and no box of any kind appears.
    session.RetryReload(window.RetryToken);
    EXPECT_TRUE(window.ReloadBoxes.empty());
    EXPECT_TRUE(window.Errors.empty());
    EXPECT_EQ(Unit(0), "Alpha 101");
}

TEST_F(Session, PaintErrorsOverFilesAnAutomaticReloadLoadedCloseWithTheNextGoodReload) {
    // Paint errors close themselves only after an automatic reload or FilesSignalled, and a manual
    // Reload turns that off again. Two self-closing errors in a row leave one box up.
    EXPECT_FALSE(session.PaintErrorsCloseThemselves()); // the start-up's
    session.FilesChanged();
    ASSERT_TRUE(session.PaintErrorsCloseThemselves());
    session.ShowSelfClosingError("Read beyond end of file", "");
    session.ShowSelfClosingError("Read beyond end of file", "");
    EXPECT_EQ(window.BoxesUp, 1); // one such box at a time
    session.FilesChanged();
    EXPECT_EQ(window.BoxesUp, 0);
    session.Reload();
    EXPECT_FALSE(session.PaintErrorsCloseThemselves());
    // A file rewritten in place under the fetch, before its reload.
    session.FilesSignalled();
    EXPECT_TRUE(session.PaintErrorsCloseThemselves());
    session.Reload();
    EXPECT_FALSE(session.PaintErrorsCloseThemselves());
    EXPECT_TRUE(window.Errors.empty());
}

TEST_F(Session, AChangeThatWaitedForGoIsStillAnAutomaticReload) {
    const std::filesystem::path equip = a.Path() / EquipFileName;
    // The truncation and FilesChanged happen mid-build. Once the post runs it still counts as
    // automatic, so it retries rather than showing a box.
    window.BetweenRows = [&] {
        std::filesystem::resize_file(equip, std::filesystem::file_size(equip) / 2);
        session.FilesChanged();
    };
    session.Go();
    ASSERT_EQ(window.Posts, 1);
    RunPosts();
    EXPECT_TRUE(window.Errors.empty()); // no box yet: it tries once more first
    EXPECT_EQ(window.RetryMs.size(), 1u);
}

TEST_F(Session, ARetryAfterAnotherReloadHasRunIsNeedless) {
    const std::filesystem::path equip = a.Path() / EquipFileName;
    std::filesystem::resize_file(equip, std::filesystem::file_size(equip) / 2);
    session.FilesChanged();
    const std::uint64_t stale = window.RetryToken;
    WriteFolder(a, "Alpha", 12);
    session.Reload(); // F5 meanwhile
    const int reloads = window.Reloads;
    // The manual Reload in between makes the old token stale, so the retry runs no reload and
    // shows no box.
    session.RetryReload(stale);
    EXPECT_EQ(window.Reloads, reloads);
    EXPECT_TRUE(window.ReloadBoxes.empty());
}

TEST_F(Session, AFailureShownOnceIsShownAgainAfterGoAndAfterAReload) {
    const auto metAgain = [this] {
        failures.BeginRepaint();
        failures.Meet("BAD", "Read beyond end of file");
        // EndRepaint has a value only for a failure not yet shown. Once shown, the same failure
        // stays quiet until Go or Reload lets it be shown again.
        return failures.EndRepaint().has_value();
    };
    ASSERT_TRUE(metAgain());
    ASSERT_FALSE(metAgain());
    session.Go();
    EXPECT_TRUE(metAgain());
    session.Reload();
    EXPECT_TRUE(metAgain());
}

TEST_F(Session, AClosedWindowReloadsNothingNotEvenAWaitingReload) {
    window.BetweenRows = [this] { session.Reload(); };
    session.Go();
    ASSERT_EQ(window.Posts, 1);
    const int reloads = window.Reloads;
    // Closing ends the watch with an empty list, closes the archive and the other windows, and
    // marks the session closed. After that, posts, file changes and folder openings change
    // nothing.
    session.WindowClosing();
    EXPECT_TRUE(session.Closed());
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
    EXPECT_TRUE(window.Watches.back().empty()); // the watch ended
    EXPECT_EQ(window.OtherWindowsClosed, 1);
    RunPosts();
    session.FilesChanged();
    session.OpenFolder(b.Path().string());
    EXPECT_EQ(window.Reloads, reloads);
    EXPECT_EQ(data->DataFolder, a.Path().string());
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
    EXPECT_TRUE(window.Errors.empty());
}

TEST_F(Session, ClosingWhileGoRunsClosesTheArchiveAtOnce) {
    // Closing mid-build closes the archive at once, without waiting for the build to end.
    window.BetweenRows = [this] { session.WindowClosing(); };
    session.Go();
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
    EXPECT_TRUE(session.Closed());
}

// The Windows window: start-up load and "GO", no reload.
TEST(SessionOutsideAGameFolder, TheFirstBoxSaysHowToOpenOneWhereTheWindowOpensFolders) {
    // A folder without game files fails the start-up load. The box's concerns end with a blank
    // line and the hint only when the window can open folders, while the message itself is left
    // unchanged.
    for (const bool opens : {false, true}) {
        TempFolder empty;
        GameData data;
        data.DataFolder = empty.Path().string();
        PaintFailures failures;
        FakeWindow window(data);
        window.OpensFolders_ = opens;
        ViewerSession session(data, failures, window);
        session.WindowShown();
        ASSERT_EQ(window.Errors.size(), 1u) << opens;
        // The message stays as it is; the hint comes below the file it concerns.
        EXPECT_EQ(window.Errors[0], "Cannot open file equip97.txt");
        const std::string& concerns = window.Concerns[0];
        const std::string hint = "\n\n" + OpenFolderHint();
        const bool hinted = concerns.size() > hint.size() &&
                            concerns.compare(concerns.size() - hint.size(), hint.size(), hint) == 0;
        EXPECT_EQ(hinted, opens) << concerns;
        // A reload's box is no start-up box.
        session.Reload();
        ASSERT_EQ(window.Errors.size(), 2u);
        EXPECT_EQ(window.Concerns[1].find(OpenFolderHint()), std::string::npos);
    }
    EXPECT_EQ(OpenFolderHint(),
              "To open a game folder, press Ctrl+O or drop the folder onto this window.");
    // With empty concerns the hint stands alone, without the leading blank lines.
    EXPECT_EQ(WithOpenFolderHint(""), OpenFolderHint());
}

// This window implements only SessionWindow, with no reload interface, so the session can load,
// list and close but never reload.
class NoReloadWindow : public SessionWindow {
public:
    explicit NoReloadWindow(GameData& data) : data_(data) {}
    std::vector<std::string> Errors;
    HeadlessGrid Rows;
    int Ended = 0;
    int OtherWindowsClosed = 0;

    void ShowError(std::string_view message, std::string_view) override {
        Errors.emplace_back(message);
    }
    int SortIndex() const override { return 0; }
    void BuildListing() override { RunHeadlessBuild(data_, ListingOrder::ClassCountryName, Rows); }
    void ListingEnded() override { ++Ended; }
    void CloseOtherWindows() override { ++OtherWindowsClosed; }

private:
    GameData& data_;
};

TEST(SessionWithoutReload, LoadsOnceListsAndClosesButNeverReloads) {
    TempFolder a;
    TempFolder b;
    WriteFolder(a, "Alpha", 4, false);
    WriteFolder(b, "Bravo", 2);
    auto data = std::make_unique<GameData>();
    data->DataFolder = a.Path().string();
    PaintFailures failures;
    NoReloadWindow window(*data);
    ViewerSession session(*data, failures, window);
    // A second WindowShown loads nothing again, so the archive's "File not found" appears once.
    session.WindowShown();
    session.WindowShown();
    EXPECT_EQ(window.Errors, std::vector<std::string>{"File not found"}); // the archive, once
    session.Go();
    EXPECT_EQ(window.Rows.RowCount(), 4);
    EXPECT_EQ(window.Ended, 1);
    // Reload, OpenFolder and FilesChanged all leave folder a and its listing in place, and they
    // raise no further box.
    session.Reload();
    session.OpenFolder(b.Path().string());
    session.FilesChanged();
    EXPECT_EQ(data->DataFolder, a.Path().string());
    EXPECT_EQ(window.Rows.Texts(0)[UnitNameColumn], "Alpha 101");
    session.WindowClosing();
    EXPECT_EQ(window.OtherWindowsClosed, 1);
    EXPECT_EQ(window.Errors.size(), 1u);
}

} // namespace
} // namespace qm
