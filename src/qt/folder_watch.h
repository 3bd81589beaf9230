#pragma once
// Watches the game folder's four files for the viewer: a change, a removal
// or a replacement by rename (as the tool's writer does it) calls OnChange
// once the files have been quiet for QuietMs, by the rule of
// shell/quiet_change.h. Only reads file metadata; nothing here changes a file.

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

#include "shell/quiet_change.h"

namespace qm::qt {

class FolderWatch : public QObject {
public:
    static constexpr int QuietMs = QuietChange::QuietMs;

    explicit FolderWatch(QObject* parent = nullptr);

    std::function<void()> OnChange;
    // Every signal of the system, before its quiet time.
    std::function<void()> OnSignal;

    // Watches files (and the folders that hold them, which see a file
    // replaced by a rename) and takes their present state as the one seen.
    void Watch(const QStringList& files);

private:
    static FileStamp StampOf(const QString& file);
    std::vector<FileStamp> StampsNow() const;
    void Signalled();
    void Quiet();

    QFileSystemWatcher watcher_;
    QTimer quiet_;
    QElapsedTimer clock_;
    QStringList files_;
    QuietChange rule_;
};

} // namespace qm::qt
