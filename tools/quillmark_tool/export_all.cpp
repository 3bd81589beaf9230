#include "export_all.h"

#include <QDir>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "data/errors.h"
#include "data/game_data.h"
#include "data/text.h"
#include "data/win1252.h"
#include "game_check.h"
#include "listing/grid_layout.h"
#include "listing/listing_build.h"
#include "picture_file.h"

namespace qm::tool {

namespace {

struct IconJob {
    std::uint32_t Slot = 0;
    std::string Name;     // as stored, without ".SHP"
    std::string Capitals; // the picture's name
    QString FileName;     // empty when the name cannot be a file name
    std::vector<std::string> Units;
    std::string Error; // why there is no picture (UTF-8); empty once written
};

// Entry names are file bytes: refuse those that could name a place outside
// the folder or a file the sheet cannot link to.
bool UsableAsFileName(std::string_view name) {
    if (name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        const auto b = static_cast<std::uint8_t>(c);
        // 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for control characters too.
        if (b < 0x20 || b == 0x7F || b == '/' || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 ||
            b == 0x9D) {
            return false;
        }
    }
    return true;
}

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
        if (UsableAsFileName(job.Capitals)) {
            job.FileName =
                QString::fromStdString(Windows1252ToUtf8(job.Capitals)) + QStringLiteral(".png");
        } else {
            job.Error = "its name cannot be a file name; not written";
        }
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
        // The row's number and unit name, as the listing shows them.
        std::string unit = ListedText(data, record, NumberColumn);
        if (record.Number() < data.UnitNames.Count()) {
            unit += ' ';
            unit += ListedText(data, record, UnitNameColumn);
        }
        jobs[jobOfSlot[reached]].Units.push_back(std::move(unit));
    }
}

class Worker {
public:
    Worker(const ExportAllOptions& options, const QDir& out)
        : data_(std::make_unique<GameData>()), picture_(options.Scale), out_(out) {
        // A handle of its own, so that fetches need no lock.
        data_->DataFolder = options.GameFolder;
        try {
            data_->OpenArchive();
        } catch (const EQuillError& e) {
            openError_ = e.what();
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
            if (!picture_.Save(out_.filePath(job.FileName), error)) {
                job.Error = "cannot write " + job.FileName.toStdString() + ": " + error;
            }
        } catch (const std::exception& e) {
            job.Error = e.what();
        }
    }

private:
    std::unique_ptr<GameData> data_;
    StripPicture picture_;
    QDir out_;
    std::string openError_;
};

QString Html(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// Names from the game's files are Windows-1252.
QString Html(std::string_view bytes) {
    return Html(QString::fromStdString(Windows1252ToUtf8(bytes)));
}

QByteArray ContactSheet(const std::vector<IconJob>& jobs, const ExportAllOptions& options,
                        bool unitsKnown) {
    QString html;
    const QString title =
        QStringLiteral("Icons of ") + Html(QString::fromStdString(options.ArchiveShown));
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<title>%1</title>\n<style>\n"
                           "table { border-collapse: collapse; }\n"
                           "th, td { border: 1px solid #999; padding: 4px; text-align: left; "
                           "vertical-align: top; }\n"
                           "img { image-rendering: pixelated; }\n"
                           ".error { color: #b00; }\n"
                           "</style>\n</head>\n<body>\n<h1>%1</h1>\n<p>%2 icons</p>\n")
                .arg(title, QString::number(jobs.size())); // one pass: names may hold '%'
    html += QStringLiteral("<table>\n<tr><th>Icon</th><th>Name</th>");
    if (unitsKnown) {
        html += QStringLiteral("<th>Units</th>");
    }
    html += QStringLiteral("</tr>\n");
    const int width = StripWidth * options.Scale;
    const int height = IconCellHeight * options.Scale;
    for (const IconJob& job : jobs) {
        html += QStringLiteral("<tr><td>");
        if (job.Error.empty()) {
            html += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\">")
                        .arg(QString::fromLatin1(QUrl::toPercentEncoding(job.FileName)),
                             QString::number(width), QString::number(height), Html(job.Capitals));
        } else {
            html += QStringLiteral("<span class=\"error\">") +
                    Html(QString::fromStdString(job.Error)) + QStringLiteral("</span>");
        }
        html += QStringLiteral("</td><td>") + Html(job.Capitals) + QStringLiteral("</td>");
        if (unitsKnown) {
            html += QStringLiteral("<td>");
            for (std::size_t u = 0; u < job.Units.size(); ++u) {
                html += (u ? QStringLiteral("<br>") : QString()) + Html(job.Units[u]);
            }
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

void ShowProgress(std::FILE* errors, std::size_t done, std::size_t total) {
    std::fprintf(errors, "\rexport-all: %zu of %zu icons", done, total);
    std::fflush(errors);
}

} // namespace

int ExportAll(const ExportAllOptions& options, std::FILE* errors) {
    auto data = std::make_unique<GameData>();
    data->DataFolder = options.GameFolder;
    // The sheet names the units only where the folder has their files.
    bool unitsKnown = false;
    try {
        data->LoadNameTables();
        data->LoadEquipFile();
        unitsKnown = true;
    } catch (const EQuillError&) {
        data->EquipCount = 0;
    }
    try {
        data->OpenArchive();
    } catch (const EQuillError& e) {
        std::fprintf(errors, "quillmark-tool export-all: cannot read archive %s: %s\n",
                     options.ArchiveShown.c_str(), WithClosingPeriod(e.what()).c_str());
        return 2;
    }

    std::vector<IconJob> jobs = CollectIcons(*data);
    if (unitsKnown) {
        AddUnits(*data, jobs);
    }
    data.reset();

    const QDir out(QString::fromStdString(options.OutDir));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(errors, "quillmark-tool export-all: cannot create %s\n",
                     options.OutDir.c_str());
        return 1;
    }

    unsigned workers = options.Workers ? options.Workers : std::thread::hardware_concurrency();
    workers = std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(jobs.size())));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers && !jobs.empty(); ++w) {
        threads.emplace_back([&options, &out, &jobs, &next, &done] {
            Worker worker(options, out);
            for (std::size_t i = next++; i < jobs.size(); i = next++) {
                if (jobs[i].Error.empty()) {
                    worker.Export(jobs[i]);
                }
                ++done;
            }
        });
    }
    if (options.Progress) {
        while (done < jobs.size()) {
            ShowProgress(errors, done, jobs.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ShowProgress(errors, done, jobs.size());
        std::fputc('\n', errors);
    }
    for (std::thread& t : threads) {
        t.join();
    }

    int failed = 0;
    for (const IconJob& job : jobs) {
        if (!job.Error.empty()) {
            ++failed;
            std::fprintf(errors, "quillmark-tool export-all: %s%s (archive slot %u): %s\n",
                         Windows1252ToUtf8(job.Name).c_str(), IconSuffix.data(), job.Slot,
                         job.Error.c_str());
        }
    }
    std::string error;
    if (!SaveBytes(out.filePath(QString::fromLatin1(SheetFileName)),
                   ContactSheet(jobs, options, unitsKnown), error)) {
        std::fprintf(errors, "quillmark-tool export-all: cannot write %s: %s\n", SheetFileName,
                     error.c_str());
        return 1;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace qm::tool
