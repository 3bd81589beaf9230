/*
 * Turns the system watcher's signals into one change call per quiet spell. Every fileChanged or
 * directoryChanged signal runs OnSignal, gives the QuietChange rule the elapsed time and restarts
 * a single-shot timer, so a burst of signals keeps pushing the timer back. When the timer fires,
 * the rule says whether the quiet time has passed and then whether the files' stamps differ from
 * those it holds. Watch must come first: it sets the file list and hands the rule the present
 * stamps as the state already seen.
 */
#include "qt/folder_watch.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace qm::qt {

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {
    clock_.start();
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, [this] { Quiet(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Signalled(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Signalled(); });
}

// Size, modification time in nanoseconds and inode. A file that stat cannot read gets the empty
// stamp, so a removed file compares unlike a present one, and a rename that keeps the size and
// time still differs by inode.
FileStamp FolderWatch::StampOf(const QString& file) {
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0) {
        return {};
    }
    return {true, static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(info.st_ino)};
}

std::vector<FileStamp> FolderWatch::StampsNow() const {
    std::vector<FileStamp> stamps;
    for (const QString& file : files_) {
        stamps.push_back(StampOf(file));
    }
    return stamps;
}

void FolderWatch::Watch(const QStringList& files) {
    // Old paths are dropped before the new ones are added, so a second call stops watching files
    // that are no longer listed.
    if (!watcher_.files().isEmpty()) {
        watcher_.removePaths(watcher_.files());
    }
    if (!watcher_.directories().isEmpty()) {
        watcher_.removePaths(watcher_.directories());
    }
    files_ = files;
    rule_.Watch(StampsNow());
    QStringList paths;
    for (const QString& file : files) {
        if (QFileInfo::exists(file)) {
            paths << file;
        }
        // The folder is added even when the file is absent, so a file that appears later or is
        // replaced by a rename still raises directoryChanged.
        const QString folder = QFileInfo(file).absolutePath();
        if (!paths.contains(folder) && QFileInfo(folder).isDir()) {
            paths << folder;
        }
    }
    if (!paths.isEmpty()) {
        watcher_.addPaths(paths);
    }
}

void FolderWatch::Signalled() {
    if (OnSignal) {
        OnSignal();
    }
    rule_.Signalled(clock_.elapsed());
    quiet_.start(QuietMs);
}

void FolderWatch::Quiet() {
    const qint64 now = clock_.elapsed();
    if (!rule_.TakeQuiet(now)) {
        // A timer may run out a little early: the rest of the quiet time.
        if (const auto wait = rule_.WaitFrom(now)) {
            quiet_.start(static_cast<int>(*wait));
        }
        return;
    }
    if (rule_.Changed(StampsNow()) && OnChange) {
        OnChange();
    }
}

} // namespace qm::qt
