#include "qt/folder_watch.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace qm::qt {

FolderWatch::FolderWatch(QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(QuietMs);
    connect(&quiet_, &QTimer::timeout, this, [this] { Quiet(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Signalled(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Signalled(); });
}

FolderWatch::Stamp FolderWatch::StampOf(const QString& file) {
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0) {
        return {};
    }
    return {true, static_cast<qint64>(info.st_size),
            static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<quint64>(info.st_ino)};
}

void FolderWatch::Watch(const QStringList& files) {
    if (!watcher_.files().isEmpty()) {
        watcher_.removePaths(watcher_.files());
    }
    if (!watcher_.directories().isEmpty()) {
        watcher_.removePaths(watcher_.directories());
    }
    files_ = files;
    seen_.clear();
    QStringList paths;
    for (const QString& file : files) {
        seen_.push_back(StampOf(file));
        if (QFileInfo::exists(file)) {
            paths << file;
        }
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
    quiet_.start(); // again from the latest write
}

void FolderWatch::Quiet() {
    // Other files of the folder (temporaries, backups) change nothing shown.
    bool changed = false;
    for (qsizetype i = 0; i < files_.size(); ++i) {
        changed = changed || !(StampOf(files_[i]) == seen_[static_cast<std::size_t>(i)]);
    }
    if (changed && OnChange) {
        OnChange();
    }
}

} // namespace qm::qt
