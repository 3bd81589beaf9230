// The browser shell's program: the game data, the error display and the
// main window, made once when the page has loaded; the page then hands its
// events to qm_run_events.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/game_data.h"
#include "listing/grid_layout.h"
#include "shell/application_title.h"
#include "web/error_display.h"
#include "web/findable.h"
#include "web/main_window.h"
#include "web/page_events.h"

namespace {

struct Program {
    std::unique_ptr<qm::GameData> Data = std::make_unique<qm::GameData>();
    qm::web::TForm1* Form = nullptr;
    qm::web::PageEvents Events{[this](const qm::web::PageEvent& event) { Form->Handle(event); }};
    qm::web::ErrorDisplay Errors{qm::ApplicationTitle("quillmark.js"), Events};
    qm::web::TForm1 MainForm{*Data, Errors, Events};
};

Program* TheProgram = nullptr;

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qm_run_events() {
    if (TheProgram != nullptr) {
        TheProgram->Events.RunFromPage();
    }
}

// What the page shows, for its tests: a cell's text (its bytes, as the
// game's files hold them), the view, the grid's rows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_cell_text(int col, int row) {
    static std::string text;
    text = TheProgram->MainForm.sg.Model().CellText(col, row);
    return text.c_str();
}

// Ctrl+C: the selected rows as TSV, for the page's copy event.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_copied_rows() {
    static std::string rows;
    rows = TheProgram->MainForm.CopiedRows();
    return rows.c_str();
}

// Ctrl+C of one row: its icon's picture as three numbers (width, height,
// where its opaque colours lie, red in the lowest byte), or null.
extern "C" EMSCRIPTEN_KEEPALIVE const int* qm_copied_icon() {
    static int picture[3];
    const std::vector<std::uint32_t>* icon = TheProgram->MainForm.CopiedIcon();
    if (icon == nullptr) {
        return nullptr;
    }
    picture[0] = qm::IconCellWidth;
    picture[1] = qm::IconCellHeight;
    picture[2] = static_cast<int>(reinterpret_cast<std::uintptr_t>(icon->data()));
    return picture;
}

// The command a key runs where the focus is (a KeyPlace), the keys table's
// answer given at once so the page can keep the key from the browser:
// the KeyCommand, the view 1 to 9 times 256 added for ShowView; -1 for
// none. It reads only the table, so it may run while the program sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE int qm_key_command(int place, int key, int modifiers) {
    qm::KeyCommand command{};
    int view = 0;
    if (!qm::web::PageKeyCommand(
            static_cast<qm::KeyPlace>(place),
            {static_cast<qm::Key>(key), static_cast<qm::KeyModifiers>(modifiers)}, command, view)) {
        return -1;
    }
    return static_cast<int>(command) + 256 * view;
}

extern "C" EMSCRIPTEN_KEEPALIVE int qm_view() {
    return TheProgram->MainForm.FrameIndex;
}

extern "C" EMSCRIPTEN_KEEPALIVE int qm_current_row() {
    return TheProgram->MainForm.sg.Model().Row();
}

extern "C" EMSCRIPTEN_KEEPALIVE int qm_row_count() {
    return TheProgram->MainForm.sg.Model().RowCount();
}

int main() {
    static Program program;
    program.Form = &program.MainForm;
    program.MainForm.Create();
    TheProgram = &program;
    return 0;
}
