// The keys and gestures of the windows as one table: the lookups the shells
// bind through, the digit keys' views, the texts of keys, and the README's
// "Keys and gestures" and the viewer's --help checked against the table.

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/command_options.h"
#include "shell/keys.h"
#include "shell/readme_rows.h"

namespace qm {
namespace {

using keys::Ctrl;
using keys::Plain;
using keys::Shift;

// Both modifiers held at once, joined with the modifiers' | operator. Ctrl() and Shift() each make
// a stroke with one modifier only.
constexpr KeyModifiers ControlShift = KeyModifiers::Control | KeyModifiers::Shift;

// Each case is exact, so the order of a binding's keys is part of what KeysOf returns: ZoomIn
// gives Ctrl+Plus before Ctrl+Equal. One command can have different keys in different places:
// FindNext is F3 in the window but Return and Enter in the find field.
TEST(Keys, EveryCommandAShellBindsHasItsKeysWhereItBindsThem) {
    const struct {
        KeyCommand Command;
        KeyPlace Place;
        std::vector<KeyStroke> Keys;
    } cases[] = {
        {KeyCommand::Reload, KeyPlace::Window, {Plain(Key::F5)}},
        {KeyCommand::OpenFolder, KeyPlace::Window, {Ctrl(Key::O)}},
        {KeyCommand::Copy, KeyPlace::Window, {Ctrl(Key::C)}},
        {KeyCommand::ShowProblems, KeyPlace::Window, {Ctrl(Key::P)}},
        {KeyCommand::Find, KeyPlace::Window, {Ctrl(Key::F)}},
        {KeyCommand::FindNext, KeyPlace::Window, {Plain(Key::F3)}},
        {KeyCommand::FindPrevious, KeyPlace::Window, {Shift(Key::F3)}},
        {KeyCommand::FindNext, KeyPlace::FindField, {Plain(Key::Return), Plain(Key::Enter)}},
        {KeyCommand::FindPrevious, KeyPlace::FindField, {Shift(Key::Return), Shift(Key::Enter)}},
        {KeyCommand::CloseFind, KeyPlace::Finding, {Plain(Key::Escape)}},
        {KeyCommand::Enlarge, KeyPlace::Grid, {Plain(Key::Space)}},
        {KeyCommand::ZoomIn, KeyPlace::EnlargeWindow, {Ctrl(Key::Plus), Ctrl(Key::Equal)}},
        {KeyCommand::ZoomOut, KeyPlace::EnlargeWindow, {Ctrl(Key::Minus)}},
        {KeyCommand::PressButton, KeyPlace::PushButton, {Plain(Key::Return), Plain(Key::Enter)}},
        {KeyCommand::SelectAll, KeyPlace::Window, {Ctrl(Key::A)}},
        {KeyCommand::ShowKeys, KeyPlace::Window, {Plain(Key::F1)}},
        {KeyCommand::ContextMenu, KeyPlace::Grid, {Plain(Key::Menu), Shift(Key::F10)}},
        {KeyCommand::CloseWindow, KeyPlace::EnlargeWindow, {Plain(Key::Escape)}},
        {KeyCommand::CloseWindow, KeyPlace::ProblemsWindow, {Plain(Key::Escape)}},
        {KeyCommand::SelectProblemRow,
         KeyPlace::ProblemsTable,
         {Plain(Key::Return), Plain(Key::Enter)}},
    };
    for (const auto& c : cases) {
        // The commands have no text here, so a failing case is named by the command's number.
        EXPECT_EQ(KeysOf(c.Command, c.Place), c.Keys) << static_cast<int>(c.Command);
    }
    // A lookup in one place finds nothing bound in another place. F5 reloads in the window, yet
    // Reload has no keys in the grid.
    EXPECT_TRUE(KeysOf(KeyCommand::Reload, KeyPlace::Grid).empty());
    // A command reached only by a gesture still has a binding, but one with no keys, so its list
    // is empty.
    EXPECT_TRUE(KeysOf(KeyCommand::OpenDroppedFolder, KeyPlace::Window).empty()); // a gesture
}

TEST(Keys, NoKeyDoesTwoThingsInOnePlace) {
    // A key counts as code and modifiers together, so Return and Shift+Return in the find field
    // are two keys. The same key may appear in two places, as Escape does in the enlarge window
    // and the problems window.
    std::set<std::pair<KeyPlace, std::pair<Key, KeyModifiers>>> seen;
    for (const KeyBinding& binding : KeyBindings) {
        for (const KeyStroke& key : binding.Keys) {
            // insert's second is false when the place already holds this key, and the failing
            // key's text is printed.
            EXPECT_TRUE(seen.insert({binding.Place, {key.Code, key.Modifiers}}).second)
                << KeyText(key);
        }
    }
}

TEST(Keys, TheWindowsWindowHasEveryBindingToo) {
    for (const KeyBinding& binding : KeyBindings) {
        // System is set for the tab order's two commands and for no other binding.
        EXPECT_TRUE(binding.Windows) << static_cast<int>(binding.Command);
        // The system's own keys are the tab order's.
        EXPECT_EQ(binding.System, binding.Command == KeyCommand::NextControl ||
                                      binding.Command == KeyCommand::PreviousControl);
    }
}

// IsBound compares the pressed stroke with the binding's keys in that place, and each binding has
// its own modifiers that do not count. In the find field Ctrl, Alt and Meta are passed over and
// only Shift decides between next and previous. In the window, on a button and in the grid any
// extra modifier fails, as Ctrl+Shift+O fails to be Ctrl+O.
TEST(Keys, ABindingMatchesItsKeysWithItsIgnoredModifiersOnly) {
    const struct {
        const char* Name;
        KeyCommand Command;
        KeyPlace Place;
        KeyStroke Pressed;
        bool Bound;
    } cases[] = {
        {"F5", KeyCommand::Reload, KeyPlace::Window, Plain(Key::F5), true},
        {"Shift+F5", KeyCommand::Reload, KeyPlace::Window, Shift(Key::F5), false},
        {"F5 in the grid", KeyCommand::Reload, KeyPlace::Grid, Plain(Key::F5), false},
        {"Ctrl+O", KeyCommand::OpenFolder, KeyPlace::Window, Ctrl(Key::O), true},
        {"O", KeyCommand::OpenFolder, KeyPlace::Window, Plain(Key::O), false},
        {"Ctrl+Shift+O", KeyCommand::OpenFolder, KeyPlace::Window, {Key::O, ControlShift}, false},
        // In the find field only Shift counts.
        {"Return", KeyCommand::FindNext, KeyPlace::FindField, Plain(Key::Return), true},
        {"Enter", KeyCommand::FindNext, KeyPlace::FindField, Plain(Key::Enter), true},
        {"Ctrl+Return", KeyCommand::FindNext, KeyPlace::FindField, Ctrl(Key::Return), true},
        {"Alt+Meta+Enter",
         KeyCommand::FindNext,
         KeyPlace::FindField,
         {Key::Enter, KeyModifiers::Alt | KeyModifiers::Meta},
         true},
        {"Shift+Return, next", KeyCommand::FindNext, KeyPlace::FindField, Shift(Key::Return),
         false},
        {"Shift+Return", KeyCommand::FindPrevious, KeyPlace::FindField, Shift(Key::Return), true},
        {"Ctrl+Shift+Enter",
         KeyCommand::FindPrevious,
         KeyPlace::FindField,
         {Key::Enter, ControlShift},
         true},
        {"Return, previous", KeyCommand::FindPrevious, KeyPlace::FindField, Plain(Key::Return),
         false},
        // On a button no modifier may be held.
        {"Return on a button", KeyCommand::PressButton, KeyPlace::PushButton, Plain(Key::Return),
         true},
        {"Ctrl+Return on a button", KeyCommand::PressButton, KeyPlace::PushButton,
         Ctrl(Key::Return), false},
        {"Space in the grid", KeyCommand::Enlarge, KeyPlace::Grid, Plain(Key::Space), true},
        {"Shift+Space in the grid", KeyCommand::Enlarge, KeyPlace::Grid, Shift(Key::Space), false},
        {"Ctrl+= zooms in", KeyCommand::ZoomIn, KeyPlace::EnlargeWindow, Ctrl(Key::Equal), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsBound(c.Command, c.Place, c.Pressed), c.Bound) << c.Name;
    }
}

// ViewOfKey returns 0 for a stroke that picks no view. Any held modifier gives 0, Other included.
TEST(Keys, EachDigitShowsItsViewWithNoModifierAndNothingElseDoes) {
    for (int view = 1; view <= 9; ++view) {
        // The test relies on the digit keys following Digit0 in order. View 7 gives Digit0 + 7,
        // which is Digit7, and KeyText shows that key as "7".
        const Key digit = static_cast<Key>(static_cast<int>(Key::Digit0) + view);
        EXPECT_EQ(ViewOfKey(Plain(digit)), view);
        EXPECT_EQ(ViewOfKey(Ctrl(digit)), 0) << view;
        EXPECT_EQ(ViewOfKey(Shift(digit)), 0) << view;
        EXPECT_EQ(ViewOfKey({digit, KeyModifiers::Alt}), 0) << view;
        EXPECT_EQ(ViewOfKey({digit, KeyModifiers::Other}), 0) << view;
    }
    // Digit0 picks no view because views run from 1 to 9 only, and Key::None picks none either.
    for (Key other : {Key::Digit0, Key::A, Key::Space, Key::F1, Key::Return, Key::None}) {
        EXPECT_EQ(ViewOfKey(Plain(other)), 0) << KeyText(Plain(other));
    }
}

// With a place given, a plain digit still picks its view on a focused push button and in an
// enlarge window. In the find field it gives 0.
TEST(Keys, TheDigitsShowTheirViewOnAButtonAndInAnEnlargeWindowButNotInTheFindField) {
    for (int view = 1; view <= 9; ++view) {
        const Key digit = static_cast<Key>(static_cast<int>(Key::Digit0) + view);
        EXPECT_EQ(ViewOfKey(Plain(digit), KeyPlace::PushButton), view);
        EXPECT_EQ(ViewOfKey(Plain(digit), KeyPlace::EnlargeWindow), view);
        EXPECT_EQ(ViewOfKey(Plain(digit), KeyPlace::FindField), 0) << view;
        EXPECT_EQ(ViewOfKey(Ctrl(digit), KeyPlace::PushButton), 0) << view;
    }
}

// The modifiers come before the key in the order Ctrl, Alt, Shift, joined by +. Return and the
// keypad's Enter both show as "Enter". Plus and Minus are written as words, but Equal is written
// as "=".
TEST(Keys, TextsNameTheModifiersAndTheKey) {
    const struct {
        KeyStroke Key;
        const char* Text;
    } cases[] = {
        {Plain(Key::F5), "F5"},
        {Shift(Key::F3), "Shift+F3"},
        {Plain(Key::F12), "F12"},
        {Ctrl(Key::O), "Ctrl+O"},
        {Plain(Key::Return), "Enter"},
        {Shift(Key::Enter), "Shift+Enter"},
        {Plain(Key::Escape), "Escape"},
        {Plain(Key::Space), "Space"},
        {Ctrl(Key::Plus), "Ctrl+plus"},
        {Ctrl(Key::Minus), "Ctrl+minus"},
        {Ctrl(Key::Equal), "Ctrl+="},
        {Plain(Key::Digit7), "7"},
        {Plain(Key::Menu), "Menu"},
        {Shift(Key::F10), "Shift+F10"},
        {Ctrl(Key::A), "Ctrl+A"},
        {{Key::A, KeyModifiers::Control | KeyModifiers::Alt | KeyModifiers::Shift},
         "Ctrl+Alt+Shift+A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyText(c.Key), c.Text);
    }
    // The table's first binding must show as F5, so moving another binding to the front of the
    // table fails here.
    EXPECT_EQ(KeysText(KeyBindings[0]), "F5");
    for (const KeyBinding& binding : KeyBindings) {
        // The view binding shows its digits as one range, not key by key.
        if (binding.Command == KeyCommand::ShowView) {
            EXPECT_EQ(KeysText(binding), "1 to 9");
        } else if (binding.Command == KeyCommand::FindNext &&
                   binding.Place == KeyPlace::FindField) {
            EXPECT_EQ(KeysText(binding), "Enter"); // Return and the keypad's Enter
        } else if (binding.Command == KeyCommand::OpenDroppedFolder) {
            // A gesture-only binding has empty key text.
            EXPECT_EQ(KeysText(binding), "");
        }
    }
}

// Texts in a description that name keys: modifiers and a key, or a key
// that is only ever a key.
std::vector<std::string> KeyNames(const std::string& text) {
    // There are two alternatives. The first is one or more modifiers, each followed by +, then a
    // word of letters or digits, or one of = + -. The second is a bare key name standing as a
    // whole word: F and one or two digits, Escape, Enter, Space or Tab. A lone letter or digit in
    // plain words is not taken as a key. "Shift+F3 finds back" yields "Shift+F3", and "press
    // Escape" yields "Escape". The pattern is static, so it is compiled only once.
    static const std::regex name(R"(((Ctrl|Alt|Meta|Shift)\+)+([A-Za-z0-9]+|[=+-])|)"
                                 R"(\b(F[0-9]{1,2}|Escape|Enter|Space|Tab)\b)");
    std::vector<std::string> names;
    // The iterator walks the matches left to right without overlap, and each one is kept whole.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
         it != std::sregex_iterator(); ++it) {
        names.push_back(it->str());
    }
    return names;
}

// A key name is a key of the table or the start of one of its gestures.
bool InTable(const std::string& name) {
    // The place is not considered. A name passes if it is any binding's key text or appears
    // anywhere in any binding's gesture text, as "Shift+click" does.
    for (const KeyBinding& binding : KeyBindings) {
        for (const KeyStroke& key : binding.Keys) {
            if (KeyText(key) == name) {
                return true;
            }
        }
        if (binding.Gesture.find(name) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// This check runs one way only. Every key name in the --help text must be in the table, but a
// table key that the help leaves out passes.
TEST(Keys, TheHelpNamesNoKeyTheTableLacks) {
    const std::string help = HelpText("quillmark");
    for (const std::string& name : KeyNames(help)) {
        EXPECT_TRUE(InTable(name)) << name;
    }
}

#ifdef QUILLMARK_README
// The check runs both ways. Each key column appears once in the README, and the set of row names
// the bindings give must equal the README's rows. Several bindings may name one row, because the
// set holds it once.
TEST(Keys, TheReadmeListsTheTablesRowsWithTheirKeysAndGestures) {
    const std::vector<ReadmeRow> rows = ReadmeKeyRows();
    ASSERT_FALSE(rows.empty());
    std::set<std::string> readmeRows;
    for (const ReadmeRow& row : rows) {
        EXPECT_TRUE(readmeRows.insert(row.Keys).second) << "twice: " << row.Keys;
    }
    std::set<std::string> tableRows;
    for (const KeyBinding& binding : KeyBindings) {
        // A binding with no row name is one the README does not list.
        if (binding.ReadmeRow.empty()) {
            continue;
        }
        tableRows.insert(std::string(binding.ReadmeRow));
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ReadmeRow& r) {
            return r.Keys == binding.ReadmeRow;
        });
        if (row == rows.end()) {
            // A binding whose row the README lacks fails in the set comparison at the end, so it
            // is skipped here.
            continue; // the row sets below differ
        }
        // The columns are joined so that keys or gestures may be written in either one. find of an
        // empty string returns 0, never npos, so a binding with no gesture, or with no keys,
        // passes its check here.
        const std::string whole = row->Keys + " | " + row->Does;
        const std::string keys = KeysText(binding);
        EXPECT_NE(whole.find(keys), std::string::npos) << keys << " in " << row->Keys;
        EXPECT_NE(whole.find(binding.Gesture), std::string::npos)
            << binding.Gesture << " in " << row->Keys;
    }
    EXPECT_EQ(readmeRows, tableRows);
    // Every key the table's rows name, in either column, is the table's.
    for (const ReadmeRow& row : rows) {
        // The README rows get the same key-name check as the --help text, over both columns.
        for (const std::string& name : KeyNames(row.Keys + " | " + row.Does)) {
            EXPECT_TRUE(InTable(name)) << name << " in " << row.Keys;
        }
    }
}
#endif

} // namespace
} // namespace qm
