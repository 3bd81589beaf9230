#include "export_all.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "argument_text.h"
#include "check/game_check.h"
#include "data/archive.h"
#include "data/errors.h"
#include "data/escaping.h"
#include "data/game_data.h"
#include "data/path_text.h"
#include "data/text.h"
#include "data/win1252.h"
#include "export/picture_file.h"
#include "export/safe_writer.h"
#include "html_text.h"
#include "tool_command.h"

namespace qm::tool {

namespace {

// Marks a sheet as this command's, so that a later run may refresh its folder.
constexpr const char* SheetMarker =
    "<meta name=\"generator\" content=\"quillmark-tool export-all\">";
// An earlier sheet larger than this is no sheet of ours.
constexpr std::uintmax_t MaxSheetSize = 64u << 20;

struct IconJob {
    std::uint32_t Slot = 0;
    std::string Name;     // as stored, without ".SHP"
    std::string Capitals; // the picture's name, as bytes
    std::string FileName; // UTF-8
    std::vector<std::string> Units;
    std::string Error; // why there is no picture (UTF-8, escaped); empty once written
};

// Every icon a fetch reaches, in slot order; a shadowed duplicate has no job.
std::vector<IconJob> CollectIcons(const GameData& data) {
    std::vector<IconJob> jobs;
    for (std::uint32_t slot = 1; slot <= data.ArchiveCount; ++slot) {
        std::string_view icon;
        if (!IconNameOfEntry(data.ArchiveEntries[slot].Name(), icon) ||
            data.FindIconSlot(icon) != slot) {
            continue;
        }
        IconJob job;
        job.Slot = slot;
        job.Name = icon;
        job.Capitals = UpperCase(icon);
        job.FileName = PictureFileName(job.Capitals);
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// The listed records under the icon their fetch reaches.
void AddUnits(const GameData& data, std::vector<IconJob>& jobs) {
    std::vector<std::size_t> jobOfSlot(data.ArchiveCount + 1, jobs.size());
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        jobOfSlot[jobs[j].Slot] = j;
    }
    for (std::size_t slot = 1; slot < data.EquipCount; ++slot) {
        const TEquipRecord& record = data.EquipRecords[slot];
        const std::uint32_t reached = data.FindIconSlot(IconNameLabel(record));
        if (reached == 0 || jobOfSlot[reached] == jobs.size()) {
            continue;
        }
        std::string unit = NumberLabel(record.Number());
        if (record.Number() < data.UnitNames.Count()) {
            unit += ' ';
            unit += data.UnitNames.Get(record.Number());
        }
        jobs[jobOfSlot[reached]].Units.push_back(std::move(unit));
    }
}

// The first failure that every further picture would meet as well.
class StopSignal {
public:
    bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }
    void Stop(const EOutputError& error) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!first_) {
            first_ = error;
        }
        stopped_ = true;
    }
    const std::optional<EOutputError>& First() const { return first_; }

private:
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::optional<EOutputError> first_;
};

class Worker {
public:
    Worker(const GameData& loaded, const ExportAllOptions& options, const SafeWriter& writer,
           const OutputFolder& out, StopSignal& stop)
        : data_(std::make_unique<GameData>()), picture_(Options(options)), writer_(writer),
          out_(out), stop_(stop) {
        // A handle of its own, so that fetches need no lock.
        data_->DataFolder = loaded.DataFolder;
        data_->ArchivePath = loaded.ArchivePath;
        try {
            data_->OpenArchive();
        } catch (const EQuillError& e) {
            openError_ = WithClosingPeriod(e.what());
        }
    }

    void Export(IconJob& job) {
        if (!openError_.empty()) {
            job.Error = openError_;
            return;
        }
        try {
            if (!data_->FetchIcon(job.Name)) {
                job.Error = "no longer in the archive";
                return;
            }
            FrameReport report;
            if (!picture_.Paint(data_->IconImage(), &report)) {
                job.Error = "cannot be drawn: " + DamageText(report, 1, data_->IconLength);
                return;
            }
            std::string error;
            if (!picture_.Encode(error)) {
                job.Error = Escaped(job.FileName) + ": " + error;
                return;
            }
            writer_.WriteFile(out_, job.FileName, ByteSpan(picture_.Encoded()));
        } catch (const EOutputError& e) {
            if (e.Repeats()) {
                stop_.Stop(e);
            }
            job.Error = Escaped(e.Path()) + ": " + e.Reason();
        } catch (const std::exception& e) {
            job.Error = Escaped(e.what());
        }
    }

private:
    static PictureOptions Options(const ExportAllOptions& options) {
        PictureOptions picture;
        picture.Scale = options.Scale;
        picture.Transparent = options.Transparent;
        return picture;
    }

    std::unique_ptr<GameData> data_;
    StripPicture picture_;
    const SafeWriter& writer_;
    const OutputFolder& out_;
    StopSignal& stop_;
    std::string openError_;
};

// Names from the game's files are Windows-1252.
std::string GameHtml(std::string_view bytes) {
    return HtmlEscaped(Windows1252ToUtf8(bytes));
}

std::string ContactSheet(const std::vector<IconJob>& jobs, const ExportAllOptions& options,
                         const std::string& archiveShown, bool unitsKnown) {
    const std::string title = "Icons of " + HtmlEscaped(archiveShown);
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
                       std::string(SheetMarker) + "\n<title>" + title +
                       "</title>\n<style>\n"
                       "table { border-collapse: collapse; }\n"
                       "th, td { border: 1px solid #999; padding: 4px; text-align: left; "
                       "vertical-align: top; }\n"
                       "img { image-rendering: pixelated; }\n"
                       ".error { color: #b00; }\n"
                       "</style>\n</head>\n<body>\n<h1>" +
                       title + "</h1>\n<p>" + std::to_string(jobs.size()) + " icons</p>\n";
    html += "<table>\n<tr><th>Icon</th><th>Name</th>";
    if (unitsKnown) {
        html += "<th>Units</th>";
    }
    html += "</tr>\n";
    const std::string width = std::to_string(StripWidth * options.Scale);
    const std::string height = std::to_string(IconCellHeight * options.Scale);
    for (const IconJob& job : jobs) {
        html += "<tr><td>";
        if (job.Error.empty()) {
            html += "<img src=\"" + PercentEncoded(ValidUtf8(job.FileName)) + "\" width=\"" +
                    width + "\" height=\"" + height + "\" alt=\"" + GameHtml(job.Capitals) + "\">";
        } else {
            html += "<span class=\"error\">" + HtmlEscaped(job.Error) + "</span>";
        }
        html += "</td><td>" + GameHtml(job.Capitals) + "</td>";
        if (unitsKnown) {
            html += "<td>";
            for (std::size_t u = 0; u < job.Units.size(); ++u) {
                html += (u ? "<br>" : "") + GameHtml(job.Units[u]);
            }
            html += "</td>";
        }
        html += "</tr>\n";
    }
    html += "</table>\n</body>\n</html>\n";
    return html;
}

void ShowProgress(std::FILE* errors, std::size_t done, std::size_t total) {
    std::fprintf(errors, "\rexport-all: %zu of %zu icons", done, total);
    std::fflush(errors);
}

void Message(std::FILE* errors, const std::string& text) {
    std::fprintf(errors, "quillmark-tool export-all: %s\n", text.c_str());
}

// What an output folder holds: nothing, an earlier export (with the
// pictures its sheet names), or something else.
enum class FolderState { Empty, EarlierExport, Other };

FolderState InspectOutDir(const OutputFolder& out, std::set<std::string>& oldPictures) {
    bool empty = true;
    bool sheet = false;
    for (const std::string& name : out.Names()) {
        empty = false;
        sheet = sheet || name == SheetFileName;
    }
    if (empty) {
        return FolderState::Empty;
    }
    if (!sheet) {
        return FolderState::Other;
    }
    std::string text;
    if (!out.ReadSmallFile(SheetFileName, MaxSheetSize, text)) {
        return FolderState::Other;
    }
    if (text.find(SheetMarker) == std::string::npos) {
        return FolderState::Other;
    }
    const std::string_view tag = "<img src=\"";
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
        at += tag.size();
        const std::size_t end = text.find('"', at);
        if (end == std::string::npos) {
            break;
        }
        const std::string name = PercentDecoded(text.substr(at, end - at));
        if (name.find('/') == std::string::npos && name.size() > 4 &&
            name.compare(name.size() - 4, 4, ".png") == 0) {
            oldPictures.insert(name);
        }
    }
    return FolderState::EarlierExport;
}

// The sheet names the units only where the folder has their files; false
// with the note that says why when it has not.
bool LoadUnits(GameData& data, std::string& note) {
    std::string step = data.PathOf(UnitNamesFileName);
    try {
        data.LoadUnitNames();
        step = data.PathOf(CountryNamesFileName);
        data.LoadCountryNames();
        step = data.PathOf(EquipFileName);
        data.LoadEquipFile();
        return true;
    } catch (const EQuillError& e) {
        data.EquipCount = 0;
        note =
            Escaped(step) + ": " + WithClosingPeriod(e.what()) + " The sheet has no Units column.";
        return false;
    }
}

// OUTDIR, created if missing, opened into out; oldPictures gets the
// pictures an earlier export's sheet there names. -1 to go on, else the
// exit code (the message printed): a folder that cannot be opened, or one
// with files of no earlier export when they may not be written over.
int OpenOutDir(const ExportAllOptions& options, std::FILE* errors, std::optional<OutputFolder>& out,
               std::set<std::string>& oldPictures) {
    std::error_code created;
    std::filesystem::create_directories(FsPath(options.OutDir), created);
    try {
        out.emplace(options.OutDir);
        const FolderState state = InspectOutDir(*out, oldPictures);
        if (state == FolderState::Other && !options.Force) {
            Message(errors, Escaped(options.OutDir) +
                                ": holds files of no earlier export; give --force to write "
                                "into it anyway.");
            return ExitOutput;
        }
    } catch (const EOutputError& e) {
        Message(errors, Escaped(e.Path()) + ": " + WithClosingPeriod(e.Reason()));
        return ExitOutput;
    } catch (const std::filesystem::filesystem_error& e) {
        Message(errors, Escaped(options.OutDir) + ": " + WithClosingPeriod(e.code().message()));
        return ExitOutput;
    }
    return -1;
}

// Every job's picture, on one thread per core (or options.Workers) with an
// archive handle each, until done or stopped; the progress line meanwhile.
void ExportJobs(const GameData& data, const ExportAllOptions& options, const SafeWriter& writer,
                const OutputFolder& out, std::vector<IconJob>& jobs, StopSignal& stop,
                std::FILE* errors) {
    unsigned workers = options.Workers ? options.Workers : std::thread::hardware_concurrency();
    workers = std::clamp<unsigned>(workers, 1u, 64u);
    workers =
        std::min<unsigned>(workers, static_cast<unsigned>(std::max<std::size_t>(jobs.size(), 1)));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers && !jobs.empty(); ++w) {
        threads.emplace_back([&] {
            Worker worker(data, options, writer, out, stop);
            for (std::size_t i = next++; i < jobs.size() && !stop.Stopped(); i = next++) {
                worker.Export(jobs[i]);
                ++done;
            }
        });
    }
    if (options.Progress) {
        while (done < jobs.size() && !stop.Stopped()) {
            ShowProgress(errors, done, jobs.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ShowProgress(errors, done, jobs.size());
        std::fputc('\n', errors);
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

// Pictures of an earlier export that the new sheet no longer shows; only
// files and links go, never a folder.
void RemoveStalePictures(const OutputFolder& out, const std::set<std::string>& stale) {
    for (const std::string& name : stale) {
        out.RemoveFileOrLink(name);
    }
}

} // namespace

// Names Windows keeps for devices, with any extension: CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, and COM or LPT with a digit or a superscript 1, 2 or 3.
bool IsReservedDeviceName(std::string_view base) {
    for (const std::string_view name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (base == name) {
            return true;
        }
    }
    return base.size() == 4 && (base.substr(0, 3) == "COM" || base.substr(0, 3) == "LPT") &&
           std::string_view("0123456789\xB9\xB2\xB3").find(base[3]) != std::string_view::npos;
}

std::string PictureFileName(std::string_view capitals) {
    if (capitals.empty()) {
        return "%00.png";
    }
    std::string_view base = capitals.substr(0, capitals.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    const bool reserved = IsReservedDeviceName(base);
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string name;
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(capitals[i]);
        const bool last = i + 1 == capitals.size();
        const bool encode =
            b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 ||
            b == 0x9D ||
            std::string_view("<>:\"/\\|?*%").find(static_cast<char>(b)) != std::string_view::npos ||
            (last && (b == '.' || b == ' ')) || (i == 0 && reserved);
        if (encode) {
            name += '%';
            name += Hex[b >> 4];
            name += Hex[b & 15];
        } else {
            name += Utf8OfGameText(capitals.substr(i, 1));
        }
    }
    return name + ".png";
}

int ExportAll(const ExportAllOptions& options, std::FILE* errors) {
    auto data = std::make_unique<GameData>();
    data->DataFolder = options.GameFolder;
    data->ArchivePath = options.ArchivePath;
    const std::string archive = data->ArchiveFilePath();
    std::string unitsNote;
    const bool unitsKnown = LoadUnits(*data, unitsNote);
    try {
        data->OpenArchive();
    } catch (const EQuillError& e) {
        Message(errors, Escaped(archive) + ": " + WithClosingPeriod(e.what()));
        return ExitGameFolder;
    }
    if (!unitsNote.empty()) {
        Message(errors, unitsNote);
    }

    std::vector<IconJob> jobs = CollectIcons(*data);
    if (unitsKnown) {
        AddUnits(*data, jobs);
    }
    SafeWriter writer;
    for (const char* name : {UnitNamesFileName, CountryNamesFileName, EquipFileName}) {
        writer.ProtectInput(data->PathOf(name));
    }
    writer.ProtectInput(archive);
    std::optional<OutputFolder> out;
    std::set<std::string> oldPictures;
    if (const int code = OpenOutDir(options, errors, out, oldPictures); code >= 0) {
        return code;
    }

    StopSignal stop;
    ExportJobs(*data, options, writer, *out, jobs, stop, errors);
    if (stop.First()) {
        const EOutputError& e = *stop.First();
        Message(errors, Escaped(e.Path()) + ": " + WithClosingPeriod(e.Reason()) +
                            " Stopped; no sheet written.");
        return ExitOutput;
    }
    int failed = 0;
    for (const IconJob& job : jobs) {
        oldPictures.erase(job.FileName);
        if (!job.Error.empty()) {
            ++failed;
            Message(errors, Escaped(Utf8OfGameText(job.Name)) + std::string(IconSuffix) +
                                " (archive slot " + std::to_string(job.Slot) + "): " + job.Error);
        }
    }
    RemoveStalePictures(*out, oldPictures);
    try {
        writer.WriteFile(*out, SheetFileName, ContactSheet(jobs, options, archive, unitsKnown));
    } catch (const EOutputError& e) {
        Message(errors, Escaped(e.Path()) + ": " + WithClosingPeriod(e.Reason()));
        return ExitOutput;
    }
    return failed == 0 ? ExitFine : ExitProblems;
}

} // namespace qm::tool
