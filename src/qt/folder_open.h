#pragma once
// Opening another game folder: the system's folder dialog, and which folder
// a drop onto the window names.

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QMimeData;
class QWidget;

namespace qm::qt {

// Asks for a folder, starting at current; empty when the user cancels.
using FolderChooser = std::function<QString(QWidget* parent, const QString& current)>;

// The system's folder dialog.
QString ChooseFolderByDialog(QWidget* parent, const QString& current);

// The folder a drop names (bytes, as the game data takes it): local folders,
// or any of the four game files in one (in any case, as a folder copied from
// a Windows disc holds them), all naming the same folder. Nothing for
// anything else, so the drop is refused.
std::optional<std::string> GameFolderOfDrop(const QMimeData& mime);

} // namespace qm::qt
