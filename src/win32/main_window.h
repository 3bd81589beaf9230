#pragma once
// The main window: six controls at the places shell/form.h designs, scaled
// by the monitor's DPI, the start-up load before the window is first on
// screen, "GO", "Next View", the grid's cell painting and closing.

#include <memory>

#include "data/game_data.h"
#include "listing/cell_painter.h"
#include "listing/paint_failures.h"
#include "render/canvas.h"
#include "shell/form.h"
#include "shell/viewer_session.h"
#include "win32/controls.h"
#include "win32/string_grid.h"
#include "win32/win32.h"

namespace qm::win32 {

class ErrorDisplay;
class TApplication;

class TForm1 {
public:
    static constexpr const wchar_t* ClassName = L"TForm1";

    // Control ids.
    enum : int { IdGrid = 100, IdNames, IdProgress, IdButton1, IdButton2, IdSortFirst };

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

    int FrameIndex = 0;
    std::uint64_t ListingGeneration = 0; // shared by the builds "GO" starts

    void FormShow();
    void FormClose();
    void Button1Click();
    void sgDrawCell(Canvas& canvas, int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void Button2Click();

private:
    template <class Owner>
    friend LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    int Scaled(int designPixels) const;
    void MakeFont();
    void Layout();
    void Command(int id, int code);

    GameData& data_;
    ErrorDisplay& errors_;
    TApplication& application_;
    PaintFailures paintFailures_; // sg reports to it; "GO" forgets it
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    bool awaitingRestore_ = false; // started minimized, not yet restored
    // What the session asks of this window, bound to its controls; this
    // window does not reload.
    class SessionBinding : public SessionWindow {
    public:
        explicit SessionBinding(TForm1& form) : form_(form) {}
        void ShowError(std::string_view message, std::string_view concerns) override;
        int SortIndex() const override;
        void BuildListing() override;
        void ListingEnded() override {}
        void CloseOtherWindows() override {}

    private:
        TForm1& form_;
    };
    SessionBinding sessionBinding_{*this};
    // The start-up load, "GO" and closing.
    ViewerSession session_{data_, paintFailures_, sessionBinding_};
};

} // namespace qm::win32
