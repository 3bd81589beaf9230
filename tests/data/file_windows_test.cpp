// The file facility's Windows half: GetLastError()'s numbers and what the
// user meets for each. Skipped on POSIX, whose table is in file_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#endif

#include "data/errors.h"
#include "data/file.h"
#include "data/game_data.h"
#include "data_fixture.h"

namespace qm {
namespace {

using test_support::TempFolder;

#ifdef _WIN32

struct WinErrorCase {
    unsigned long Error;
    int Code;
    const char* Message;
};

TEST(IOCodeFromWinError, MapsWindowsErrorsToTheFacilityCodes) {
    // Numbers as Windows gives them, written out: they are the interface.
    const WinErrorCase cases[] = {
        {0, 0, nullptr},
        {2, 2, "File not found"},       // ERROR_FILE_NOT_FOUND
        {3, 3, "Invalid filename"},     // ERROR_PATH_NOT_FOUND
        {4, 4, "Too many open files"},  // ERROR_TOO_MANY_OPEN_FILES
        {5, 5, "File access denied"},   // ERROR_ACCESS_DENIED
        {112, 101, "Disk full"},        // ERROR_DISK_FULL
        {39, 101, "Disk full"},         // ERROR_HANDLE_DISK_FULL
        {32, 32, "I/O error 32"},       // ERROR_SHARING_VIOLATION
        {33, 33, "I/O error 33"},       // ERROR_LOCK_VIOLATION
        {6, 6, "I/O error 6"},          // ERROR_INVALID_HANDLE
        {123, 123, "I/O error 123"},    // ERROR_INVALID_NAME
        {1117, 1117, "I/O error 1117"}, // ERROR_IO_DEVICE
        // Numbers equal to a code of the table keep their own number.
        {100, ioForeignErrnoBase + 100, "I/O error 100"}, // ERROR_TOO_MANY_SEMAPHORES
        {101, ioForeignErrnoBase + 101, "I/O error 101"}, // ERROR_EXCL_SEM_ALREADY_OWNED
        {106, ioForeignErrnoBase + 106, "I/O error 106"}, // ERROR_SEM_USER_LIMIT
    };
    for (const auto& c : cases) {
        const int code = IOCodeFromWinError(c.Error);
        EXPECT_EQ(code, c.Code) << "error " << c.Error;
        if (c.Message != nullptr) {
            EXPECT_EQ(EInOutError::MessageFor(code), c.Message) << "error " << c.Error;
        }
    }
}

class WindowsFileTest : public ::testing::Test {
protected:
    std::string Make(const std::string& name, const writer::Bytes& bytes) {
        writer::WriteFileBytes(folder / name, bytes);
        return (folder / name).string();
    }
    TempFolder folder;
    TFile file;
};

struct OpenCase {
    const char* Name;
    std::string Path; // relative to the test folder
    int Code;
};

TEST_F(WindowsFileTest, OpenFailuresGiveTheUsersCodes) {
    Make("plain", {1, 2, 3});
    std::filesystem::create_directory(folder / "sub");
    const OpenCase cases[] = {
        {"missing file", "absent", ioFileNotFound},
        {"missing file in a subfolder", "sub\\absent", ioFileNotFound},
        {"missing folder in the path", "nowhere\\absent", ioInvalidFilename},
        {"a folder", "sub", ioAccessDenied},
    };
    for (const auto& c : cases) {
        file.AssignFile((folder / c.Path).string());
        EXPECT_EQ(file.Reset(), c.Code) << c.Name;
        EXPECT_FALSE(file.IsOpen()) << c.Name;
    }
}

// A device name opens on Windows; it is no game file.
TEST_F(WindowsFileTest, ADeviceIsRefusedAsAccessDenied) {
    file.AssignFile("NUL");
    EXPECT_EQ(file.Reset(), ioAccessDenied);
    EXPECT_FALSE(file.IsOpen());
}

// Another program holds the file without sharing it: the system's number.
TEST_F(WindowsFileTest, AFileOpenedElsewhereWithoutSharingIsIOError32) {
    const std::string path = Make("held", {1, 2, 3});
    const int held = ::_sopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW, _S_IREAD);
    ASSERT_GE(held, 0);
    file.AssignFile(path);
    const int code = file.Reset();
    ::_close(held);
    EXPECT_EQ(code, 32);
    EXPECT_EQ(EInOutError::MessageFor(code), "I/O error 32");
    EXPECT_FALSE(file.IsOpen());
}

// The viewer shares reading and writing: the game may hold its files open.
TEST_F(WindowsFileTest, AFileAnotherProgramWritesOpensAndReads) {
    const std::string path = Make("shared", {4, 5, 6});
    const int writer = ::_sopen(path.c_str(), _O_RDWR | _O_BINARY, _SH_DENYNO, _S_IREAD);
    ASSERT_GE(writer, 0);
    file.AssignFile(path);
    EXPECT_EQ(file.Reset(), 0);
    std::uint8_t bytes[3] = {};
    EXPECT_EQ(file.BlockRead(bytes, 3), 0);
    EXPECT_EQ(bytes[2], 6);
    EXPECT_EQ(file.CloseFile(), 0);
    ::_close(writer);
}

TEST_F(WindowsFileTest, ShortReadIsReadBeyondEnd) {
    file.AssignFile(Make("short", {7, 8, 9}));
    ASSERT_EQ(file.Reset(), 0);
    std::uint8_t bytes[5] = {};
    EXPECT_EQ(file.BlockRead(bytes, 5), ioReadBeyondEnd);
    EXPECT_EQ(bytes[2], 9);
    ASSERT_EQ(file.Seek(100), 0);
    EXPECT_EQ(file.BlockRead(bytes, 1), ioReadBeyondEnd);
}

class WindowsArchiveTest : public test_support::GameFolderTest {};

// A modder replaces the archive while the viewer shows it: the open one is
// moved aside (sharing delete allows that) and a new one written in its
// place; the open archive reads on from the file it opened. Renaming a new
// file over an open one fails on Windows whatever the sharing.
TEST_F(WindowsArchiveTest, TheArchiveReplacedWhileOpenReadsOnFromTheOldFile) {
    Write(ArchiveFileName, writer::Archive({{"AB12.SHP", {1, 2, 3}}}));
    data->OpenArchive();
    ASSERT_TRUE(data->ArchiveFile.IsOpen());

    std::error_code error;
    std::filesystem::rename(folder / ArchiveFileName, folder / "vostrel.old", error);
    EXPECT_FALSE(error) << error.message();
    Write(ArchiveFileName, writer::Archive({{"CD34.SHP", {9, 9}}}));

    ASSERT_TRUE(data->FetchIcon("AB12"));
    EXPECT_EQ(data->IconLength, 3u);
    EXPECT_EQ(data->IconBuffer[2], 3);
    EXPECT_NO_THROW(data->CloseArchive());
}

// And it may be deleted while open, as a modder's tool does before writing anew.
TEST_F(WindowsArchiveTest, TheArchiveDeletedWhileOpenReadsOn) {
    Write(ArchiveFileName, writer::Archive({{"AB12.SHP", {1, 2, 3}}}));
    data->OpenArchive();
    std::error_code error;
    EXPECT_TRUE(std::filesystem::remove(folder / ArchiveFileName, error)) << error.message();
    ASSERT_TRUE(data->FetchIcon("AB12"));
    EXPECT_EQ(data->IconBuffer[0], 1);
    EXPECT_NO_THROW(data->CloseArchive());
}

#else

TEST(WindowsFile, OnlyOnWindows) {
    GTEST_SKIP() << "GetLastError()'s numbers, sharing modes and device names are Windows's";
}

#endif

} // namespace
} // namespace qm
