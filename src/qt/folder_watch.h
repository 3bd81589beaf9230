#pragma once
// Watches the game folder's four files for the viewer: a change, a removal
// or a replacement by rename (as the tool's writer does it) calls OnChange
// once the files have been quiet for QuietMs. Only reads file metadata;
// nothing here changes a file.

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

namespace qm::qt {

class FolderWatch : public QObject {
public:
    static constexpr int QuietMs = 300;

    explicit FolderWatch(QObject* parent = nullptr);

    std::function<void()> OnChange;

    // Watches files (and the folders that hold them, which see a file
    // replaced by a rename) and takes their present state as the one seen.
    void Watch(const QStringList& files);

private:
    struct Stamp {
        bool Exists = false;
        qint64 Size = 0;
        qint64 ModifiedNs = 0;
        quint64 Inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& file);
    void Signalled();
    void Quiet();

    QFileSystemWatcher watcher_;
    QTimer quiet_;
    QStringList files_;
    std::vector<Stamp> seen_;
};

} // namespace qm::qt
