#pragma once
// The boxes of automatic reloads (shell/viewer_session.h's ShowReloadError):
// the error display's stop box with its texts and one OK button, but a
// window of its own that is left up without waiting for its answer, so
// that the main window's session can close it when a later reload
// succeeds. OK (Return on it) and the close box close one.

#include <memory>
#include <string>
#include <vector>

#include "win32/win32.h"

namespace qm::win32 {

class ReloadErrorBox;

class ReloadErrorBoxes {
public:
    static constexpr const wchar_t* ClassName = L"QuillmarkReloadError";

    ReloadErrorBoxes();
    ~ReloadErrorBoxes();
    ReloadErrorBoxes(const ReloadErrorBoxes&) = delete;
    ReloadErrorBoxes& operator=(const ReloadErrorBoxes&) = delete;

    // Shows a box over owner: caption, the message and the file it
    // concerns below it after an empty line (none when empty).
    void Show(HWND owner, HFONT font, int dpi, const std::wstring& caption,
              const std::wstring& text, const std::wstring& concerns);
    void CloseAll();
    // The boxes up, oldest first.
    std::vector<HWND> Up() const;
    // A box's whole text, as it shows it.
    static std::wstring TextOf(HWND box);

private:
    std::vector<std::unique_ptr<ReloadErrorBox>> boxes_;
};

} // namespace qm::win32
