// The Windows window itself, in this process under Wine and an X server:
// the keys and gestures it shares with the Linux window, driven through the
// system's input (SendInput) and its messages (a drop posted as
// WM_DROPFILES), the clipboard read back, the problems window, the reload
// on a change of the folder, and the progress bar's hand-overs.

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/game_data.h"
#include "listing/grid_layout.h"
#include "listing/tsv_rows.h"
#include "render/palette.h"
#include "shell/form.h"
#include "shell/grid_menu.h"
#include "shell/key_help.h"
#include "shell/viewer_session.h"
#include "shell/where_status.h"
#include "support/fixture_folder.h"
#include "support/game_folder.h"
#include "support/record.h"
#include "support/temp_folder.h"
#include "win32/application.h"
#include "win32/controls.h"
#include "win32/error_display.h"
#include "win32/find_bar.h"
#include "win32/folder_path.h"
#include "win32/icon_save.h"
#include "win32/icon_window.h"
#include "win32/main_window.h"
#include "win32/problems_window.h"
#include "win32/reload_box.h"
#include "win32/text_codec.h"
#include "win32/win32.h"
#include "win32/window_place.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm::win32 {
namespace {

using test_support::Folder;
using test_support::Record;

// One box the error display was asked to show, kept instead of a window, so a test can check its
// text and what it concerns.
struct Box {
    std::wstring Text;
    std::wstring Concerns;
};

// Unit names "Name 0" ... for records 0 to count - 1 (slot 0 included).
std::vector<std::string> UnitNames(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(prefix + " " + std::to_string(i));
    }
    return names;
}

// Record i gets number i, i % 5 as its second field (0 to 4, repeating), and the icon GUN for even
// i and TANK for odd i. With six records, 0, 2 and 4 share GUN and 1, 3 and 5 share TANK.
std::vector<writer::RecordFields> Records(int count) {
    std::vector<writer::RecordFields> records;
    for (int i = 0; i < count; ++i) {
        records.push_back(Record(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(i % 5),
                                 {}, i % 2 ? "TANK" : "GUN"));
    }
    return records;
}

// Fixture with one main window per test over a game folder. The error display records boxes
// instead of showing them, so no modal box blocks a test, and a test can assert that none came up.
// Members are destroyed in reverse order, so form goes before data, application and errors.
class Window : public ::testing::Test {
protected:
    // Runs once for all tests. It registers the common control classes the windows use and sets up
    // COM in this thread as a single-threaded apartment. It then registers the main window's
    // class; a failed registration fails the set-up.
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES |
                                                           ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&controls);
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(TForm1::RegisterClass(::GetModuleHandleW(nullptr)));
    }

    // The window over folder, shown and settled.
    void Open(const std::string& folder) {
        // A fresh GameData for each window, pointed at folder before the window is made.
        data = std::make_unique<GameData>();
        data->DataFolder = folder;
        form = std::make_unique<TForm1>(*data, errors, application);
        ASSERT_TRUE(form->Create(::GetModuleHandleW(nullptr)));
        form->Show(SW_SHOWNORMAL);
        ::SetForegroundWindow(form->Handle());
        ::SetFocus(form->sg.Handle());
        Pump(200);
    }

    // Closes the window by WM_CLOSE, as a user would, so its own close handling runs, including
    // closing windows it owns. It then pumps briefly, destroys the object and discards any
    // messages left, so they cannot reach the next test's window.
    void TearDown() override {
        if (form != nullptr) {
            ::SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
            Pump(50);
            form.reset();
        }
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Runs the window's messages for ms milliseconds.
    void Pump(int ms) {
        // Every message goes to application.Dispatch except WM_QUIT, which is dropped so that a
        // closing window cannot end the loop. Each round sleeps 5 ms, and the do-while runs at
        // least one round even for 0 ms.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            MSG message;
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message != WM_QUIT) {
                    application.Dispatch(message);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
    }

    // Runs the messages until done() holds, at most ms milliseconds.
    template <class Done> bool PumpUntil(Done&& done, int ms = 5000) {
        // done() is checked before each 20 ms pump and once more at the end, so a condition met
        // during the last pump still counts. The default of 5000 ms gives up to 250 pumps.
        for (int waited = 0; waited < ms; waited += 20) {
            if (done()) {
                return true;
            }
            Pump(20);
        }
        return done();
    }

    // Presses the keys through the system's input, modifiers first, and
    // lets the window take them.
    void Press(std::vector<WORD> keys) {
        // All key-downs go in the given order, then all key-ups in reverse, in a single SendInput.
        // So {VK_CONTROL, 'F'} arrives as Ctrl down, F down, F up, Ctrl up. The keys reach
        // whichever window has the focus, and 60 ms of pumping follow.
        std::vector<INPUT> inputs;
        for (WORD key : keys) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            inputs.push_back(input);
        }
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = *key;
            input.ki.dwFlags = KEYEVENTF_KEYUP;
            inputs.push_back(input);
        }
        ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        Pump(60);
    }

    // Types text as characters.
    void Type(const std::wstring& text) {
        // Each character is sent as a KEYEVENTF_UNICODE down and up pair with the character in
        // wScan and no virtual key. The window therefore gets the characters whatever the keyboard
        // layout.
        std::vector<INPUT> inputs;
        for (wchar_t c : text) {
            for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
                INPUT input{};
                input.type = INPUT_KEYBOARD;
                input.ki.wScan = c;
                input.ki.dwFlags = KEYEVENTF_UNICODE | up;
                inputs.push_back(input);
            }
        }
        ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        Pump(100);
    }

    // Clicks Button1 by BM_CLICK; the tests use this to list the folder before they read cells.
    // 100 ms of pumping follow.
    void Go() {
        ::SendMessageW(form->Button1, BM_CLICK, 0, 0);
        Pump(100);
    }

    // Copies the text, so it stays valid after the model changes.
    std::string Cell(int col, int row) const {
        return std::string(form->sg.Model().CellText(col, row));
    }

    // Every box the error display was asked to show, in order. Tests clear it after steps that are
    // expected to raise one.
    std::vector<Box> boxes;
    // Built with a callback that records the text and concerns instead of showing a window.
    ErrorDisplay errors{L"quillmark", [this](HWND, const std::wstring&, const std::wstring& text,
                                             const std::wstring& concerns) {
                            boxes.push_back({text, concerns});
                        }};
    TApplication application;
    std::unique_ptr<GameData> data;
    std::unique_ptr<TForm1> form;
};

// "Unit 3" as "Renamed 3".
std::string Renamed(const std::string& unit, const std::string& prefix) {
    // Keeps everything from the first space on, so the number carries over. A name without a space
    // makes find return npos, and substr then throws std::out_of_range.
    return prefix + unit.substr(unit.find(' '));
}

// Writes new names into the shown folder and presses F5. It waits for row 0 to show the renamed
// name, then checks that the current row is 3 again and that no box came up.
TEST_F(Window, F5ReloadsTheFolderAndListsAgainWhereTheSelectionWas) {
    Folder folder(UnitNames("Unit", 6), Records(6));
    Open(folder.Path());
    Go();
    form->sg.SetCurrentCell(UnitNameColumn, 3);
    const std::string first = Cell(UnitNameColumn, 0);
    ASSERT_EQ(first.substr(0, 5), "Unit ");
    writer::WriteFileText(std::filesystem::path(folder.Path()) / UnitNamesFileName,
                          writer::NameTable(UnitNames("Renamed", 6)));
    Press({VK_F5});
    // Row 0's name keeps its number, so Renamed predicts it whichever record sorts first.
    ASSERT_TRUE(PumpUntil([&] { return Cell(UnitNameColumn, 0) == Renamed(first, "Renamed"); }));
    EXPECT_EQ(form->sg.Model().Row(), 3);
    EXPECT_TRUE(boxes.empty());
}

// The file changes without any key being pressed; the window must notice the change and reload by
// itself.
TEST_F(Window, AChangedFileInTheShownFolderReloadsByItself) {
    Folder folder(UnitNames("Unit", 6), Records(6));
    Open(folder.Path());
    Go();
    const std::string first = Cell(UnitNameColumn, 0);
    ASSERT_EQ(first.substr(0, 5), "Unit ");
    Pump(100);
    // The wait is longer than the default 8 s, because the reload only comes after a quiet time
    // following the change.
    writer::WriteFileText(std::filesystem::path(folder.Path()) / UnitNamesFileName,
                          writer::NameTable(UnitNames("Changed", 6)));
    // The quiet time first, then the reload.
    EXPECT_TRUE(
        PumpUntil([&] { return Cell(UnitNameColumn, 0) == Renamed(first, "Changed"); }, 8000));
}

TEST_F(Window, FindSelectsTheMatchingRowsAndSaysNoMatch) {
    Folder folder(UnitNames("Unit", 12), Records(12));
    Open(folder.Path());
    Go();
    Press({VK_CONTROL, 'F'});
    // Ctrl+F opens the find bar. The bar hides the progress bar and takes the focus into its
    // field.
    ASSERT_TRUE(form->findBar.IsOpen());
    EXPECT_FALSE(::IsWindowVisible(form->progBar.Handle()));
    EXPECT_EQ(::GetFocus(), form->findBar.Field());
    // The rows whose unit is "Unit 1", "Unit 10" or "Unit 11", in grid order.
    std::vector<int> matches;
    for (int row = 0; row < form->sg.Model().RowCount(); ++row) {
        if (Cell(UnitNameColumn, row).rfind("Unit 1", 0) == 0) {
            matches.push_back(row);
        }
    }
    ASSERT_EQ(matches.size(), 3u);
    // Starts at the top-left, so the first search finds the first match at or after row 0.
    form->sg.SetCurrentCell(0, 0);
    // Searching goes on while typing and ignores case, since "unit 1" must find the "Unit 1" rows.
    Type(L"unit 1");
    const auto row = [&] { return form->sg.Model().Row(); };
    EXPECT_EQ(row(), matches[0]); // from the current row on
    // Return and F3 step forward and Shift with either steps back, wrapping at both ends. With
    // three matches the row goes 0, 1, 2, 0, 2, 1 in the matches' order.
    Press({VK_RETURN});
    EXPECT_EQ(row(), matches[1]);
    Press({VK_F3});
    EXPECT_EQ(row(), matches[2]);
    Press({VK_F3});
    EXPECT_EQ(row(), matches[0]); // round past the end
    Press({VK_SHIFT, VK_RETURN});
    EXPECT_EQ(row(), matches[2]);
    Press({VK_SHIFT, VK_F3});
    EXPECT_EQ(row(), matches[1]);
    EXPECT_FALSE(form->findBar.NoMatchShown());
    // The field now reads "unit 1zz", which matches no row. The no-match sign shows and the
    // current row stays put.
    Type(L"zz");
    EXPECT_TRUE(form->findBar.NoMatchShown());
    EXPECT_EQ(row(), matches[1]);
    // Escape closes the bar, shows the progress bar again and gives the focus back to the grid.
    Press({VK_ESCAPE});
    EXPECT_FALSE(form->findBar.IsOpen());
    EXPECT_TRUE(::IsWindowVisible(form->progBar.Handle()));
    EXPECT_EQ(::GetFocus(), form->sg.Handle());
}

TEST_F(Window, DigitsShowTheirViewAndShiftClickTheOneBefore) {
    Folder folder(UnitNames("Unit", 4), Records(4));
    Open(folder.Path());
    Go();
    ::SetFocus(form->sg.Handle());
    // FrameIndex starts at 1 after Go. Digits on the main row or on the number pad set it
    // directly.
    ASSERT_EQ(form->FrameIndex, 1);
    Press({'4'});
    EXPECT_EQ(form->FrameIndex, 4);
    Press({VK_NUMPAD9});
    EXPECT_EQ(form->FrameIndex, 9);
    Press({'2'});
    EXPECT_EQ(form->FrameIndex, 2);
    // Shift held while "Next View" is clicked.
    INPUT shift{};
    shift.type = INPUT_KEYBOARD;
    shift.ki.wVk = VK_SHIFT;
    ::SendInput(1, &shift, sizeof shift);
    Pump(100);
    ::SendMessageW(form->Button2, BM_CLICK, 0, 0);
    shift.ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(1, &shift, sizeof shift);
    Pump(100);
    EXPECT_EQ(form->FrameIndex, 1);
    ::SendMessageW(form->Button2, BM_CLICK, 0, 0);
    Pump(50);
    EXPECT_EQ(form->FrameIndex, 2);
}

TEST_F(Window, CtrlCPutsTheSelectedRowsOnTheClipboardAsText) {
    Folder folder(UnitNames("Unit", 6), Records(6));
    Open(folder.Path());
    Go();
    // Cell (0, 1), then an extended selection to (2, 3): rows 1 to 3 are selected.
    form->sg.SetCurrentCell(0, 1);
    form->sg.SetCurrentCell(2, 3, true);
    Press({VK_CONTROL, 'C'});
    ASSERT_TRUE(::OpenClipboard(nullptr));
    const HANDLE text = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    // The clipboard is read only after the key was handled. The text is copied out before the
    // memory is unlocked and the clipboard is closed.
    const std::wstring copied(static_cast<const wchar_t*>(::GlobalLock(text)));
    ::GlobalUnlock(text);
    // Several rows: no picture.
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_DIBV5));
    ::CloseClipboard();
    // The text must be TsvOfRows for rows 1 to 3, widened from UTF-8. Three rows with three line
    // breaks means every row, the last one included, ends in one.
    EXPECT_EQ(copied, WideFromUtf8(TsvOfRows(form->sg.Model(), 1, 3)));
    EXPECT_EQ(std::count(copied.begin(), copied.end(), L'\n'), 3);
}

TEST_F(Window, TheProblemsWindowListsTheCheckAndSelectsAProblemsRow) {
    // Record 2's icon is not in the archive.
    std::vector<writer::RecordFields> records = Records(5);
    records[2].IconName = "LOST";
    // The archive holds TANK.SHP and GUN.SHP only, so record 2's icon LOST has no entry.
    Folder folder(UnitNames("Unit", 5), records,
                  writer::Archive({{"TANK.SHP", {1, 2, 3}}, {"GUN.SHP", {4, 5}}}));
    Open(folder.Path());
    Go();
    // Boxes from Go, such as the grid's report of the missing icon, are cleared, so only later
    // ones count.
    boxes.clear();
    Press({VK_CONTROL, 'P'});
    ASSERT_NE(form->ProblemsView, nullptr);
    ProblemsWindow& problems = *form->ProblemsView;
    EXPECT_TRUE(problems.Visible());
    const HWND list = problems.List();
    const int count = ListView_GetItemCount(list);
    ASSERT_GT(count, 0);
    // The missing icon's problem, wherever the check put it.
    int lost = -1;
    wchar_t text[64] = {};
    // The last row whose icon column reads LOST is taken; its position depends on the check's
    // order.
    for (int i = 0; i < count; ++i) {
        ListView_GetItemText(list, i, static_cast<int>(ProblemColumn::Icon), text, 64);
        if (std::wstring(text) == L"LOST") {
            lost = i;
        }
    }
    ASSERT_GE(lost, 0);
    // The row is selected and focused, and the list gets the focus. Return then moves the grid's
    // current row to that record.
    ListView_SetItemState(list, lost, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SetFocus(list);
    Press({VK_RETURN});
    EXPECT_EQ(Cell(IconNameColumn, form->sg.Model().Row()), "LOST");

    // Sorted by kind, twice: ascending, then the other way round.
    problems.SortBy(ProblemColumn::Kind);
    std::vector<std::wstring> kinds;
    for (int i = 0; i < count; ++i) {
        ListView_GetItemText(list, i, static_cast<int>(ProblemColumn::Kind), text, 64);
        kinds.emplace_back(text);
    }
    EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end()));
    problems.SortBy(ProblemColumn::Kind);
    ListView_GetItemText(list, 0, static_cast<int>(ProblemColumn::Kind), text, 64);
    EXPECT_EQ(std::wstring(text), kinds.back());
    EXPECT_TRUE(boxes.empty());
}

// One tooltip tool covers the whole grid and decides cell by cell. Only a cell whose text is cut
// off at the column's width reports CutOff and gives its whole text at its middle. A fitting cell
// gives an empty text.
TEST_F(Window, ACutOffTextHasItsWholeTextInATooltipAndAFittingOneNone) {
    std::vector<std::string> names = UnitNames("Unit", 3);
    names[1] = "Panzerkampfwagen VI Ausf. B Koenigstiger mit Porsche-Turm";
    Folder folder(names, Records(3));
    Open(folder.Path());
    Go();
    EXPECT_EQ(::SendMessageW(form->cellTips.Tip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    const GridModel& grid = form->sg.Model();
    // Which row holds the long name depends on the grid's order, so cut is worked out from the
    // cell's text.
    for (int row = 0; row < 2; ++row) {
        const TRect cell = grid.CellRect(UnitNameColumn, row);
        const POINT middle{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
        const bool cut = Cell(UnitNameColumn, row) == names[1];
        EXPECT_EQ(form->cellTips.CutOff(UnitNameColumn, row), cut) << row;
        const std::wstring whole = cut ? WideFromUtf8(names[1]) : std::wstring();
        EXPECT_EQ(form->cellTips.TextAt(middle), whole) << row;
    }
    // The icon column has no text tips.
    EXPECT_FALSE(form->cellTips.CutOff(IconColumn, 0));
}

// Frame k: three pixels of colour 10 * k.
writer::Bytes ViewIcon() {
    std::array<writer::IconFrame, 9> frames;
    for (int k = 0; k < 9; ++k) {
        // k counts from 0 here, so the nine views get 10, 20 and so on up to 90. Each frame is one
        // row of three pixels starting at x 1 and y 0.
        const int colour = 10 * (k + 1);
        frames[k].Left = 1;
        frames[k].Top = 0;
        frames[k].Rows = {{colour, colour, colour}};
    }
    return writer::EncodeIcon(frames);
}

// Whether view's cell in the window shows colour anywhere.
bool Shows(const IconWindow& window, int view, TColor colour) {
    // CellPixel takes 1x cell coordinates, as ExpectViewsPaintedAtScale uses it, so the scan
    // covers the whole cell at any scale.
    for (int y = 0; y < IconCellHeight; ++y) {
        for (int x = 0; x < IconCellWidth; ++x) {
            if (window.CellPixel(view, x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(Window, SpaceAndADoubleClickEnlargeARowsIconWhichFollowsTheViewAndZooms) {
    std::vector<writer::RecordFields> records = Records(3);
    // Record 1's icon is in the archive with nine views; record 2's icon LOST is not.
    records[1].IconName = "VIEWS";
    records[2].IconName = "LOST";
    Folder folder(UnitNames("Unit", 3), records, writer::Archive({{"VIEWS.SHP", ViewIcon()}}));
    Open(folder.Path());
    Go();
    ::SetFocus(form->sg.Handle());
    // Gives -1 when no row shows icon.
    const auto rowOf = [&](const std::string& icon) {
        for (int row = 0; row < form->sg.Model().RowCount(); ++row) {
            if (Cell(IconNameColumn, row) == icon) {
                return row;
            }
        }
        return -1;
    };
    form->sg.SetCurrentCell(0, rowOf("VIEWS"));
    // '3' sets view 3 before Space opens the window, so the window opens with the mark on 3.
    Press({'3'});
    Press({VK_SPACE});
    ASSERT_EQ(form->IconViews.Windows().size(), 1u);
    IconWindow& icons = *form->IconViews.Windows()[0];
    wchar_t title[64] = {};
    ::GetWindowTextW(icons.Handle(), title, 64);
    // The title is the icon's name, an em dash and the unit's name.
    EXPECT_EQ(std::wstring(title), L"VIEWS \u2014 Unit 1");
    EXPECT_EQ(icons.View(), 3);
    // Each view in its own cell, as the grid draws it.
    for (int k = 1; k <= 9; ++k) {
        // View k must show its own colour, IconPalette[10 * k], and not the next view's; k % 9 + 1
        // wraps 9 round to 1, so view 9 is checked against colour 10. Pixel (0, 0) is silver in
        // every cell, since the frames start at x 1.
        EXPECT_TRUE(Shows(icons, k, IconPalette[10 * k])) << k;
        EXPECT_FALSE(Shows(icons, k, IconPalette[10 * (k % 9 + 1)])) << k;
        EXPECT_EQ(icons.CellPixel(k, 0, 0), clSilver);
    }
    EXPECT_TRUE(icons.StatusText().empty());
    // The main window's view keys move the mark.
    ::SetForegroundWindow(form->Handle());
    ::SetFocus(form->sg.Handle());
    // A digit pressed in the main window moves the mark in the open window as well.
    Press({'7'});
    EXPECT_EQ(icons.View(), 7);
    // Ctrl+plus and Ctrl+minus in the window, Ctrl+wheel, between 1x and 8x.
    ::SetForegroundWindow(icons.Handle());
    ::SetFocus(icons.Handle());
    Pump(100);
    // SetScale(2) gives a known start. Ctrl+plus makes 3 and Ctrl+minus 2; three wheel notches add
    // 3 to make 5; twenty notches down clamp at 1 instead of going below.
    icons.SetScale(2);
    Press({VK_CONTROL, VK_ADD});
    EXPECT_EQ(icons.Scale(), 3);
    Press({VK_CONTROL, VK_OEM_MINUS});
    EXPECT_EQ(icons.Scale(), 2);
    ::SendMessageW(icons.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 3 * WHEEL_DELTA), 0);
    EXPECT_EQ(icons.Scale(), 5);
    ::SendMessageW(icons.Handle(), WM_MOUSEWHEEL,
                   MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-20 * WHEEL_DELTA)), 0);
    EXPECT_EQ(icons.Scale(), 1);
    // At 1x a cell is exactly IconCellWidth wide.
    const RECT first = icons.CellRect(1);
    EXPECT_EQ(first.right - first.left, IconCellWidth);

    // A double-click on the missing icon's row: the red cross and why.
    const TRect lost = form->sg.Model().CellRect(UnitNameColumn, rowOf("LOST"));
    ::SendMessageW(form->sg.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON,
                   MAKELPARAM(lost.Left + 5, lost.Top + 5));
    Pump(100);
    ASSERT_EQ(form->IconViews.Windows().size(), 2u);
    IconWindow& missing = *form->IconViews.Windows()[1];
    EXPECT_EQ(missing.StatusText(), L"No entry LOST.SHP in the archive.");
    EXPECT_TRUE(Shows(missing, 1, clRed));
    // They close with the main window.
    ::SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    Pump(50);
    EXPECT_TRUE(form->IconViews.Windows().empty());
}

TEST_F(Window, TheEnlargeWindowSavesWhereToldAndNeverOverTheGamesFiles) {
    // Skipped where CanSaveIconPictures is false.
    if (!CanSaveIconPictures()) {
        GTEST_SKIP() << "this build has no export library to save with";
    }
    std::vector<writer::RecordFields> records = Records(2);
    records[1].IconName = "VIEWS";
    Folder folder(UnitNames("Unit", 2), records, writer::Archive({{"VIEWS.SHP", ViewIcon()}}));
    test_support::TempFolder out;
    Open(folder.Path());
    Go();
    std::wstring target;
    // Replaces the save dialog: it returns whatever target holds at the time of the save.
    form->IconViews.AskSaveFile = [&](HWND, const std::wstring&, const std::wstring&) {
        return target;
    };
    IconWindow* icons = form->OpenIconWindow(0);
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(icons->SavePngButton(), nullptr);
    // Each format is saved to a temporary folder. Success reports "Saved as" with the full path
    // and leaves a non-empty file.
    for (const char* name : {"views.png", "views.gif"}) {
        target = WideFromUtf8((out.Path() / name).string());
        if (std::string(name).ends_with(".png")) {
            icons->SavePng();
        } else {
            icons->SaveGif();
        }
        EXPECT_EQ(icons->StatusText(), L"Saved as " + target + L".");
        EXPECT_GT(std::filesystem::file_size(out.Path() / name), 0u) << name;
    }
    // Over the game's own file: refused, the file as it was.
    const std::filesystem::path names = std::filesystem::path(folder.Path()) / UnitNamesFileName;
    const auto before = std::filesystem::file_size(names);
    target = WideFromUtf8(names.string());
    icons->SavePng();
    EXPECT_EQ(icons->StatusText().rfind(L"Not saved: ", 0), 0u) << icons->StatusText();
    EXPECT_EQ(std::filesystem::file_size(names), before);
}

// The window's client area as it paints itself, row by row, 0x00RRGGBB.
struct ClientPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    // Pixels are stored row by row from the top, Width to a row. At splits bits 16 to 23, 8 to 15
    // and 0 to 7 into red, green and blue, so the result compares with CellPixel and with system
    // colours.
    TColor At(int x, int y) const {
        const std::uint32_t p = Pixels[static_cast<std::size_t>(y) * Width + x];
        return RGBColor(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                        static_cast<int>(p & 0xFF));
    }
};

// Has the window paint its client area into a 32-bit top-down DIB section by WM_PRINTCLIENT. The
// pixels come from the window's own paint handler, whatever covers it on screen. GdiFlush makes
// GDI finish writing before the bits are read. The pixels are copied out before the bitmap is
// deleted.
ClientPixels PaintedPixels(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    ClientPixels painted{static_cast<int>(client.right), static_cast<int>(client.bottom), {}};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = painted.Width;
    info.bmiHeader.biHeight = -painted.Height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    painted.Pixels.assign(first, first + static_cast<std::size_t>(painted.Width) * painted.Height);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return painted;
}

// Every view wholly in sight drawn in its cell by whole pixels, each of the
// 1x cell's pixels scale x scale times; the mark's frame around the marked
// view only, which is in sight.
void ExpectViewsPaintedAtScale(const IconWindow& icons) {
    const ClientPixels painted = PaintedPixels(icons.Handle());
    const int scale = icons.Scale();
    // System colours are masked to their low 24 bits, so they compare with the painted colours.
    const TColor mark = static_cast<TColor>(::GetSysColor(COLOR_HIGHLIGHT) & 0x00FFFFFFu);
    const TColor face = static_cast<TColor>(::GetSysColor(COLOR_BTNFACE) & 0x00FFFFFFu);
    const RECT views = icons.ViewsRect();
    // ring is the mark's frame plus the one pixel of face between frame and cell. A cell is
    // checked only when that ring around it also lies inside the views' area; with a MarkWidth of
    // 3, a cell must start at x 4 or more.
    const int ring = IconWindow::MarkWidth + 1;
    bool markedSeen = false;
    for (int k = 1; k <= 9; ++k) {
        const RECT cell = icons.CellRect(k);
        ASSERT_EQ(cell.right - cell.left, IconCellWidth * scale) << k;
        ASSERT_EQ(cell.bottom - cell.top, IconCellHeight * scale) << k;
        if (cell.left < ring || cell.top < ring || cell.right + ring > views.right ||
            cell.bottom + ring > views.bottom) {
            continue;
        }
        markedSeen = markedSeen || k == icons.View();
        int wrong = 0;
        for (int y = 0; y < IconCellHeight * scale; ++y) {
            for (int x = 0; x < IconCellWidth * scale; ++x) {
                // Painted pixel (x, y) must equal the 1x pixel (x / scale, y / scale); at 3x,
                // painted pixels 0 to 2 all come from pixel 0.
                wrong += painted.At(cell.left + x, cell.top + y) !=
                         icons.CellPixel(k, x / scale, y / scale);
            }
        }
        EXPECT_EQ(wrong, 0) << "view " << k << " at " << scale << "x";
        // One pixel of face, then the frame where the view is marked.
        EXPECT_EQ(painted.At(cell.left - 1, cell.top + 5), face) << k;
        EXPECT_EQ(painted.At(cell.left - 1 - IconWindow::MarkWidth, cell.top + 5),
                  k == icons.View() ? mark : face)
            << k;
    }
    // A marked view must be among the views wholly in sight, unless View() is 0.
    EXPECT_TRUE(markedSeen || icons.View() == 0);
}

// Tells whether the style holds bar, so WS_HSCROLL and WS_VSCROLL tell whether the window shows
// that scroll bar.
bool HasBar(HWND window, LONG_PTR bar) {
    return (::GetWindowLongPtrW(window, GWL_STYLE) & bar) != 0;
}

TEST_F(Window, TheEnlargeWindowOpensInTheShapeAndAtTheScaleItsWorkAreaAllows) {
    std::vector<writer::RecordFields> records = Records(2);
    records[1].IconName = "VIEWS";
    Folder folder(UnitNames("Unit", 2), records, writer::Archive({{"VIEWS.SHP", ViewIcon()}}));
    Open(folder.Path());
    Go();
    int row = 0;
    // Finds the row showing VIEWS, whatever order the grid uses.
    while (Cell(IconNameColumn, row) != "VIEWS") {
        ++row;
    }
    // Each case gives a work area for the window and the layout it must open in there.
    const struct {
        const char* Name;
        RECT Area;
        EnlargeLayout Opened;
    } cases[] = {
        {"the whole screen", {0, 0, 1024, 768}, {3, 3, 3}},
        {"wide and short", {0, 0, 1024, 300}, {9, 1, 1}},
        {"narrow and tall", {0, 0, 440, 768}, {2, 5, 2}},
        {"off the origin", {400, 200, 1024, 768}, {3, 3, 2}},
        {"nothing fits", {0, 0, 300, 200}, {3, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before each open, so the window sizes and places itself within this area.
        form->IconViews.Available = c.Area;
        IconWindow* icons = form->OpenIconWindow(row);
        ASSERT_NE(icons, nullptr);
        Pump(50);
        EXPECT_EQ(icons->Layout(), c.Opened)
            << icons->Layout().Columns << " x " << icons->Layout().Rows << " at "
            << icons->Layout().Scale;
        EXPECT_EQ(icons->Scale(), c.Opened.Scale);
        RECT outer{};
        ::GetWindowRect(icons->Handle(), &outer);
        // The whole outer window must lie inside the area.
        EXPECT_GE(outer.left, c.Area.left);
        EXPECT_GE(outer.top, c.Area.top);
        EXPECT_LE(outer.right, c.Area.right);
        EXPECT_LE(outer.bottom, c.Area.bottom);
        // Room for the views where they fit, the bars where they do not.
        const RECT views = icons->ViewsRect();
        const SIZE content = icons->ContentSize(icons->Scale());
        // Only the "nothing fits" case may overflow. Each scroll bar is present exactly when the
        // content overflows in its direction.
        const bool fits = content.cx <= views.right && content.cy <= views.bottom;
        EXPECT_EQ(fits, std::string(c.Name) != "nothing fits");
        EXPECT_EQ(HasBar(icons->Handle(), WS_HSCROLL), content.cx > views.right);
        EXPECT_EQ(HasBar(icons->Handle(), WS_VSCROLL), content.cy > views.bottom);
        // Row by row: view 1 + columns below view 1.
        if (c.Opened.Rows > 1) {
            const RECT first = icons->CellRect(1);
            const RECT below = icons->CellRect(1 + icons->Layout().Columns);
            EXPECT_EQ(below.left, first.left);
            // Cells are laid out row by row, with EnlargeGap between one row and the next.
            EXPECT_EQ(below.top, first.bottom + EnlargeGap);
        }
        if (fits) {
            ExpectViewsPaintedAtScale(*icons);
        }
        ::DestroyWindow(icons->Handle());
        Pump(20);
    }
}

TEST_F(Window, TheMarkedViewStaysInSightWhileZoomingAndWhenTheViewChanges) {
    std::vector<writer::RecordFields> records = Records(2);
    records[1].IconName = "VIEWS";
    Folder folder(UnitNames("Unit", 2), records, writer::Archive({{"VIEWS.SHP", ViewIcon()}}));
    Open(folder.Path());
    Go();
    int row = 0;
    while (Cell(IconNameColumn, row) != "VIEWS") {
        ++row;
    }
    // The screen's work area: 3 x 3 at 3x, where one view at 8x still fits.
    form->IconViews.Available = {0, 0, 1024, 768};
    ::SetFocus(form->sg.Handle());
    Press({'9'});
    IconWindow* icons = form->OpenIconWindow(row);
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->Layout(), (EnlargeLayout{3, 3, 3}));
    ASSERT_EQ(icons->View(), 9);
    ExpectViewsPaintedAtScale(*icons);
    // The marked cell and its frame inside the views' part of the window.
    const auto inSight = [&](int view) {
        RECT sight = icons->CellRect(view);
        ::InflateRect(&sight, IconWindow::MarkWidth + 1, IconWindow::MarkWidth + 1);
        const RECT views = icons->ViewsRect();
        return sight.left >= 0 && sight.top >= 0 && sight.right <= views.right &&
               sight.bottom <= views.bottom;
    };
    ::SetForegroundWindow(icons->Handle());
    ::SetFocus(icons->Handle());
    Pump(100);
    EXPECT_TRUE(inSight(9));
    // Each Ctrl+wheel notch raises the scale by one, from 4 to 8. At each step the marked view 9
    // must stay in sight and the horizontal bar must show. The positions checked after the loop
    // prove the window scrolled right and down.
    for (int scale = 4; scale <= 8; ++scale) {
        ::SendMessageW(icons->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0);
        ASSERT_EQ(icons->Scale(), scale);
        EXPECT_TRUE(inSight(9)) << scale;
        EXPECT_TRUE(HasBar(icons->Handle(), WS_HSCROLL)) << scale;
    }
    EXPECT_GT(::GetScrollPos(icons->Handle(), SB_HORZ), 0);
    EXPECT_GT(::GetScrollPos(icons->Handle(), SB_VERT), 0);
    // The digits step the main window's view; the window follows and shows
    // it, back at the start but for the margin.
    Press({'1'});
    EXPECT_EQ(icons->View(), 1);
    EXPECT_TRUE(inSight(1));
    // Scroll positions back within EnlargeMargin of 0 bring view 1 to the top-left.
    EXPECT_LE(::GetScrollPos(icons->Handle(), SB_HORZ), EnlargeMargin);
    EXPECT_LE(::GetScrollPos(icons->Handle(), SB_VERT), EnlargeMargin);
    // Next View from the main window: view 2 at 8x, beside view 1.
    ::SendMessageW(form->Button2, BM_CLICK, 0, 0);
    Pump(50);
    EXPECT_EQ(icons->View(), 2);
    EXPECT_TRUE(inSight(2));
    ExpectViewsPaintedAtScale(*icons);
    // Back at 1x it fits again: no bars, the shape as opened.
    Press({VK_CONTROL, VK_OEM_MINUS});
    icons->Zoom(-8);
    EXPECT_EQ(icons->Scale(), 1);
    EXPECT_EQ(icons->Layout(), (EnlargeLayout{3, 3, 3}));
    EXPECT_FALSE(HasBar(icons->Handle(), WS_HSCROLL));
    EXPECT_FALSE(HasBar(icons->Handle(), WS_VSCROLL));
    EXPECT_TRUE(inSight(2));
}

TEST_F(Window, TheSaveDialogStartsWhereTheLastPictureWentAndANameGetsItsExtension) {
    // Skipped where CanSaveIconPictures is false.
    if (!CanSaveIconPictures()) {
        GTEST_SKIP() << "this build has no export library to save with";
    }
    std::vector<writer::RecordFields> records = Records(2);
    records[1].IconName = "VIEWS";
    Folder folder(UnitNames("Unit", 2), records, writer::Archive({{"VIEWS.SHP", ViewIcon()}}));
    test_support::TempFolder out;
    Open(folder.Path());
    Go();
    int row = 0;
    while (Cell(IconNameColumn, row) != "VIEWS") {
        ++row;
    }
    std::vector<std::wstring> suggested;
    std::wstring target;
    // Records each suggested name and returns target; an empty target counts as cancelled.
    form->IconViews.AskSaveFile = [&](HWND, const std::wstring&, const std::wstring& name) {
        suggested.push_back(name);
        return target;
    };
    IconWindow* icons = form->OpenIconWindow(row);
    ASSERT_NE(icons, nullptr);
    // Cancelled: nothing remembered.
    icons->SavePng();
    // A name without an extension gets the picture's.
    const std::filesystem::path folderPath = std::filesystem::absolute(out.Path());
    // "views" has no extension, so it is saved as views.png and no file named views appears.
    target = (folderPath / "views").wstring();
    icons->SavePng();
    EXPECT_EQ(icons->StatusText(), L"Saved as " + target + L".png.");
    EXPECT_TRUE(std::filesystem::exists(folderPath / "views.png"));
    EXPECT_FALSE(std::filesystem::exists(folderPath / "views"));
    // A name with an extension of its own stays as typed.
    target = (folderPath / "views.bmp").wstring();
    // SaveGif to views.bmp writes views.bmp under the name as typed.
    icons->SaveGif();
    EXPECT_TRUE(std::filesystem::exists(folderPath / "views.bmp"));
    // Refused saves do not move the folder; another window starts there too.
    target = (std::filesystem::path(folder.Path()) / UnitNamesFileName).wstring();
    icons->SavePng();
    EXPECT_EQ(icons->StatusText().rfind(L"Not saved: ", 0), 0u) << icons->StatusText();
    IconWindow* second = form->OpenIconWindow(row);
    ASSERT_NE(second, nullptr);
    target.clear();
    second->SaveGif();
    const std::wstring there = folderPath.wstring();
    // Five asks in all: cancelled, views, views.bmp, refused, second window. The first two suggest
    // the bare name, since no save had succeeded yet. The third follows the first save's folder.
    // The refused fourth is still offered that folder, and the second window starts there too. The
    // extension is always the format's own, .png or .gif.
    ASSERT_EQ(suggested.size(), 5u);
    EXPECT_EQ(suggested[0], L"VIEWS.png");
    EXPECT_EQ(suggested[1], L"VIEWS.png");
    EXPECT_EQ(suggested[2], there + L"\\VIEWS.gif");
    EXPECT_EQ(suggested[3], there + L"\\VIEWS.png");
    EXPECT_EQ(suggested[4], there + L"\\VIEWS.gif");
}

TEST(RadioGroup, EveryItemIsAsWideAsItsTextAtEveryDpi) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // A hidden popup parent, since WS_VISIBLE is not set.
    const HWND parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr,
                                          nullptr, instance, nullptr);
    ASSERT_NE(parent, nullptr);
    const FormControl& sort = MainForm[FormControlId::rgSort];
    std::vector<std::wstring> items;
    for (std::string_view item : sort.Items) {
        items.push_back(WideFromUtf8(item));
    }
    std::vector<const wchar_t*> texts;
    for (const std::wstring& item : items) {
        texts.push_back(item.c_str());
    }
    for (const int dpi : {96, 120, 144}) {
        const std::wstring face = WideFromUtf8(MainForm.FontFace);
        // A negative height asks GDI for the character height in pixels, scaled here to each DPI.
        const HFONT font =
            ::CreateFontW(-ScaledToDpi(MainForm.FontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                          FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
        TRadioGroup group;
        group.Create(parent, WideFromUtf8(sort.Caption).c_str(), texts, 500, font);
        const FormRect place = ScaledToDpi(sort.Design, dpi);
        group.Place({place.Left, place.Top, place.Right(), place.Bottom()}, ScaledToDpi(15, dpi),
                    dpi);
        HDC dc = ::GetDC(parent);
        const HGDIOBJ old = ::SelectObject(dc, font);
        for (std::size_t i = 0; i < items.size(); ++i) {
            SIZE text{};
            ::GetTextExtentPoint32W(dc, items[i].c_str(), static_cast<int>(items[i].size()), &text);
            // At 144 DPI the check mark's allowance is MulDiv(16, 144, 96) = 24 pixels beyond the
            // text.
            RECT button{};
            ::GetWindowRect(group.Item(static_cast<int>(i)), &button);
            // The check mark and its gap come first: 16 pixels at 96 DPI.
            EXPECT_GE(button.right - button.left, text.cx + ::MulDiv(16, dpi, 96))
                << dpi << " DPI, item " << i;
            // At the design's DPI every item keeps the design's width.
            if (dpi == 96) {
                // If the scaled 15 is 15, then 15 / 2 + 4 = 11, so each item is place.Width - 13
                // wide.
                EXPECT_EQ(button.right - button.left,
                          place.Width - (ScaledToDpi(15, dpi) / 2 + 4) - 2)
                    << "item " << i;
            }
        }
        ::SelectObject(dc, old);
        ::ReleaseDC(parent, dc);
        // The items and then the box are destroyed before the font they were created with is
        // deleted.
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            ::DestroyWindow(group.Item(i));
        }
        ::DestroyWindow(group.Box());
        ::DeleteObject(font);
    }
    ::DestroyWindow(parent);
}

TEST_F(Window, TheProblemsLevelBoxShowsALevelAndTheMoreSeriousAndCountsEach) {
    // Icons missing (errors) and an entry no record uses (information).
    std::vector<writer::RecordFields> records = Records(5);
    records[2].IconName = "LOST";
    // No GUN.SHP, so records 0 and 4 lack their icon and record 2 lacks LOST. SPARE.SHP is used by
    // no record.
    Folder folder(UnitNames("Unit", 5), records,
                  writer::Archive({{"TANK.SHP", {1, 2, 3}}, {"SPARE.SHP", {1, 2, 3}}}));
    Open(folder.Path());
    Go();
    boxes.clear();
    Press({VK_CONTROL, 'P'});
    ASSERT_NE(form->ProblemsView, nullptr);
    ProblemsWindow& problems = *form->ProblemsView;
    // The folder is checked again on its own with CheckGameFolder, over a fresh GameData with the
    // same folder and archive, to give the expected problems.
    auto checked = std::make_unique<GameData>();
    checked->DataFolder = data->DataFolder;
    checked->ArchivePath = data->ArchivePath;
    const std::vector<Problem> found = CheckGameFolder(*checked);
    ASSERT_FALSE(found.empty());
    // Levels apart: the box has something to leave out.
    ASSERT_LT(CountProblems(found, ProblemLevelChoices.front()).Shown, found.size());
    const HWND list = problems.List();
    const auto countsText = [&] {
        wchar_t text[256] = {};
        ::GetWindowTextW(problems.LevelCounts(), text, 256);
        return std::wstring(text);
    };
    // Every level at first, as before the box.
    EXPECT_EQ(problems.Level(), ProblemLevelChoices.back());
    EXPECT_EQ(ListView_GetItemCount(list), static_cast<int>(found.size()));
    for (std::size_t i = 0; i < ProblemLevelChoices.size(); ++i) {
        // Chosen in the box as the user chooses.
        ::SendMessageW(problems.LevelChoice(), CB_SETCURSEL, i, 0);
        ::SendMessageW(problems.Handle(), WM_COMMAND,
                       MAKEWPARAM(GetDlgCtrlID(problems.LevelChoice()), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(problems.LevelChoice()));
        // CB_SETCURSEL sends no notification, so the CBN_SELCHANGE a user's pick would send is
        // posted by hand as WM_COMMAND from the combo box.
        const ProblemLevel lowest = ProblemLevelChoices[i];
        EXPECT_EQ(problems.Level(), lowest);
        const ProblemCounts counts = CountProblems(found, lowest);
        EXPECT_EQ(ListView_GetItemCount(list), static_cast<int>(counts.Shown)) << i;
        EXPECT_EQ(countsText(), WideFromUtf8(LevelCountsText(counts))) << i;
        for (int row = 0; row < ListView_GetItemCount(list); ++row) {
            wchar_t text[64] = {};
            ListView_GetItemText(list, row, static_cast<int>(ProblemColumn::Level), text, 64);
            bool shown = false;
            // Each row's level must be the name of one of choices 0 to i.
            for (std::size_t j = 0; j <= i; ++j) {
                shown =
                    shown || std::wstring(text) == WideFromUtf8(LevelName(ProblemLevelChoices[j]));
            }
            EXPECT_TRUE(shown) << i << ": " << row;
        }
    }
    // Return on a problem selects its row and brings the main window forward.
    problems.SetLevel(ProblemLevelChoices.back());
    int lost = -1;
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
        wchar_t text[64] = {};
        ListView_GetItemText(list, row, static_cast<int>(ProblemColumn::Icon), text, 64);
        lost = std::wstring(text) == L"LOST" ? row : lost;
    }
    ASSERT_GE(lost, 0);
    // Present brings the problems window up before the row is selected and Return is pressed in
    // it.
    problems.Present();
    ListView_SetItemState(list, lost, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Press({VK_RETURN});
    EXPECT_EQ(Cell(IconNameColumn, form->sg.Model().Row()), "LOST");
    // Besides selecting the row, the main window must be in the foreground.
    EXPECT_EQ(::GetForegroundWindow(), form->Handle());
}

// A WM_DROPFILES as the shell posts it, for paths.
HGLOBAL DropOf(const std::vector<std::wstring>& paths) {
    // A DROPFILES block followed by the paths as wide strings. Each path ends in a null, and the
    // whole list ends in a second one.
    std::wstring list;
    for (const std::wstring& path : paths) {
        list += path;
        list += L'\0';
    }
    list += L'\0';
    const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // pFiles is the list's offset from the start of the block; fWide marks wide characters.
    // GMEM_ZEROINIT leaves the drop point and the other fields at 0.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    // Not freed here; the handle goes with the posted message.
    return memory;
}

TEST_F(Window, ADroppedGameFileOpensItsFolderAndOtherDropsAreRefused) {
    Folder first(UnitNames("First", 4), Records(4));
    Folder second(UnitNames("Second", 5), Records(5));
    Open(first.Path());
    Go();
    const std::string shown = Cell(UnitNameColumn, 0);
    ASSERT_EQ(shown.substr(0, 6), "First ");
    const std::wstring secondFolder = WideFromUtf8(second.Path());
    // A file of no game name: refused, nothing changes.
    writer::WriteFileText(std::filesystem::path(second.Path()) / "notes.txt", "x");
    ::PostMessageW(form->Handle(), WM_DROPFILES,
                   reinterpret_cast<WPARAM>(DropOf({secondFolder + L"\\notes.txt"})), 0);
    // The refused drop is given 300 ms; row 0 still shows the first folder.
    Pump(300);
    EXPECT_EQ(Cell(UnitNameColumn, 0), shown);
    // One of the four files, in capitals.
    ::PostMessageW(form->Handle(), WM_DROPFILES,
                   reinterpret_cast<WPARAM>(DropOf({secondFolder + L"\\EQUIP97.TXT"})), 0);
    ASSERT_TRUE(PumpUntil([&] { return Cell(UnitNameColumn, 0).rfind("Second ", 0) == 0; }));
    // Five records give four rows, since slot 0 is not listed.
    EXPECT_EQ(form->sg.Model().RowCount(), 4);
    EXPECT_EQ(data->DataFolder, second.Path());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Window, CtrlOOpensTheFolderChosen) {
    Folder first(UnitNames("First", 4), Records(4));
    Folder second(UnitNames("Second", 4), Records(4));
    Open(first.Path());
    std::wstring offered;
    // Replaces the folder dialog. It records the folder offered as the start and returns the
    // second folder.
    form->ChooseFolder = [&](HWND, const std::wstring& current) {
        offered = current;
        return WideFromUtf8(second.Path());
    };
    Go();
    Press({VK_CONTROL, 'O'});
    ASSERT_TRUE(PumpUntil([&] { return Cell(UnitNameColumn, 0).rfind("Second ", 0) == 0; }));
    EXPECT_EQ(offered, WideFromUtf8(first.Path()));
}

TEST_F(Window, OutsideAGameFolderTheFirstBoxSaysHowToOpenOne) {
    test_support::TempFolder empty;
    // An empty temporary folder: opening fails at the start.
    Open(empty.Path().string());
    ASSERT_FALSE(boxes.empty());
    // The first box names the missing equip97.txt, and OpenFolderHint is among its concerns.
    EXPECT_EQ(boxes[0].Text, L"Cannot open file equip97.txt.");
    EXPECT_NE(boxes[0].Concerns.find(WideFromUtf8(OpenFolderHint())), std::wstring::npos);
}

// A menu's item texts, a submenu's after its caption, as "caption>item".
std::vector<std::wstring> MenuTexts(HMENU menu, const std::wstring& within = {}) {
    // A separator reads as an empty text. A submenu's caption comes first as it is, then its
    // items, each after the caption and '>', for example a views caption followed by ">", the
    // view's caption, a tab and its keys.
    std::vector<std::wstring> texts;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        if (const HMENU sub = ::GetSubMenu(menu, i)) {
            texts.push_back(within + text);
            for (const std::wstring& item : MenuTexts(sub, within + text + L">")) {
                texts.push_back(item);
            }
        } else {
            texts.push_back(within + text);
        }
    }
    return texts;
}

// The id of the item whose text starts with caption (a submenu's searched too).
UINT MenuIdOf(HMENU menu, const std::wstring& caption) {
    // Searches depth-first: a submenu is searched before the items after it, and its own caption
    // is never matched. It gives 0 when no item starts with caption, which TrackMenu then returns
    // as nothing chosen.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (const HMENU sub = ::GetSubMenu(menu, i)) {
            if (const UINT id = MenuIdOf(sub, caption); id != 0) {
                return id;
            }
            continue;
        }
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        if (std::wstring(text).rfind(caption, 0) == 0) {
            return ::GetMenuItemID(menu, i);
        }
    }
    return 0;
}

TEST_F(Window, TheGridsMenuShowsEveryEntryWithItsKeyAndRunsWhatTheKeyDoes) {
    Folder folder(UnitNames("Unit", 6), Records(6));
    Open(folder.Path());
    Go();
    // The menu as the shared table lists it, keys after a tab.
    std::vector<std::wstring> expected;
    // Expected texts come from the shared table. A separator is an empty string. An action is its
    // caption, followed by a tab and its keys when it has any. The views entry is its caption,
    // then nine items, one for each view.
    for (const GridMenuEntry& entry : GridMenuEntries) {
        switch (entry.Kind) {
        case GridMenuEntryKind::Separator:
            expected.emplace_back();
            break;
        case GridMenuEntryKind::Action: {
            const std::string keys = GridMenuKeyText(entry);
            expected.push_back(
                WideFromUtf8(std::string(entry.Caption) + (keys.empty() ? "" : "\t" + keys)));
            break;
        }
        case GridMenuEntryKind::Views:
            expected.push_back(WideFromUtf8(entry.Caption));
            for (int view = 1; view <= 9; ++view) {
                expected.push_back(WideFromUtf8(std::string(entry.Caption) + ">" +
                                                ViewEntryCaption(view) + "\t" +
                                                ViewEntryKeyText(view)));
            }
            break;
        }
    }
    int shown = 0;
    std::wstring choose;
    POINT at{};
    // Replaces the popup menu, so none is shown. It counts the calls, records the screen point,
    // checks the owner and the texts, and returns the id of the item starting with choose.
    form->TrackMenu = [&](HWND owner, HMENU menu, POINT screen) -> UINT {
        ++shown;
        at = screen;
        EXPECT_EQ(owner, form->Handle());
        EXPECT_EQ(MenuTexts(menu), expected);
        return MenuIdOf(menu, choose);
    };
    // A right-click on a row outside the selection moves there first.
    ::SetFocus(form->sg.Handle());
    form->sg.SetCurrentCell(0, 0);
    const TRect cell = form->sg.Model().CellRect(UnitNameColumn, 2);
    // A right-click 4 pixels inside row 2's unit cell while row 0 is current. Row 2 becomes
    // current, and the menu opens at the click in screen coordinates.
    POINT click{cell.Left + 4, cell.Top + 4};
    // Next View takes FrameIndex from 1 to 2.
    choose = L"Next View";
    ::SendMessageW(form->sg.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(click.x, click.y));
    ::SendMessageW(form->sg.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(click.x, click.y));
    Pump(50);
    ASSERT_EQ(shown, 1);
    ::ClientToScreen(form->sg.Handle(), &click);
    EXPECT_EQ(at.x, click.x);
    EXPECT_EQ(at.y, click.y);
    EXPECT_EQ(form->sg.Model().Row(), 2);
    EXPECT_EQ(form->FrameIndex, 2);
    // The menu key and Shift+F10 show it too, below the current cell.
    choose = L"View 7";
    Press({VK_APPS});
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(form->FrameIndex, 7);
    choose = L"Select all";
    Press({VK_SHIFT, VK_F10});
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(form->sg.Model().SelectionTop(), 0);
    EXPECT_EQ(form->sg.Model().SelectionBottom(), form->sg.Model().RowCount() - 1);
    choose = L"Previous View";
    Press({VK_APPS});
    // Previous View takes 7 back to 6.
    EXPECT_EQ(form->FrameIndex, 6);
    choose = L"Keys and About";
    Press({VK_APPS});
    ASSERT_NE(form->KeysView, nullptr);
    EXPECT_TRUE(form->KeysView->Visible());
    // Nothing chosen: nothing happens.
    form->KeysView->Close();
    ::SetForegroundWindow(form->Handle());
    ::SetFocus(form->sg.Handle());
    // MenuIdOf gives 0 for this caption. The menu still counts as shown (6 calls), but FrameIndex
    // stays at 6.
    choose = L"no such item";
    Press({VK_APPS});
    EXPECT_EQ(shown, 6);
    EXPECT_EQ(form->FrameIndex, 6);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Window, F1ShowsTheKeysWindowAndEscapeClosesIt) {
    Folder folder(UnitNames("Unit", 3), Records(3));
    Open(folder.Path());
    Press({VK_F1});
    ASSERT_NE(form->KeysView, nullptr);
    KeyHelpWindow& keys = *form->KeysView;
    EXPECT_TRUE(keys.Visible());
    wchar_t title[64] = {};
    ::GetWindowTextW(keys.Handle(), title, 64);
    EXPECT_EQ(std::wstring(title), WideFromUtf8(KeyHelpCaption));
    // One list row per help row, with the keys in column 0 and what they do in column 1.
    const std::vector<KeyHelpRow>& rows = KeyHelpRows();
    ASSERT_EQ(ListView_GetItemCount(keys.List()), static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        wchar_t text[512] = {};
        ListView_GetItemText(keys.List(), r, 0, text, 512);
        EXPECT_EQ(std::wstring(text), WideFromUtf8(rows[static_cast<std::size_t>(r)].Keys));
        ListView_GetItemText(keys.List(), r, 1, text, 512);
        EXPECT_EQ(std::wstring(text), WideFromUtf8(rows[static_cast<std::size_t>(r)].Does));
    }
    EXPECT_NE(keys.AboutText().find(WideFromUtf8(LicenceLine)), std::wstring::npos);
    // The focus lies somewhere inside the keys window, whose root ancestor it is.
    EXPECT_EQ(::GetAncestor(::GetFocus(), GA_ROOT), keys.Handle());
    Press({VK_ESCAPE});
    EXPECT_FALSE(keys.Visible());
    // Made once, shown again.
    ::SetForegroundWindow(form->Handle());
    ::SetFocus(form->sg.Handle());
    // A second F1 shows the same window again, so keys still refers to it.
    Press({VK_F1});
    EXPECT_TRUE(keys.Visible());
}

TEST_F(Window, CtrlASelectsEveryCellAndKeepsTheView) {
    Folder folder(UnitNames("Unit", 40), Records(40));
    Open(folder.Path());
    Go();
    // Top row 5 and current row 8 before Ctrl+A. Afterwards the selection covers every row and
    // column, and the top row is still 5, so selecting everything does not scroll.
    form->sg.SetTopRow(5);
    form->sg.SetCurrentCell(1, 8);
    ::SetFocus(form->sg.Handle());
    Press({VK_CONTROL, 'A'});
    const GridModel& grid = form->sg.Model();
    EXPECT_EQ(grid.SelectionTop(), 0);
    EXPECT_EQ(grid.SelectionLeft(), 0);
    EXPECT_EQ(grid.SelectionBottom(), grid.RowCount() - 1);
    EXPECT_EQ(grid.SelectionRight(), grid.ColCount() - 1);
    EXPECT_EQ(grid.TopRow(), 5);
}

TEST_F(Window, DigitsOnAFocusedButtonShowTheirView) {
    Folder folder(UnitNames("Unit", 3), Records(3));
    Open(folder.Path());
    Go();
    ::SetFocus(form->Button1);
    // A digit works with either button focused. With Ctrl held it is ignored, and FrameIndex stays
    // 3.
    Press({'5'});
    EXPECT_EQ(form->FrameIndex, 5);
    ::SetFocus(form->Button2);
    Press({VK_NUMPAD3});
    EXPECT_EQ(form->FrameIndex, 3);
    // Held with Ctrl a digit is no view key.
    Press({VK_CONTROL, '8'});
    EXPECT_EQ(form->FrameIndex, 3);
}

// The clipboard's text.
std::wstring ClipboardText() {
    // Empty when the clipboard cannot be opened or holds no Unicode text.
    std::wstring text;
    if (::OpenClipboard(nullptr)) {
        if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
    }
    return text;
}

TEST_F(Window, CtrlCInTheFindFieldCopiesItsSelectedTextElseTheRowsFound) {
    Folder folder(UnitNames("Unit", 6), Records(6));
    Open(folder.Path());
    Go();
    Press({VK_CONTROL, 'F'});
    ASSERT_EQ(::GetFocus(), form->findBar.Field());
    Type(L"unit 3");
    // Typing finds Unit 3's row. With no text selected in the field, Ctrl+C copies that row as
    // TSV.
    const int found = form->sg.Model().Row();
    ASSERT_EQ(Cell(UnitNameColumn, found), "Unit 3");
    // Nothing selected in the field: the row found.
    Press({VK_CONTROL, 'C'});
    EXPECT_EQ(ClipboardText(), WideFromUtf8(TsvOfRows(form->sg.Model(), found, found)));
    // Some selected: that text.
    ::SendMessageW(form->findBar.Field(), EM_SETSEL, 0, 4);
    Press({VK_CONTROL, 'C'});
    EXPECT_EQ(ClipboardText(), L"unit");
}

TEST_F(Window, AWiderGridGivesTheSpareWidthToTheUnitNames) {
    Folder folder(UnitNames("Unit", 3), Records(3));
    Open(folder.Path());
    const GridModel& grid = form->sg.Model();
    const auto designWidth = [&](int col) {
        return ScaledToDpi(GridColumnWidths[static_cast<std::size_t>(col)], form->Dpi());
    };
    // Each column starts at its design width scaled to the window's DPI.
    for (int col = 0; col < grid.ColCount(); ++col) {
        EXPECT_EQ(grid.ColWidth(col), designWidth(col)) << col;
    }
    RECT outer{};
    ::GetWindowRect(form->Handle(), &outer);
    ::SetWindowPos(form->Handle(), nullptr, 0, 0, outer.right - outer.left + 100,
                   outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    Pump(50);
    // Widening the outer window by 100 pixels gives all 100 to the unit-name column and leaves the
    // others as designed.
    for (int col = 0; col < grid.ColCount(); ++col) {
        EXPECT_EQ(grid.ColWidth(col), designWidth(col) + (col == UnitNameColumn ? 100 : 0)) << col;
    }
    // Back to the design's width: the design's columns.
    ::SetWindowPos(form->Handle(), nullptr, 0, 0, outer.right - outer.left,
                   outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER);
    Pump(50);
    EXPECT_EQ(grid.ColWidth(UnitNameColumn), designWidth(UnitNameColumn));
}

TEST(MainWindowPlace, TheDesignsPlaceWhereTheWorkAreaHoldsItElseSmallerInsideIt) {
    // The design is 650 by 500 at (100, 100), so its right edge is 750 and its bottom 600.
    const RECT design{100, 100, 100 + 650, 100 + 500};
    const SIZE frame{16, 39};
    const struct {
        const char* Name;
        RECT Area;
        RECT Expected;
    } cases[] = {
        {"a large screen", {0, 0, 1920, 1040}, design},
        {"a screen just large enough", {0, 0, 750, 600}, design},
        {"narrower: moved left, then narrowed", {0, 0, 600, 1040}, {0, 100, 600, 600}},
        {"lower: moved up, then shortened", {0, 0, 1920, 400}, {100, 0, 750, 400}},
        {"a second monitor on the left", {-1280, 0, 0, 1024}, {-650, 100, 0, 600}},
    };
    // A 750 by 600 area holds the design exactly. A 600-wide area moves it to left 0, then narrows
    // it to 600. An area from -1280 to 0 moves its right edge to 0, so left becomes -650 while top
    // stays 100.
    for (const auto& c : cases) {
        const RECT place = FittedOuterRect(design, c.Area, frame);
        EXPECT_EQ(place.left, c.Expected.left) << c.Name;
        EXPECT_EQ(place.top, c.Expected.top) << c.Name;
        EXPECT_EQ(place.right, c.Expected.right) << c.Name;
        EXPECT_EQ(place.bottom, c.Expected.bottom) << c.Name;
    }
}

TEST_F(Window, StartedPlainlyTheWindowHasTheDesignsPlaceAndSize) {
    Folder folder(UnitNames("Unit", 3), Records(3));
    Open(folder.Path());
    RECT outer{};
    ::GetWindowRect(form->Handle(), &outer);
    // Left, top and outer size all match the form table, each scaled to the window's DPI.
    EXPECT_EQ(outer.left, ScaledToDpi(MainForm.Left, form->Dpi()));
    EXPECT_EQ(outer.top, ScaledToDpi(MainForm.Top, form->Dpi()));
    EXPECT_EQ(outer.right - outer.left, ScaledToDpi(MainForm.OuterSize.Width, form->Dpi()));
    EXPECT_EQ(outer.bottom - outer.top, ScaledToDpi(MainForm.OuterSize.Height, form->Dpi()));
}

TEST_F(Window, TheButtonsTooltipsNameTheirKeys) {
    Folder folder(UnitNames("Unit", 3), Records(3));
    Open(folder.Path());
    EXPECT_EQ(form->ButtonTip(form->Button1), WideFromUtf8(GoButtonTip));
    EXPECT_EQ(form->ButtonTip(form->Button2), WideFromUtf8(NextViewButtonTip));
}

TEST_F(Window, EscapeClosesTheProblemsAndEnlargeWindowsWhoseDigitsShowAView) {
    std::vector<writer::RecordFields> records = Records(3);
    records[1].IconName = "VIEWS";
    Folder folder(UnitNames("Unit", 3), records, writer::Archive({{"VIEWS.SHP", ViewIcon()}}));
    Open(folder.Path());
    Go();
    Press({VK_CONTROL, 'P'});
    ASSERT_NE(form->ProblemsView, nullptr);
    ASSERT_TRUE(form->ProblemsView->Visible());
    ::SetFocus(form->ProblemsView->List());
    Press({VK_ESCAPE});
    EXPECT_FALSE(form->ProblemsView->Visible());

    int row = 0;
    while (Cell(IconNameColumn, row) != "VIEWS") {
        ++row;
    }
    IconWindow* icons = form->OpenIconWindow(row);
    ASSERT_NE(icons, nullptr);
    ::SetForegroundWindow(icons->Handle());
    ::SetFocus(icons->Handle());
    Pump(100);
    // A digit pressed in the icon window sets the main window's view, and the icon window follows
    // it.
    Press({'6'});
    EXPECT_EQ(form->FrameIndex, 6); // the main window's view, which the window follows
    EXPECT_EQ(icons->View(), 6);
    // Escape in the icon window closes it, and the list becomes empty.
    Press({VK_ESCAPE});
    EXPECT_TRUE(form->IconViews.Windows().empty());
    EXPECT_TRUE(boxes.empty());
}

// The bar's pixels as it paints itself into a bitmap.
std::vector<COLORREF> BarPixels(HWND bar) {
    // Paints the bar by WM_PRINTCLIENT, with its background erased, into a bitmap made like the
    // screen's. It then reads every pixel with GetPixel, row by row, so two paints can be compared
    // as whole lists.
    RECT client{};
    ::GetClientRect(bar, &client);
    HDC screen = ::GetDC(bar);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            pixels.push_back(::GetPixel(dc, x, y));
        }
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(bar, screen);
    return pixels;
}

TEST_F(Window, TheWhereLineNamesTheFolderOnceListedAndAClickOpensTheProblems) {
    std::vector<writer::RecordFields> records = Records(6);
    records[2].IconName = "LOST";
    Folder folder(UnitNames("Unit", 6), records, writer::Archive({{"TANK.SHP", {1, 2, 3}}}));
    Open(folder.Path());
    // Started plainly: the plain bar.
    EXPECT_TRUE(form->progBar.StatusText().empty());
    const std::vector<COLORREF> plain = BarPixels(form->progBar.Handle());
    Go();
    const std::string shownFolder = folder.Path();
    // The expected line is built from the facts the window has: listing shown, folder, row count,
    // and the problem count from FolderProblemCount. It is then decoded from folder bytes.
    WhereFacts facts;
    facts.ListingShown = true;
    facts.Folder = shownFolder;
    facts.Rows = form->sg.Model().RowCount();
    facts.Problems = FolderProblemCount(folder.Path(), data->ArchivePath);
    ASSERT_TRUE(facts.Problems.has_value());
    EXPECT_GT(*facts.Problems, 0);
    const std::wstring line = WideFromFolderBytes(WhereText(facts));
    EXPECT_EQ(form->progBar.StatusText(), line);
    // Painted over the full bar: the bar alone differs from it.
    const std::wstring shownLine = form->progBar.StatusText();
    const std::vector<COLORREF> withText = BarPixels(form->progBar.Handle());
    form->progBar.SetStatusText({});
    const std::vector<COLORREF> full = BarPixels(form->progBar.Handle());
    // The text changes the bar's pixels, and the full bar after Go differs from the empty one. The
    // number of text-coloured pixels differs, so text is painted over the bar.
    EXPECT_NE(withText, full);
    EXPECT_NE(full, plain); // full after "GO", empty before
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_NE(std::count(withText.begin(), withText.end(), text),
              std::count(full.begin(), full.end(), text));
    form->progBar.SetStatusText(shownLine);
    ::SendMessageW(form->progBar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(form->progBar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump(50);
    ASSERT_NE(form->ProblemsView, nullptr);
    EXPECT_TRUE(form->ProblemsView->Visible());
    boxes.clear(); // the grid's box for the missing icon
    // A reload that cannot open the folder: the plain bar again.
    std::filesystem::remove(std::filesystem::path(folder.Path()) / EquipFileName);
    form->Reload();
    Pump(50);
    EXPECT_TRUE(form->progBar.StatusText().empty());
}

TEST_F(Window, AFailedAutomaticReloadsBoxIsLeftUpAndClosesAfterACleanReload) {
    Folder folder(UnitNames("Unit", 3), Records(3),
                  writer::Archive({{"TANK.SHP", {1, 2, 3}}, {"GUN.SHP", {4, 5}}}));
    Open(folder.Path());
    Go();
    boxes.clear();
    const std::filesystem::path archive = std::filesystem::path(folder.Path()) / ArchiveFileName;
    Pump(100);
    // A half-written archive, still so after one more quiet time.
    writer::WriteFileBytes(archive, {5, 0, 0, 0});
    ASSERT_TRUE(PumpUntil([&] { return !form->ReloadBoxes.Up().empty(); }, 10000));
    const std::vector<HWND> up = form->ReloadBoxes.Up();
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(ReloadErrorBoxes::TextOf(up[0]).rfind(L"Read beyond end of file.", 0), 0u)
        << ReloadErrorBoxes::TextOf(up[0]);
    wchar_t title[64] = {};
    ::GetWindowTextW(up[0], title, 64);
    EXPECT_EQ(std::wstring(title), L"quillmark");
    EXPECT_TRUE(::IsWindowVisible(up[0]));
    EXPECT_EQ(::GetWindow(up[0], GW_OWNER), form->Handle());
    // Left up: the window works on while it is there.
    Press({'4'});
    EXPECT_EQ(form->FrameIndex, 4);
    // The next change reloads cleanly and the box goes by itself.
    writer::WriteFileBytes(archive,
                           writer::Archive({{"TANK.SHP", {1, 2, 3}}, {"GUN.SHP", {4, 5}}}));
    EXPECT_TRUE(PumpUntil([&] { return form->ReloadBoxes.Up().empty(); }, 10000));
    EXPECT_FALSE(::IsWindow(up[0]));
    Pump(200);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Window, IconsFailingOverFilesAReloadLoadedByItselfGetABoxThatClosesItself) {
    const auto archive = [](const writer::Bytes& icon) {
        return writer::Archive({{"TANK.SHP", icon}, {"GUN.SHP", icon}});
    };
    Folder folder(UnitNames("Unit", 3), Records(3), archive(ViewIcon()));
    Open(folder.Path());
    Go();
    Pump(100);
    ASSERT_TRUE(boxes.empty());
    // Rewritten short, as a copy still under way: the directory reads, the
    // icons' bytes are not all there yet.
    const std::filesystem::path file = std::filesystem::path(folder.Path()) / ArchiveFileName;
    writer::Bytes cut = archive(ViewIcon());
    // Cuts one icon's length plus 8 bytes off the end. An icon of N bytes leaves the file N + 8
    // bytes short.
    cut.resize(cut.size() - ViewIcon().size() - 8);
    writer::WriteFileBytes(file, cut);
    ASSERT_TRUE(PumpUntil([&] { return !form->ReloadBoxes.Up().empty(); }, 10000))
        << boxes.size() << " boxes of the error display";
    Pump(200);
    // Exactly one box, however many of the build's paints failed, and none through the error
    // display.
    EXPECT_EQ(form->ReloadBoxes.Up().size(), 1u); // one for the build's paints
    EXPECT_TRUE(boxes.empty());
    writer::WriteFileBytes(file, archive(ViewIcon()));
    EXPECT_TRUE(PumpUntil([&] { return form->ReloadBoxes.Up().empty(); }, 10000));
    Pump(200);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Window, TheProgressBarEndsExactAfterGo) {
    Folder folder(UnitNames("Unit", 40), Records(40));
    Open(folder.Path());
    Go();
    // 40 records less slot 0 give 39 steps, counted from 0, so the maximum is 40 - 1 - 1 = 38.
    EXPECT_EQ(form->progBar.Max(), 38); // the records but slot 0, less one
    EXPECT_EQ(form->progBar.Position(), 38);
    // The control shows it within a frame or two.
    EXPECT_TRUE(
        PumpUntil([&] { return form->progBar.ShownPosition() == form->progBar.Position(); }, 1000));
    // The control's own position, read by PBM_GETPOS, matches the position the bar object holds.
    EXPECT_EQ(::SendMessageW(form->progBar.Handle(), PBM_GETPOS, 0, 0), form->progBar.Position());
}

} // namespace
} // namespace qm::win32
