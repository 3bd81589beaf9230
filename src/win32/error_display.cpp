#include "win32/error_display.h"

#include "shell/application_title.h"
#include "win32/text_codec.h"

namespace qm::win32 {

std::wstring ApplicationTitle(std::wstring_view programPath) {
    return WideFromUtf8(qm::ApplicationTitle(Utf8FromWide(programPath)));
}

namespace {

void ShowStopBox(HWND owner, const std::wstring& caption, const std::wstring& text) {
    ::MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

} // namespace

ErrorDisplay::ErrorDisplay(std::wstring title, Presenter presenter)
    : title_(std::move(title)), presenter_(presenter ? std::move(presenter) : ShowStopBox) {}

void ErrorDisplay::Show(std::string_view message, std::string_view concerns) {
    std::u16string decoded;
    DecodeGameText(WithClosingPeriod(std::string(message)), decoded);
    std::wstring text(decoded.begin(), decoded.end());
    if (!concerns.empty()) {
        text += L"\n\n" + WideFromUtf8(concerns);
    }
    // A window not yet on screen (the start-up load) makes no good owner.
    HWND owner = mainWindow_ != nullptr && ::IsWindowVisible(mainWindow_) ? mainWindow_ : nullptr;
    const bool outerBox = !boxUp_;
    boxUp_ = true;
    try {
        presenter_(owner, title_, text);
    } catch (...) {
        // A failing presenter must not take the message loop down with it.
    }
    if (outerBox) {
        boxUp_ = false;
    }
}

void ErrorDisplay::QueuePaintError(std::string_view message, std::string_view concerns) {
    if (boxUp_ || paintErrorPending_ || mainWindow_ == nullptr) {
        return;
    }
    paintErrorPending_ = true;
    pendingText_.assign(message);
    pendingConcerns_.assign(concerns);
    ::PostMessageW(mainWindow_, PaintErrorMessage, 0, 0);
}

void ErrorDisplay::ShowQueuedPaintError() {
    if (!paintErrorPending_) {
        return;
    }
    paintErrorPending_ = false;
    // A box that came up meanwhile (another handler's error) takes its place.
    if (!boxUp_) {
        Show(pendingText_, pendingConcerns_);
    }
}

} // namespace qm::win32
