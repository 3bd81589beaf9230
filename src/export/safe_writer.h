#pragma once
// The one way quillmark-tool and the enlarge window write a file. A new file is created
// exclusively and without following links in its target's folder (unnamed
// where the file system allows, else under an unpredictable hidden name),
// every write and the close are checked, and only a complete file is renamed
// over the target, keeping the mode (and, where the process may, the owner)
// of the file it replaces. A target that exists must be a regular file or a
// symlink (the link itself is replaced, never followed), and never one of the
// files the command reads. SIGINT, SIGTERM, SIGHUP and SIGQUIT (Ctrl+C,
// Ctrl+Break and the console's closing on Windows) leave no temporary
// behind; one that a killed run left is removed by a later run that writes
// into the same folder, once it is old enough to be nobody's.
// safe_writer.cpp holds what every system shares; safe_writer_posix.cpp and
// safe_writer_windows.cpp the system calls.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/bytes.h"
#include "data/errors.h"

namespace qm {

class GameData;

// A file that cannot be written: its name as the user would know it and why.
class EOutputError : public EQuillError {
public:
    // systemError: the system's error number behind the reason (errno, or
    // GetLastError() on Windows), 0 for a refusal of ours.
    EOutputError(std::string path, std::string reason, int systemError = 0);

    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }
    int SystemError() const { return systemError_; }
    // True when every further file in the same folder would fail alike
    // (disk full, read-only or vanished folder, no permission).
    bool Repeats() const;

private:
    std::string path_;
    std::string reason_;
    int systemError_;
};

// What identifies a file on its system, whatever its name (device and
// inode; volume serial number and file index on Windows).
struct FileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t File = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A folder opened once; files are created relative to it, so a folder
// renamed or replaced under a long run cannot redirect the later files.
class OutputFolder {
public:
    // Raises EOutputError when path is no folder that can be opened. The
    // temporaries a killed run left there (our hidden names, ours, and older
    // than StaleTemporaryAge) are removed.
    explicit OutputFolder(std::string path);
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();

#ifndef _WIN32
    // The system's handle of the open folder (a POSIX descriptor).
    int Descriptor() const {
        return static_cast<int>(handle_);
    }
#endif
    const std::string& Path() const {
        return path_;
    }
    // name inside the folder, as messages show it.
    std::string PathOf(std::string_view name) const;
    // The bytes of name when it is a regular file of at most limit bytes,
    // read whole without following a link or waiting on a device; else
    // false. links, when given, gets the file's number of names.
    bool ReadSmallFile(std::string_view name, std::size_t limit, std::string& bytes,
                       std::uint64_t* links = nullptr) const;
    // True when something stands at name (a link is not followed).
    bool Holds(std::string_view name) const;
    // The identity of name when it is a regular file (not a link); else false.
    bool RegularFileIdentity(std::string_view name, FileIdentity& identity) const;
    // The names of the folder's entries, "." and ".." left out.
    std::vector<std::string> Names() const;
    // Removes name when it is a file or a link, never a folder; what cannot
    // be removed stays.
    void RemoveFileOrLink(std::string_view name) const;

private:
    friend class PendingFile;
    friend class SafeWriter;
#ifdef _WIN32
    // The wide path of name inside the opened folder.
    std::wstring WideNameOf(std::string_view name) const;
    std::wstring widePath_; // the folder's own path, as the system resolved it
#endif
    std::string path_;
    // A POSIX descriptor, or a Windows HANDLE's value; -1 is neither's.
    std::intptr_t handle_ = -1;
};

class SafeWriter;

// A file being written; it replaces its target only through Commit. One that
// is destroyed uncommitted leaves nothing behind. Used by one thread at a time.
class PendingFile {
public:
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    PendingFile(const PendingFile&) = delete;
    ~PendingFile();

    // Raises EOutputError with the system's reason.
    void Write(const void* data, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    void Write(ByteSpan bytes) { Write(bytes.data(), bytes.size()); }
    // Closes the file and renames it over the target; raises EOutputError,
    // and then nothing of the new file stays.
    void Commit();

private:
    friend class SafeWriter;
    PendingFile(const OutputFolder& folder, std::string name, const SafeWriter& writer);
    PendingFile(std::unique_ptr<OutputFolder> folder, std::string name, const SafeWriter& writer);
    // Writes go to the standard output as they come; nothing is renamed.
    explicit PendingFile(const SafeWriter& writer);
    void Discard() noexcept;
    void KeepModeOfTarget();
    [[noreturn]] void Fail(const std::string& reason, int err);

    std::unique_ptr<OutputFolder> ownFolder_; // a path's folder, opened for this file
    const OutputFolder* folder_;
    std::string name_;
    const SafeWriter* writer_;
    std::intptr_t fd_ = -1; // a POSIX descriptor or a Windows HANDLE's value
    int cleanupSlot_ = -1;  // while a named temporary exists
    bool unnamed_ = false;  // opened with O_TMPFILE: no name until Commit
    bool standardOutput_ = false;
    std::string temporaryName_;
};

// How old a temporary of ours must be before a later run takes it for a
// killed run's leftover: a live writer keeps its temporary for the time of
// one file's write.
constexpr int StaleTemporaryAgeSeconds = 10 * 60;

// True for a name RandomTemporaryName makes.
bool IsTemporaryName(std::string_view name);

class SafeWriter {
public:
    // The command reads path: no write may replace it, under any name.
    // A file that does not exist is skipped.
    void ProtectInput(const std::string& path);
    // For tests: the named temporaries even where unnamed ones would work.
    void UseUnnamedTemporaries(bool use) { unnamed_ = use; }
    // Each file synced before it replaces its target, and its folder after,
    // so that a crash or power loss leaves the old file or the whole new one.
    void SyncToDisk(bool sync) { sync_ = sync; }
    // For tests: where the names of temporaries come from (default: random).
    void NameTemporariesWith(std::function<std::string()> namer) { namer_ = std::move(namer); }

    // Raises EOutputError when name in folder may not be replaced.
    void CheckTarget(const OutputFolder& folder, std::string_view name) const;
    // A new file that will replace name in folder.
    PendingFile Create(const OutputFolder& folder, std::string_view name) const;
    // The same for a path the user gave, the file going into the folder the
    // path names; "-" or a path that names the standard output (such as
    // /dev/stdout) writes to the standard output instead, and never
    // replaces the link that led there.
    PendingFile Create(const std::string& path) const;
    // Writes bytes as name in folder, whole or not at all.
    void WriteFile(const OutputFolder& folder, std::string_view name, std::string_view bytes) const;
    void WriteFile(const OutputFolder& folder, std::string_view name, ByteSpan bytes) const;
    // Same for a path, as Create takes it.
    void WriteFile(const std::string& path, std::string_view bytes) const;
    void WriteFile(const std::string& path, ByteSpan bytes) const;
    // Gives the file at source the further name `name` in folder (a hard
    // link), replacing what stands there as a commit does; at no point does
    // a link stay under any other name. False, with nothing changed, when
    // the file system has no hard links for it.
    bool LinkAs(const OutputFolder& folder, std::string_view name, const std::string& source) const;

private:
    friend class PendingFile;
    bool IsInput(const FileIdentity& file) const;
    std::string NextTemporaryName() const;

    std::vector<FileIdentity> inputs_;
    bool unnamed_ = true;
    bool sync_ = false;
    std::function<std::string()> namer_;
};

// The game folder's four files, which no write of the viewer or the tool
// may replace, whatever name it is given.
void ProtectGameFiles(SafeWriter& writer, const GameData& data);

// True for "-" and for a path that leads to what the standard output is
// (a link such as /dev/stdout, a device or a pipe), not a regular file.
bool NamesStandardOutput(const std::string& path);

// The folder and file name of a path the user gave, for OutputFolder and
// the writer; false when the path names no file ("", "dir/", "..").
bool SplitOutputPath(const std::string& path, std::string& folder, std::string& name);

// For tests: called at each point of a write where an interruption leaves
// a different state (a block written, synced, named, renamed, folder
// synced), with the number of the point; a hook that ends the process there
// shows what a kill at that point leaves.
using WriteStepHook = void (*)(int step);
void SetWriteStepHookForTests(WriteStepHook hook);

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT remove every temporary
// still open and end the process with 128 plus the signal's number; on
// Windows Ctrl+C, Ctrl+Break and the console's closing do and end it with 130.
void InstallInterruptCleanup();

// The system's words for one of its error numbers (errno, or GetLastError()
// on Windows).
std::string SystemErrorText(int err);

// An exclusive lock on a file or folder against other runs that take it for
// the same work (pack in place, export-all into one folder), held while the
// object lives. Raises EOutputError when another run holds it, or when the
// path no longer names the file that was locked (another run replaced it
// meanwhile).
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& path);
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    ~ExclusiveLock();

private:
    std::intptr_t fd_ = -1; // a POSIX descriptor or a Windows HANDLE's value
};

// For the system halves: a hidden name nobody can guess for a temporary,
// and the report of a write step to the test hook.
std::string RandomTemporaryName();
void ReportWriteStep();

} // namespace qm
