#pragma once
// A small byte-file object: assign a name, open read-only, read exactly n
// bytes, seek to an absolute offset, close. Every operation returns an error
// code (0 for success) that the caller checks at once with CheckIO. The
// system calls live in file_posix.cpp and file_windows.cpp; the code is the
// system's own error number (errno, or GetLastError() on Windows) where the
// table below has no code for it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/io_codes.h"

namespace qm {

// The OS number as a code of its own, never one of the facility's codes: an
// OS number that happens to equal a code of the table must not borrow that
// code's message.
int ForeignCode(int err) noexcept;

#ifdef _WIN32
// Maps the GetLastError() number of any failed operation: Windows's own
// numbers 2 to 5 are the table's, its two disk-full numbers are "Disk full",
// the rest is the number itself.
int IOCodeFromWinError(unsigned long err) noexcept;
#else
// Maps the errno of a failed open to the facility's code; only an open can
// fail for a bad name.
int IOCodeFromErrno(int err) noexcept;

// Maps the errno of a failed read, seek, size query or close: "Disk full"
// for ENOSPC, otherwise the OS number itself.
int IOCodeFromTransferErrno(int err) noexcept;

// Called with every descriptor the facility opens, right after the open;
// tests watch the access mode through it. None (the default) watches nothing.
using OpenWatcher = void (*)(int fd);
void SetOpenWatcher(OpenWatcher watcher) noexcept;
#endif

// "equip97.eqp in /games/vostrel": a file's name and its folder, made
// absolute, for the line below an error's message.
std::string FileInFolder(const std::string& path);

// Raises EInOutError for a non-zero code.
void CheckIO(int code);

class TFile {
public:
    TFile() = default;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    ~TFile();

    void AssignFile(std::string path);
    const std::string& Name() const { return path_; }

    int Reset(); // open the named regular file read-only, never blocking
    int BlockRead(void* buffer, std::size_t count); // exactly count bytes, else 100
    // One read of up to count bytes; got is 0 at the end of the file.
    int ReadSome(void* buffer, std::size_t count, std::size_t& got);
    // Appends everything from the read position to the end of the file, at
    // most limit bytes; more than that is ioTooManyRecords (a pseudo-file
    // may never end).
    int ReadToEnd(std::string& text, std::size_t limit);
    // The file's size counted by reading on from offset from, where the read
    // position is, for files whose reported size is 0; up to limit at most.
    // The read position stays.
    int MeasureToEnd(std::uint64_t from, std::uint64_t limit, std::uint64_t& size);
    int Seek(std::uint64_t offset); // absolute position
    int FileSize(std::uint64_t& size) const;
    int CloseFile(); // closes; the object counts as closed afterwards even on error
    bool IsOpen() const { return handle_ != NoHandle; }

private:
    // A descriptor on POSIX, a HANDLE's value on Windows; -1 is neither's
    // open file (Windows's INVALID_HANDLE_VALUE).
    static constexpr std::intptr_t NoHandle = -1;

    std::string path_;
    std::intptr_t handle_ = NoHandle;
};

} // namespace qm
