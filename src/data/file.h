#pragma once
// A small byte-file object over POSIX: assign a name, open read-only, read
// exactly n bytes, seek to an absolute offset, close. Every operation returns
// an error code (0 for success) that the caller checks at once with CheckIO.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/io_codes.h"

namespace qm {

// Maps the errno of a failed open to the facility's code; only an open can
// fail for a bad name.
int IOCodeFromErrno(int err) noexcept;

// Maps the errno of a failed read, seek, size query or close: "Disk full"
// for ENOSPC, otherwise the OS number itself.
int IOCodeFromTransferErrno(int err) noexcept;

// Raises EInOutError for a non-zero code.
void CheckIO(int code);

// Called with every descriptor the facility opens, right after the open;
// tests watch the access mode through it. None (the default) watches nothing.
using OpenWatcher = void (*)(int fd);
void SetOpenWatcher(OpenWatcher watcher) noexcept;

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
    int Seek(std::uint64_t offset);                 // absolute position
    int FileSize(std::uint64_t& size) const;
    int CloseFile(); // closes; the object counts as closed afterwards even on error
    bool IsOpen() const { return fd_ >= 0; }

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace qm
