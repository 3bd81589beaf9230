// quillmark-tool diff: archives compared entry by entry (matched by name as
// the fetch matches them), icons view by view as the drawer paints them;
// game folders also record by record and line by line of the name tables.

#include "diff.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "commands.h"
#include "data/game_data.h"
#include "data/text.h"
#include "export/picture_file.h"
#include "export/sheet.h"
#include "tool_output.h"

namespace qm::tool {

namespace {

constexpr int ExitSame = 0;
constexpr int ExitDifferent = 1;
constexpr int ExitTrouble = 2;

using Bytes = std::vector<std::uint8_t>;

struct Line {
    std::string Kind;
    std::string Item; // escaped UTF-8
    std::string OldSlot;
    std::string NewSlot;
    std::string Detail;
};

// An icon whose views differ, for the page.
struct ChangedIcon {
    std::string Name; // escaped UTF-8
    Bytes Old;
    Bytes New;
    std::string Detail;
};

std::string Shown(std::string_view gameText) {
    return Escaped(Utf8OfGameText(gameText));
}

bool IsIconEntry(std::string_view name) {
    return name.size() >= 4 && UpperCase(name.substr(name.size() - 4)) == ".SHP";
}

Bytes ReadEntry(GameData& data, std::uint32_t slot) {
    const auto [start, end] = data.ExtentOf(slot);
    if (start > data.ArchiveSize() || (end > start && end > data.ArchiveSize())) {
        CheckIO(ioReadBeyondEnd);
    }
    if (end <= start) {
        return {};
    }
    Bytes bytes(static_cast<std::size_t>(end - start));
    CheckIO(data.ArchiveFile.Seek(start));
    CheckIO(data.ArchiveFile.BlockRead(bytes.data(), bytes.size()));
    return bytes;
}

// The layout that holds both images' frames.
SheetLayout CommonLayout(const SheetLayout& a, const SheetLayout& b) {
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
    const ByteSpan oldImage(oldBytes.data(), std::min(oldBytes.size(), IconBufferSize));
    const ByteSpan newImage(newBytes.data(), std::min(newBytes.size(), IconBufferSize));
    SheetLayout oldLayout;
    SheetLayout newLayout;
    bool oldDrawn = true;
    bool newDrawn = true;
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
        viewsDiffer = oldDrawn != newDrawn;
        return !oldDrawn && !newDrawn ? "bytes differ; the drawer draws neither image"
               : oldDrawn             ? "the drawer draws nothing of the new image"
                                      : "the drawer draws nothing of the old image";
    }
    const SheetLayout layout = CommonLayout(oldLayout, newLayout);
    if (layout.CellWidth > MaxSheetCell || layout.CellHeight > MaxSheetCell) {
        return "bytes differ; the views are too large to compare";
    }
    const auto oldFrames = DrawnFrames(oldImage, layout);
    const auto newFrames = DrawnFrames(newImage, layout);
    std::string detail;
    for (std::size_t k = 0; k < oldFrames.size(); ++k) {
        long long differing = 0;
        for (std::size_t i = 0; i < oldFrames[k].Pixels.size(); ++i) {
            differing += oldFrames[k].Pixels[i] != newFrames[k].Pixels[i];
        }
        if (differing > 0) {
            detail += (detail.empty() ? "" : ", ") + std::string("view ") + std::to_string(k + 1) +
                      ": " + std::to_string(differing) + (differing == 1 ? " pixel" : " pixels");
        }
    }
    viewsDiffer = !detail.empty();
    return viewsDiffer ? detail : "re-encoded";
}

struct Slotted {
    std::string Name;
    std::uint32_t Slot;
};

// Entries by capitalised name; of equal names the n-th meets the n-th.
std::map<std::string, std::vector<Slotted>> ByName(const GameData& data) {
    std::map<std::string, std::vector<Slotted>> names;
    for (std::uint32_t slot = 1; slot <= data.ArchiveCount; ++slot) {
        const std::string name(data.ArchiveEntries[slot].Name());
        names[UpperCase(name)].push_back({name, slot});
    }
    return names;
}

void CompareArchives(GameData& oldData, GameData& newData, std::vector<Line>& lines,
                     std::vector<ChangedIcon>& icons) {
    const auto oldNames = ByName(oldData);
    const auto newNames = ByName(newData);
    std::vector<std::pair<std::uint32_t, Line>> found; // by slot, old or new
    for (const auto& [key, olds] : oldNames) {
        const auto match = newNames.find(key);
        const std::size_t common = match == newNames.end() ? 0 : match->second.size();
        for (std::size_t i = 0; i < olds.size(); ++i) {
            const Slotted& old = olds[i];
            if (i >= common) {
                found.push_back(
                    {old.Slot, {"removed", Shown(old.Name), std::to_string(old.Slot), "", ""}});
                continue;
            }
            const Slotted& now = match->second[i];
            if (old.Slot != now.Slot) {
                found.push_back({now.Slot,
                                 {"moved", Shown(now.Name), std::to_string(old.Slot),
                                  std::to_string(now.Slot), ""}});
            }
            const Bytes oldBytes = ReadEntry(oldData, old.Slot);
            const Bytes newBytes = ReadEntry(newData, now.Slot);
            if (oldBytes == newBytes) {
                continue;
            }
            std::string detail = std::to_string(oldBytes.size()) + " -> " +
                                 std::to_string(newBytes.size()) + " bytes";
            if (IsIconEntry(now.Name)) {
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
        for (std::size_t i = common; i < news.size(); ++i) {
            found.push_back({news[i].Slot,
                             {"added", Shown(news[i].Name), "", std::to_string(news[i].Slot), ""}});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [slot, line] : found) {
        lines.push_back(std::move(line));
    }
}

void CompareRecords(const GameData& oldData, const GameData& newData, std::vector<Line>& lines) {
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
            const bool interpreted = k <= 2 || (k >= 30 && k <= 33) || (k >= 39 && k <= 44);
            others += !interpreted && a.Bytes[k] != b.Bytes[k];
        }
        if (others > 0) {
            add(std::to_string(others) + (others == 1 ? " other byte" : " other bytes"));
        }
        lines.push_back({"record-changed", slot, slot, slot, fields});
    }
}

void CompareNames(const char* kind, const TStringList& a, const TStringList& b,
                  std::vector<Line>& lines) {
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

QString Html(const std::string& utf8) {
    return QString::fromStdString(utf8).toHtmlEscaped().replace(QLatin1Char('\''),
                                                                QStringLiteral("&#39;"));
}

void WritePage(const std::string& outDir, const std::string& oldShown, const std::string& newShown,
               const std::vector<ChangedIcon>& icons) {
    std::error_code error;
    std::filesystem::create_directory(outDir, error);
    const OutputFolder folder(outDir);
    SafeWriter writer;
    PictureOptions options;
    auto picture = std::make_unique<StripPicture>(options);
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
                                  "charset=\"utf-8\">\n<title>Changed icons</title>\n"
                                  "<style>img{image-rendering:pixelated}</style>\n</head>\n"
                                  "<body>\n<h1>Changed icons</h1>\n<p>Old: ") +
                   Html(oldShown) + QStringLiteral("<br>New: ") + Html(newShown) +
                   QStringLiteral("</p>\n<table>\n<tr><th>Entry</th><th>Views</th>"
                                  "<th>Old</th><th>New</th></tr>\n");
    for (std::size_t i = 0; i < icons.size(); ++i) {
        QString cells[2];
        const Bytes* images[2] = {&icons[i].Old, &icons[i].New};
        for (int side = 0; side < 2; ++side) {
            const std::string name =
                "icon-" + std::to_string(i + 1) + (side == 0 ? "-old.png" : "-new.png");
            const Bytes& bytes = *images[side];
            std::string reason;
            if (picture->Paint(ByteSpan(bytes.data(), std::min(bytes.size(), IconBufferSize))) &&
                picture->Encode(reason)) {
                writer.WriteFile(folder, name, ByteSpan(picture->Encoded()));
                cells[side] = QStringLiteral("<img src=\"%1\" alt=\"%2\">")
                                  .arg(QString::fromStdString(name), Html(icons[i].Name));
            } else {
                cells[side] = QStringLiteral("not drawn");
            }
        }
        html += QStringLiteral("<tr><td>") + Html(icons[i].Name) + QStringLiteral("</td><td>") +
                Html(icons[i].Detail) + QStringLiteral("</td><td>") + cells[0] +
                QStringLiteral("</td><td>") + cells[1] + QStringLiteral("</td></tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    writer.WriteFile(folder, "index.html", html.toStdString());
}

bool IsFolder(const QString& argument) {
    std::error_code error;
    return std::filesystem::is_directory(argument.toStdString(), error);
}

} // namespace

int RunDiff(const QStringList& arguments, const ToolStreams& streams) {
    CommandLine line(
        "diff", "what changed between two archives or game folders",
        "Lists, one per line as TSV (kind, entry, old slot, new slot, detail), the entries "
        "added, removed, moved to another slot and changed; for a changed icon, which of the "
        "nine views differ and in how many pixels, or re-encoded when every view draws the "
        "same. Two game folders also compare their records (which fields) and name tables. "
        "Exit code 0 without differences, 1 with, 2 on trouble, like diff.",
        streams);
    const QCommandLineOption html(
        QStringLiteral("html"),
        QStringLiteral("Also write OUTDIR/index.html with each changed icon's old and new views "
                       "side by side."),
        QStringLiteral("OUTDIR"));
    line.Parser().addOption(html);
    line.Parser().addPositionalArgument(QStringLiteral("OLD"),
                                        QStringLiteral("The archive or game folder before."));
    line.Parser().addPositionalArgument(QStringLiteral("NEW"),
                                        QStringLiteral("The archive or game folder after."));
    if (const int code = line.Parse(arguments, 2, 2); code >= 0) {
        return code;
    }
    auto oldData = std::make_unique<GameData>();
    auto newData = std::make_unique<GameData>();
    UseGameFiles(*oldData, ArchiveOrFolderArgument(line.Argument(0)));
    UseGameFiles(*newData, ArchiveOrFolderArgument(line.Argument(1)));
    const bool folders = IsFolder(line.Argument(0)) && IsFolder(line.Argument(1));

    std::vector<Line> lines;
    std::vector<ChangedIcon> icons;
    // The equipment file is read through the archive's file object, so it
    // comes first, as in the viewer's start-up load.
    for (GameData* data : {oldData.get(), newData.get()}) {
        if (folders &&
            (LoadStep(line, data->PathOf(UnitNamesFileName), [&] { data->LoadUnitNames(); }) >= 0 ||
             LoadStep(line, data->PathOf(CountryNamesFileName),
                      [&] { data->LoadCountryNames(); }) >= 0 ||
             LoadStep(line, data->PathOf(EquipFileName), [&] { data->LoadEquipFile(); }) >= 0)) {
            return ExitTrouble;
        }
        if (LoadStep(line, data->ArchiveFilePath(), [&] { data->OpenArchive(); }) >= 0) {
            return ExitTrouble;
        }
    }
    try {
        CompareArchives(*oldData, *newData, lines, icons);
    } catch (const EQuillError& e) {
        line.Message("cannot read an entry: " + WithClosingPeriod(e.what()));
        return ExitTrouble;
    }
    if (folders) {
        CompareRecords(*oldData, *newData, lines);
        CompareNames("unit-name", oldData->UnitNames, newData->UnitNames, lines);
        CompareNames("country-name", oldData->CountryNames, newData->CountryNames, lines);
    }
    try {
        CheckedOutput out(streams.Out, "standard output");
        for (const Line& l : lines) {
            out.Line(l.Kind + '\t' + l.Item + '\t' + l.OldSlot + '\t' + l.NewSlot + '\t' +
                     l.Detail);
        }
        out.Flush();
        if (line.Parser().isSet(html)) {
            WritePage(line.Parser().value(html).toStdString(), line.Argument(0).toStdString(),
                      line.Argument(1).toStdString(), icons);
        }
    } catch (const EOutputError& e) {
        line.OutputError(e);
        return ExitTrouble;
    }
    return lines.empty() ? ExitSame : ExitDifferent;
}

} // namespace qm::tool
