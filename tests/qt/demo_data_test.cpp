// The demo folder: the generator run as users run it, its files loaded by the
// viewer's own loaders and its icons drawn by the frame drawer.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/equip.h"
#include "data/game_data.h"
#include "render/icon_frame.h"
#include "render/raster_canvas.h"

namespace qm::qt {
namespace {

bool MakeDemo(const QString& folder) {
    QProcess process;
    process.start(QStringLiteral(MAKE_DEMO_DATA_PATH), {folder});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// One frame of the image in the icon buffer, as the icon cell shows it.
std::vector<TColor> Frame(const GameData& data, int frame) {
    RasterCanvas canvas(94, 50, clSilver);
    EXPECT_TRUE(DrawIconFrame(2, 2, frame, canvas, data.IconImage()));
    return canvas.Pixels();
}

TEST(DemoData, IsTheSameEveryTimeAndLoadsWithoutError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second"));
    ASSERT_TRUE(MakeDemo(first));
    ASSERT_TRUE(MakeDemo(second));
    for (const char* name : {"equip97.eqp", "equip97.txt", "gui97.txt", "vostrel.dat"}) {
        QFile a(first + QLatin1Char('/') + QLatin1String(name));
        QFile b(second + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(a.readAll(), b.readAll()) << name;
    }
    auto data = std::make_unique<GameData>();
    data->DataFolder = first.toStdString();
    EXPECT_NO_THROW(data->StartupLoad());
    EXPECT_GT(data->EquipCount, 100);
    data->CloseArchive();
}

// Each class has its own silhouette in every country, "Next View" turns it,
// and a few records name icons the archive lacks.
TEST(DemoData, EveryClassHasItsOwnTurningSilhouetteAndSomeIconsAreMissing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(MakeDemo(dir.path()));
    auto data = std::make_unique<GameData>();
    data->DataFolder = dir.path().toStdString();
    data->StartupLoad();

    // Where a pixel is painted (not silver), per class, from the first record.
    std::map<int, std::vector<bool>> shapeOfClass;
    int missing = 0;
    for (int i = 1; i < data->EquipCount; ++i) {
        const TEquipRecord& record = data->EquipRecords[static_cast<std::size_t>(i)];
        if (!data->FetchIcon(IconNameLabel(record))) {
            ++missing;
            continue;
        }
        const int unitClass = record.UnitClass();
        if (shapeOfClass.count(unitClass) != 0) {
            continue;
        }
        SCOPED_TRACE(unitClass);
        std::set<std::vector<TColor>> views;
        for (int frame = 1; frame <= 9; ++frame) {
            views.insert(Frame(*data, frame));
        }
        EXPECT_EQ(views.size(), 9u); // nine different headings
        std::vector<bool> shape;
        for (TColor pixel : Frame(*data, 1)) {
            shape.push_back(pixel != clSilver);
        }
        shapeOfClass[unitClass] = shape;
    }
    EXPECT_GT(missing, 0);
    EXPECT_EQ(shapeOfClass.size(), 22u);
    // Classes drawn alike ("Vostrel" units take an infantry or a plane's
    // shape) aside, the shapes differ.
    std::set<std::vector<bool>> shapes;
    for (const auto& [unitClass, shape] : shapeOfClass) {
        shapes.insert(shape);
    }
    EXPECT_GE(shapes.size(), 19u);
    data->CloseArchive();
}

} // namespace
} // namespace qm::qt
