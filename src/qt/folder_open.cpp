/*
 * Works out which game folder a drop names, and opens the system folder dialog. Each dropped url
 * must be a local folder or a game file inside one, and all of them must name the same folder.
 */
#include "qt/folder_open.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "data/game_data.h"

namespace qm::qt {

namespace {

bool IsGameFileName(const QString& name) {
    for (const char* gameFile :
         {EquipFileName, UnitNamesFileName, CountryNamesFileName, ArchiveFileName}) {
        // Compared without regard to case, so upper-case names copied from a Windows disc match
        // too.
        if (name.compare(QLatin1String(gameFile), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// The folder one dropped url names, or empty.
QString FolderOfUrl(const QUrl& url) {
    if (!url.isLocalFile()) {
        return {};
    }
    const QFileInfo info(url.toLocalFile());
    if (info.isDir()) {
        return QDir::cleanPath(info.absoluteFilePath());
    }
    if (info.isFile() && IsGameFileName(info.fileName())) {
        return QDir::cleanPath(info.absolutePath());
    }
    return {};
}

} // namespace

QString ChooseFolderByDialog(QWidget* parent, const QString& current) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Game folder"), current);
}

std::optional<std::string> GameFolderOfDrop(const QMimeData& mime) {
    if (!mime.hasUrls()) {
        return std::nullopt;
    }
    QString folder;
    for (const QUrl& url : mime.urls()) {
        const QString named = FolderOfUrl(url);
        // One unusable url, or one naming another folder, refuses the whole drop.
        if (named.isEmpty() || (!folder.isEmpty() && named != folder)) {
            return std::nullopt;
        }
        folder = named;
    }
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    // Handed back as file-name bytes through Qt's local encoding.
    return QFile::encodeName(folder).toStdString();
}

} // namespace qm::qt
