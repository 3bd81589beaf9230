/*
 * Binds the error boxes to the system. Present decodes the message from Windows-1252 and the
 * concerned file from UTF-8, then hands both to the presenter, owned by the main window when
 * asked. OwnerOnScreen and PostWaitingPaintError depend on SetMainWindow: until it is called there
 * is no owner and posting fails.
 */
#include "win32/error_display.h"

#include "data/win1252.h"
#include "shell/application_title.h"
#include "win32/text_codec.h"

namespace qm::win32 {

std::wstring ApplicationTitle(std::wstring_view programPath) {
    return WideFromUtf8(qm::ApplicationTitle(Utf8FromWide(programPath)));
}

namespace {

void ShowStopBox(HWND owner, const std::wstring& caption, const std::wstring& text,
                 const std::wstring& concerns) {
    // With no file concerned the text shows alone; otherwise the file follows after one empty
    // line.
    const std::wstring shown = concerns.empty() ? text : text + L"\n\n" + concerns;
    ::MessageBoxW(owner, shown.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

} // namespace

ErrorDisplay::ErrorDisplay(std::wstring title, Presenter presenter)
    : ErrorBoxes(static_cast<ErrorBoxShell&>(*this)), title_(std::move(title)),
      presenter_(presenter ? std::move(presenter) : ShowStopBox) {}

bool ErrorDisplay::OwnerOnScreen() const {
    return mainWindow_ != nullptr && ::IsWindowVisible(mainWindow_);
}

void ErrorDisplay::Present(bool owned, std::string_view text, std::string_view concerns) {
    std::wstring decoded;
    // Message and file arrive in different encodings, so each takes its own decoder.
    Windows1252ToUtf16(text, decoded);
    presenter_(owned ? mainWindow_ : nullptr, title_, decoded, WideFromUtf8(concerns));
}

bool ErrorDisplay::PostWaitingPaintError() {
    // Only the main window takes the posted message; without one (or with a
    // full queue) the error is dropped.
    return mainWindow_ != nullptr && ::PostMessageW(mainWindow_, PaintErrorMessage, 0, 0) != 0;
}

} // namespace qm::win32
