#pragma once
// Helpers of the widget tests: game folders written with the writer library,
// and an error display that records instead of showing boxes.

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/error_display.h"
#include "support/game_folder.h"
#include "support/record.h"
#include "writer/gamefile_writer.h"

namespace qm::testing {

// Which of the four game files a folder holds.
struct GameFiles {
    bool UnitNames = true;
    bool CountryNames = true;
    bool Equip = true;
    bool Archive = true;
    int Records = 4; // slot 0 included
};

inline constexpr int FixtureUnitNames = 10;
inline constexpr int FixtureCountryNames = 3; // "All countries" comes in front when loaded
inline constexpr int FixtureArchiveMembers = 2;

class GameFolder {
public:
    explicit GameFolder(const GameFiles& files = {}) {
        FolderContents contents;
        if (files.UnitNames) {
            std::vector<std::string> units;
            for (int i = 0; i < FixtureUnitNames; ++i) {
                units.push_back("Unit " + std::to_string(i));
            }
            contents.UnitNames = units;
        }
        if (!files.CountryNames) {
            contents.CountryNames.reset();
        }
        if (files.Equip) {
            std::vector<writer::RecordFields> records;
            for (int i = 0; i < files.Records; ++i) {
                records.push_back(Record(static_cast<std::uint16_t>(i % FixtureUnitNames),
                                         static_cast<std::uint8_t>(i % 5), {},
                                         i % 2 ? "TANK" : "GUN"));
            }
            contents.Records = records;
        }
        if (files.Archive) {
            contents.Archive = writer::Archive({{"TANK.SHP", {1, 2, 3}}, {"GUN.SHP", {4, 5}}});
        }
        WriteGameFolder(Path(), contents);
    }
    std::filesystem::path Path() const { return dir_.path().toStdString(); }
    std::string Folder() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};

// Records every message instead of showing a box.
struct CapturedErrors {
    std::vector<QString> Messages;
    std::vector<QString> Captions;
    std::function<void()> WhileShown; // runs inside the presenter, as if the box were up

    ErrorDisplay::Presenter Presenter() {
        return [this](QWidget*, const QString& caption, const QString& text) {
            Captions.push_back(caption);
            Messages.push_back(text);
            if (WhileShown) {
                WhileShown();
            }
        };
    }
};

} // namespace qm::testing
