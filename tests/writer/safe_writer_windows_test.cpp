// The writer's Windows half against hostile targets: a read-only file, a
// folder, the device names, an input under another name (a hard link), a
// file another program holds open, a write ended midway, the backup's second
// name, the lock and the sweep of old temporaries. Windows only;
// on POSIX safe_writer_test.cpp holds the same table for its system.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include "export/safe_writer.h"
#include "support/temp_folder.h"

namespace qm {
namespace {

#ifdef _WIN32

namespace fs = std::filesystem;
using test_support::TempFolder;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MakeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The C library under std::filesystem keeps to the old length limit; the
// prefix lifts it.
fs::path Long(const fs::path& path) {
    // native() gives the wide string, so the prefix is joined to it without going through any code
    // page.
    return fs::path(L"\\\\?\\" + path.native());
}

// Counts every entry, dot-files included, so a leftover temporary raises the count.
std::size_t EntryCount(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

std::string OutputErrorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const EOutputError& e) {
        return e.what();
    }
    return {};
}

TEST(SafeWriterWindows, TargetsThatMayNotBeReplacedAreRefusedAndKept) {
    const TempFolder dir;
    // Windows paths here are joined with a backslash, as the expected messages show.
    const std::string d = dir.Path().string() + "\\";
    fs::create_directory(dir / "folder");
    MakeFile(dir / "vostrel.dat", "archive");
    fs::create_hard_link(dir / "vostrel.dat", dir / "linked.dat");
    MakeFile(dir / "locked.png", "old locked");
    // The read-only attribute must make the writer refuse the target rather than clear the
    // attribute and replace it.
    ASSERT_TRUE(::SetFileAttributesW((dir / "locked.png").c_str(), FILE_ATTRIBUTE_READONLY));

    SafeWriter writer;
    writer.ProtectInput(d + "vostrel.dat");
    struct Case {
        const char* name;
        std::string target;
        std::string message;
    };
    // Device names are refused whatever their case and extension, so nul.png counts as a device.
    const Case cases[] = {
        {"read-only", d + "locked.png", d + "locked.png: is read-only; not replaced"},
        {"folder", d + "folder", d + "folder: is a folder, not a regular file; not replaced"},
        {"NUL", d + "NUL", d + "NUL: is a device, not a regular file; not replaced"},
        {"nul.png, any case and extension", d + "nul.png",
         d + "nul.png: is a device, not a regular file; not replaced"},
        {"COM1", d + "COM1", d + "COM1: is a device, not a regular file; not replaced"},
        {"the input", d + "vostrel.dat", d + "vostrel.dat: is one of the files read; not replaced"},
        {"the input under another name", d + "linked.dat",
         d + "linked.dat: is one of the files read; not replaced"},
        {"a folder's path", d + "folder\\", d + "folder\\: names a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One writer serves every case, so each refusal must leave it usable for the next.
        EXPECT_EQ(OutputErrorOf([&] { writer.WriteFile(c.target, "bytes"); }), c.message);
    }
    EXPECT_EQ(ReadFile(dir / "vostrel.dat"), "archive");
    EXPECT_EQ(ReadFile(dir / "locked.png"), "old locked");
    // folder, linked.dat, locked.png, vostrel.dat: no temporary stayed.
    EXPECT_EQ(EntryCount(dir.Path()), 4u);
    ::SetFileAttributesW((dir / "locked.png").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SafeWriterWindows, AFileHeldOpenByAnotherProgramIsNamedAsSuchAndKept) {
    const TempFolder dir;
    MakeFile(dir / "out.png", "old picture");
    // As the game or an editor holds it: nobody may delete or rename it.
    const HANDLE held =
        ::CreateFileW((dir / "out.png").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SafeWriter writer;
    // The message is captured while the handle is still open, so the whole write attempt meets the
    // held file.
    const std::string message =
        OutputErrorOf([&] { writer.WriteFile((dir / "out.png").string(), "new picture"); });
    ::CloseHandle(held);
    // The message must name the file, the failed step and that another program holds it open.
    EXPECT_NE(message.find("out.png: cannot replace the file: "), std::string::npos) << message;
    EXPECT_NE(message.find("holds it open"), std::string::npos) << message;
    EXPECT_EQ(ReadFile(dir / "out.png"), "old picture");
    // Only the original stays: the temporary made for the failed replacement is removed.
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(SafeWriterWindows, LongPathsAndNamesOutsideTheCodePageAreWritten) {
    const TempFolder dir;
    // Cyrillic and CJK, outside any Western code page, and past MAX_PATH.
    fs::path deep = dir.Path() / fs::path(u8"Дмитрий 游戏");
    // Each step adds a separator and 40 characters until the folder path reaches 300, past the 260
    // of MAX_PATH.
    while (deep.native().size() < 300) {
        deep /= std::string(40, 'd');
    }
    fs::create_directories(Long(deep));
    const std::u8string utf8 = (deep / u8"картинка.png").u8string();
    // The UTF-8 bytes are copied into a plain std::string, the form in which the writer receives
    // paths.
    const std::string path(utf8.begin(), utf8.end());
    SafeWriter writer;
    writer.WriteFile(path, "picture");
    // The result is read back through the prefixed form, since the plain path is over the length
    // limit.
    EXPECT_EQ(ReadFile(Long(deep / u8"картинка.png")), "picture");
    // A second write goes through the replacement path rather than creation.
    writer.WriteFile(path, "replaced");
    EXPECT_EQ(ReadFile(Long(deep / u8"картинка.png")), "replaced");
    const std::u8string folder = deep.u8string();
    // Names must list exactly the one file written, in the byte form below, with no temporary left
    // beside it.
    EXPECT_EQ(OutputFolder(std::string(folder.begin(), folder.end())).Names(),
              std::vector<std::string>{
                  "\xD0\xBA\xD0\xB0\xD1\x80\xD1\x82\xD0\xB8\xD0\xBD\xD0\xBA\xD0\xB0.png"});
}

// The child half of the interrupt test: writes half a file and stops there.
int RunInterruptedChild(const std::string& folderPath, bool hardKill) {
    SafeWriter writer;
    const OutputFolder folder(folderPath);
    PendingFile file = writer.Create(folder, "out.png");
    file.Write(std::string(4096, 'x'));
    // TerminateProcess ends the process at once with code 9, so no cleanup runs and the parent
    // sees 9.
    if (hardKill) {
        ::TerminateProcess(::GetCurrentProcess(), 9);
    }
    // The cleanup handler is installed only on the Ctrl+C path, after the half write.
    InstallInterruptCleanup();
    // Group 0 sends the event to every process sharing this console; the call fails when there is
    // no console, reported as 3.
    if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        return 3; // no console to signal
    }
    ::Sleep(20000);
    return 1;
}

DWORD RunChild(const fs::path& folder, const char* how) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The child is this same test binary, filtered to run only the ChildSide test.
    const std::wstring command = std::wstring(L"\"") + self +
                                 L"\" --gtest_filter=SafeWriterWindows.ChildSide"
                                 L" --gtest_brief=1";
    ::SetEnvironmentVariableW(L"QUILLMARK_WRITER_CHILD", folder.c_str());
    ::SetEnvironmentVariableA("QUILLMARK_WRITER_CHILD_HOW", how);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command-line argument, so it gets a modifiable copy.
    std::wstring writable = command;
    if (!::CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        // 0xFFFFFFFF reports that no child started; it matches none of the expected codes.
        return 0xFFFFFFFF;
    }
    ::WaitForSingleObject(process.hProcess, 60000);
    // If the child is still running after the 60-second wait, GetExitCodeProcess gives
    // STILL_ACTIVE, which also matches no expected code.
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::SetEnvironmentVariableW(L"QUILLMARK_WRITER_CHILD", nullptr);
    return code;
}

// The environment variables set by RunChild are inherited by the child, since CreateProcessW got
// no environment block; without them this test skips in normal runs.
TEST(SafeWriterWindows, ChildSide) {
    const char* folder = std::getenv("QUILLMARK_WRITER_CHILD");
    const char* how = std::getenv("QUILLMARK_WRITER_CHILD_HOW");
    if (!folder || !how) {
        GTEST_SKIP() << "the interrupt test's child, run by it";
    }
    // std::exit hands the child's result to the parent as the process exit code.
    std::exit(RunInterruptedChild(folder, std::string(how) == "kill"));
}

TEST(SafeWriterWindows, AWriteEndedMidwayLeavesTheOldFile) {
    {
        SCOPED_TRACE("killed");
        const TempFolder dir;
        MakeFile(dir / "out.png", "old picture");
        // A hard kill runs no cleanup, so only the target's content is checked here, not the entry
        // count.
        EXPECT_EQ(RunChild(dir.Path(), "kill"), 9u);
        EXPECT_EQ(ReadFile(dir / "out.png"), "old picture");
    }
    {
        SCOPED_TRACE("Ctrl+C");
        const TempFolder dir;
        MakeFile(dir / "out.png", "old picture");
        const DWORD code = RunChild(dir.Path(), "ctrl-c");
        // The content is checked before the skip, so even without a console the old file is shown
        // intact.
        EXPECT_EQ(ReadFile(dir / "out.png"), "old picture");
        if (code == 3) {
            GTEST_SKIP() << "no console here to send Ctrl+C through";
        }
        // 130 is 128 plus 2, the same code the POSIX side expects for SIGINT.
        EXPECT_EQ(code, 130u);
        // After Ctrl+C the cleanup ran, so no temporary remains beside the target.
        EXPECT_EQ(EntryCount(dir.Path()), 1u);
    }
}

// pack's backup: a second name of the file, replacing what stands there,
// and no link left under any other name.
TEST(SafeWriterWindows, ASecondNameLeavesNoLinkBehind) {
    const TempFolder dir;
    MakeFile(dir / "a.dat", "archive");
    MakeFile(dir / "b.dat", "other");
    SafeWriter writer;
    const OutputFolder folder(dir.Path().string());
    ASSERT_TRUE(writer.LinkAs(folder, "a.dat.bak", (dir / "a.dat").string()));
    // The second call replaces the backup name that the first call left pointing at a.dat.
    ASSERT_TRUE(writer.LinkAs(folder, "a.dat.bak", (dir / "b.dat").string()));
    EXPECT_EQ(ReadFile(dir / "a.dat.bak"), "other");
    FileIdentity backup;
    FileIdentity source;
    ASSERT_TRUE(folder.RegularFileIdentity("a.dat.bak", backup));
    ASSERT_TRUE(folder.RegularFileIdentity("b.dat", source));
    // Equal identities show the backup is a second name of b.dat, not a copy of its bytes.
    EXPECT_EQ(backup, source);
    // a.dat, b.dat and a.dat.bak only: no intermediate link remains.
    EXPECT_EQ(EntryCount(dir.Path()), 3u);
}

// One run at a time: a second lock on the same file or folder is refused
// while the first is held, and taken once it is gone.
TEST(SafeWriterWindows, AnExclusiveLockRefusesASecondHolder) {
    const TempFolder dir;
    MakeFile(dir / "a.dat", "archive");
    // b.dat is a second name of the same file, used below to check locking by identity.
    fs::create_hard_link(dir / "a.dat", dir / "b.dat");
    for (const fs::path& path : {dir / "a.dat", dir.Path()}) {
        SCOPED_TRACE(path.string());
        {
            const ExclusiveLock first(path.string());
            EXPECT_NE(OutputErrorOf([&] {
                          const ExclusiveLock second(path.string());
                      }).find("is in use by another quillmark-tool run"),
                      std::string::npos);
        }
        EXPECT_EQ(OutputErrorOf([&] { const ExclusiveLock again(path.string()); }), "");
    }
    {
        // The same file under its other name is the same lock.
        const ExclusiveLock first((dir / "a.dat").string());
        // The lock is refused under b.dat while a.dat is held, so it goes by file identity, not by
        // name.
        EXPECT_NE(OutputErrorOf([&] { const ExclusiveLock second((dir / "b.dat").string()); }), "");
    }
    EXPECT_NE(OutputErrorOf([&] { const ExclusiveLock missing((dir / "none").string()); }), "");
}

// A killed run's temporary goes once it is old; a fresh one (a live run's)
// and the user's own files stay.
TEST(SafeWriterWindows, OldTemporariesOfKilledRunsAreSweptByNameAndAge) {
    const TempFolder dir;
    const std::string old = ".quillmark-0123456789abcdef.tmp";
    const std::string fresh = ".quillmark-fedcba9876543210.tmp";
    const std::string mine = ".quillmark-mine.tmp";
    for (const std::string& name : {old, fresh, mine}) {
        MakeFile(dir / name, "x");
    }
    for (const std::string& name : {old, mine}) {
        // Only old and mine are set back an hour; fresh keeps its new time.
        fs::last_write_time(dir / name, fs::last_write_time(dir / name) - std::chrono::hours(1));
    }
    // Constructing the OutputFolder alone runs the sweep; no write is needed.
    const OutputFolder folder(dir.Path().string());
    EXPECT_FALSE(fs::exists(dir / old));
    EXPECT_TRUE(fs::exists(dir / fresh));
    // mine is as old as old but stays, because its name does not fit the temporaries' pattern.
    EXPECT_TRUE(fs::exists(dir / mine));
}

TEST(SafeWriterWindows, OnlyADashNamesTheStandardOutput) {
    EXPECT_TRUE(NamesStandardOutput("-"));
    EXPECT_FALSE(NamesStandardOutput("out.png"));
    // CON is not taken for the standard output; only the dash is.
    EXPECT_FALSE(NamesStandardOutput("CON"));
}

TEST(SafeWriterWindows, OnlyFailuresOfTheFolderRepeat) {
    // Full, write-protected and missing-path failures concern the folder and repeat; a sharing
    // violation concerns one file, and an error with no code does not repeat.
    EXPECT_TRUE(EOutputError("a", "full", ERROR_DISK_FULL).Repeats());
    EXPECT_TRUE(EOutputError("a", "read-only medium", ERROR_WRITE_PROTECT).Repeats());
    EXPECT_TRUE(EOutputError("a", "gone", ERROR_PATH_NOT_FOUND).Repeats());
    EXPECT_FALSE(EOutputError("a", "held open", ERROR_SHARING_VIOLATION).Repeats());
    EXPECT_FALSE(EOutputError("a", "is a device").Repeats());
}

TEST(SafeWriterWindows, OutputPathsSplitAtEitherSlash) {
    std::string folder;
    std::string name;
    // The folder is the part before the last slash of either kind.
    ASSERT_TRUE(SplitOutputPath("C:\\icons\\out.png", folder, name));
    EXPECT_EQ(folder, "C:\\icons");
    EXPECT_EQ(name, "out.png");
    ASSERT_TRUE(SplitOutputPath("icons/sub\\out.png", folder, name));
    EXPECT_EQ(folder, "icons/sub");
    EXPECT_EQ(name, "out.png");
    // A trailing backslash is refused, as a trailing slash is on POSIX.
    EXPECT_FALSE(SplitOutputPath("icons\\", folder, name));
}

#else

TEST(SafeWriterWindows, WindowsOnly) {
    GTEST_SKIP() << "Windows only; safe_writer_test.cpp holds POSIX's table";
}

#endif

} // namespace
} // namespace qm
