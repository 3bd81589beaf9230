#pragma once
// Every key and gesture of the Linux window, as one table: what each does,
// its keys or gesture, where it works, whether the Windows window has it
// too, and the README row that lists it. The Qt shell binds its shortcuts
// and key filters from it (src/qt/keys.h maps the keys to Qt's), and the
// grid's menu (shell/grid_menu.h) and the keys window (shell/key_help.h)
// show its keys; the shell tests check the README's "Keys and gestures" and
// the viewer's --help against it. Keys are our own: a key and the modifiers
// held with it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// A key by what it types or is named, whatever the keyboard's layout.
enum class Key : std::uint32_t {
    None = 0,
    // A printable key is its character, a letter's capital.
    Space = U' ',
    Plus = U'+',
    Minus = U'-',
    Equal = U'=',
    // clang-format off
    Digit0 = U'0', Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A = U'A', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    // The others by name, past every character. Enter is the keypad's.
    Return = 0x110000, Enter, Escape, Tab,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Menu, // the context menu key
    // clang-format on
};

// The modifiers held with a key. Other stands for any the table does not
// name (a layout switch), so that a key held with one matches no binding
// that wants none. The keypad is no modifier: its digits are the digits.
enum class KeyModifiers : unsigned {
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Meta = 8,
    Other = 16,
};

constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr KeyModifiers operator&(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr KeyModifiers operator~(KeyModifiers a) {
    return static_cast<KeyModifiers>(~static_cast<unsigned>(a) & 31u);
}
constexpr bool Has(KeyModifiers held, KeyModifiers one) {
    return (held & one) != KeyModifiers::None;
}

struct KeyStroke {
    Key Code = Key::None;
    KeyModifiers Modifiers = KeyModifiers::None;
    friend constexpr bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// A binding's keys: a few, fixed in the table.
class KeyStrokes {
public:
    static constexpr std::size_t Capacity = 9;
    constexpr KeyStrokes() = default;
    constexpr KeyStrokes(std::initializer_list<KeyStroke> keys) {
        for (const KeyStroke& key : keys) {
            keys_[count_++] = key; // more than Capacity does not compile
        }
    }
    constexpr const KeyStroke* begin() const { return keys_.data(); }
    constexpr const KeyStroke* end() const { return keys_.data() + count_; }
    constexpr std::size_t size() const { return count_; }
    constexpr bool empty() const { return count_ == 0; }

private:
    std::array<KeyStroke, Capacity> keys_{};
    std::size_t count_ = 0;
};

// What a key or gesture does.
enum class KeyCommand {
    Reload,            // the start-up load again over the same folder
    OpenFolder,        // the folder dialog, then a reload over the folder chosen
    OpenDroppedFolder, // a reload over the folder dropped
    Find,              // the find field in the progress bar's place
    FindNext,          // the next matching row, round past the end
    FindPrevious,      // the matching row before, round past the start
    CloseFind,         // the progress bar back in place of the find field
    ShowView,          // the view of the digit pressed
    PreviousView,      // the view before
    Copy,              // the selected rows to the clipboard
    ShowCutText,       // a cell's whole text in a tooltip
    Enlarge,           // the enlarge window of the current row
    ZoomIn,            // the enlarge window's scale up
    ZoomOut,           // and down
    Zoom,              // up or down as the wheel turns
    ShowProblems,      // the problems window
    SelectProblemRow,  // the problem's row selected in the grid
    PressButton,       // the focused push button pressed, as Space presses it
    NextControl,       // the focus to the next control in tab order
    PreviousControl,   // and to the one before
    SelectAll,         // every cell of the grid selected
    ShowKeys,          // the keys window: this table and the version
    ContextMenu,       // the grid's menu of every action and its key
    CloseWindow,       // an extra window closes
    NextView,          // "Next View", as its button does (the menu's entry)
};

// Where a binding works.
enum class KeyPlace {
    Window,         // anywhere in the main window
    Finding,        // in the main window while the find field is open
    FindField,      // in the find field
    Grid,           // in the grid
    NextView,       // on the "Next View" button
    PushButton,     // on a push button of the main window
    EnlargeWindow,  // in an enlarge window
    ProblemsTable,  // in the problems window's table
    ProblemsWindow, // anywhere in the problems window
    KeysWindow,     // in the keys window
};

struct KeyBinding {
    KeyCommand Command;
    KeyPlace Place;
    KeyStrokes Keys;
    std::string_view Gesture = {}; // the mouse's or a drop's part, in words; empty for none
    // Held with one of Keys, these count for nothing.
    KeyModifiers Ignored = KeyModifiers::None;
    // The system's own key, which the shells do not bind: they only give it
    // what it works on (the tab order).
    bool System = false;
    bool Windows = false; // the Windows window has it too
    // The key column of the README row that lists it; empty for a binding
    // the README does not name.
    std::string_view ReadmeRow = {};

    constexpr KeyBinding Ignoring(KeyModifiers modifiers) const {
        KeyBinding binding = *this;
        binding.Ignored = modifiers;
        return binding;
    }
    constexpr KeyBinding BySystem() const {
        KeyBinding binding = *this;
        binding.System = true;
        return binding;
    }
    constexpr KeyBinding OnWindowsToo() const {
        KeyBinding binding = *this;
        binding.Windows = true;
        return binding;
    }
    constexpr KeyBinding InReadme(std::string_view row) const {
        KeyBinding binding = *this;
        binding.ReadmeRow = row;
        return binding;
    }
};

namespace keys {

constexpr KeyStroke Plain(Key key) {
    return {key, KeyModifiers::None};
}
constexpr KeyStroke Ctrl(Key key) {
    return {key, KeyModifiers::Control};
}
constexpr KeyStroke Shift(Key key) {
    return {key, KeyModifiers::Shift};
}

constexpr KeyBinding Bind(KeyCommand command, KeyPlace place, KeyStrokes keys) {
    return {command, place, keys, {}};
}
constexpr KeyBinding Gesture(KeyCommand command, KeyPlace place, std::string_view gesture) {
    return {command, place, {}, gesture};
}

// README rows that list more than one binding.
inline constexpr std::string_view FindStepsRow = "Enter or F3 / Shift+Enter or Shift+F3";
inline constexpr std::string_view EnlargeRow = "double-click a row, or Space in the grid";
inline constexpr std::string_view ProblemsRow = "Ctrl+P";
inline constexpr std::string_view ViewKeysRow = "1 to 9 in the grid or on a button";
inline constexpr std::string_view MenuRow = "right-click in the grid, Menu or Shift+F10";

inline constexpr std::string_view DropGesture =
    "drop a folder, or one of its four game files, onto the window";
inline constexpr std::string_view ShiftClickGesture = "Shift+click on \"Next View\"";
inline constexpr std::string_view TooltipGesture = "mouse on a cut-off text";

// The main row's digits and the keypad's.
inline constexpr KeyStrokes ViewDigits{Plain(Key::Digit1), Plain(Key::Digit2), Plain(Key::Digit3),
                                       Plain(Key::Digit4), Plain(Key::Digit5), Plain(Key::Digit6),
                                       Plain(Key::Digit7), Plain(Key::Digit8), Plain(Key::Digit9)};

// In the find field only Shift tells the steps apart.
inline constexpr KeyModifiers AllButShift =
    KeyModifiers::Control | KeyModifiers::Alt | KeyModifiers::Meta | KeyModifiers::Other;

} // namespace keys

inline constexpr std::array KeyBindings{
    keys::Bind(KeyCommand::Reload, KeyPlace::Window, {keys::Plain(Key::F5)})
        .OnWindowsToo()
        .InReadme("F5"),
    keys::Bind(KeyCommand::OpenFolder, KeyPlace::Window, {keys::Ctrl(Key::O)})
        .OnWindowsToo()
        .InReadme("Ctrl+O"),
    keys::Gesture(KeyCommand::OpenDroppedFolder, KeyPlace::Window, keys::DropGesture)
        .OnWindowsToo()
        .InReadme(keys::DropGesture),
    keys::Bind(KeyCommand::Find, KeyPlace::Window, {keys::Ctrl(Key::F)})
        .OnWindowsToo()
        .InReadme("Ctrl+F"),
    keys::Bind(KeyCommand::FindNext, KeyPlace::FindField,
               {keys::Plain(Key::Return), keys::Plain(Key::Enter)})
        .Ignoring(keys::AllButShift)
        .OnWindowsToo()
        .InReadme(keys::FindStepsRow),
    keys::Bind(KeyCommand::FindPrevious, KeyPlace::FindField,
               {keys::Shift(Key::Return), keys::Shift(Key::Enter)})
        .Ignoring(keys::AllButShift)
        .OnWindowsToo()
        .InReadme(keys::FindStepsRow),
    // F3 opens a closed find field first.
    keys::Bind(KeyCommand::FindNext, KeyPlace::Window, {keys::Plain(Key::F3)})
        .OnWindowsToo()
        .InReadme(keys::FindStepsRow),
    keys::Bind(KeyCommand::FindPrevious, KeyPlace::Window, {keys::Shift(Key::F3)})
        .OnWindowsToo()
        .InReadme(keys::FindStepsRow),
    keys::Bind(KeyCommand::CloseFind, KeyPlace::Finding, {keys::Plain(Key::Escape)})
        .OnWindowsToo()
        .InReadme("Escape"),
    keys::Bind(KeyCommand::ShowView, KeyPlace::Grid, keys::ViewDigits)
        .OnWindowsToo()
        .InReadme(keys::ViewKeysRow),
    // The grid has the focus only at the start: the buttons take the digits too.
    keys::Bind(KeyCommand::ShowView, KeyPlace::PushButton, keys::ViewDigits)
        .OnWindowsToo()
        .InReadme(keys::ViewKeysRow),
    keys::Gesture(KeyCommand::PreviousView, KeyPlace::NextView, keys::ShiftClickGesture)
        .OnWindowsToo()
        .InReadme(keys::ShiftClickGesture),
    keys::Bind(KeyCommand::Copy, KeyPlace::Window, {keys::Ctrl(Key::C)})
        .OnWindowsToo()
        .InReadme("Ctrl+C"),
    keys::Gesture(KeyCommand::ShowCutText, KeyPlace::Grid, keys::TooltipGesture)
        .OnWindowsToo()
        .InReadme(keys::TooltipGesture),
    KeyBinding{KeyCommand::Enlarge, KeyPlace::Grid, {keys::Plain(Key::Space)}, "double-click a row"}
        .OnWindowsToo()
        .InReadme(keys::EnlargeRow),
    // The enlarge row names the zoom among what the window does.
    keys::Bind(KeyCommand::ZoomIn, KeyPlace::EnlargeWindow, {keys::Ctrl(Key::Plus)})
        .OnWindowsToo()
        .InReadme(keys::EnlargeRow),
    // On many keyboards plus needs Shift; the README names plus only.
    keys::Bind(KeyCommand::ZoomIn, KeyPlace::EnlargeWindow, {keys::Ctrl(Key::Equal)})
        .OnWindowsToo(),
    keys::Bind(KeyCommand::ZoomOut, KeyPlace::EnlargeWindow, {keys::Ctrl(Key::Minus)})
        .OnWindowsToo()
        .InReadme(keys::EnlargeRow),
    keys::Gesture(KeyCommand::Zoom, KeyPlace::EnlargeWindow, "Ctrl+wheel")
        .OnWindowsToo()
        .InReadme(keys::EnlargeRow),
    keys::Bind(KeyCommand::ShowProblems, KeyPlace::Window, {keys::Ctrl(Key::P)})
        .OnWindowsToo()
        .InReadme(keys::ProblemsRow),
    KeyBinding{KeyCommand::SelectProblemRow,
               KeyPlace::ProblemsTable,
               {keys::Plain(Key::Return), keys::Plain(Key::Enter)},
               "double-click a problem"}
        .OnWindowsToo()
        .InReadme(keys::ProblemsRow),
    keys::Bind(KeyCommand::CloseWindow, KeyPlace::ProblemsWindow, {keys::Plain(Key::Escape)})
        .OnWindowsToo()
        .InReadme(keys::ProblemsRow),
    keys::Bind(KeyCommand::ShowView, KeyPlace::EnlargeWindow, keys::ViewDigits)
        .OnWindowsToo()
        .InReadme(keys::EnlargeRow),
    keys::Bind(KeyCommand::CloseWindow, KeyPlace::EnlargeWindow, {keys::Plain(Key::Escape)})
        .OnWindowsToo()
        .InReadme(keys::EnlargeRow),
    keys::Bind(KeyCommand::SelectAll, KeyPlace::Window, {keys::Ctrl(Key::A)})
        .OnWindowsToo()
        .InReadme("Ctrl+A"),
    KeyBinding{KeyCommand::ContextMenu,
               KeyPlace::Grid,
               {keys::Plain(Key::Menu), keys::Shift(Key::F10)},
               "right-click in the grid"}
        .OnWindowsToo()
        .InReadme(keys::MenuRow),
    keys::Bind(KeyCommand::ShowKeys, KeyPlace::Window, {keys::Plain(Key::F1)})
        .OnWindowsToo()
        .InReadme("F1"),
    keys::Bind(KeyCommand::CloseWindow, KeyPlace::KeysWindow, {keys::Plain(Key::Escape)})
        .OnWindowsToo()
        .InReadme("F1"),
    // Neither button is a default button: Return presses only the focused
    // one. The README leaves out what every window does.
    keys::Bind(KeyCommand::PressButton, KeyPlace::PushButton,
               {keys::Plain(Key::Return), keys::Plain(Key::Enter)})
        .OnWindowsToo(),
    keys::Bind(KeyCommand::NextControl, KeyPlace::Window, {keys::Plain(Key::Tab)})
        .BySystem()
        .OnWindowsToo(),
    keys::Bind(KeyCommand::PreviousControl, KeyPlace::Window, {keys::Shift(Key::Tab)})
        .BySystem()
        .OnWindowsToo(),
};

// The keys of command in place, from every binding of it.
std::vector<KeyStroke> KeysOf(KeyCommand command, KeyPlace place);

// True when pressed is one of the keys of command in place, with the
// binding's ignored modifiers taken out.
bool IsBound(KeyCommand command, KeyPlace place, const KeyStroke& pressed);

// The view a key pressed in place (the grid unless named) shows, 1 to 9; 0
// when it shows none.
int ViewOfKey(const KeyStroke& pressed, KeyPlace place = KeyPlace::Grid);

// "Ctrl+O", "Shift+F3", "Enter" (Return as well as the keypad's), "plus".
std::string KeyText(const KeyStroke& key);
// A binding's keys joined by " or ", each text once, a run of digits as
// "1 to 9"; empty for a gesture.
std::string KeysText(const KeyBinding& binding);

} // namespace qm
