#include <gtest/gtest.h>

#include <vector>

#include "data/errors.h"
#include "data/game_data.h"
#include "data_fixture.h"

namespace qm {
namespace {

using writer::RecordFields;

class StartupLoadTest : public testing::GameFolderTest {
protected:
    void WriteAll() { testing::WriteGameFolder(folder.Path(), testing::SmallFolder()); }
    std::string LoadFailure() {
        return testing::MessageOf([this] { data->StartupLoad(); });
    }
};

TEST_F(StartupLoadTest, LoadsEverythingAndLeavesTheArchiveOpen) {
    WriteAll();
    data->StartupLoad();
    EXPECT_EQ(data->UnitNames.Count(), 2u);
    EXPECT_EQ(data->CountryNames.Count(), 2u);
    EXPECT_EQ(data->EquipCount, 2);
    EXPECT_EQ(data->ArchiveCount, 1u);
    EXPECT_TRUE(data->ArchiveFile.IsOpen());
    ASSERT_TRUE(data->FetchIcon(IconNameLabel(data->EquipRecords[1])));
    EXPECT_EQ(data->IconLength, 3u);
    data->CloseArchive();
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
}

TEST_F(StartupLoadTest, FailingNameTableStopsTheLoad) {
    WriteAll();
    std::filesystem::remove(folder / CountryNamesFileName);
    EXPECT_EQ(LoadFailure(), "Cannot open file gui97.txt");
    EXPECT_EQ(data->UnitNames.Count(), 2u);
    EXPECT_EQ(data->EquipCount, 0);
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
    EXPECT_NO_THROW(data->CloseArchive());
}

TEST_F(StartupLoadTest, MissingEquipmentFileKeepsTheNamesAndSkipsTheArchive) {
    WriteAll();
    std::filesystem::remove(folder / EquipFileName);
    EXPECT_EQ(LoadFailure(), "File not found");
    EXPECT_EQ(data->CountryNames.Count(), 2u);
    EXPECT_EQ(data->EquipCount, 0);
    EXPECT_EQ(data->ArchiveCount, 0u);
    EXPECT_FALSE(data->FetchIcon("ab12"));
}

TEST_F(StartupLoadTest, ShortEquipmentFileStaysOpenUntilTheClose) {
    WriteAll();
    Write(EquipFileName, {0x02, 0x00, 0x01});
    EXPECT_EQ(LoadFailure(), "Read beyond end of file");
    EXPECT_EQ(data->ArchiveCount, 0u);
    EXPECT_TRUE(data->ArchiveFile.IsOpen());
    EXPECT_FALSE(data->FetchIcon("ab12")); // that file is no archive
    data->CloseArchive();
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
}

TEST_F(StartupLoadTest, MissingArchiveKeepsTheRecords) {
    WriteAll();
    std::filesystem::remove(folder / ArchiveFileName);
    EXPECT_EQ(LoadFailure(), "File not found");
    EXPECT_EQ(data->EquipCount, 2);
    EXPECT_FALSE(data->ArchiveFile.IsOpen());
}

} // namespace
} // namespace qm
