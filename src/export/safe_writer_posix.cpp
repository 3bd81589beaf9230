// The safe writer's POSIX half: descriptors relative to the opened folder,
// unnamed or hidden temporaries, renames, and the interrupt handler that
// removes what a signal would leave.

#include "export/safe_writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm {

namespace {

// --- Temporaries the interrupt handler removes -----------------------------
//
// A slot is claimed by the thread that writes a file, filled with the folder
// and the name, and marked Creating for the one call that makes the name
// exist, then Present until the name is gone again. The handler first sets
// `interrupted`; a thread about to create a name checks it after marking
// its slot, so every name is either seen by the handler or never made.

enum SlotState : int { SlotFree, SlotClaimed, SlotCreating, SlotPresent };

constexpr std::size_t TemporaryNameSize = 40;

struct CleanupSlot {
    std::atomic<int> State{SlotFree};
    std::atomic<long> Owner{0}; // thread id
    int Folder = -1;
    std::array<char, TemporaryNameSize> Name{};
};

constexpr int CleanupSlotCount = 256;
std::array<CleanupSlot, CleanupSlotCount> cleanupSlots;
std::atomic<bool> interrupted{false};

#ifdef __EMSCRIPTEN__
// The browser runs the program on its one thread.
long ThreadId() {
    return 1;
}
#else
long ThreadId() {
    return static_cast<long>(::syscall(SYS_gettid));
}
#endif

int ClaimSlot(int folder, const std::string& name) {
    for (int i = 0; i < CleanupSlotCount; ++i) {
        int expected = SlotFree;
        if (cleanupSlots[i].State.compare_exchange_strong(expected, SlotClaimed)) {
            CleanupSlot& slot = cleanupSlots[i];
            slot.Folder = folder;
            std::snprintf(slot.Name.data(), slot.Name.size(), "%s", name.c_str());
            slot.Owner.store(ThreadId());
            return i;
        }
    }
    return -1;
}

// Marks the slot Creating; once an interrupt has begun the thread waits for
// the process to end instead of making a name the handler would miss.
void BeginCreating(int slot) {
    cleanupSlots[slot].State.store(SlotCreating);
    if (interrupted.load()) {
        for (;;) {
            ::pause();
        }
    }
}

void MarkPresent(int slot) {
    cleanupSlots[slot].State.store(SlotPresent);
}

void ReleaseSlot(int& slot) {
    if (slot >= 0) {
        cleanupSlots[slot].State.store(SlotFree);
        slot = -1;
    }
}

void OnInterrupt(int signal) {
    interrupted.store(true);
    const long self = ThreadId();
    for (CleanupSlot& slot : cleanupSlots) {
        int state = slot.State.load();
        // Another thread inside its create call finishes it first; a few
        // system calls' time at most.
        for (int spins = 0; state == SlotCreating && slot.Owner.load() != self && spins < 100000;
             ++spins) {
            ::sched_yield();
            state = slot.State.load();
        }
        if (state == SlotCreating || state == SlotPresent) {
            ::unlinkat(slot.Folder, slot.Name.data(), 0);
        }
    }
    ::_exit(128 + signal);
}

} // namespace

// --- Names -----------------------------------------------------------------

namespace {

// Random bytes; false when the system has none yet.
bool RandomBytes(unsigned char* bytes, std::size_t size) {
#ifdef __EMSCRIPTEN__
    // The browser's crypto.getRandomValues; it has no getrandom.
    return ::getentropy(bytes, size) == 0;
#else
    return ::getrandom(bytes, size, GRND_NONBLOCK) == static_cast<ssize_t>(size);
#endif
}

} // namespace

// A hidden name nobody can guess, so nobody can lay a link there beforehand.
std::string RandomTemporaryName() {
    std::array<unsigned char, 8> random{};
    if (!RandomBytes(random.data(), random.size())) {
        // No entropy yet (early boot): still unique, and O_EXCL guards it.
        static std::atomic<unsigned long> counter{0};
        const unsigned long value = static_cast<unsigned long>(::getpid()) * 1000003u ^
                                    static_cast<unsigned long>(::time(nullptr)) ^ counter++;
        std::memcpy(random.data(), &value, std::min(sizeof value, random.size()));
    }
    std::string name = ".quillmark-";
    static constexpr char Hex[] = "0123456789abcdef";
    for (const unsigned char byte : random) {
        name += Hex[byte >> 4];
        name += Hex[byte & 15];
    }
    return name + ".tmp";
}

namespace {

constexpr int TemporaryAttempts = 16;

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

const char* KindOfSpecialFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "no regular file";
}

} // namespace

// --- EOutputError ----------------------------------------------------------

bool EOutputError::Repeats() const {
    switch (systemError_) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EIO:
    case ENOENT: // the folder is gone
    case ESTALE:
    case EACCES:
    case EPERM:
    case ENOTDIR:
        return true;
    default:
        return false;
    }
}

// --- OutputFolder ----------------------------------------------------------

namespace {

// Removes what a killed run left: plain files of ours under a temporary's
// name that nobody has written to for a while. Best effort: a folder that
// cannot be listed keeps them.
void RemoveStaleTemporaries(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    const std::time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            now - info.st_mtime > StaleTemporaryAgeSeconds) {
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

} // namespace

OutputFolder::OutputFolder(std::string path) : path_(std::move(path)) {
    const char* opened = path_.empty() ? "." : path_.c_str();
    handle_ = ::open(opened, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle_ < 0) {
        const int err = errno;
        throw EOutputError(path_.empty() ? "." : path_,
                           err == ENOTDIR ? "not a folder" : SystemErrorText(err), err);
    }
    RemoveStaleTemporaries(Descriptor());
}

OutputFolder::~OutputFolder() {
    if (handle_ >= 0) {
        ::close(Descriptor());
    }
}

bool OutputFolder::ReadSmallFile(std::string_view name, std::size_t limit, std::string& bytes,
                                 std::uint64_t* links) const {
    bytes.clear();
    const std::string file(name);
    if (file.find('\0') != std::string::npos) {
        return false;
    }
    const int fd =
        ::openat(Descriptor(), file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<std::uintmax_t>(info.st_size) <= limit;
    if (read) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        read = got == bytes.size();
        if (links) {
            *links = static_cast<std::uint64_t>(info.st_nlink);
        }
    }
    ::close(fd);
    return read;
}

bool OutputFolder::Holds(std::string_view name) const {
    const std::string file(name);
    struct stat info {};
    return ::fstatat(Descriptor(), file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OutputFolder::RegularFileIdentity(std::string_view name, FileIdentity& identity) const {
    const std::string file(name);
    struct stat info {};
    if (::fstatat(Descriptor(), file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
        return false;
    }
    identity = IdentityOf(info);
    return true;
}

std::vector<std::string> OutputFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_.empty() ? "." : path_)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

void OutputFolder::RemoveFileOrLink(std::string_view name) const {
    const std::string file(name);
    struct stat info {};
    if (::fstatat(Descriptor(), file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) {
        ::unlinkat(Descriptor(), file.c_str(), 0);
    }
}

// --- PendingFile -----------------------------------------------------------

PendingFile::PendingFile(const OutputFolder& folder, std::string name, const SafeWriter& writer)
    : folder_(&folder), name_(std::move(name)), writer_(&writer) {
    writer.CheckTarget(folder, name_);
    if (writer.unnamed_) {
        fd_ = ::openat(folder.Descriptor(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            unnamed_ = true;
            return;
        }
        const int err = errno;
        // File systems without unnamed files say so in one of these ways.
        if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL) {
            Fail("cannot create a file", err);
        }
    }
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
        temporaryName_ = writer_->NextTemporaryName();
        cleanupSlot_ = ClaimSlot(folder.Descriptor(), temporaryName_);
        if (cleanupSlot_ < 0) {
            Fail("too many files at once", EMFILE);
        }
        BeginCreating(cleanupSlot_);
        fd_ = ::openat(folder.Descriptor(), temporaryName_.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int err = errno;
        if (fd_ >= 0) {
            MarkPresent(cleanupSlot_);
            return;
        }
        ReleaseSlot(cleanupSlot_);
        if (err != EEXIST) {
            Fail("cannot create a file", err);
        }
    }
    Fail("cannot create a file", EEXIST);
}

PendingFile::PendingFile(std::unique_ptr<OutputFolder> folder, std::string name,
                         const SafeWriter& writer)
    : PendingFile(*folder, std::move(name), writer) {
    ownFolder_ = std::move(folder);
}

PendingFile::PendingFile(const SafeWriter& writer)
    : folder_(nullptr), name_("standard output"), writer_(&writer), standardOutput_(true) {
    fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
        const int err = errno;
        throw EOutputError(name_, "cannot write: " + SystemErrorText(err), err);
    }
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : ownFolder_(std::move(other.ownFolder_)), folder_(other.folder_),
      name_(std::move(other.name_)), writer_(other.writer_), fd_(std::exchange(other.fd_, -1)),
      cleanupSlot_(std::exchange(other.cleanupSlot_, -1)), unnamed_(other.unnamed_),
      standardOutput_(other.standardOutput_), temporaryName_(std::move(other.temporaryName_)) {}

PendingFile::~PendingFile() {
    Discard();
}

void PendingFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (cleanupSlot_ >= 0) {
        ::unlinkat(folder_->Descriptor(), temporaryName_.c_str(), 0);
        ReleaseSlot(cleanupSlot_);
    }
}

void PendingFile::Fail(const std::string& reason, int err) {
    Discard();
    throw EOutputError(standardOutput_ ? name_ : folder_->PathOf(name_),
                       reason + ": " + SystemErrorText(err), err);
}

void PendingFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0) {
        Fail("cannot write", EBADF);
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Fail("cannot write", n < 0 ? errno : EIO);
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    ReportWriteStep();
}

void PendingFile::Commit() {
    if (fd_ < 0) {
        Fail("cannot write", EBADF);
    }
    if (standardOutput_) {
        const int closed = ::close(std::exchange(fd_, -1));
        if (closed != 0 && errno != EINTR) {
            Fail("cannot write", errno);
        }
        return;
    }
    const int folder = folder_->Descriptor();
    KeepModeOfTarget();
    if (writer_->sync_ && ::fsync(fd_) != 0) {
        Fail("cannot write", errno);
    }
    ReportWriteStep();
    if (unnamed_) {
        // An unnamed file gets its name through the descriptor, which must
        // stay open until then.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        int err = EEXIST;
        for (int attempt = 0; attempt < TemporaryAttempts && err == EEXIST; ++attempt) {
            temporaryName_ = writer_->NextTemporaryName();
            cleanupSlot_ = ClaimSlot(folder, temporaryName_);
            if (cleanupSlot_ < 0) {
                Fail("too many files at once", EMFILE);
            }
            BeginCreating(cleanupSlot_);
            int linked =
                ::linkat(AT_FDCWD, self.c_str(), folder, temporaryName_.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno == ENOENT) {
                // No /proc: the direct form needs a privilege, but try it.
                linked = ::linkat(fd_, "", folder, temporaryName_.c_str(), AT_EMPTY_PATH);
            }
            err = linked == 0 ? 0 : errno;
            if (err == 0) {
                MarkPresent(cleanupSlot_);
            } else {
                ReleaseSlot(cleanupSlot_);
            }
        }
        if (err != 0) {
            Fail("cannot name the new file", err);
        }
        ReportWriteStep();
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        Fail("cannot write", errno);
    }
    // The target is looked at again right before it goes: what stands there
    // now is what the rename replaces.
    try {
        writer_->CheckTarget(*folder_, name_);
    } catch (const EOutputError&) {
        Discard();
        throw;
    }
    if (::renameat(folder, temporaryName_.c_str(), folder, name_.c_str()) != 0) {
        Fail("cannot replace the file", errno);
    }
    ReleaseSlot(cleanupSlot_);
    cleanupSlot_ = -1;
    ReportWriteStep();
    if (writer_->sync_) {
        // The folder is held as a path only; syncing wants it open for reading.
        // Some file systems refuse the sync; the rename stands all the same.
        const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (readable >= 0) {
            ::fsync(readable);
            ::close(readable);
        }
        ReportWriteStep();
    }
}

// The replaced file's owner and group where the process may give them (a
// change of owner clears set-id bits, so it comes first), and its mode.
void PendingFile::KeepModeOfTarget() {
    struct stat target {};
    if (::fstatat(folder_->Descriptor(), name_.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(target.st_mode)) {
        return;
    }
    struct stat own {};
    if (::fstat(fd_, &own) == 0 && (own.st_uid != target.st_uid || own.st_gid != target.st_gid)) {
        if (::fchown(fd_, target.st_uid, target.st_gid) != 0) {
            // Not ours to give away: the group alone, where we belong to it.
            [[maybe_unused]] const int ignored =
                ::fchown(fd_, static_cast<uid_t>(-1), target.st_gid);
        }
    }
    if (::fchmod(fd_, target.st_mode & 07777) != 0) {
        Fail("cannot keep the file's permissions", errno);
    }
}

// --- SafeWriter ------------------------------------------------------------

bool NamesStandardOutput(const std::string& path) {
    if (path == "-") {
        return true;
    }
    struct stat named {};
    struct stat link {};
    struct stat out {};
    return ::stat(path.c_str(), &named) == 0 && ::lstat(path.c_str(), &link) == 0 &&
           !S_ISREG(link.st_mode) && ::fstat(STDOUT_FILENO, &out) == 0 &&
           IdentityOf(named) == IdentityOf(out);
}

void SafeWriter::ProtectInput(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        inputs_.push_back(IdentityOf(info));
    }
}

void SafeWriter::CheckTarget(const OutputFolder& folder, std::string_view name) const {
    const std::string target(name);
    struct stat info {};
    if (::fstatat(folder.Descriptor(), target.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        const int err = errno;
        if (err == ENOENT) {
            return;
        }
        throw EOutputError(folder.PathOf(name), SystemErrorText(err), err);
    }
    if (S_ISLNK(info.st_mode)) {
        return; // the link is replaced; what it points to is never touched
    }
    if (!S_ISREG(info.st_mode)) {
        throw EOutputError(folder.PathOf(name), std::string("is ") +
                                                    KindOfSpecialFile(info.st_mode) +
                                                    ", not a regular file; not replaced");
    }
    if (IsInput(IdentityOf(info))) {
        throw EOutputError(folder.PathOf(name), "is one of the files read; not replaced");
    }
}

bool SafeWriter::LinkAs(const OutputFolder& folder, std::string_view name,
                        const std::string& source) const {
    CheckTarget(folder, name);
    const std::string target(name);
    std::string temporary;
    int slot = -1;
    int err = EEXIST;
    for (int attempt = 0; attempt < TemporaryAttempts && err == EEXIST; ++attempt) {
        temporary = NextTemporaryName();
        slot = ClaimSlot(folder.Descriptor(), temporary);
        if (slot < 0) {
            throw EOutputError(folder.PathOf(name), "too many files at once", EMFILE);
        }
        BeginCreating(slot);
        err = ::linkat(AT_FDCWD, source.c_str(), folder.Descriptor(), temporary.c_str(), 0) == 0
                  ? 0
                  : errno;
        if (err == 0) {
            MarkPresent(slot);
        } else {
            ReleaseSlot(slot);
        }
    }
    ReportWriteStep();
    if (err != 0) {
        if (err == EPERM || err == EXDEV || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS) {
            return false;
        }
        throw EOutputError(folder.PathOf(name), "cannot make a link: " + SystemErrorText(err), err);
    }
    const auto removeTemporary = [&] {
        // Also where the rename did nothing: the target was this very file.
        ::unlinkat(folder.Descriptor(), temporary.c_str(), 0);
        ReleaseSlot(slot);
    };
    try {
        CheckTarget(folder, name);
    } catch (const EOutputError&) {
        removeTemporary();
        throw;
    }
    if (::renameat(folder.Descriptor(), temporary.c_str(), folder.Descriptor(), target.c_str()) !=
        0) {
        err = errno;
        removeTemporary();
        throw EOutputError(folder.PathOf(name), "cannot replace the file: " + SystemErrorText(err),
                           err);
    }
    removeTemporary();
    ReportWriteStep();
    return true;
}

namespace {

// The GNU strerror_r returns its text, which may not be in buffer; the
// POSIX one (musl's, in the browser) 0 with the text in buffer.
[[maybe_unused]] const char* ErrorTextOf(const char* text, const char*) {
    return text;
}
[[maybe_unused]] const char* ErrorTextOf(int result, const char* buffer) {
    return result == 0 ? buffer : "unknown error";
}

} // namespace

std::string SystemErrorText(int err) {
    char buffer[256];
    return ErrorTextOf(::strerror_r(err, buffer, sizeof buffer), buffer);
}

void InstallInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigfillset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        ::sigaction(signal, &action, nullptr);
    }
}

// --- ExclusiveLock ---------------------------------------------------------

ExclusiveLock::ExclusiveLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        const int err = errno;
        throw EOutputError(path, SystemErrorText(err), err);
    }
    const auto inUse = [&] {
        ::close(fd_);
        fd_ = -1;
        throw EOutputError(path, "is in use by another quillmark-tool run; try again when it is "
                                 "done");
    };
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            inUse();
        }
        ::close(fd_);
        fd_ = -1;
        throw EOutputError(path, "cannot be locked: " + SystemErrorText(err), err);
    }
    // A run that replaced the file meanwhile leaves us holding the old one.
    struct stat locked {};
    struct stat now {};
    if (::fstat(fd_, &locked) != 0 || ::stat(path.c_str(), &now) != 0 ||
        !(IdentityOf(locked) == IdentityOf(now))) {
        inUse();
    }
}

ExclusiveLock::~ExclusiveLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace qm
