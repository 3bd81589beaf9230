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
        const std::filesystem::path root = Path();
        if (files.UnitNames) {
            std::vector<std::string> units;
            for (int i = 0; i < FixtureUnitNames; ++i) {
                units.push_back("Unit " + std::to_string(i));
            }
            writer::WriteFileText(root / "equip97.txt", writer::NameTable(units));
        }
        if (files.CountryNames) {
            writer::WriteFileText(root / "gui97.txt",
                                  writer::NameTable({"Germany", "France", "Italy"}));
        }
        if (files.Equip) {
            std::vector<writer::RecordFields> records;
            for (int i = 0; i < files.Records; ++i) {
                writer::RecordFields r;
                r.Number = static_cast<std::uint16_t>(i % FixtureUnitNames);
                r.UnitClass = static_cast<std::uint8_t>(i % 5);
                r.IconName = i % 2 ? "TANK" : "GUN";
                records.push_back(r);
            }
            writer::WriteFileBytes(root / "equip97.eqp", writer::EquipFile(records));
        }
        if (files.Archive) {
            writer::WriteFileBytes(root / "vostrel.dat",
                                   writer::Archive({{"TANK.SHP", {1, 2, 3}}, {"GUN.SHP", {4, 5}}}));
        }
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
