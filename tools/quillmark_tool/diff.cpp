/*
 * Compares two loaded game data sets and gathers every difference as a DiffLine, plus the old and
 * new bytes of each icon whose drawn views differ. Compare always runs CompareArchives and, for
 * two folders, also CompareRecords and CompareNames on both name tables, all appending to one
 * Differences in that order. CompareArchives pairs entries by upper-cased name with ByName, tests
 * bytes with SameBytes under one ReadBudget for the whole comparison, and draws changed icons
 * through CompareViews. Its lines are then sorted by slot, and runs of equal moves are folded into
 * one line. Every read seeks the GameData's ArchiveFile first and then reads a block, so no reader
 * depends on where an earlier read left the file position.
 */
#include "diff.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "data/archive.h"
#include "data/escaping.h"
#include "data/text.h"
#include "export/sheet.h"

namespace qm::tool {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Game text is turned into UTF-8 and then escaped; every name placed in a DiffLine or a
// ChangedIcon passes through here.
std::string Shown(std::string_view gameText) {
    return Escaped(Utf8OfGameText(gameText));
}

// Only the yes or no of IconNameOfEntry matters here; the icon name it yields is thrown away.
bool IsIconEntry(std::string_view name) {
    std::string_view icon;
    return IconNameOfEntry(name, icon);
}

// An entry's bytes in its archive, checked against the archive's end.
std::pair<std::uint64_t, std::uint64_t> EntryBytes(const GameData& data, std::uint32_t slot) {
    const auto [start, end] = data.ExtentOf(slot);
    // A start past the archive's end fails, and so does a non-empty extent whose end runs past it;
    // an empty extent that starts exactly at the end passes.
    if (start > data.ArchiveSize() || (end > start && end > data.ArchiveSize())) {
        CheckIO(ioReadBeyondEnd);
    }
    // An end before the start is raised to the start, so the length is zero: start 100 and end 90
    // give {100, 100}.
    return {start, std::max(start, end)};
}

// The first bytes of an entry, at most limit: all that a fetch reads of an
// icon, and all that the views and the page need.
Bytes ReadEntry(GameData& data, std::uint32_t slot, std::uint64_t limit) {
    const auto [start, end] = EntryBytes(data, slot);
    // The length is capped at limit, so a 10000-byte entry read with a smaller limit yields only
    // its first limit bytes; an empty result skips the seek and the read.
    Bytes bytes(static_cast<std::size_t>(std::min(end - start, limit)));
    if (!bytes.empty()) {
        CheckIO(data.ArchiveFile.Seek(start));
        CheckIO(data.ArchiveFile.BlockRead(bytes.data(), bytes.size()));
    }
    return bytes;
}

// How many bytes the comparison may read in all: a few times what the
// archives hold, so that entries laid over one another cannot make a small
// archive cost hours.
class ReadBudget {
public:
    ReadBudget(const GameData& a, const GameData& b)
        : left_(4 * (a.ArchiveSize() + b.ArchiveSize()) + (64u << 20)) {}
    void Spend(std::uint64_t bytes) {
        // The check runs before any bytes are read, so a comparison that would go over stops
        // before it reads more.
        if (bytes > left_) {
            throw EQuillError("the archives' entries overlap so much that comparing them would "
                              "read far more than the archives hold; not compared");
        }
        left_ -= bytes;
    }

private:
    std::uint64_t left_;
};

// Whether two entries hold the same bytes, read block by block side by side,
// never an entry whole.
bool SameBytes(GameData& oldData, std::uint32_t oldSlot, GameData& newData, std::uint32_t newSlot,
               bool sameArchive, ReadBudget& budget) {
    const auto [oldStart, oldEnd] = EntryBytes(oldData, oldSlot);
    const auto [newStart, newEnd] = EntryBytes(newData, newSlot);
    // Entries of different lengths count as different without a single byte being read.
    if (oldEnd - oldStart != newEnd - newStart) {
        return false;
    }
    // The lengths are equal here, so an equal start in the very same file means an identical
    // extent.
    if (sameArchive && oldStart == newStart) {
        return true; // the very same bytes
    }
    // Two 64 KiB buffers are reused for every block, so memory stays fixed however large an entry
    // is.
    constexpr std::size_t Block = 1 << 16;
    Bytes a(Block);
    Bytes b(Block);
    for (std::uint64_t done = 0; done < oldEnd - oldStart;) {
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(Block, oldEnd - oldStart - done));
        // Both sides are charged before reading: a 100000-byte entry reads blocks of 65536 and
        // then 34464, spending 131072 and then 68928.
        budget.Spend(2 * n);
        CheckIO(oldData.ArchiveFile.Seek(oldStart + done));
        CheckIO(oldData.ArchiveFile.BlockRead(a.data(), n));
        CheckIO(newData.ArchiveFile.Seek(newStart + done));
        CheckIO(newData.ArchiveFile.BlockRead(b.data(), n));
        // The first block that differs ends the comparison, so later blocks are never read or
        // charged.
        if (!std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin())) {
            return false;
        }
        done += n;
    }
    return true;
}

// The layout that holds both images' frames.
SheetLayout CommonLayout(const SheetLayout& a, const SheetLayout& b) {
    // Each origin is the larger of the two, and each extent past the origin is the larger too.
    // With a at origin 10 and width 30 (20 to the right) and b at origin 4 and width 40 (36 to the
    // right), the result is origin 10 and width 46.
    SheetLayout layout;
    layout.OriginX = std::max(a.OriginX, b.OriginX);
    layout.OriginY = std::max(a.OriginY, b.OriginY);
    layout.CellWidth = layout.OriginX + std::max(a.CellWidth - a.OriginX, b.CellWidth - b.OriginX);
    layout.CellHeight =
        layout.OriginY + std::max(a.CellHeight - a.OriginY, b.CellHeight - b.OriginY);
    return layout;
}

// "view 2: 14 pixels, view 5: 1 pixel", "re-encoded", or why the views
// cannot be compared. Only the bytes a fetch reads are drawn.
std::string CompareViews(const Bytes& oldBytes, const Bytes& newBytes, bool& viewsDiffer) {
    viewsDiffer = false;
    // Both images are cut to IconBufferSize before any parsing.
    const ByteSpan oldImage(oldBytes.data(), std::min(oldBytes.size(), IconBufferSize));
    const ByteSpan newImage(newBytes.data(), std::min(newBytes.size(), IconBufferSize));
    SheetLayout oldLayout;
    SheetLayout newLayout;
    bool oldDrawn = true;
    bool newDrawn = true;
    // An image whose layout fails is marked as not drawn instead of stopping the whole diff.
    try {
        oldLayout = SheetLayoutOf(oldImage);
    } catch (const ESheetError&) {
        oldDrawn = false;
    }
    try {
        newLayout = SheetLayoutOf(newImage);
    } catch (const ESheetError&) {
        newDrawn = false;
    }
    if (!oldDrawn || !newDrawn) {
        // Only one drawn side counts as views that differ; when neither side draws, the icon stays
        // off the page.
        viewsDiffer = oldDrawn != newDrawn;
        return !oldDrawn && !newDrawn ? "bytes differ; the drawer draws neither image"
               : oldDrawn             ? "the drawer draws nothing of the new image"
                                      : "the drawer draws nothing of the old image";
    }
    const SheetLayout layout = CommonLayout(oldLayout, newLayout);
    // Views that are too large come back with viewsDiffer still false, so the icon is not put on
    // the page.
    if (layout.CellWidth > MaxSheetCell || layout.CellHeight > MaxSheetCell) {
        return "bytes differ; the views are too large to compare";
    }
    // Both images are drawn in one shared layout so that their pixel arrays line up index by index
    // for the count below.
    const auto oldFrames = DrawnFrames(oldImage, layout);
    const auto newFrames = DrawnFrames(newImage, layout);
    std::string detail;
    for (std::size_t k = 0; k < oldFrames.size(); ++k) {
        long long differing = 0;
        for (std::size_t i = 0; i < oldFrames[k].Pixels.size(); ++i) {
            differing += oldFrames[k].Pixels[i] != newFrames[k].Pixels[i];
        }
        if (differing > 0) {
            // Only views with at least one differing pixel are named, and numbering starts at 1,
            // as in "view 2: 14 pixels, view 5: 1 pixel".
            detail += (detail.empty() ? "" : ", ") + std::string("view ") + std::to_string(k + 1) +
                      ": " + std::to_string(differing) + (differing == 1 ? " pixel" : " pixels");
        }
    }
    viewsDiffer = !detail.empty();
    // When no pixel differs, the bytes changed but the drawing did not, so the result is
    // "re-encoded" and the icon is not listed.
    return viewsDiffer ? detail : "re-encoded";
}

// An entry's name as the archive stores it, together with its slot.
struct Slotted {
    std::string Name;
    std::uint32_t Slot;
};

// Entries by capitalised name; of equal names the n-th meets the n-th.
std::map<std::string, std::vector<Slotted>> ByName(const GameData& data) {
    std::map<std::string, std::vector<Slotted>> names;
    // Slots run in rising order, so each name's list is in slot order and the n-th old entry of a
    // name pairs with the n-th new one; upper-casing lets names that differ only in case match.
    for (std::uint32_t slot = 1; slot <= data.ArchiveCount; ++slot) {
        const std::string name(data.ArchiveEntries[slot].Name());
        names[UpperCase(name)].push_back({name, slot});
    }
    return names;
}

void CompareArchives(GameData& oldData, GameData& newData, std::vector<DiffLine>& lines,
                     std::vector<ChangedIcon>& icons) {
    std::error_code error;
    // The error_code overload turns a failure into false instead of an exception; the sizes must
    // also match before two paths count as one archive.
    const bool sameArchive =
        std::filesystem::equivalent(oldData.ArchiveFilePath(), newData.ArchiveFilePath(), error) &&
        oldData.ArchiveSize() == newData.ArchiveSize();
    ReadBudget budget(oldData, newData);
    const auto oldNames = ByName(oldData);
    const auto newNames = ByName(newData);
    // Each line is tagged with a slot for the sort below: the old slot for a removal and the new
    // slot for every other kind.
    std::vector<std::pair<std::uint32_t, DiffLine>> found; // by slot, old or new
    for (const auto& [key, olds] : oldNames) {
        const auto match = newNames.find(key);
        // common is the count of new entries with this name; if old has three entries named A and
        // new has one, the first pair is compared and the other two are reported as removed.
        const std::size_t common = match == newNames.end() ? 0 : match->second.size();
        for (std::size_t i = 0; i < olds.size(); ++i) {
            const Slotted& old = olds[i];
            if (i >= common) {
                found.push_back(
                    {old.Slot, {"removed", Shown(old.Name), std::to_string(old.Slot), "", ""}});
                continue;
            }
            const Slotted& now = match->second[i];
            // A moved entry gets its own line, and if its bytes differ too it gets a "changed"
            // line after that.
            if (old.Slot != now.Slot) {
                found.push_back({now.Slot,
                                 {"moved", Shown(now.Name), std::to_string(old.Slot),
                                  std::to_string(now.Slot), ""}});
            }
            if (SameBytes(oldData, old.Slot, newData, now.Slot, sameArchive, budget)) {
                continue;
            }
            const auto [oldStart, oldEnd] = EntryBytes(oldData, old.Slot);
            const auto [newStart, newEnd] = EntryBytes(newData, now.Slot);
            // The plain detail gives the lengths, as in "120 -> 96 bytes"; for icon entries
            // CompareViews replaces it.
            std::string detail = std::to_string(oldEnd - oldStart) + " -> " +
                                 std::to_string(newEnd - newStart) + " bytes";
            if (IsIconEntry(now.Name)) {
                // Only the first IconBufferSize bytes of each side are kept, and the icon goes to
                // the page only when its views differ.
                const Bytes oldBytes = ReadEntry(oldData, old.Slot, IconBufferSize);
                const Bytes newBytes = ReadEntry(newData, now.Slot, IconBufferSize);
                bool viewsDiffer = false;
                detail = CompareViews(oldBytes, newBytes, viewsDiffer);
                if (viewsDiffer) {
                    icons.push_back({Shown(now.Name), oldBytes, newBytes, detail});
                }
            }
            found.push_back({now.Slot,
                             {"changed", Shown(now.Name), std::to_string(old.Slot),
                              std::to_string(now.Slot), detail}});
        }
    }
    for (const auto& [key, news] : newNames) {
        const auto match = oldNames.find(key);
        const std::size_t common = match == oldNames.end() ? 0 : match->second.size();
        // New entries past the old count of their name are reported as added; the ones before it
        // were paired above.
        for (std::size_t i = common; i < news.size(); ++i) {
            found.push_back({news[i].Slot,
                             {"added", Shown(news[i].Name), "", std::to_string(news[i].Slot), ""}});
        }
    }
    // The sort is stable, so an entry's "moved" line stays ahead of its "changed" line, which has
    // the same slot.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A run of entries that each moved by the same number of slots, one after
    // the other (as a removal or an addition moves all that follow), is one
    // line: "moved", "FIRST to LAST", old slots, new slots, how many.
    std::size_t runStart = 0;
    // runStart is the index in lines of the run's first "moved" line, runShift is newSlot minus
    // oldSlot, and runLast is the name of the last entry in the run.
    int runLength = 0;
    long long runShift = 0;
    std::string runLast;
    const auto endRun = [&] {
        // A run of one is left as it is. For entries moved from slots 5, 6 and 7 to 4, 5 and 6,
        // the first line becomes "A to C", with old "5-7", new "4-6" and "3 entries, each 1 slot
        // earlier"; the other lines of the run were never pushed.
        if (runLength > 1) {
            DiffLine& first = lines[runStart];
            const long long oldFirst = std::stoll(first.OldSlot);
            const long long newFirst = std::stoll(first.NewSlot);
            first.Item += " to " + runLast;
            // Appended, not joined with +, which MinGW's GCC 12 takes for an overlap.
            first.OldSlot += '-';
            first.OldSlot += std::to_string(oldFirst + runLength - 1);
            first.NewSlot += '-';
            first.NewSlot += std::to_string(newFirst + runLength - 1);
            const long long by = runShift < 0 ? -runShift : runShift;
            first.Detail = std::to_string(runLength) + " entries, each " + std::to_string(by) +
                           (by == 1 ? " slot " : " slots ") + (runShift < 0 ? "earlier" : "later");
        }
        runLength = 0;
    };
    for (auto& [slot, line] : found) {
        if (line.Kind == "moved") {
            const long long oldSlot = std::stoll(line.OldSlot);
            const long long newSlot = std::stoll(line.NewSlot);
            const DiffLine* previous = lines.empty() ? nullptr : &lines.back();
            // A moved line joins the run only if the last pushed line is the run's "moved" line,
            // its shift matches, and its new slot directly follows the run. The first line's
            // NewSlot is not yet rewritten at this point, so stoll still reads a plain number.
            if (runLength > 0 && previous && previous->Kind == "moved" &&
                newSlot - oldSlot == runShift &&
                std::stoll(lines[runStart].NewSlot) + runLength == newSlot) {
                ++runLength;
                runLast = line.Item;
                continue;
            }
            // A "moved" line that does not extend the run closes the current run and starts a new
            // one of length 1.
            endRun();
            runStart = lines.size();
            runLength = 1;
            runShift = newSlot - oldSlot;
            runLast = line.Item;
        } else {
            // Any other line, such as the "changed" line of an entry that moved, breaks the run.
            endRun();
        }
        lines.push_back(std::move(line));
    }
    // A run still open after the last line is closed here.
    endRun();
}

void CompareRecords(const GameData& oldData, const GameData& newData,
                    std::vector<DiffLine>& lines) {
    // Records are paired by index. Records past either count are reported as added or removed, and
    // the index fills both the item and the slot columns.
    const std::size_t oldCount = oldData.EquipCount;
    const std::size_t newCount = newData.EquipCount;
    for (std::size_t i = 0; i < std::max(oldCount, newCount); ++i) {
        const std::string slot = std::to_string(i);
        if (i >= newCount) {
            lines.push_back({"record-removed", slot, slot, "", ""});
            continue;
        }
        if (i >= oldCount) {
            lines.push_back({"record-added", slot, "", slot, ""});
            continue;
        }
        const TEquipRecord& a = oldData.EquipRecords[i];
        const TEquipRecord& b = newData.EquipRecords[i];
        // Records with identical bytes produce no line.
        if (a.Bytes == b.Bytes) {
            continue;
        }
        std::string fields;
        const auto add = [&fields](const std::string& text) {
            fields += (fields.empty() ? "" : ", ") + text;
        };
        if (a.Number() != b.Number()) {
            add("number " + std::to_string(a.Number()) + " -> " + std::to_string(b.Number()));
        }
        if (a.UnitClass() != b.UnitClass()) {
            add("class " + std::to_string(a.UnitClass()) + " -> " + std::to_string(b.UnitClass()));
        }
        if (a.CountryMask() != b.CountryMask()) {
            add("country mask " + std::to_string(a.CountryMask()) + " -> " +
                std::to_string(b.CountryMask()));
        }
        if (a.IconName() != b.IconName()) {
            add("icon " + Shown(IconNameLabel(a)) + " -> " + Shown(IconNameLabel(b)));
        }
        int others = 0;
        for (std::size_t k = 0; k < EquipRecordSize; ++k) {
            // Bytes at offsets 0 to 2, 30 to 33 and 39 to 44 are not counted here; every other
            // offset that differs adds one.
            const bool interpreted = k <= 2 || (k >= 30 && k <= 33) || (k >= 39 && k <= 44);
            others += !interpreted && a.Bytes[k] != b.Bytes[k];
        }
        if (others > 0) {
            add(std::to_string(others) + (others == 1 ? " other byte" : " other bytes"));
        }
        lines.push_back({"record-changed", slot, slot, slot, fields});
    }
}

// Table lines are compared by position and numbered from 1; the kind word gets the suffix
// -removed, -added or -changed, and the detail shows the text.
void CompareNames(const char* kind, const TStringList& a, const TStringList& b,
                  std::vector<DiffLine>& lines) {
    const std::size_t count = std::max(a.Count(), b.Count());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string line = std::to_string(i + 1);
        if (i >= b.Count()) {
            lines.push_back({std::string(kind) + "-removed", line, line, "", Shown(a.Items()[i])});
        } else if (i >= a.Count()) {
            lines.push_back({std::string(kind) + "-added", line, "", line, Shown(b.Items()[i])});
        } else if (a.Items()[i] != b.Items()[i]) {
            lines.push_back({std::string(kind) + "-changed", line, line, line,
                             Shown(a.Items()[i]) + " -> " + Shown(b.Items()[i])});
        }
    }
}

} // namespace

// Archive lines always come first; record and name-table lines are added only when both sides are
// game folders.
Differences Compare(GameData& oldData, GameData& newData, bool folders) {
    Differences found;
    CompareArchives(oldData, newData, found.Lines, found.Icons);
    if (folders) {
        CompareRecords(oldData, newData, found.Lines);
        CompareNames("unit-name", oldData.UnitNames, newData.UnitNames, found.Lines);
        CompareNames("country-name", oldData.CountryNames, newData.CountryNames, found.Lines);
    }
    return found;
}

} // namespace qm::tool
