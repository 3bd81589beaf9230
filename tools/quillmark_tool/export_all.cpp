#include "export_all.h"

#include <algorithm>
#include <atomic>
#include <charconv>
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
#include "data/utf8.h"
#include "data/win1252.h"
#include "export/file_bytes.h"
#include "export/picture_file.h"
#include "export/safe_writer.h"
#include "export/sheet.h"
#include "html_text.h"
#include "tool_command.h"

namespace qm::tool {

namespace {

// Marks a sheet as this command's, so that a later run may refresh its folder.
constexpr const char* SheetMarker =
    "<meta name=\"generator\" content=\"quillmark-tool export-all\">";
// An earlier sheet larger than this is no sheet of ours.
constexpr std::uintmax_t MaxSheetSize = 64u << 20;
// The sheet lists the pictures the run wrote, each with its size and hash,
// in a comment that opens with this line; a later run removes a picture
// only when the file there still is exactly that one.
constexpr std::string_view ManifestStart = "<!-- quillmark-tool export-all pictures\n";
constexpr std::string_view ManifestEnd = "-->";
// No picture of ours is larger; a larger file is not read to be hashed.
constexpr std::uint64_t MaxPictureSize = 64u << 20;

// A picture as the sheet's list records it.
struct WrittenPicture {
    std::string Name; // UTF-8, as PictureFileName made it
    std::uint64_t Size = 0;
    std::uint64_t Hash = 0;
};

std::uint64_t ContentHash(ByteSpan bytes) {
    // FNV-1a: enough to tell our picture from another file at its name.
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) {
        hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

struct IconJob {
    std::uint32_t Slot = 0;
    std::string Name;     // as stored, without ".SHP"
    std::string Capitals; // the picture's name, as bytes
    std::string FileName; // UTF-8
    std::vector<std::string> Units;
    std::string Error; // why there is no picture (UTF-8, escaped); empty once written
    int Width = 0;     // a sheet's size, which its margin decides
    int Height = 0;
    std::uint64_t Size = 0; // of the picture written
    std::uint64_t Hash = 0;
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
        : data_(std::make_unique<GameData>()), picture_(Options(options)), sheet_(options.Sheet),
          writer_(writer), out_(out), stop_(stop) {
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
            if (sheet_) {
                const SheetPicture sheet = MakeSheet(data_->IconImage());
                job.Width = sheet.Width;
                job.Height = sheet.Height;
                writer_.WriteFile(out_, job.FileName, ByteSpan(SheetPng(sheet)));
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
            const ByteSpan encoded(picture_.Encoded());
            writer_.WriteFile(out_, job.FileName, encoded);
            job.Size = encoded.size();
            job.Hash = ContentHash(encoded);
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
    bool sheet_ = false;
    const SafeWriter& writer_;
    const OutputFolder& out_;
    StopSignal& stop_;
    std::string openError_;
};

// Names from the game's files are Windows-1252; their control characters
// take the one escaping rule, as on a terminal.
std::string GameHtml(std::string_view bytes) {
    return HtmlEscaped(Escaped(Windows1252ToUtf8(bytes)));
}

std::string Manifest(const std::vector<WrittenPicture>& pictures) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text(ManifestStart);
    for (const WrittenPicture& picture : pictures) {
        std::string hash(16, '0');
        for (int i = 0; i < 16; ++i) {
            hash[static_cast<std::size_t>(i)] = Hex[(picture.Hash >> (60 - 4 * i)) & 15];
        }
        text += hash + '\t' + std::to_string(picture.Size) + '\t' + picture.Name + '\n';
    }
    return text + std::string(ManifestEnd) + '\n';
}

// The pictures an earlier sheet's list names; lines that are no entry are
// skipped, and so is a name that PictureFileName cannot have made.
std::vector<WrittenPicture> ParseManifest(std::string_view sheet);

// What a sheet shows while its pictures are still being written: enough
// for a later run to know the folder as an export's.
std::string SheetInProgress(const std::string& archiveShown) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
           std::string(SheetMarker) + "\n<title>Icons of " + HtmlEscaped(Escaped(archiveShown)) +
           "</title>\n" + Manifest({}) + "</head>\n<body>\n<p>The export is not done.</p>\n" +
           "</body>\n</html>\n";
}

std::string ContactSheet(const std::vector<IconJob>& jobs, const ExportAllOptions& options,
                         const std::string& archiveShown, bool unitsKnown,
                         const std::vector<WrittenPicture>& pictures) {
    const std::string title = "Icons of " + HtmlEscaped(Escaped(archiveShown));
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
                       std::string(SheetMarker) + "\n<title>" + title +
                       "</title>\n<style>\n"
                       "table { border-collapse: collapse; }\n"
                       "th, td { border: 1px solid #999; padding: 4px; text-align: left; "
                       "vertical-align: top; }\n"
                       "img { image-rendering: pixelated; }\n"
                       ".error { color: #b00; }\n"
                       "</style>\n" +
                       Manifest(pictures) + "</head>\n<body>\n<h1>" + title + "</h1>\n<p>" +
                       std::to_string(jobs.size()) + " icons</p>\n";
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
                    (job.Width ? std::to_string(job.Width) : width) + "\" height=\"" +
                    (job.Height ? std::to_string(job.Height) : height) + "\" alt=\"" +
                    GameHtml(job.Capitals) + "\">";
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

// What an output folder holds: nothing, an earlier export (its sheet, and
// the pictures its list names), or something else.
enum class FolderState { Empty, EarlierExport, Other };

FolderState InspectOutDir(const OutputFolder& out, std::vector<WrittenPicture>& oldPictures) {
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
    if (!out.ReadSmallFile(SheetFileName, MaxSheetSize, text) ||
        text.find(SheetMarker) == std::string::npos) {
        return FolderState::Other;
    }
    oldPictures = ParseManifest(text);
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

// OUTDIR, created if missing, locked against another export-all into it
// and opened into out; oldPictures gets the pictures an earlier export's
// sheet there lists. A folder without an earlier sheet gets one that says
// the export is under way, so that a run cut short leaves a folder the
// next run refreshes. -1 to go on, else the exit code (the message
// printed): a folder that cannot be opened or is in use, or one with files
// of no earlier export when they may not be written over.
int OpenOutDir(const ExportAllOptions& options, const SafeWriter& writer,
               const std::string& archiveShown, std::FILE* errors,
               std::optional<ExclusiveLock>& lock, std::optional<OutputFolder>& out,
               std::vector<WrittenPicture>& oldPictures) {
    std::error_code created;
    std::filesystem::create_directories(FsPath(options.OutDir), created);
    try {
        lock.emplace(options.OutDir.empty() ? std::string(".") : options.OutDir);
        out.emplace(options.OutDir);
        const FolderState state = InspectOutDir(*out, oldPictures);
        if (state == FolderState::Other && !options.Force) {
            Message(errors, Escaped(options.OutDir) +
                                ": holds files of no earlier export; give --force to write "
                                "into it anyway.");
            return ExitOutput;
        }
        if (state != FolderState::EarlierExport) {
            try {
                writer.WriteFile(*out, SheetFileName, SheetInProgress(archiveShown));
            } catch (const EOutputError&) {
                // The pictures meet the same failure and say so; the sheet
                // at the end reports its own.
            }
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

// True when name in out is still the very picture the list recorded: a
// plain file with one name, of that size and hash.
bool StillThePicture(const OutputFolder& out, const WrittenPicture& picture) {
    std::string bytes;
    std::uint64_t links = 0;
    return out.ReadSmallFile(picture.Name, MaxPictureSize, bytes, &links) && links == 1 &&
           bytes.size() == picture.Size &&
           ContentHash(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                bytes.size())) == picture.Hash;
}

// The pictures of an earlier export that the new sheet no longer shows,
// each removed only when it is still the file that export wrote; every
// other file stays, with a note.
void RemoveStalePictures(const OutputFolder& out, const std::vector<WrittenPicture>& stale,
                         std::FILE* errors) {
    for (const WrittenPicture& picture : stale) {
        if (StillThePicture(out, picture)) {
            out.RemoveFileOrLink(picture.Name);
            continue;
        }
        if (out.Holds(picture.Name)) {
            Message(errors, Escaped(out.PathOf(picture.Name)) +
                                ": kept; it is no longer the picture an earlier export wrote.");
        }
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

bool EntryNameOfFile(std::string_view fileName, std::string& entry) {
    if (fileName.size() < 4) {
        return false;
    }
    const std::string ending = UpperCase(fileName.substr(fileName.size() - 4));
    if (ending != ".PNG" && ending != std::string(IconSuffix)) {
        return false;
    }
    const std::string_view stem = fileName.substr(0, fileName.size() - 4);
    const auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    entry.clear();
    std::size_t plain = 0; // the start of the text since the last %XX
    for (std::size_t i = 0; i <= stem.size(); ++i) {
        const bool escape =
            i + 2 < stem.size() && stem[i] == '%' && hex(stem[i + 1]) >= 0 && hex(stem[i + 2]) >= 0;
        if (i < stem.size() && !escape) {
            continue;
        }
        entry += ToWindows1252(stem.substr(plain, i - plain));
        if (escape) {
            entry += static_cast<char>(hex(stem[i + 1]) * 16 + hex(stem[i + 2]));
            i += 2;
            plain = i + 1;
        }
    }
    // The empty name's picture is %00.png.
    if (entry == std::string(1, '\0')) {
        entry.clear();
    }
    entry += IconSuffix;
    return true;
}

namespace {

// The capitals a picture's file name was made of; false when PictureFileName
// cannot have made it.
bool CapitalsOfPictureFileName(const std::string& name, std::string& capitals) {
    constexpr std::string_view Png = ".png";
    if (name.size() <= Png.size() || name.compare(name.size() - Png.size(), Png.size(), Png) != 0 ||
        name.find('\0') != std::string::npos || name.find('/') != std::string::npos) {
        return false;
    }
    const std::string_view base(name.data(), name.size() - Png.size());
    capitals.clear();
    for (std::size_t at = 0; at < base.size();) {
        if (base[at] == '%') {
            if (at + 2 >= base.size()) {
                return false;
            }
            const auto hex = [](char c) {
                return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            };
            const int high = hex(base[at + 1]);
            const int low = hex(base[at + 2]);
            if (high < 0 || low < 0) {
                return false;
            }
            capitals += static_cast<char>(high * 16 + low);
            at += 3;
            continue;
        }
        std::size_t length = 0;
        const char32_t code = DecodeUtf8At(base, at, length);
        const std::string byte =
            UnicodeToWindows1252(std::u16string(1, static_cast<char16_t>(code)));
        if (code == NotUtf8 || code > 0xFFFF || byte == std::string(1, '\0')) {
            return false;
        }
        capitals += byte;
        at += length;
    }
    return PictureFileName(capitals) == name && UpperCase(capitals) == capitals;
}

std::vector<WrittenPicture> ParseManifest(std::string_view sheet) {
    std::vector<WrittenPicture> pictures;
    const std::size_t start = sheet.find(ManifestStart);
    if (start == std::string_view::npos) {
        return pictures;
    }
    const std::size_t end = sheet.find(ManifestEnd, start);
    std::string_view list =
        sheet.substr(start + ManifestStart.size(), end == std::string_view::npos
                                                       ? std::string_view::npos
                                                       : end - start - ManifestStart.size());
    while (!list.empty()) {
        const std::string_view line = list.substr(0, list.find('\n'));
        list.remove_prefix(std::min(list.size(), line.size() + 1));
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab1 != 16 || tab2 == std::string_view::npos) {
            continue;
        }
        WrittenPicture picture;
        picture.Name = std::string(line.substr(tab2 + 1));
        const std::string_view hash = line.substr(0, 16);
        const std::string_view size = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const auto hashEnd =
            std::from_chars(hash.data(), hash.data() + hash.size(), picture.Hash, 16);
        const auto sizeEnd = std::from_chars(size.data(), size.data() + size.size(), picture.Size);
        std::string capitals;
        if (hashEnd.ec == std::errc() && hashEnd.ptr == hash.data() + hash.size() &&
            sizeEnd.ec == std::errc() && sizeEnd.ptr == size.data() + size.size() &&
            CapitalsOfPictureFileName(picture.Name, capitals)) {
            pictures.push_back(std::move(picture));
        }
    }
    return pictures;
}

} // namespace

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
    ProtectGameFiles(writer, *data);
    std::optional<ExclusiveLock> lock;
    std::optional<OutputFolder> out;
    std::vector<WrittenPicture> oldPictures;
    if (const int code = OpenOutDir(options, writer, archive, errors, lock, out, oldPictures);
        code >= 0) {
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
    std::set<std::string> names;
    std::vector<WrittenPicture> written;
    for (const IconJob& job : jobs) {
        names.insert(job.FileName);
        if (job.Error.empty()) {
            written.push_back({job.FileName, job.Size, job.Hash});
        } else {
            ++failed;
            Message(errors, Escaped(Utf8OfGameText(job.Name)) + std::string(IconSuffix) +
                                " (archive slot " + std::to_string(job.Slot) + "): " + job.Error);
        }
    }
    std::vector<WrittenPicture> stale;
    for (const WrittenPicture& picture : oldPictures) {
        if (!names.count(picture.Name)) {
            stale.push_back(picture);
        } else if (std::none_of(written.begin(), written.end(),
                                [&](const WrittenPicture& w) { return w.Name == picture.Name; }) &&
                   StillThePicture(*out, picture)) {
            written.push_back(picture); // this run could not replace it: still ours
        }
    }
    RemoveStalePictures(*out, stale, errors);
    try {
        writer.WriteFile(*out, SheetFileName,
                         ContactSheet(jobs, options, archive, unitsKnown, written));
    } catch (const EOutputError& e) {
        Message(errors, Escaped(e.Path()) + ": " + WithClosingPeriod(e.Reason()));
        return ExitOutput;
    }
    return failed == 0 ? ExitFine : ExitProblems;
}

} // namespace qm::tool
