/*
 * Supplies the keys window's table and the about text. The table is built once, on the first call,
 * as a function-local static and returned by reference, so every caller sees the same rows. The
 * about text is the main window's caption and the licence line.
 */
#include "shell/key_help.h"

#include "shell/form.h"

namespace qm {

// Every row is a pair of string_views into string literals. Literals have static storage, so a
// caller may keep the views as long as it likes. The order here is the order the keys window
// shows.
const std::vector<KeyHelpRow>& KeyHelpRows() {
    // The README's rows word for word, its code marks left out.
    static const std::vector<KeyHelpRow> rows{
        {"right-click in the grid, Menu or Shift+F10", "the menu of every action with its key"},
        {"F1", "the keys window: this table, the version and the licence; Escape closes it"},
        {"F5", "reload the four files (also done by itself when they change)"},
        {"Ctrl+O", "open another game folder (the system's folder dialog)"},
        {"drop a folder, or one of its four game files, onto the window", "open that folder"},
        {"Ctrl+F",
         "find: a field in the progress bar's place; typing selects the next row from the current "
         "one whose number, class, country, unit name or icon name holds the text, in any case"},
        {"Enter or F3 / Shift+Enter or Shift+F3",
         "the next / the previous matching row, round past either end"},
        {"Escape", "close the find field (the progress bar comes back)"},
        {"1 to 9 in the grid or on a button", "show that view"},
        {"Shift+click on \"Next View\"", "the view before (1 goes to 9)"},
        {"Ctrl+A", "select every row"},
        {"Ctrl+C", "copy the selected rows as TSV (escaped as quillmark-tool does); for one row, "
                   "its icon in the shown view as a picture too; in the find field, its selected "
                   "text, or else the rows found"},
        {"mouse on a cut-off text", "the whole text in a tooltip"},
        {"double-click a row, or Space in the grid",
         "the enlarge window: the icon's nine views, the current one marked, at the largest scale "
         "the screen holds; Ctrl+wheel or Ctrl+plus / Ctrl+minus zoom 1× to 8×; 1 to 9 mark a "
         "view; \"Save as PNG\", \"Save as GIF\"; Escape closes it"},
        {"Ctrl+P", "the problems window (quillmark-tool check's table, filtered by level); "
                   "double-click a problem, or Enter on it, to select its row; Escape closes it"},
    };
    // The reference stays valid for the rest of the program, since the vector is never rebuilt or
    // changed.
    return rows;
}

std::string AboutLines() {
    // Two lines: the main window's caption, then LicenceLine after a single newline, with no
    // trailing newline.
    return MainWindowCaption() + "\n" + std::string(LicenceLine);
}

} // namespace qm
