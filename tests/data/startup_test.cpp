/*
 * Tests StartupLoad, which reads the unit names, then the country names, then the equipment
 * records, then opens the archive, and stops at the first file that fails. Each failure test
 * removes or damages one file and checks that everything loaded before it is kept and nothing
 * after it is loaded. Errors are EQuillError: what() gives a fixed message per file, and
 * Concerns() names the file and its absolute folder. Further tests cover case-blind file lookup on
 * POSIX, the archive handle's lifetime up to CloseArchive, and name tables that report size zero.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/errors.h"
#include "data/game_data.h"
#include "data_fixture.h"

namespace qm {
namespace {

using writer::RecordFields;

class StartupLoadTest : public test_support::GameFolderTest {
protected:
    void WriteAll() { test_support::WriteGameFolder(folder.Path(), test_support::SmallFolder()); }
    // Runs StartupLoad and returns the message of what it throws, so a test can compare the text
    // directly.
    std::string LoadFailure() {
        return test_support::MessageOf([this] { data->StartupLoad(); });
    }
    // "equip97.eqp in /tmp/...": the line below a load error's message.
    std::string InFolder(const char* name) const {
        // Builds the folder the way the error text spells it: absolute, with "." and ".." parts
        // removed by lexically_normal.
        return std::string(name) + " in " +
               std::filesystem::absolute(folder.Path()).lexically_normal().string();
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
    // The second record's icon name is looked up in the archive opened by the load; the fixture's
    // entry for it is expected to be three bytes long.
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
    // CloseArchive is expected not to throw when no archive was opened.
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
    // ArchiveCount is 0, so no name can match even though a file handle is open.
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

// The line below a start-up error's message names the file and its folder.
TEST_F(StartupLoadTest, EveryLoadErrorNamesItsFileAndFolder) {
    struct Case {
        const char* Removed;
        const char* Message;
    };
    for (const Case& c :
         {Case{UnitNamesFileName, "Cannot open file equip97.txt"},
          Case{CountryNamesFileName, "Cannot open file gui97.txt"},
          Case{EquipFileName, "File not found"}, Case{ArchiveFileName, "File not found"}}) {
        SCOPED_TRACE(c.Removed);
        WriteAll();
        std::filesystem::remove(folder / c.Removed);
        // Closes any handle an earlier pass left open, so each case starts its StartupLoad from
        // the same state on the shared data object.
        data->CloseArchive();
        try {
            data->StartupLoad();
            ADD_FAILURE() << "the load went through";
        } catch (const EQuillError& error) {
            EXPECT_STREQ(error.what(), c.Message);
            // The open failure for any of the four files is expected to carry that file and its
            // folder in Concerns.
            EXPECT_EQ(error.Concerns(), InFolder(c.Removed));
        }
    }
}

TEST_F(StartupLoadTest, AnArchiveReadFailureNamesTheArchive) {
    WriteAll();
    Write(ArchiveFileName, {0x02, 0x00, 0x00, 0x00, 'A'}); // two entries promised, one byte
    try {
        data->StartupLoad();
        ADD_FAILURE() << "the load went through";
    } catch (const EQuillError& error) {
        EXPECT_STREQ(error.what(), "Read beyond end of file");
        // A read failure inside the archive, and not only a failed open, is expected to name the
        // archive.
        EXPECT_EQ(error.Concerns(), InFolder(ArchiveFileName));
    }
}

TEST(FileInFolder, NamesTheFileAndItsAbsoluteFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "paths with slashes are POSIX's";
#else
    const std::string here = std::filesystem::current_path().string();
    // The result is the file's name, then " in ", then its parent made absolute and normalised:
    // "./" disappears, a relative path is resolved against the current directory, and a file at
    // the root gives "/".
    EXPECT_EQ(FileInFolder("/games/vostrel/equip97.eqp"), "equip97.eqp in /games/vostrel");
    EXPECT_EQ(FileInFolder("/games/vostrel/./gui97.txt"), "gui97.txt in /games/vostrel");
    EXPECT_EQ(FileInFolder("equip97.eqp"), "equip97.eqp in " + here);
    EXPECT_EQ(FileInFolder("sub/vostrel.dat"), "vostrel.dat in " + here + "/sub");
    EXPECT_EQ(FileInFolder("/equip97.eqp"), "equip97.eqp in /");
#endif
}

// A folder copied from a Windows disc holds its files in capitals.
TEST_F(StartupLoadTest, FilesInOtherCaseLoadWhenEachMatchesOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "file names are case-blind on Windows";
#else
    WriteAll();
    for (const char* name :
         {UnitNamesFileName, CountryNamesFileName, EquipFileName, ArchiveFileName}) {
        std::string upper = name;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        // Every file now exists only in capitals, so each load step must find its file by a
        // case-blind match.
        std::filesystem::rename(folder / name, folder / upper);
    }
    data->StartupLoad();
    EXPECT_EQ(data->UnitNames.Count(), 2u);
    EXPECT_EQ(data->EquipCount, 2);
    EXPECT_EQ(data->ArchiveCount, 1u);
    // PathOf gives the name as it is on disk, not the name that was asked for.
    EXPECT_EQ(data->PathOf(EquipFileName), (folder / "EQUIP97.EQP").string());
#endif
}

TEST_F(StartupLoadTest, TheExactNameWinsAndTwoOtherCaseMatchesAreNotFound) {
#ifdef _WIN32
    GTEST_SKIP() << "file names are case-blind on Windows";
#else
    WriteAll();
    // The exact name is taken though another case exists too.
    std::filesystem::copy_file(folder / EquipFileName, folder / "EQUIP97.EQP");
    EXPECT_EQ(data->PathOf(EquipFileName), (folder / EquipFileName).string());
    // Without it, two case-blind matches leave nothing to choose.
    std::filesystem::rename(folder / EquipFileName, folder / "Equip97.Eqp");
    // Two case-blind matches and no exact one: PathOf falls back to the exact path, which does not
    // exist, so the load fails at the equipment step after the name tables are in.
    EXPECT_EQ(data->PathOf(EquipFileName), (folder / EquipFileName).string());
    EXPECT_EQ(LoadFailure(), "File not found");
    EXPECT_EQ(data->CountryNames.Count(), 2u);
#endif
}

// Pseudo-files report size 0 and still hold data; their bytes are read.
TEST_F(StartupLoadTest, ANameTableReportingSizeZeroIsReadToItsEnd) {
#ifdef _WIN32
    GTEST_SKIP() << "/proc is Linux's";
#else
    WriteAll();
    // /proc/self/cmdline: the program's arguments, NUL-separated, size 0.
    std::filesystem::remove(folder / UnitNamesFileName);
    std::filesystem::create_symlink("/proc/self/cmdline", folder / UnitNamesFileName);
    std::string program;
    // Reads up to the first NUL, which is the program's own first argument.
    std::getline(std::ifstream("/proc/self/cmdline"), program, '\0');
    ASSERT_FALSE(program.empty());
    data->StartupLoad();
    // The name table is read in full even though its size shows as 0; its text ends at the first
    // zero byte, so only that one argument becomes a name.
    ASSERT_EQ(data->UnitNames.Count(), 1u); // byte 0 ends the text
    EXPECT_EQ(data->UnitNames.Get(0), program);
#endif
}

} // namespace
} // namespace qm
