// Game folders where a game file's name holds something other than a file:
// the load refuses it at once instead of blocking, and a read the system
// refuses shows the system's number.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "data/errors.h"
#include "data/game_data.h"
#include "data_fixture.h"

namespace qm {
namespace {

using writer::RecordFields;

// A whole game folder and a data object pointed at it.
struct HostileFolder {
    HostileFolder() : data(std::make_unique<GameData>()) {
        data->DataFolder = folder.Path();
        testing::WriteGameFolder(folder.Path(), testing::SmallFolder());
    }
    void MakeFifo(const char* name) {
        std::filesystem::remove(folder / name);
        ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
    }
    std::string LoadFailure() {
        // A load that blocks ends the test program instead of holding it.
        ::alarm(10);
        const std::string failure = testing::MessageOf([this] { data->StartupLoad(); });
        ::alarm(0);
        return failure;
    }

    testing::TempFolder folder;
    std::unique_ptr<GameData> data;
};

struct FifoCase {
    const char* Name;
    const char* Failure;
};

TEST(HostileFolder, AFifoInPlaceOfAGameFileIsRefusedWithoutWaiting) {
    const FifoCase cases[] = {
        {UnitNamesFileName, "Cannot open file equip97.txt"},
        {CountryNamesFileName, "Cannot open file gui97.txt"},
        {EquipFileName, "File access denied"},
        {ArchiveFileName, "File access denied"},
    };
    for (const FifoCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HostileFolder run;
        run.MakeFifo(c.Name);
        EXPECT_EQ(run.LoadFailure(), c.Failure);
        EXPECT_FALSE(run.data->ArchiveFile.IsOpen());
    }
}

TEST(HostileFolder, AnArchiveWhoseReadTheSystemRefusesGivesItsNumber) {
    HostileFolder run;
    std::filesystem::remove(run.folder / ArchiveFileName);
    std::filesystem::create_symlink("/proc/self/pagemap", run.folder / ArchiveFileName);
    EXPECT_EQ(run.LoadFailure(), "I/O error 22");
    EXPECT_EQ(run.data->EquipCount, 2);
    EXPECT_TRUE(run.data->ArchiveFile.IsOpen()); // a failed read leaves it open
    run.data->CloseArchive();
}

} // namespace
} // namespace qm
