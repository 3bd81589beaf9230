#pragma once
// The keys window (F1): the rows of shell/key_help.h in a report-view list,
// the version and licence below them and a Close button. The main window
// makes it once and shows it again; Escape and Close hide it.

#include <string>

#include "win32/win32.h"

namespace qm::win32 {

class KeyHelpWindow {
public:
    static constexpr const wchar_t* ClassName = L"QuillmarkKeys";

    KeyHelpWindow() = default;
    ~KeyHelpWindow();
    KeyHelpWindow(const KeyHelpWindow&) = delete;
    KeyHelpWindow& operator=(const KeyHelpWindow&) = delete;

    // Makes the window, hidden, owned by owner, in font at dpi.
    bool Create(HWND owner, HFONT font, int dpi);
    // Shows the window in front.
    void Present();
    void Close();
    bool Visible() const;

    HWND Handle() const { return window_; }
    HWND List() const { return list_; }
    std::wstring AboutText() const;

private:
    template <class Owner>
    friend LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();

    HWND window_ = nullptr;
    HWND list_ = nullptr;
    HWND about_ = nullptr;
    HWND close_ = nullptr;
    int dpi_ = 96;
};

} // namespace qm::win32
