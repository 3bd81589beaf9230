// The tool's one writer against hostile targets: links laid at the
// temporary's name, special files and inputs at the target, folders that are
// read-only or full, and an interrupt in the middle of a write. POSIX only;
// on Windows safe_writer_windows_test.cpp holds the same table for its system.

#include <gtest/gtest.h>

#ifndef _WIN32

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "export/safe_writer.h"
#include "support/private_mount.h"
#include "support/temp_folder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test_support::InPrivateMount;
using test_support::TempFolder;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MakeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The message of the EOutputError that body raises, or "" when none.
std::string OutputErrorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const EOutputError& e) {
        return e.what();
    }
    return {};
}

// Temporaries named from a list, so a test can lay a trap at the first.
std::function<std::string()> NamesFrom(std::vector<std::string> names) {
    auto next = std::make_shared<std::size_t>(0);
    return [names, next] { return names[std::min(names.size() - 1, (*next)++)]; };
}

// Each pass uses its own empty folder and writer; the same two writes must give the same result
// whether the temporary is unnamed or named.
TEST(SafeWriter, WritesTheWholeFileAndNothingElse) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
        const TempFolder dir;
        SafeWriter writer;
        writer.UseUnnamedTemporaries(unnamed);
        writer.WriteFile((dir / "out.png").string(), "new bytes");
        EXPECT_EQ(ReadFile(dir / "out.png"), "new bytes");
        // The old content is longer than "short", so the check below shows the replacement
        // truncates rather than overwriting in place, which would keep the old tail.
        MakeFile(dir / "old.txt", "old bytes, longer than the new");
        const OutputFolder folder(dir.Path().string());
        // This overload takes the name relative to an OutputFolder, while the call above takes a
        // full path string; both must land in the same folder.
        writer.WriteFile(folder, "old.txt", "short");
        EXPECT_EQ(ReadFile(dir / "old.txt"), "short");
        // Names lists dot-files too, so any temporary left behind by either write would show here
        // as an extra name.
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"old.txt", "out.png"}));
    }
}

// The target already exists, so an uncommitted write must neither replace it nor leave its
// temporary beside it.
TEST(SafeWriter, AnUncommittedFileLeavesNothing) {
    for (const bool unnamed : {true, false}) {
        const TempFolder dir;
        MakeFile(dir / "keep.txt", "kept");
        SafeWriter writer;
        writer.UseUnnamedTemporaries(unnamed);
        const OutputFolder folder(dir.Path().string());
        {
            // The PendingFile is destroyed at the closing brace without being committed; that
            // destruction alone has to discard the half-written bytes.
            PendingFile file = writer.Create(folder, "keep.txt");
            file.Write("half of it");
        }
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"keep.txt"});
        EXPECT_EQ(ReadFile(dir / "keep.txt"), "kept");
    }
}

// Traps laid where the old writer put its fixed temporary, and at the name
// the writer draws first: it must step past them, touching nothing.
TEST(SafeWriter, LinksAtTheTemporarysNameAreNeverFollowed) {
    struct Case {
        const char* name;
        bool hardLink;
        bool unnamed;
    };
    // Each link kind is tried with both temporary modes, and every case expects the same folder
    // contents afterwards.
    const Case cases[] = {
        {"symlink, named temporary", false, false},
        {"hard link, named temporary", true, false},
        {"symlink, unnamed temporary", false, true},
        {"hard link, unnamed temporary", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder outside;
        const TempFolder dir;
        MakeFile(outside / "victim", "victim's bytes");
        // One trap sits at the first name NamesFrom hands out and one at .out.png.part beside the
        // target; both point at a file outside the folder.
        for (const char* trap : {".trap.tmp", ".out.png.part"}) {
            if (c.hardLink) {
                fs::create_hard_link(outside / "victim", dir / trap);
            } else {
                fs::create_symlink(outside / "victim", dir / trap);
            }
        }
        SafeWriter writer;
        writer.UseUnnamedTemporaries(c.unnamed);
        // The first draw is .trap.tmp, which is already taken, so the writer must draw again and
        // get .clean.tmp; every later draw also yields .clean.tmp.
        writer.NameTemporariesWith(NamesFrom({".trap.tmp", ".clean.tmp"}));
        writer.WriteFile((dir / "out.png").string(), "picture");
        EXPECT_EQ(ReadFile(dir / "out.png"), "picture");
        EXPECT_EQ(ReadFile(outside / "victim"), "victim's bytes");
        // Both traps are still there and no name of the writer's own remains, so it stepped past
        // them rather than removing or reusing them.
        EXPECT_EQ(Names(dir.Path()),
                  (std::vector<std::string>{".out.png.part", ".trap.tmp", "out.png"}));
        // Nothing new appears outside, and the victim's bytes are unchanged, so no write went
        // through either link.
        EXPECT_EQ(Names(outside.Path()), std::vector<std::string>{"victim"});
    }
}

TEST(SafeWriter, ASymlinkAtTheTargetIsReplacedNotFollowed) {
    const TempFolder outside;
    const TempFolder dir;
    MakeFile(outside / "victim", "victim's bytes");
    fs::create_symlink(outside / "victim", dir / "out.png");
    SafeWriter writer;
    writer.WriteFile((dir / "out.png").string(), "picture");
    // The link entry itself is replaced by a regular file; writing through it would have changed
    // the victim instead.
    EXPECT_FALSE(fs::is_symlink(dir / "out.png"));
    EXPECT_EQ(ReadFile(dir / "out.png"), "picture");
    EXPECT_EQ(ReadFile(outside / "victim"), "victim's bytes");
}

TEST(SafeWriter, TargetsThatAreNoRegularFileOrAreInputsAreRefused) {
    const TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    MakeFile(dir / "vostrel.dat", "archive");
    // A hard link is the same file under a second name, so only a check by file identity, not by
    // path string, can refuse it as an input.
    fs::create_hard_link(dir / "vostrel.dat", dir / "linked.dat");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket").string();
    // sun_path is a fixed-size array; the path must be shorter than it so that the zero byte from
    // the value-initialised address still ends it, as copy adds none.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Making a character device usually needs privilege; when mknod fails the device case is
    // simply left out rather than failing the test.
    const bool device = ::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

    SafeWriter writer;
    writer.ProtectInput((dir / "vostrel.dat").string());
    struct Case {
        const char* name;
        std::string target;
        std::string message;
    };
    // Every expected message begins with the full target path, so the folder prefix is built once
    // here.
    const std::string d = dir.Path().string() + "/";
    // The last case names the missing folder, not the whole target, followed by the system's own
    // text for the failure.
    std::vector<Case> cases{
        {"FIFO", d + "fifo", d + "fifo: is a FIFO, not a regular file; not replaced"},
        {"folder", d + "folder", d + "folder: is a folder, not a regular file; not replaced"},
        {"socket", d + "socket", d + "socket: is a socket, not a regular file; not replaced"},
        {"the input", d + "vostrel.dat", d + "vostrel.dat: is one of the files read; not replaced"},
        {"a hard link of the input", d + "linked.dat",
         d + "linked.dat: is one of the files read; not replaced"},
        {"a folder's path", d + "folder/", d + "folder/: names a folder, not a file"},
        {"no folder there", d + "none/out.png", d + "none: No such file or directory"},
    };
    if (device) {
        cases.push_back(
            {"device", d + "null", d + "null: is a device, not a regular file; not replaced"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One writer serves every case, so a refusal must leave it usable for the next target.
        EXPECT_EQ(OutputErrorOf([&] { writer.WriteFile(c.target, "bytes"); }), c.message);
    }
    ::close(sock);
    // lstat looks at the entry itself, so this proves the FIFO is still a FIFO and was not
    // replaced by a regular file.
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    if (device) {
        ASSERT_EQ(::lstat((dir / "null").c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    } else {
        std::cout << "[ note ] no device node test: mknod is not allowed here\n";
    }
    EXPECT_EQ(ReadFile(dir / "vostrel.dat"), "archive");
    // Sorted order is expected; "null" falls between "linked.dat" and "socket", hence index 3. No
    // temporary and no out.png under "none" may appear.
    std::vector<std::string> names{"fifo", "folder", "linked.dat", "socket", "vostrel.dat"};
    if (device) {
        names.insert(names.begin() + 3, "null");
    }
    EXPECT_EQ(Names(dir.Path()), names);
}

TEST(SafeWriter, ReadOnlyAndFullFoldersFailWithTheSystemsReasonAndLeaveNothing) {
    struct Case {
        const char* name;
        bool readOnly;
        std::size_t bytes;
        int expectedError;
    };
    // The read-only case needs only 10 bytes, since creating anything fails; the full case writes
    // 1 << 20 = 1048576 bytes and expects ENOSPC from them.
    const Case cases[] = {
        {"read-only", true, 10, EROFS},
        {"full", false, 1 << 20, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder dir;
        fs::create_directory(dir / "out");
        const fs::path out = dir / "out";
        // The body reports by return value: 0 all passed, 1 a write wrongly succeeded, 2 the error
        // was wrong, 3 something was left in out. A negative code is taken as no private mount.
        const int code = InPrivateMount(out, c.readOnly, [&] {
            for (const bool unnamed : {true, false}) {
                SafeWriter writer;
                writer.UseUnnamedTemporaries(unnamed);
                try {
                    writer.WriteFile((out / "big.png").string(), std::string(c.bytes, 'x'));
                    return 1;
                } catch (const EOutputError& e) {
                    // The error must carry the system's code, report that it repeats, and name the
                    // target path rather than any temporary's.
                    if (e.SystemError() != c.expectedError || !e.Repeats() ||
                        e.Path() != (out / "big.png").string()) {
                        return 2;
                    }
                }
                // The folder is checked after each mode, so the named pass is not hiding a
                // leftover from the unnamed one.
                if (!fs::is_empty(out)) {
                    return 3;
                }
            }
            return 0;
        });
        if (code < 0) {
            GTEST_SKIP() << "no private mount namespace on this machine";
        }
        EXPECT_EQ(code, 0);
    }
}

// The child writes half a file, tells the parent, and waits for its signal.
TEST(SafeWriter, AnInterruptMidWriteLeavesNoTemporaryAndExitsWith128PlusTheSignal) {
    struct Case {
        const char* name;
        int signal;
        bool unnamed;
    };
    const Case cases[] = {
        {"SIGINT, named temporary", SIGINT, false},
        {"SIGTERM, named temporary", SIGTERM, false},
        {"SIGINT, unnamed temporary", SIGINT, true},
        {"SIGTERM, unnamed temporary", SIGTERM, true},
        {"SIGHUP (a closed terminal), named temporary", SIGHUP, false},
        {"SIGQUIT, named temporary", SIGQUIT, false},
        {"SIGHUP, unnamed temporary", SIGHUP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder dir;
        MakeFile(dir / "out.png", "old picture");
        // The child writes one byte down this pipe only after its half file exists, so the parent
        // never signals before the temporary is in place.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // The cleanup handler is installed before the file is created, so it is active for the
            // whole write.
            InstallInterruptCleanup();
            SafeWriter writer;
            writer.UseUnnamedTemporaries(c.unnamed);
            const OutputFolder folder(dir.Path().string());
            PendingFile file = writer.Create(folder, "out.png");
            file.Write(std::string(4096, 'x'));
            const char byte = 1;
            // If the byte cannot be sent the child exits with 1; the parent, having closed its
            // write end, then reads 0 and its assertion fails instead of hanging.
            if (::write(ready[1], &byte, 1) != 1) {
                ::_exit(1);
            }
            // Only a signal can end this loop, so the exit status comes from the interrupt
            // cleanup.
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the child reports; a 0 here means the child ended before writing.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // A named temporary is there while the write goes on.
        EXPECT_EQ(Names(dir.Path()).size(), c.unnamed ? 1u : 2u);
        ::kill(child, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The signal must be caught and turned into a normal exit, not kill the process; SIGINT,
        // numbered 2 on Linux, must give 130.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        // The temporary is gone and the target still holds the old bytes, so the half file never
        // replaced it.
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.png"});
        EXPECT_EQ(ReadFile(dir / "out.png"), "old picture");
    }
}

// A replaced file keeps its permissions and, where the process may give
// them, its owner and group; a new file gets the usual ones.
TEST(SafeWriter, AReplacedFileKeepsItsModeAndOwner) {
    // 0444 covers a read-only target and 0755 the execute bits; each must survive replacement.
    for (const mode_t mode : {0600, 0640, 0755, 0444}) {
        SCOPED_TRACE(mode);
        const TempFolder dir;
        const fs::path target = dir / "out.dat";
        MakeFile(target, "old");
        // chmod runs after creation because the mode the stream gives is subject to the umask.
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        // Only root may give a file to arbitrary ids, so owner and group are checked only then.
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown(target.c_str(), 12345, 23456), 0);
        }
        // The named pass replaces the file the unnamed pass just wrote, so the mode must carry
        // across two replacements in a row.
        for (const bool unnamed : {true, false}) {
            SafeWriter writer;
            writer.UseUnnamedTemporaries(unnamed);
            writer.WriteFile(target.string(), "new");
            struct stat info {};
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops
            // the file-type bits.
            EXPECT_EQ(info.st_mode & 07777, mode);
            if (root) {
                EXPECT_EQ(info.st_uid, 12345u);
                EXPECT_EQ(info.st_gid, 23456u);
            }
            EXPECT_EQ(ReadFile(target), "new");
        }
    }
}

// What a killed run left under our temporaries' names goes once it is old;
// a young one may be a live writer's, and other names are never ours.
TEST(SafeWriter, AKilledRunsOldTemporariesAreRemovedByTheNextWrite) {
    const TempFolder dir;
    const std::string old = ".quillmark-0123456789abcdef.tmp";
    const std::string young = ".quillmark-fedcba9876543210.tmp";
    const std::string notOurs = ".quillmark-notes.tmp";
    // This name fits the pattern but is a dangling symbolic link; it is expected to survive the
    // sweep even though it is old.
    const std::string linked = ".quillmark-00000000000000ff.tmp";
    for (const std::string& name : {old, young, notOurs}) {
        MakeFile(dir / name, "left");
    }
    fs::create_symlink(dir / "elsewhere", dir / linked);
    // Times are set an hour back on the entry itself; AT_SYMLINK_NOFOLLOW changes the link, not
    // its missing target.
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    for (const std::string& name : {old, notOurs, linked}) {
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    SafeWriter writer;
    // The sweep happens during this write. Afterwards only old is gone: young has a fresh time,
    // notOurs does not fit the pattern, and linked is a link.
    writer.WriteFile((dir / "out.png").string(), "new");
    // Sorted order: after the common prefix, '0' sorts before 'f' and 'f' before 'n', and the dot
    // sorts before "out.png".
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{linked, young, notOurs, "out.png"}));
    EXPECT_TRUE(IsTemporaryName(old));
    EXPECT_FALSE(IsTemporaryName(notOurs));
    // The same digits in upper case are refused, so the name check is case-sensitive.
    EXPECT_FALSE(IsTemporaryName(".quillmark-0123456789ABCDEF.tmp"));
}

// A second name for a file (pack's backup) leaves no link under any other
// name: not when the target already is that file, not when interrupted.
TEST(SafeWriter, ASecondNameLeavesNoLinkBehind) {
    {
        const TempFolder dir;
        MakeFile(dir / "a.dat", "archive");
        // The backup name is already a hard link of a.dat, so LinkAs must succeed without adding
        // any name.
        ASSERT_EQ(::link((dir / "a.dat").c_str(), (dir / "a.dat.bak").c_str()), 0);
        SafeWriter writer;
        const OutputFolder folder(dir.Path().string());
        ASSERT_TRUE(writer.LinkAs(folder, "a.dat.bak", (dir / "a.dat").string()));
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.dat", "a.dat.bak"}));
        MakeFile(dir / "b.dat", "other");
        // Pointing the backup at another file replaces the name that stands there; its content now
        // follows b.dat.
        ASSERT_TRUE(writer.LinkAs(folder, "a.dat.bak", (dir / "b.dat").string()));
        EXPECT_EQ(ReadFile(dir / "a.dat.bak"), "other");
        // No intermediate link of either file remains beside the three names.
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.dat", "a.dat.bak", "b.dat"}));
    }
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const TempFolder dir;
        MakeFile(dir / "a.dat", "archive");
        const pid_t child = ::fork();
        if (child == 0) {
            InstallInterruptCleanup();
            // The hook lambda captures nothing, so the signal is handed to it through this static
            // variable.
            static int interruption;
            interruption = signal;
            // Between the link and the rename.
            SetWriteStepHookForTests([](int step) {
                // raise delivers the signal synchronously, so the interrupt lands exactly at step
                // 1 of LinkAs.
                if (step == 1) {
                    ::raise(interruption);
                }
            });
            SafeWriter writer;
            const OutputFolder folder(dir.Path().string());
            // If LinkAs ever returns, the child exits with 1, which the parent reads as the signal
            // not having ended it.
            writer.LinkAs(folder, "a.dat.bak", (dir / "a.dat").string());
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        // Neither the backup nor any link made before the rename is left; only the source stays.
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"a.dat"});
    }
}

// One run at a time: a second lock on the same file or folder is refused
// while the first is held, and taken once it is gone.
TEST(SafeWriter, AnExclusiveLockRefusesASecondHolder) {
    const TempFolder dir;
    MakeFile(dir / "a.dat", "archive");
    // The lock is tried on a regular file and then on the folder itself.
    for (const fs::path& path : {dir / "a.dat", dir.Path()}) {
        SCOPED_TRACE(path.string());
        {
            const ExclusiveLock first(path.string());
            EXPECT_NE(OutputErrorOf([&] {
                          // The second holder is in the same process as the first, so the refusal
                          // does not depend on a separate process.
                          const ExclusiveLock second(path.string());
                      }).find("is in use by another quillmark-tool run"),
                      std::string::npos);
        }
        // An empty string means the constructor threw nothing: the first lock's destruction
        // released it.
        EXPECT_EQ(OutputErrorOf([&] { const ExclusiveLock again(path.string()); }), "");
    }
    // Locking a path that does not exist raises an error.
    EXPECT_NE(OutputErrorOf([&] { const ExclusiveLock missing((dir / "none").string()); }), "");
}

TEST(SafeWriter, OnlyFailuresOfTheFolderRepeat) {
    // The three codes that repeat concern the folder (full, read-only, gone); an error with no
    // code or a name that is too long does not repeat.
    EXPECT_TRUE(EOutputError("a", "full", ENOSPC).Repeats());
    EXPECT_TRUE(EOutputError("a", "read-only", EROFS).Repeats());
    EXPECT_TRUE(EOutputError("a", "gone", ENOENT).Repeats());
    EXPECT_FALSE(EOutputError("a", "is a FIFO").Repeats());
    EXPECT_FALSE(EOutputError("a", "too long", ENAMETOOLONG).Repeats());
}

TEST(SafeWriter, OutputPathsSplitIntoFolderAndName) {
    struct Case {
        const char* path;
        bool ok;
        const char* folder;
        const char* name;
    };
    // A bare name gives an empty folder and "/" stays as the root; a trailing slash, an empty path
    // and a last part of "." or ".." are refused, while "a..b" is an ordinary name.
    const Case cases[] = {
        {"out.png", true, "", "out.png"},
        {"a/b/out.png", true, "a/b", "out.png"},
        {"/out.png", true, "/", "out.png"},
        {"dir/", false, "", ""},
        {"", false, "", ""},
        {"a/..", false, "", ""},
        {"a/.", false, "", ""},
        {"a..b", true, "", "a..b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder;
        std::string name;
        // ASSERT stops the case on a wrong verdict, so folder and name are compared only when the
        // split succeeded.
        ASSERT_EQ(SplitOutputPath(c.path, folder, name), c.ok);
        if (c.ok) {
            EXPECT_EQ(folder, c.folder);
            EXPECT_EQ(name, c.name);
        }
    }
}

} // namespace
} // namespace qm

#else

namespace qm {
namespace {

TEST(SafeWriter, PosixOnly) {
    GTEST_SKIP() << "POSIX only; safe_writer_windows_test.cpp holds Windows's table";
}

} // namespace
} // namespace qm

#endif
