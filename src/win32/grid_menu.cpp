#include "win32/grid_menu.h"

#include <string>

#include "shell/grid_menu.h"
#include "shell/view_steps.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

// Item ids: an action's is its entry's place in the table after ActionBase,
// a view's its number after ViewBase; 0 is the system's "nothing chosen".
constexpr UINT ActionBase = 1;
constexpr UINT ViewBase = 100;

// The system shows the text after a tab as the item's key; an ampersand
// would mark a mnemonic.
std::wstring ItemText(std::string_view caption, const std::string& keys) {
    std::wstring text;
    for (wchar_t c : WideFromUtf8(caption)) {
        text += c;
        if (c == L'&') {
            text += L'&';
        }
    }
    if (!keys.empty()) {
        text += L'\t' + WideFromUtf8(keys);
    }
    return text;
}

} // namespace

MenuHandle MakeGridMenu() {
    MenuHandle menu(::CreatePopupMenu(), &::DestroyMenu);
    for (std::size_t i = 0; i < GridMenuEntries.size(); ++i) {
        const GridMenuEntry& entry = GridMenuEntries[i];
        switch (entry.Kind) {
        case GridMenuEntryKind::Separator:
            ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
            break;
        case GridMenuEntryKind::Action: {
            const std::wstring text = ItemText(entry.Caption, GridMenuKeyText(entry));
            ::AppendMenuW(menu.get(), MF_STRING, ActionBase + i, text.c_str());
            break;
        }
        case GridMenuEntryKind::Views: {
            // The parent menu destroys its submenu with it.
            const HMENU views = ::CreatePopupMenu();
            for (int view = 1; view <= ViewCount; ++view) {
                const std::wstring text = ItemText(ViewEntryCaption(view), ViewEntryKeyText(view));
                ::AppendMenuW(views, MF_STRING, ViewBase + static_cast<UINT>(view), text.c_str());
            }
            const std::wstring text = ItemText(entry.Caption, {});
            ::AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(views), text.c_str());
            break;
        }
        }
    }
    return menu;
}

bool ChoiceOfMenuId(UINT id, GridMenuChoice& choice) {
    if (id > ViewBase && id <= ViewBase + ViewCount) {
        choice = {KeyCommand::ShowView, static_cast<int>(id - ViewBase)};
        return true;
    }
    if (id >= ActionBase && id < ActionBase + GridMenuEntries.size()) {
        const GridMenuEntry& entry = GridMenuEntries[id - ActionBase];
        if (entry.Kind == GridMenuEntryKind::Action) {
            choice = {entry.Command, 0};
            return true;
        }
    }
    return false;
}

} // namespace qm::win32
