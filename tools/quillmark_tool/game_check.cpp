#include "game_check.h"

#include <algorithm>
#include <climits>

#include "data/errors.h"
#include "data/text.h"
#include "icon_strip.h"
#include "render/canvas.h"
#include "render/line.h"

namespace qm::tool {

namespace {

// Paints nothing; keeps the box around every pixel the drawer sets.
class BoundsCanvas : public Canvas {
public:
    void SetFontColor(TColor) override {}
    void SetBrushColor(TColor) override {}
    void SetPenColor(TColor color) override { pen_ = color; }
    TColor PenColor() const override { return pen_; }
    void FillRect(const TRect&) override {}
    void FrameRect(const TRect&) override {}
    void DrawFocusRect(const TRect&) override {}
    void TextRect(const TRect&, int, int, std::string_view) override {}
    void MoveTo(int x, int y) override {
        x_ = x;
        y_ = y;
    }
    void LineTo(int x, int y) override {
        if (y == y_ && x > x_) {
            Add(x_, y);
            Add(x - 1, y); // end point excluded
        } else {
            ForEachLinePixel(x_, y_, x, y, [this](int px, int py) { Add(px, py); });
        }
        MoveTo(x, y);
    }
    void SetPixel(int x, int y, TColor) override { Add(x, y); }

    bool Painted() const { return painted_; }
    // Inclusive bounds of what was painted.
    int Left = INT_MAX;
    int Top = INT_MAX;
    int Right = INT_MIN;
    int Bottom = INT_MIN;

private:
    void Add(int x, int y) {
        painted_ = true;
        Left = std::min(Left, x);
        Right = std::max(Right, x);
        Top = std::min(Top, y);
        Bottom = std::max(Bottom, y);
    }
    TColor pen_ = clBlack;
    int x_ = 0;
    int y_ = 0;
    bool painted_ = false;
};

Problem RecordProblem(std::string_view kind, std::size_t slot, const TEquipRecord& record,
                      std::string detail) {
    return {kind, std::to_string(slot), NumberLabel(record.Number()),
            std::string(IconNameLabel(record)), std::move(detail)};
}

// The problems of the image a record's fetch delivered: damage first, then
// frames that leave the cell.
void CheckImage(ByteSpan image, std::size_t slot, const TEquipRecord& record,
                std::vector<Problem>& problems) {
    std::vector<Problem> outside;
    for (int frame = 1; frame <= static_cast<int>(IconFrameCount); ++frame) {
        BoundsCanvas bounds;
        FrameReport report;
        const bool drawn = DrawIconFrame(IconOriginX, IconOriginY, frame, bounds, image, &report);
        if (report.Damage != FrameDamage::None) {
            problems.push_back(RecordProblem("damaged-icon", slot, record,
                                             DamageText(report, frame, image.size())));
        }
        if (!drawn) {
            return; // a refused image has no frames to look at
        }
        if (bounds.Painted() &&
            (bounds.Left < 0 || bounds.Top < 0 || bounds.Right >= IconCellWidth ||
             bounds.Bottom >= IconCellHeight)) {
            outside.push_back(RecordProblem(
                "outside-cell", slot, record,
                "frame " + std::to_string(frame) + ": x " + std::to_string(bounds.Left) + " to " +
                    std::to_string(bounds.Right) + ", y " + std::to_string(bounds.Top) + " to " +
                    std::to_string(bounds.Bottom)));
        }
    }
    problems.insert(problems.end(), outside.begin(), outside.end());
}

void CheckRecord(GameData& data, std::size_t slot, bool namesLoaded, bool archiveOpen,
                 std::vector<Problem>& problems) {
    // Copied: fetching must not be able to touch the record being looked at.
    const TEquipRecord record = data.EquipRecords[slot];
    if (archiveOpen) {
        const std::string_view icon = IconNameLabel(record);
        try {
            if (!data.FetchIcon(icon)) {
                problems.push_back(RecordProblem("missing-icon", slot, record,
                                                 "no entry " + std::string(icon) +
                                                     std::string(IconSuffix) + " in the archive"));
            } else {
                CheckImage(data.IconImage(), slot, record, problems);
            }
        } catch (const EQuillError& e) {
            problems.push_back(RecordProblem("fetch-error", slot, record, e.what()));
        }
    }
    if (namesLoaded) {
        if (record.Number() >= data.UnitNames.Count()) {
            problems.push_back(
                RecordProblem("unit-name-missing", slot, record,
                              "number " + std::to_string(record.Number()) + ", the table holds " +
                                  std::to_string(data.UnitNames.Count()) + " names"));
        }
        const int country = CountryIndex(record.CountryMask());
        if (static_cast<std::size_t>(country) >= data.CountryNames.Count()) {
            problems.push_back(
                RecordProblem("country-missing", slot, record,
                              "country index " + std::to_string(country) + ", the table holds " +
                                  std::to_string(data.CountryNames.Count()) + " names"));
        }
    }
    if (record.UnitClass() >= ClassNameCount) {
        problems.push_back(RecordProblem("unknown-class", slot, record,
                                         "class " + std::to_string(record.UnitClass())));
    }
}

void CheckArchive(const GameData& data, std::vector<Problem>& problems) {
    for (std::uint32_t slot = 1; slot <= data.ArchiveCount; ++slot) {
        std::string_view icon;
        if (!IconNameOfEntry(data.ArchiveEntries[slot].Name(), icon)) {
            continue;
        }
        const std::uint32_t reached = data.FindIconSlot(icon);
        if (reached != slot) {
            problems.push_back({"shadowed-entry", "", "", std::string(icon),
                                "archive slot " + std::to_string(slot) + ", hidden by slot " +
                                    std::to_string(reached)});
        }
    }
}

Problem Unreadable(std::string detail) {
    return {"unreadable", "", "", "", std::move(detail)};
}

} // namespace

std::string DamageText(const FrameReport& report, int frame, std::size_t imageSize) {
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
    std::vector<Problem> problems;
    // Each step runs even when one before it failed, so that one missing
    // file does not hide the problems of the others.
    bool namesLoaded = false;
    bool equipLoaded = false;
    bool archiveOpen = false;
    try {
        data.LoadNameTables();
        namesLoaded = true;
    } catch (const EQuillError& e) {
        problems.push_back(Unreadable(e.what()));
    }
    try {
        data.LoadEquipFile();
        equipLoaded = true;
    } catch (const EQuillError& e) {
        problems.push_back(Unreadable(std::string(EquipFileName) + ": " + e.what()));
    }
    try {
        data.OpenArchive();
        archiveOpen = true;
    } catch (const EQuillError& e) {
        problems.push_back(Unreadable(std::string(ArchiveFileName) + ": " + e.what()));
    }

    if (equipLoaded) {
        // Slot 0 is never listed.
        for (std::size_t slot = 1; slot < data.EquipCount; ++slot) {
            CheckRecord(data, slot, namesLoaded, archiveOpen, problems);
        }
    }
    if (archiveOpen) {
        CheckArchive(data, problems);
    }
    return problems;
}

} // namespace qm::tool
