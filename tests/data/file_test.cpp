/*
 * Checks the file facility: how system error numbers become the user's I/O codes and messages,
 * that CheckIO raises a nonzero code, and how a TFile opens, reads, seeks, measures and closes.
 * Each FileTest gets a fresh temporary folder and an unopened TFile; a test names a file with
 * AssignFile, opens it with Reset, and only then reads, seeks or closes. Every call returns a
 * code, 0 on success, which the tests compare with the facility's constants. POSIX-only cases skip
 * themselves on Windows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "data/errors.h"
#include "data/file.h"
#include "data_fixture.h"

namespace qm {
namespace {

using test_support::TempFolder;

// Tests of the POSIX half say so and are skipped on Windows, whose own table
// is in file_windows_test.cpp.
#ifndef _WIN32
struct ErrnoCase {
    int Errno;
    int Code;
    // Null where the message is not checked, as for errno 0, whose code 0 raises nothing.
    const char* Message;
};

#endif

TEST(IOCodeFromErrno, MapsSystemErrorsToTheFacilityCodes) {
#ifdef _WIN32
    GTEST_SKIP() << "errno is the POSIX half's error number";
#else
    // Several errno values fold into one code: ENOTDIR, ENAMETOOLONG, EINVAL and ELOOP all give 3.
    // A number with no place in the table keeps its value, unless it equals one of the table's
    // codes. EIO prints as "I/O error 5" and would collide with code 5, "File access denied", so
    // it is moved up by ioForeignErrnoBase.
    const ErrnoCase cases[] = {
        {0, 0, nullptr},
        {ENOENT, 2, "File not found"},
        {ENOTDIR, 3, "Invalid filename"},
        {ENAMETOOLONG, 3, "Invalid filename"},
        {EINVAL, 3, "Invalid filename"},
        {ELOOP, 3, "Invalid filename"},
        {EMFILE, 4, "Too many open files"},
        {ENFILE, 4, "Too many open files"},
        {EACCES, 5, "File access denied"},
        {EPERM, 5, "File access denied"},
        {EISDIR, 5, "File access denied"},
        {ENOSPC, 101, "Disk full"},
        {EBADF, EBADF, "I/O error 9"},
        {EROFS, EROFS, "I/O error 30"},
        {EOVERFLOW, EOVERFLOW, "I/O error 75"},
        // OS numbers equal to a code of the table keep their own number.
        {EIO, ioForeignErrnoBase + EIO, "I/O error 5"},
        {ENETDOWN, ioForeignErrnoBase + ENETDOWN, "I/O error 100"},
    };
    for (const auto& c : cases) {
        const int code = IOCodeFromErrno(c.Errno);
        EXPECT_EQ(code, c.Code) << "errno " << c.Errno;
        if (c.Message != nullptr) {
            // For a code moved up by ioForeignErrnoBase, the message still shows the OS number.
            EXPECT_EQ(EInOutError::MessageFor(code), c.Message) << "errno " << c.Errno;
        }
    }
#endif
}

// A read, seek, size query or close has no name to be bad: the OS number shows
// as itself, "Disk full" and the colliding-number rule aside.
TEST(IOCodeFromTransferErrno, GivesTheSystemNumberExceptDiskFull) {
#ifdef _WIN32
    GTEST_SKIP() << "errno is the POSIX half's error number";
#else
    // Unlike the open mapping, EINVAL, EPERM, EISDIR, ENOTDIR and EACCES keep their own numbers
    // here. ENOENT is not folded into "File not found"; its number collides with code 2, so it is
    // moved up by ioForeignErrnoBase.
    const ErrnoCase cases[] = {
        {0, 0, nullptr},
        {ENOSPC, 101, "Disk full"},
        {EINVAL, EINVAL, "I/O error 22"},
        {EPERM, EPERM, "I/O error 1"},
        {EISDIR, EISDIR, "I/O error 21"},
        {ENOTDIR, ENOTDIR, "I/O error 20"},
        {EACCES, EACCES, "I/O error 13"},
        {EBADF, EBADF, "I/O error 9"},
        {ENOENT, ioForeignErrnoBase + ENOENT, "I/O error 2"},
        {EIO, ioForeignErrnoBase + EIO, "I/O error 5"},
        {ENETDOWN, ioForeignErrnoBase + ENETDOWN, "I/O error 100"},
    };
    for (const auto& c : cases) {
        const int code = IOCodeFromTransferErrno(c.Errno);
        EXPECT_EQ(code, c.Code) << "errno " << c.Errno;
        if (c.Message != nullptr) {
            EXPECT_EQ(EInOutError::MessageFor(code), c.Message) << "errno " << c.Errno;
        }
    }
#endif
}

// Code 0 passes silently. Any other code raises EInOutError carrying both the code and its
// message.
TEST(CheckIO, RaisesTheCodeWithItsMessage) {
    EXPECT_NO_THROW(CheckIO(0));
    try {
        CheckIO(100);
        FAIL() << "no error raised";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Code, 100);
        EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
}

class FileTest : public ::testing::Test {
protected:
    // Writes the bytes into the test folder and returns the full path as a string, ready for
    // AssignFile.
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

#ifndef _WIN32
// A Unix socket bound at path; open() refuses it with ENXIO.
void BindSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // The path plus its terminating zero must fit the fixed sun_path array. A failed ASSERT here
    // leaves only this helper, not the calling test.
    ASSERT_LT(name.size(), sizeof address.sun_path);
    // The size + 1 bytes copy the terminating zero too.
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    // The bind creates the socket file at the path.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the socket file stays behind
}
#endif

TEST_F(FileTest, OpenFailuresGiveTheUsersCodes) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, sockets and symbolic links to devices are POSIX's";
#else
    Make("plain", {1, 2, 3});
    std::filesystem::create_directory(folder / "sub");
    // The FIFO has no writer, so an open that waited for one would block; the alarm below bounds
    // that wait.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", folder / "device");
    std::filesystem::create_symlink("/dev/zero", folder / "endless device");
    BindSocket(folder / "socket");
    const OpenCase cases[] = {
        {"missing file", "absent", ioFileNotFound},
        {"missing file in a subfolder", "sub/absent", ioFileNotFound},
        {"missing folder in the path", "nowhere/absent", ioInvalidFilename},
        {"file used as a folder", "plain/absent", ioInvalidFilename},
        {"name too long", std::string(5000, 'x'), ioInvalidFilename},
        {"a folder", "sub", ioAccessDenied},
        {"a FIFO with no writer", "fifo", ioAccessDenied},
        {"a device", "device", ioAccessDenied},
        {"a device that never ends", "endless device", ioAccessDenied},
        {"a socket", "socket", ioAccessDenied},
    };
    // An open that blocks (the FIFO) ends the test program instead of holding it.
    ::alarm(10);
    // Each failure must come back as Reset's code and leave no file open. Following the errno
    // table above, "plain/absent" meets ENOTDIR and the 5000-byte name meets ENAMETOOLONG, and
    // both become ioInvalidFilename.
    for (const auto& c : cases) {
        file.AssignFile((folder / c.Path).string());
        EXPECT_EQ(file.Reset(), c.Code) << c.Name;
        EXPECT_FALSE(file.IsOpen()) << c.Name;
    }
    ::alarm(0);
#endif
}

TEST_F(FileTest, AnOpenedFileReadsWithoutTheNonBlockingFlag) {
#ifdef _WIN32
    GTEST_SKIP() << "descriptor flags are POSIX's";
#else
    file.AssignFile(Make("data", {1, 2}));
    ASSERT_EQ(file.Reset(), 0);
    // DescriptorOf returns the descriptor open on that path, so the flags checked are the TFile's
    // own.
    const int fd = test_support::DescriptorOf(folder / "data");
    ASSERT_GE(fd, 0);
    const int flags = ::fcntl(fd, F_GETFL);
    ASSERT_GE(flags, 0);
    // A descriptor with O_NONBLOCK can return EAGAIN from a read instead of waiting for data.
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
#endif
}

// The kernel reads this file only in steps of 8 bytes and refuses the 4-byte
// read with EINVAL; an invalid argument to a read is no bad file name.
TEST_F(FileTest, AReadRefusedWithEinvalIsAnIOErrorOfThatNumber) {
#ifdef _WIN32
    GTEST_SKIP() << "/proc is Linux's";
#else
    // The file is reached through a link in the test folder, as a game file would be.
    std::filesystem::create_symlink("/proc/self/pagemap", folder / "pagemap");
    file.AssignFile((folder / "pagemap").string());
    ASSERT_EQ(file.Reset(), 0);
    std::uint8_t bytes[4] = {};
    const int code = file.BlockRead(bytes, sizeof bytes);
    // The transfer mapping keeps EINVAL as itself, whose message shows 22.
    EXPECT_EQ(code, EINVAL);
    EXPECT_EQ(EInOutError::MessageFor(code), "I/O error 22");
#endif
}

TEST_F(FileTest, EmptyNameIsNotFound) {
    file.AssignFile("");
    EXPECT_EQ(file.Reset(), ioFileNotFound);
}

TEST_F(FileTest, ReadsExactlyAndSeeksAbsolutely) {
    file.AssignFile(Make("data", {10, 11, 12, 13, 14, 15}));
    ASSERT_EQ(file.Reset(), 0);
    std::uint64_t size = 0;
    ASSERT_EQ(file.FileSize(size), 0);
    EXPECT_EQ(size, 6u);

    std::uint8_t bytes[4] = {};
    ASSERT_EQ(file.BlockRead(bytes, 2), 0);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 11);
    // The seek is absolute, counted from the file start and not from position 2, so offset 4 holds
    // 14.
    ASSERT_EQ(file.Seek(4), 0);
    ASSERT_EQ(file.BlockRead(bytes, 2), 0);
    EXPECT_EQ(bytes[0], 14);
    EXPECT_EQ(bytes[1], 15);
    EXPECT_EQ(file.BlockRead(bytes, 0), 0);
    EXPECT_EQ(file.CloseFile(), 0);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, ReadsToTheEndAndMeasuresWithoutMovingTheReadPosition) {
    writer::Bytes bytes(40000); // more than one read's chunk
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The value wraps to a byte, e.g. i = 40 gives 280, stored as 24, so misplaced chunks
        // would show.
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    file.AssignFile(Make("long", bytes));
    ASSERT_EQ(file.Reset(), 0);
    std::uint8_t first[3] = {};
    ASSERT_EQ(file.BlockRead(first, sizeof first), 0);
    std::uint64_t size = 0;
    // The size comes back as the whole 40000 when that is below the limit, and stops at the limit
    // of 20000 otherwise. Neither call moves the read position.
    ASSERT_EQ(file.MeasureToEnd(3, 100000, size), 0);
    EXPECT_EQ(size, bytes.size());
    ASSERT_EQ(file.MeasureToEnd(3, 20000, size), 0);
    EXPECT_EQ(size, 20000u); // counted no further than asked
    std::string text;
    // The limit is 40000 but only 39997 bytes remain, so the read succeeds.
    ASSERT_EQ(file.ReadToEnd(text, bytes.size()), 0); // from offset 3, where the measures left it
    ASSERT_EQ(text.size(), bytes.size() - 3);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), bytes.begin() + 3, [](char c, std::uint8_t b) {
        return static_cast<std::uint8_t>(c) == b;
    }));
    std::size_t got = 1;
    // At the end ReadSome succeeds and sets got to 0, overwriting the 1.
    EXPECT_EQ(file.ReadSome(text.data(), 1, got), 0);
    EXPECT_EQ(got, 0u); // at the end
    // More than the limit is refused: a pseudo-file may never end.
    ASSERT_EQ(file.Seek(0), 0);
    std::string most;
    // From offset 0, all 40000 bytes lie beyond the 30000 limit, so the read is refused with
    // ioTooManyRecords.
    EXPECT_EQ(file.ReadToEnd(most, 30000), ioTooManyRecords);
}

// Pseudo-files report size 0; reading to the end and measuring ignore it.
TEST_F(FileTest, AFileReportingSizeZeroIsReadAndMeasuredWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "/proc is Linux's";
#else
    std::string expected;
    // getline stops only at a byte 1, which the command line is taken not to hold, so expected
    // keeps the zero separators between arguments.
    std::getline(std::ifstream("/proc/self/cmdline"), expected, '\x01'); // all of it
    ASSERT_FALSE(expected.empty());
    file.AssignFile("/proc/self/cmdline");
    ASSERT_EQ(file.Reset(), 0);
    std::uint64_t size = 1;
    ASSERT_EQ(file.FileSize(size), 0);
    // The reported size is 0, yet the measure and the read below both return the whole content.
    EXPECT_EQ(size, 0u);
    ASSERT_EQ(file.MeasureToEnd(0, 1u << 20, size), 0);
    EXPECT_EQ(size, expected.size());
    std::string text;
    ASSERT_EQ(file.ReadToEnd(text, 1u << 20), 0);
    EXPECT_EQ(text, expected);
#endif
}

TEST_F(FileTest, ShortReadIsReadBeyondEndAndKeepsWhatArrived) {
    file.AssignFile(Make("short", {7, 8, 9}));
    ASSERT_EQ(file.Reset(), 0);
    std::uint8_t bytes[5] = {};
    // Asking for 5 of 3 bytes fails, but the 3 that arrived stay in the buffer; bytes[3] keeps its
    // initial 0.
    EXPECT_EQ(file.BlockRead(bytes, 5), ioReadBeyondEnd);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[2], 9);
    EXPECT_EQ(bytes[3], 0);
    // Seeking past the end is allowed; reading there is not.
    ASSERT_EQ(file.Seek(100), 0);
    EXPECT_EQ(file.BlockRead(bytes, 1), ioReadBeyondEnd);
}

TEST_F(FileTest, OperationsWithoutAnOpenFileFailWithFileNotOpen) {
    std::uint8_t byte = 0;
    std::uint64_t size = 0;
    // 103 is the code for an operation on a TFile that holds no open file.
    EXPECT_EQ(file.BlockRead(&byte, 1), 103);
    EXPECT_EQ(file.Seek(0), 103);
    EXPECT_EQ(file.FileSize(size), 103);
    EXPECT_EQ(file.CloseFile(), 103);
    // 103 has no text of its own and shows in the generic numbered form.
    EXPECT_EQ(EInOutError::MessageFor(103), "I/O error 103");
}

TEST_F(FileTest, ReopeningReplacesTheHeldFile) {
    file.AssignFile(Make("first", {1}));
    ASSERT_EQ(file.Reset(), 0);
    file.AssignFile(Make("second", {2}));
    ASSERT_EQ(file.Reset(), 0);
    std::uint8_t byte = 0;
    // The byte read is 2, so Reset has replaced the first file with the second.
    ASSERT_EQ(file.BlockRead(&byte, 1), 0);
    EXPECT_EQ(byte, 2);
}

TEST_F(FileTest, FailedCloseReportsOnceAndLeavesTheFileClosed) {
#ifdef _WIN32
    GTEST_SKIP() << "closing behind the facility's back needs /proc";
#else
    const std::string path = Make("doomed", {1});
    file.AssignFile(path);
    ASSERT_EQ(file.Reset(), 0);
    const int fd = test_support::DescriptorOf(path);
    ASSERT_GE(fd, 0);
    // Closing the descriptor behind the TFile's back makes its own close fail with EBADF.
    ASSERT_EQ(::close(fd), 0);
    EXPECT_EQ(file.CloseFile(), EBADF);
    EXPECT_FALSE(file.IsOpen());
    // The failed close still marked the file closed, so a second close reports only "not open".
    EXPECT_EQ(file.CloseFile(), 103);
#endif
}

} // namespace
} // namespace qm
