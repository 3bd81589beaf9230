// Game folders where a game file's name holds something other than a file:
// the load refuses it at once instead of blocking, and a read the system
// refuses shows the system's number.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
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
        data->DataFolder = folder.Path().string();
        test_support::WriteGameFolder(folder.Path(), test_support::SmallFolder());
    }
#ifndef _WIN32
    void MakeFifo(const char* name) {
        std::filesystem::remove(folder / name);
        ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
    }
#endif
    std::string LoadFailure() {
#ifndef _WIN32
        // A load that blocks ends the test program instead of holding it.
        ::alarm(10);
#endif
        const std::string failure = test_support::MessageOf([this] { data->StartupLoad(); });
#ifndef _WIN32
        ::alarm(0);
#endif
        return failure;
    }

    test_support::TempFolder folder;
    std::unique_ptr<GameData> data;
};

struct FifoCase {
    const char* Name;
    const char* Failure;
};

TEST(HostileFolder, AFifoInPlaceOfAGameFileIsRefusedWithoutWaiting) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs are POSIX's";
#else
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
#endif
}

TEST(HostileFolder, AnArchiveWhoseReadTheSystemRefusesGivesItsNumber) {
#ifdef _WIN32
    GTEST_SKIP() << "/proc is Linux's";
#else
    HostileFolder run;
    std::filesystem::remove(run.folder / ArchiveFileName);
    std::filesystem::create_symlink("/proc/self/pagemap", run.folder / ArchiveFileName);
    EXPECT_EQ(run.LoadFailure(), "I/O error 22");
    EXPECT_EQ(run.data->EquipCount, 2);
    EXPECT_TRUE(run.data->ArchiveFile.IsOpen()); // a failed read leaves it open
    run.data->CloseArchive();
#endif
}

// A pseudo-file reports size 0 and may hold more than any table: it is read
// to a bound, never without end.
TEST(HostileFolder, ANameTableThatNeverEndsIsRefusedAtItsBound) {
#ifdef _WIN32
    GTEST_SKIP() << "/proc is Linux's";
#else
    HostileFolder run;
    std::filesystem::remove(run.folder / UnitNamesFileName);
    std::filesystem::create_symlink("/proc/self/pagemap", run.folder / UnitNamesFileName);
    EXPECT_EQ(run.LoadFailure(), "equip97.txt holds more than the " +
                                     std::to_string(MaxNameTableBytes) +
                                     " bytes this viewer can hold");
    EXPECT_EQ(run.data->UnitNames.Count(), 0u);
#endif
}

// Both systems refuse a folder where a game file should be, Windows at the
// open itself with its own 5.
TEST(HostileFolder, AFolderInPlaceOfAGameFileIsRefused) {
    const FifoCase cases[] = {
        {UnitNamesFileName, "Cannot open file equip97.txt"},
        {CountryNamesFileName, "Cannot open file gui97.txt"},
        {EquipFileName, "File access denied"},
        {ArchiveFileName, "File access denied"},
    };
    for (const FifoCase& c : cases) {
        SCOPED_TRACE(c.Name);
        HostileFolder run;
        std::filesystem::remove(run.folder / c.Name);
        std::filesystem::create_directory(run.folder / c.Name);
        EXPECT_EQ(run.LoadFailure(), c.Failure);
        EXPECT_FALSE(run.data->ArchiveFile.IsOpen());
    }
}

} // namespace
} // namespace qm
