#pragma once
// A file the tool writes: created exclusively in the target's folder, without
// following links, and put in the target's place only once it is complete
// and synced; the folder is synced after. A failure or an interruption at
// any point leaves the target as it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/errors.h"

namespace qm::tool {

// The output cannot be written: its message names the file and the reason.
class EOutputError : public EQuillError {
public:
    using EQuillError::EQuillError;
};

// Each point of a write where an interruption leaves a different state:
// created, after every block written, synced, in place, folder synced.
// Tests set a hook that ends the process at one of them.
using WriteStepHook = void (*)(int step);
void SetWriteStepHookForTests(WriteStepHook hook);

class OutputFile {
public:
    // Refuses a target that exists and is no regular file or symbolic link
    // (a link at the target's name is replaced, never followed).
    explicit OutputFile(std::string path);
    ~OutputFile(); // without Commit: nothing of the new file remains
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(const void* data, std::size_t size);
    // Syncs, puts the file in the target's place and syncs the folder.
    void Commit();

    const std::string& Path() const { return path_; }

private:
    [[noreturn]] void Fail(const std::string& what, int error);
    void Step();

    std::string path_;
    std::string folder_;
    std::string tempName_; // a named temporary, when the file system has no unnamed ones
    int fd_ = -1;
    int step_ = 0;
    bool committed_ = false;
};

// Writes bytes as path through an OutputFile.
void WriteOutputFile(const std::string& path, const void* data, std::size_t size);

// True when path names the same file as other (same device and inode).
bool SameFile(const std::string& path, const std::string& other);

} // namespace qm::tool
