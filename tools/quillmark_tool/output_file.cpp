/*
 * Writes a file so that its target is only ever replaced by a complete file. The constructor opens
 * an unnamed O_TMPFILE in the target's folder or, where that fails, an exclusively created hidden
 * temporary with a random suffix. Write loops until every byte is out. Commit fsyncs the file,
 * links or renames it into place, closes it and fsyncs the folder. The call order is the
 * constructor, then Write any number of times, then Commit once; the destructor unlinks a named
 * temporary that was never committed, and Step numbers each stage for the test hook.
 */
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::tool {

namespace {

WriteStepHook writeStepHook = nullptr;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // A path such as "/x" has its slash at index 0, so its folder is "/" rather than an empty
    // string; "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name nobody can guess: the target's name hidden, and 16 random hex digits.
std::string UnpredictableName(const std::string& path) {
    std::uint64_t random = 0;
    // When getrandom does not fill all eight bytes, the value is derived from the process id and
    // the address of the local variable instead.
    if (::getrandom(&random, sizeof random, 0) != sizeof random) {
        random = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
                 reinterpret_cast<std::uintptr_t>(&random);
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random));
    // For example, "out/list.dat" gives "out/.list.dat." followed by 16 hex digits and ".tmp".
    return FolderOf(path) + "/." + NameOf(path) + "." + digits + ".tmp";
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // some file systems refuse it; the rename stands all the same
        ::close(fd);
    }
}

} // namespace

void SetWriteStepHookForTests(WriteStepHook hook) {
    writeStepHook = hook;
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), folder_(FolderOf(path_)) {
    struct stat target {};
    // lstat judges a symbolic link at the target as the link itself, not its destination; a target
    // that does not exist passes this check.
    if (::lstat(path_.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
        !S_ISLNK(target.st_mode)) {
        throw EOutputError("cannot write " + path_ + ": it exists and is not a regular file");
    }
    // O_TMPFILE is given the folder and creates a file with no name there; where the file system
    // refuses it, the named route below is taken.
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        tempName_ = UnpredictableName(path_);
        // O_EXCL together with O_NOFOLLOW refuses any existing entry of that name, including a
        // link placed there.
        fd_ = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            const int error = errno;
            tempName_.clear();
            Fail("cannot create a file in " + folder_, error);
        }
    }
    Step();
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_ && !tempName_.empty()) {
        ::unlink(tempName_.c_str());
    }
}

void OutputFile::Fail(const std::string& what, int error) {
    throw EOutputError(what + ": " + std::strerror(error));
}

void OutputFile::Step() {
    ++step_;
    if (writeStepHook) {
        writeStepHook(step_);
    }
}

void OutputFile::Write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        // An interrupted write is retried; a return of zero is reported as EIO so that the loop
        // cannot spin forever.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Fail("cannot write " + path_, n < 0 ? errno : EIO);
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    Step();
}

void OutputFile::Commit() {
    if (::fsync(fd_) != 0) {
        Fail("cannot write " + path_, errno);
    }
    Step();
    if (tempName_.empty()) {
        // Give the unnamed file a name: the target's, when it does not exist
        // yet, else a temporary one that is then renamed over it.
        const std::string fdPath = "/proc/self/fd/" + std::to_string(fd_);
        // linkat through /proc/self/fd with AT_SYMLINK_FOLLOW gives the unnamed file a name. It
        // succeeds only when the target does not yet exist, and in that case no rename is needed.
        if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            committed_ = true;
        } else if (errno == EEXIST) {
            // Up to eight random names are tried. Each EEXIST draws another name, and any other
            // error fails at once.
            for (int attempt = 0; attempt < 8 && tempName_.empty(); ++attempt) {
                const std::string name = UnpredictableName(path_);
                if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
                    0) {
                    tempName_ = name;
                } else if (errno != EEXIST) {
                    Fail("cannot write " + path_, errno);
                }
            }
            if (tempName_.empty()) {
                Fail("cannot write " + path_, EEXIST);
            }
        } else {
            Fail("cannot write " + path_, errno);
        }
    }
    if (!committed_) {
        if (::rename(tempName_.c_str(), path_.c_str()) != 0) {
            Fail("cannot write " + path_, errno);
        }
        committed_ = true;
    }
    Step();
    // fd_ is cleared before Fail, so the destructor does not close the descriptor a second time.
    if (::close(fd_) != 0) {
        fd_ = -1;
        Fail("cannot write " + path_, errno);
    }
    fd_ = -1;
    SyncFolder(folder_);
    Step();
}

void WriteOutputFile(const std::string& path, const void* data, std::size_t size) {
    OutputFile file(path);
    file.Write(data, size);
    file.Commit();
}

bool SameFile(const std::string& path, const std::string& other) {
    struct stat a {};
    struct stat b {};
    return ::stat(path.c_str(), &a) == 0 && ::stat(other.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace qm::tool
