#pragma once
// The problems of a game folder, found with the viewer's own load, fetch and
// drawer: the folder's first, then the records in slot order (an icon's
// problems once, at the first record that uses it), then the archive.
// quillmark-tool check prints them; the Qt window's problems table shows them.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_data.h"
#include "render/icon_frame.h"

namespace qm {

// error: the viewer shows something wrong or fails; warning: the order or
// the picture surprises; info: worth knowing.
enum class ProblemLevel { Error, Warning, Info };

std::string_view LevelName(ProblemLevel level);

struct ProblemKind {
    std::string_view Name;
    ProblemLevel Level;
    std::string_view Meaning;
};

// Every kind, in the order the summary counts them.
inline constexpr std::array<ProblemKind, 21> ProblemKinds{{
    {"unreadable", ProblemLevel::Error, "a file of the folder cannot be read"},
    {"no-listing", ProblemLevel::Error, "0 or 1 records: \"GO\" has nothing to list"},
    {"records-past-count", ProblemLevel::Warning,
     "the equipment file holds more records than its count says"},
    {"missing-icon", ProblemLevel::Error, "no archive entry for the icon: a red cross"},
    {"fetch-error", ProblemLevel::Error, "the icon's entry cannot be read"},
    {"entry-extent", ProblemLevel::Error, "the icon's entry has no bytes or runs backwards"},
    {"entry-too-large", ProblemLevel::Error,
     "the icon's entry is larger than the 100000-byte icon buffer"},
    {"damaged-icon", ProblemLevel::Error, "the drawer finds the icon's image broken"},
    {"outside-cell", ProblemLevel::Error, "a view draws outside the 94 x 50 icon cell"},
    {"empty-view", ProblemLevel::Warning, "a view draws nothing"},
    {"same-views", ProblemLevel::Warning, "all nine views are the same"},
    {"unit-name-missing", ProblemLevel::Error, "the record's number has no unit name"},
    {"country-missing", ProblemLevel::Error, "the record's country mask names no country"},
    {"unknown-class", ProblemLevel::Warning, "the class code has no name (an empty text)"},
    {"icon-field-tail", ProblemLevel::Warning,
     "bytes after the first NUL of the icon field (they change the icon order)"},
    {"duplicate-number", ProblemLevel::Warning, "an earlier record has the same number"},
    {"label-collision", ProblemLevel::Warning,
     "another number shows the same three-digit label (3 and 1003: 003)"},
    {"icon-case", ProblemLevel::Warning,
     "icon names that differ only in case (the icon order then leaves country order)"},
    {"shadowed-entry", ProblemLevel::Warning,
     "an entry no fetch reaches: a lower slot has the same name in any case"},
    {"unused-icon", ProblemLevel::Info, "an icon entry no record uses"},
    {"unreachable-entry", ProblemLevel::Info, "an entry no icon field can fetch"},
}};

const ProblemKind& KindNamed(std::string_view name);

// One line of the report. Texts are UTF-8, game texts decoded, not escaped.
struct Problem {
    std::string_view Kind;
    std::string Slot; // the (first) equipment slot; empty for folder and archive kinds
    std::string Label;
    std::string IconName;
    std::size_t Records = 0; // records concerned: those using the icon for icon kinds
    std::string Detail;

    bool operator==(const Problem&) const = default;
};

// Runs each step of the start-up load on `data` (its files set); a step that
// fails is an "unreadable" problem and only the checks that need what it
// would have loaded are skipped.
std::vector<Problem> CheckGameFolder(GameData& data);

// The problems the drawer finds in one icon image drawn in the grid's cell,
// of the kinds damaged-icon, outside-cell, empty-view and same-views; pack
// checks the icons it stores with it.
struct IconImageProblem {
    std::string_view Kind;
    std::string Detail;
};
std::vector<IconImageProblem> CheckIconImage(ByteSpan image);

// What the drawer found broken, in words; empty when nothing was.
std::string DamageText(const FrameReport& report, int frame, std::size_t imageSize);

} // namespace qm
