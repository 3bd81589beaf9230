#pragma once
// What the viewer tells a user about itself, for every shell: the keys
// window (F1) with the rows of the keys table as the README lists them, the
// version and licence line below them, and the tooltips of "GO" and "Next
// View" that name their keys. The shell tests hold the rows to the README's
// "Keys and gestures" and every key in them to shell/keys.h.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Texts in UTF-8, as the README has them.
struct KeyHelpRow {
    std::string_view Keys; // the README's key column
    std::string_view Does; // and what the README says it does, as plain text
};

// In the README's order.
const std::vector<KeyHelpRow>& KeyHelpRows();

// The keys window's caption and its table's column titles.
inline constexpr std::string_view KeyHelpCaption = "Quillmark keys and about";
inline constexpr std::array<std::string_view, 2> KeyHelpColumnTitles{"Key or gesture",
                                                                     "What it does"};
// "Quillmark version 1.6", then the licence.
std::string AboutLines();
inline constexpr std::string_view LicenceLine =
    "Proprietary software; all rights reserved by the Quillmark authors.";

// The tooltips of "GO" and "Next View".
inline constexpr std::string_view GoButtonTip =
    "List the records in the order chosen under \"Sorting\" (F5 reloads the files)";
inline constexpr std::string_view NextViewButtonTip =
    "Show the next of the nine views; Shift+click steps back, 1 to 9 in the grid show a view";

} // namespace qm
