/*
 * Loads a game folder with the viewer's own load steps and turns what it finds into report lines.
 * FolderCheck::Run loads four files, and each failure becomes an "unreadable" line. It then checks
 * the record count, every record from slot 1 and every archive entry, but only where the needed
 * files loaded. A problem shared by many records is written once, at its first record, through a
 * Group that keeps that line's index; Run fills in each line's record count once all records are
 * seen. CheckImage draws every frame twice, once to find the painted box and once to compare the
 * pictures, and CheckIconImage uses it too.
 */
#include "check/game_check.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "data/archive.h"
#include "data/errors.h"
#include "data/escaping.h"
#include "data/path_text.h"
#include "data/text.h"
#include "listing/grid_layout.h"
#include "render/canvas.h"
#include "render/pixel_sink.h"
#include "render/raster_canvas.h"

namespace qm {

namespace {

// No palette colour has a high byte: marks the pixels no view painted.
constexpr TColor Unpainted = 0xFF000000u;

// Paints nothing; keeps the box around every pixel the drawer sets.
class BoundsCanvas : public PixelSink {
public:
    // A rightward horizontal line is recorded by its two ends alone, because the box depends only
    // on them: with the pen at (3,7), LineTo(10,7) adds (3,7) and (9,7), then moves the pen to
    // (10,7) as a drawn line would. Every other line goes to PixelSink's LineTo.
    void LineTo(int x, int y) override {
        if (y == PenY() && x > PenX()) {
            Add(PenX(), y);
            Add(x - 1, y); // end point excluded
            MoveTo(x, y);
        } else {
            PixelSink::LineTo(x, y);
        }
    }

    bool Painted() const { return painted_; }
    // Inclusive bounds of what was painted.
    int Left = INT_MAX;
    int Top = INT_MAX;
    int Right = INT_MIN;
    int Bottom = INT_MIN;

private:
    // The colour is ignored: only where pixels land matters.
    void Plot(int x, int y, TColor) override { Add(x, y); }
    void Add(int x, int y) {
        painted_ = true;
        Left = std::min(Left, x);
        Right = std::max(Right, x);
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }
    bool painted_ = false;
};

// Two uppercase hex digits per byte, separated by spaces, so the bytes 0x00 0x4A give "00 4A";
// empty input gives empty text.
std::string HexBytes(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (!text.empty()) {
            text += ' ';
        }
        text += Hex[b >> 4];
        text += Hex[b & 15];
    }
    return text;
}

// "2", "2 and 5", "2, 5 and 9".
std::string NumberList(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            // Only the separator before the last number is " and ": for {2,5,9}, i=1 adds ", " and
            // i=2 adds " and ".
            text += i + 1 == numbers.size() ? " and " : ", ";
        }
        text += std::to_string(numbers[i]);
    }
    return text;
}

// Joins detail parts with "; " and puts no separator before the first part.
void Append(std::string& text, const std::string& part) {
    if (!text.empty()) {
        text += "; ";
    }
    text += part;
}

// Records that share one problem line: an icon's, a missing key's, a
// spelling's. The line's record count is filled in once all are seen.
struct Group {
    // Indices into problems_ of the group's lines; Records grows by one for each record that
    // joins.
    std::vector<std::size_t> Lines;
    std::size_t Records = 0;
};

// What the drawer makes of an icon image in the grid's cell: each problem
// of the icon kinds, as problem(kind, detail).
template <class Report> void CheckImage(ByteSpan image, Report&& problem) {
    std::string damage;
    std::string outside;
    std::vector<int> empty;
    bool allSame = true;
    bool drawnWhole = true;
    std::vector<TColor> firstView;
    // The raster view's background is Unpainted, so any pixel still holding that value was set by
    // no drawing.
    RasterCanvas view(IconCellWidth, IconCellHeight, Unpainted);
    for (int frame = 1; frame <= static_cast<int>(IconFrameCount); ++frame) {
        BoundsCanvas bounds;
        FrameReport report;
        // The first draw goes only to the bounds canvas and fills the report; the view is drawn
        // later, without a report.
        const bool drawn = DrawIconFrame(IconOriginX, IconOriginY, frame, bounds, image, &report);
        if (report.Damage != FrameDamage::None) {
            Append(damage, DamageText(report, frame, image.size()));
        }
        if (!drawn) {
            drawnWhole = false;
            break; // a refused image has no views to look at
        }
        // A frame that painted nothing is listed as empty only when undamaged.
        if (!bounds.Painted()) {
            if (report.Damage == FrameDamage::None) {
                empty.push_back(frame); // a damaged view is said to be so already
            }
        } else if (bounds.Left < 0 || bounds.Top < 0 || bounds.Right >= IconCellWidth ||
                   bounds.Bottom >= IconCellHeight) {
            // The bounds are inclusive, so Right equal to IconCellWidth already lies one pixel
            // outside the cell.
            Append(outside, "frame " + std::to_string(frame) + ": x " +
                                std::to_string(bounds.Left) + " to " +
                                std::to_string(bounds.Right) + ", y " + std::to_string(bounds.Top) +
                                " to " + std::to_string(bounds.Bottom));
        }
        // Refilled before each frame, so that pixels left from the frame before do not count as
        // this frame's.
        view.SetBrushColor(Unpainted);
        view.FillRect({0, 0, IconCellWidth, IconCellHeight});
        DrawIconFrame(IconOriginX, IconOriginY, frame, view, image);
        // Frame 1's pixels are the reference; allSame turns false at the first frame that differs
        // and stays false.
        if (frame == 1) {
            firstView = view.Pixels();
        } else if (allSame && view.Pixels() != firstView) {
            allSame = false;
        }
    }
    // Damage is reported even when drawing stopped early; the other kinds need every frame drawn.
    if (!damage.empty()) {
        problem("damaged-icon", damage);
    }
    if (!drawnWhole) {
        return;
    }
    if (!outside.empty()) {
        problem("outside-cell", outside);
    }
    // All frames empty gives one summary line; otherwise, for example, {2,5} gives "views 2 and 5
    // draw nothing". same-views is tried only when no view is empty.
    if (empty.size() == IconFrameCount) {
        problem("empty-view", "all nine views draw nothing");
    } else if (!empty.empty()) {
        problem("empty-view", (empty.size() == 1 ? "view " : "views ") + NumberList(empty) +
                                  (empty.size() == 1 ? " draws nothing" : " draw nothing"));
    } else if (allSame) {
        problem("same-views", "all nine views are the same");
    }
}

// Holds the state of one check; Run is its entry point and returns problems_ by move.
class FolderCheck {
public:
    explicit FolderCheck(GameData& data) : data_(data) {}

    std::vector<Problem> Run() {
        Load();
        if (equipLoaded_) {
            CheckCount();
            // Sized ArchiveCount+1 so archive slots 1..ArchiveCount index it directly; slot 0 is
            // the not-found answer. CheckArchive reads it only when the equipment file loaded,
            // that is, after this sizing.
            iconGroups_.resize(data_.ArchiveCount + 1);
            // Slot 0 is never listed.
            for (std::size_t slot = 1; slot < data_.EquipCount; ++slot) {
                CheckRecord(slot);
            }
        }
        if (archiveOpen_) {
            CheckArchive();
        }
        // Counts are copied only now, so every grouped line carries the final number of records.
        for (const Group& group : iconGroups_) {
            Count(group);
        }
        // Loops over both maps through pointers, so one loop body serves both.
        for (const auto* groups : {&missingGroups_, &spellingGroups_}) {
            for (const auto& [key, group] : *groups) {
                Count(group);
            }
        }
        return std::move(problems_);
    }

private:
    // An EQuillError becomes an "unreadable" line naming the file's path and the message; any
    // other exception passes through. The archive's path comes from ArchiveFilePath, not PathOf.
    template <class Step> bool LoadStep(const char* fileName, Step&& step) {
        try {
            step();
            return true;
        } catch (const EQuillError& e) {
            const std::string path =
                fileName == ArchiveFileName ? data_.ArchiveFilePath() : data_.PathOf(fileName);
            problems_.push_back({"unreadable", "", "", "", 0, path + ": " + e.what()});
            return false;
        }
    }

    // Each step runs even when one before it failed, so that one missing
    // file hides only the checks that need it.
    void Load() {
        unitNames_ = LoadStep(UnitNamesFileName, [this] { data_.LoadUnitNames(); });
        countryNames_ = LoadStep(CountryNamesFileName, [this] { data_.LoadCountryNames(); });
        equipLoaded_ = LoadStep(EquipFileName, [this] { data_.LoadEquipFile(); });
        archiveOpen_ = LoadStep(ArchiveFileName, [this] { data_.OpenArchive(); });
    }

    void CheckCount() {
        const std::size_t count = data_.EquipCount;
        // Slot 0 is never listed, so fewer than two records leave nothing to show.
        if (count < 2) {
            problems_.push_back({"no-listing", "", "", "", 0,
                                 std::to_string(count) + (count == 1 ? " record" : " records") +
                                     "; the listing starts at the second"});
        }
        std::error_code error;
        const std::uintmax_t size =
            std::filesystem::file_size(FsPath(data_.PathOf(EquipFileName)), error);
        // The size the count implies, 2 + count records. Only whole records past it are reported:
        // count 3 and a file 2.5 records longer report 2. Less than one record more, or a failed
        // size query, reports nothing.
        const std::uintmax_t stated = 2 + EquipRecordSize * count;
        if (!error && size >= stated + EquipRecordSize) {
            const std::uintmax_t extra = (size - stated) / EquipRecordSize;
            problems_.push_back(
                {"records-past-count", "", "", "", 0,
                 "the count says " + std::to_string(count) + "; " + std::to_string(extra) +
                     (extra == 1 ? " more record follows" : " more records follow")});
        }
    }

    // Records starts at 1; for grouped lines Count overwrites it later.
    Problem RecordProblem(std::string_view kind, std::size_t slot, const TEquipRecord& record,
                          std::string detail) const {
        return {kind,
                std::to_string(slot),
                NumberLabel(record.Number()),
                Utf8OfGameText(IconNameLabel(record)),
                1,
                std::move(detail)};
    }

    void Add(Group& group, Problem problem) {
        // The index is taken before the push, so it names the new line.
        group.Lines.push_back(problems_.size());
        problems_.push_back(std::move(problem));
    }

    void Count(const Group& group) {
        for (const std::size_t line : group.Lines) {
            problems_[line].Records = group.Records;
        }
    }

    void CheckRecord(std::size_t slot) {
        // Copied: fetching must not be able to touch the record being looked at.
        const TEquipRecord record = data_.EquipRecords[slot];
        const std::string_view icon = IconNameLabel(record);
        if (archiveOpen_) {
            CheckIconOf(slot, record, icon);
        }
        const std::string_view field = record.IconName();
        // Any non-NUL byte in the raw field past the icon name's length is reported, with the
        // whole field shown in hex.
        if (field.find_first_not_of('\0', icon.size()) != std::string_view::npos) {
            problems_.push_back(
                RecordProblem("icon-field-tail", slot, record, "icon field " + HexBytes(field)));
        }
        CheckSpelling(slot, record, icon);
        const std::uint16_t number = record.Number();
        // try_emplace keeps the first slot for each number; each later record with that number
        // points back to it.
        if (const auto [at, first] = numbers_.try_emplace(number, slot); !first) {
            problems_.push_back(RecordProblem("duplicate-number", slot, record,
                                              "number " + std::to_string(number) +
                                                  " also at slot " + std::to_string(at->second)));
        }
        const std::string label = NumberLabel(number);
        // Only a different number with the same label is a collision; an equal number is already
        // reported as duplicate-number. Per the kind's meaning, 3 and 1003 both show as 003.
        if (const auto [at, first] = labels_.try_emplace(label, number, slot);
            !first && at->second.first != number) {
            problems_.push_back(RecordProblem("label-collision", slot, record,
                                              "number " + std::to_string(number) + " shows as " +
                                                  label + ", as number " +
                                                  std::to_string(at->second.first) + " at slot " +
                                                  std::to_string(at->second.second) + " does"));
        }
        // Each name table is checked only when it loaded; the number must be below its count.
        if (unitNames_ && number >= data_.UnitNames.Count()) {
            problems_.push_back(
                RecordProblem("unit-name-missing", slot, record,
                              "number " + std::to_string(number) + ", the table holds " +
                                  std::to_string(data_.UnitNames.Count()) + " names"));
        }
        const int country = CountryIndex(record.CountryMask());
        // The cast makes a negative index huge, so it too is reported as missing.
        if (countryNames_ && static_cast<std::size_t>(country) >= data_.CountryNames.Count()) {
            problems_.push_back(
                RecordProblem("country-missing", slot, record,
                              "country index " + std::to_string(country) + ", the table holds " +
                                  std::to_string(data_.CountryNames.Count()) + " names"));
        }
        if (record.UnitClass() >= ClassNameCount) {
            problems_.push_back(RecordProblem("unknown-class", slot, record,
                                              "class " + std::to_string(record.UnitClass())));
        }
    }

    // An icon is fetched and looked at once, at the first record using it.
    void CheckIconOf(std::size_t slot, const TEquipRecord& record, std::string_view icon) {
        const std::uint32_t reached = data_.FindIconSlot(icon);
        // Slot 0 means no entry answers the name. Missing icons are grouped by their uppercase
        // name, so spellings that differ only in case share one line.
        if (reached == 0) {
            const std::string key = UpperCase(icon);
            Group& group = missingGroups_[key];
            // Post-increment: only the first record adds the line; later ones only raise the
            // count.
            if (group.Records++ == 0) {
                Add(group, RecordProblem("missing-icon", slot, record,
                                         "no entry " + Utf8OfGameText(icon) +
                                             std::string(IconSuffix) + " in the archive"));
            }
            return;
        }
        Group& group = iconGroups_[reached];
        // Found icons are grouped by the slot reached, so different spellings that reach one entry
        // share one line and one check.
        if (group.Records++ > 0) {
            return;
        }
        const auto problem = [&](std::string_view kind, std::string detail) {
            Add(group, RecordProblem(kind, slot, record, std::move(detail)));
        };
        const std::string where = "archive slot " + std::to_string(reached) + ": ";
        const auto [start, end] = data_.ExtentOf(reached);
        // An empty or backward extent is reported without fetching, but only while start lies
        // within the archive; a start past the archive is left for the fetch to report. Offset 500
        // to 500 gives "no bytes".
        if (start <= data_.ArchiveSize() && end <= start) {
            problem("entry-extent", where + "offset " + std::to_string(start) + " to " +
                                        std::to_string(end) +
                                        (end == start ? ", no bytes" : ", runs backwards"));
            return;
        }
        try {
            data_.FetchIcon(icon);
        } catch (const EQuillError& e) {
            problem("fetch-error", e.what());
            return;
        }
        // Checked only after a successful fetch; an oversized entry is reported and not drawn.
        if (end - start > IconBufferSize) {
            problem("entry-too-large", where + std::to_string(end - start) +
                                           " bytes, more than the " +
                                           std::to_string(IconBufferSize) + "-byte icon buffer");
            return;
        }
        // The same image check as CheckIconImage; its lines join this icon's group through
        // problem.
        CheckImage(data_.IconImage(), problem);
    }

    // Icon names equal in capitals but not in bytes: the icon order keeps
    // such records in the order found instead of sorting them by country.
    void CheckSpelling(std::size_t slot, const TEquipRecord& record, std::string_view icon) {
        const std::string key = UpperCase(icon);
        // Keeps the first spelling and slot for each uppercase name; that first spelling never
        // gets a line itself.
        const auto [first, isFirst] = firstSpelling_.try_emplace(key, std::string(icon), slot);
        // For example, "Tank" at slot 4 and then "TANK" at slot 9 adds one line for "TANK", "also
        // written Tank (slot 4)". Groups are keyed by exact spelling, so each variant gets its own
        // line.
        if (isFirst || first->second.first == icon) {
            return;
        }
        Group& group = spellingGroups_[std::string(icon)];
        if (group.Records++ == 0) {
            Add(group, RecordProblem("icon-case", slot, record,
                                     "also written " + Utf8OfGameText(first->second.first) +
                                         " (slot " + std::to_string(first->second.second) + ")"));
        }
    }

    void CheckArchive() {
        // Archive slots run from 1 to ArchiveCount inclusive.
        for (std::uint32_t slot = 1; slot <= data_.ArchiveCount; ++slot) {
            const std::string_view name = data_.ArchiveEntries[slot].Name();
            const std::string where = "archive slot " + std::to_string(slot);
            std::string_view icon;
            // An entry whose name is not an icon name plus the suffix can never be fetched.
            if (!IconNameOfEntry(name, icon)) {
                problems_.push_back({"unreachable-entry", "", "", Utf8OfGameText(name), 0,
                                     where + ": not a " + std::string(IconSuffix) + " entry"});
                continue;
            }
            // A name longer than the icon field cannot be written in any record.
            if (icon.size() > IconNameSize) {
                problems_.push_back({"unreachable-entry", "", "", Utf8OfGameText(icon), 0,
                                     where + ": longer than the icon field's " +
                                         std::to_string(IconNameSize) + " bytes"});
                continue;
            }
            // The same lookup records use; a different answer means another slot takes the name
            // first.
            const std::uint32_t reached = data_.FindIconSlot(icon);
            if (reached != slot) {
                problems_.push_back({"shadowed-entry", "", "", Utf8OfGameText(icon), 0,
                                     where + ", hidden by slot " + std::to_string(reached)});
            } else if (equipLoaded_ && iconGroups_[slot].Records == 0) {
                problems_.push_back({"unused-icon", "", "", Utf8OfGameText(icon), 0, where});
            }
        }
    }

    GameData& data_;
    std::vector<Problem> problems_;
    bool unitNames_ = false;
    bool countryNames_ = false;
    bool equipLoaded_ = false;
    bool archiveOpen_ = false;
    std::vector<Group> iconGroups_; // by the archive slot reached
    std::map<std::string, Group> missingGroups_;
    std::map<std::string, Group> spellingGroups_;
    std::map<std::string, std::pair<std::string, std::size_t>> firstSpelling_;
    // Each number's first slot.
    std::unordered_map<std::uint16_t, std::size_t> numbers_;
    // Each label's first number and slot.
    std::unordered_map<std::string, std::pair<std::uint16_t, std::size_t>> labels_;
};

} // namespace

std::string_view LevelName(ProblemLevel level) {
    switch (level) {
    case ProblemLevel::Error:
        return "error";
    case ProblemLevel::Warning:
        return "warning";
    case ProblemLevel::Info:
        return "info";
    }
    // A value outside the enumeration gives an empty name.
    return {};
}

// A linear search; an unknown name gives the first kind.
const ProblemKind& KindNamed(std::string_view name) {
    for (const ProblemKind& kind : ProblemKinds) {
        if (kind.Name == name) {
            return kind;
        }
    }
    return ProblemKinds[0];
}

std::vector<IconImageProblem> CheckIconImage(ByteSpan image) {
    std::vector<IconImageProblem> problems;
    CheckImage(image, [&](std::string_view kind, std::string detail) {
        problems.push_back({kind, std::move(detail)});
    });
    return problems;
}

std::string DamageText(const FrameReport& report, int frame, std::size_t imageSize) {
    // Built once, for the three cases that name the frame.
    const std::string framePart = "frame " + std::to_string(frame);
    switch (report.Damage) {
    case FrameDamage::None:
        return {};
    case FrameDamage::FrameCountNotNine:
        return "frame count " + std::to_string(report.FrameCount) + ", not 9";
    case FrameDamage::ShorterThanHeader:
        return std::to_string(imageSize) + " bytes, shorter than the image header";
    case FrameDamage::FramePastData:
        return framePart + " lies past the data";
    case FrameDamage::RowsRunOut:
        return framePart + ": rows run out of data before their count";
    }
    return {};
}

std::vector<Problem> CheckGameFolder(GameData& data) {
    // A new FolderCheck for each call, so no state carries over between folders.
    return FolderCheck(data).Run();
}

} // namespace qm
