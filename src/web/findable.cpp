/*
 * Passes the shared grid menu and keys help to the page's findable script and answers which
 * command a key runs, so that page and desktop bind the same keys. PageKeyCommand searches
 * KeyBindings for the focused place first, and for main-window places then the window's own
 * bindings. ShowGridMenu and ShowKeyHelp each send one begin call, one call per row in table
 * order, then one end call, and the page builds the menu or dialog from that sequence. Every table
 * text is copied into a std::string before c_str, so the page reads a null-terminated copy.
 */
#include "web/findable.h"

#include <emscripten/emscripten.h>

#include "shell/grid_menu.h"
#include "shell/key_help.h"
#include "shell/view_steps.h"
#include "shell/where_status.h"

namespace {

EM_JS(void, qm_menu_begin, (int x, int y), { QuillmarkFindable.menuBegin(x, y); });

// kind: shell/grid_menu.h's GridMenuEntryKind; view: 1 to 9 in the views'
// submenu, else 0.
EM_JS(void, qm_menu_entry, (int kind, int command, int view, const char* caption, const char* keys),
      {
          QuillmarkFindable.menuEntry(kind, command, view, UTF8ToString(caption),
                                      UTF8ToString(keys));
      });

EM_JS(void, qm_menu_end, (), { QuillmarkFindable.menuEnd(); });

EM_JS(void, qm_keys_begin, (const char* caption, const char* keysTitle, const char* doesTitle), {
    QuillmarkFindable.keysBegin(UTF8ToString(caption), UTF8ToString(keysTitle),
                                UTF8ToString(doesTitle));
});

EM_JS(void, qm_keys_row, (const char* keys, const char* does),
      { QuillmarkFindable.keysRow(UTF8ToString(keys), UTF8ToString(does)); });

EM_JS(void, qm_keys_end, (const char* about), { QuillmarkFindable.keysEnd(UTF8ToString(about)); });

EM_JS(void, qm_where, (const char* text, const char* tip),
      { QuillmarkFindable.where(UTF8ToString(text), UTF8ToString(tip)); });

// Only these places fall back to the Window bindings; a key in any other place runs its own
// bindings alone.
bool InMainWindow(qm::KeyPlace place) {
    return place == qm::KeyPlace::Grid || place == qm::KeyPlace::PushButton ||
           place == qm::KeyPlace::NextView || place == qm::KeyPlace::FindField;
}

} // namespace

namespace qm::web {

bool PageKeyCommand(KeyPlace place, const KeyStroke& key, KeyCommand& command, int& view) {
    // Takes the first binding in KeyBindings order for the given place that binds the key and is
    // not a system key, so table order decides when two bindings match.
    const auto boundIn = [&](KeyPlace in) {
        for (const KeyBinding& binding : KeyBindings) {
            if (binding.Place != in || binding.System ||
                !IsBound(binding.Command, binding.Place, key)) {
                continue;
            }
            // This tests the focused place, not the searched one, so Ctrl+A and Ctrl+C stay with
            // the field's text even when the Window bindings are searched.
            if (place == KeyPlace::FindField &&
                (binding.Command == KeyCommand::SelectAll || binding.Command == KeyCommand::Copy)) {
                continue;
            }
            command = binding.Command;
            // ViewOfKey is given the binding's own place, because the digit that picks a view
            // depends on where that binding lives.
            view = command == KeyCommand::ShowView ? ViewOfKey(key, in) : 0;
            return true;
        }
        return false;
    };
    // Short-circuit: the window's bindings are tried only when the focused place binds nothing.
    return boundIn(place) || (InMainWindow(place) && boundIn(KeyPlace::Window));
}

void ShowGridMenu(int x, int y) {
    qm_menu_begin(x, y);
    for (const GridMenuEntry& entry : GridMenuEntries) {
        const std::string caption(entry.Caption);
        qm_menu_entry(static_cast<int>(entry.Kind), static_cast<int>(entry.Command), 0,
                      caption.c_str(), GridMenuKeyText(entry).c_str());
        // The views entry is sent first with view 0, then once more for each of views 1 to
        // ViewCount with the same kind and command, which the page files under that entry.
        if (entry.Kind == GridMenuEntryKind::Views) {
            for (int view = 1; view <= ViewCount; ++view) {
                qm_menu_entry(static_cast<int>(entry.Kind), static_cast<int>(entry.Command), view,
                              ViewEntryCaption(view).c_str(), ViewEntryKeyText(view).c_str());
            }
        }
    }
    qm_menu_end();
}

void ShowKeyHelp() {
    qm_keys_begin(std::string(KeyHelpCaption).c_str(), std::string(KeyHelpColumnTitles[0]).c_str(),
                  std::string(KeyHelpColumnTitles[1]).c_str());
    for (const KeyHelpRow& row : KeyHelpRows()) {
        qm_keys_row(std::string(row.Keys).c_str(), std::string(row.Does).c_str());
    }
    qm_keys_end(AboutLines().c_str());
}

void ShowWhereLine(const std::string& text) {
    // The tip is appended only to a non-empty text. The joined temporary lives until the call
    // returns, so its c_str stays valid while the page reads it.
    qm_where(text.c_str(), text.empty() ? "" : (text + std::string(WhereClickTip)).c_str());
}

} // namespace qm::web
