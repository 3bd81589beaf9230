#include "web/error_display.h"

#include <emscripten/emscripten.h>

#include "data/win1252.h"
#include "web/page_events.h"

namespace {

// Opens a modal dialog; its number, for asking whether it is still open.
EM_JS(int, qm_open_dialog, (const char* caption, const char* text, const char* concerns), {
    return QuillmarkPage.openDialog(UTF8ToString(caption), UTF8ToString(text),
                                    UTF8ToString(concerns));
});

EM_JS(int, qm_dialog_open, (int dialog), { return QuillmarkPage.dialogOpen(dialog) ? 1 : 0; });

} // namespace

namespace qm::web {

ErrorDisplay::ErrorDisplay(std::string title, PageEvents& events)
    : ErrorBoxes(static_cast<ErrorBoxShell&>(*this)), title_(std::move(title)), events_(events) {}

void ErrorDisplay::Present(bool, std::string_view text, std::string_view concerns) {
    // Game texts are Windows-1252; file names came from the page as UTF-8.
    const std::string message = Windows1252ToUtf8(text);
    const std::string file(concerns);
    const int dialog = qm_open_dialog(title_.c_str(), message.c_str(), file.c_str());
    while (qm_dialog_open(dialog) != 0) {
        events_.WaitAndRun();
    }
}

bool ErrorDisplay::PostWaitingPaintError() {
    events_.Post([this] { ShowWaitingPaintError(); });
    return true;
}

} // namespace qm::web
