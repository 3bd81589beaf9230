// The safe writer's Windows half: the folder held open so that it cannot be
// renamed or removed meanwhile, temporaries created with CREATE_NEW under an
// unpredictable name beside the target and moved over it with MoveFileExW,
// and the console handler that removes what Ctrl+C would leave.

#include "export/safe_writer.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bcrypt.h>

#include <array>
#include <atomic>
#include <mutex>
#include <set>

#include "data/path_text.h"

namespace qm {

namespace {

// Turns the integer kept in handle_ and fd_ back into a Win32 HANDLE. ValueOf does the reverse, so
// a stored -1 stands for INVALID_HANDLE_VALUE.
HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t ValueOf(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

// Returns the thread's last Win32 error as the int that EOutputError and SystemErrorText take.
int LastError() {
    return static_cast<int>(::GetLastError());
}

// --- Temporaries the console handler removes --------------------------------
//
// The handler runs on a thread of its own; it takes the lock for good, so no
// temporary is made or renamed once it has begun, and every one made before
// is in the set.

std::mutex temporariesLock;
// Full wide paths of the temporaries that PendingFile and LinkAs created and have not yet moved or
// deleted. Each path is inserted in the same locked step that creates it, and erased in the same
// locked step that moves or deletes it.
std::set<std::wstring> temporaries;

// Handles only Ctrl+C, Ctrl+Break and console close. For any other event it returns FALSE, so the
// next handler in the process's chain receives it.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    // The lock is never released. A writing thread that reaches a create, move or delete after
    // this point blocks until ExitProcess ends it, so the loop below walks a set that cannot
    // change.
    temporariesLock.lock();
    for (const std::wstring& path : temporaries) {
        // The writing thread's handle shares deletion: the file goes when
        // the process ends.
        ::DeleteFileW(path.c_str());
    }
    ::ExitProcess(130);
}

// Names Windows keeps for devices in every folder, with any extension.
bool IsReservedName(std::string_view name) {
    // Only the part before the first dot counts, so "con.txt" is checked as "con". When there is
    // no dot, find returns npos and substr takes the whole name.
    std::string base(name.substr(0, name.find('.')));
    // Trailing spaces are dropped, so "NUL .md" gives the base "NUL " and then "NUL", which
    // matches.
    while (!base.empty() && (base.back() == ' ')) {
        base.pop_back();
    }
    // Upper-cases ASCII letters only, which makes the comparison case-insensitive: "Con" becomes
    // "CON".
    for (char& c : base) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (base == device) {
            return true;
        }
    }
    // COM and LPT are reserved only with a suffix, so a base of three characters such as "LPT" is
    // not reserved.
    if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) {
        return false;
    }
    // The suffix must be one decimal digit ("COM0", "LPT9") or one of three fixed two-byte
    // sequences. "COM10" has a two-character suffix that matches none of them, so it is not
    // reserved.
    const std::string_view number = std::string_view(base).substr(3);
    return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

// Joins the volume serial with the 64-bit file index, built from two 32-bit halves, so that every
// name of one file gives the same identity. For example, high 1 and low 5 give 0x100000005.
FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& details) {
    return {details.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(details.nFileIndexHigh) << 32) | details.nFileIndexLow};
}

// What a target is, opened without following a link.
struct TargetInfo {
    bool Exists = false;
    bool Link = false;
    bool Folder = false;
    bool Device = false;
    bool ReadOnly = false;
    // Filled only for disk files. It keeps its default when the target is missing or is a device.
    FileIdentity Identity;
};

// Opens the name itself rather than what a link points to, and opens folders as well, with
// attribute access only and full sharing. It returns true with info filled, or true with Exists
// false when the file is absent. On any other failure it returns false and sets err.
bool Inspect(const std::wstring& path, TargetInfo& info, int& err) {
    const HANDLE file = ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        err = LastError();
        // Only ERROR_FILE_NOT_FOUND counts as a clean absence. A missing folder, a denial and
        // every other error return false, so callers report err.
        return err == ERROR_FILE_NOT_FOUND;
    }
    info.Exists = true;
    // Consoles, pipes and other objects that are not disk files are marked Device. They get no
    // attribute or identity check.
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        info.Device = true;
    } else {
        BY_HANDLE_FILE_INFORMATION details{};
        if (!::GetFileInformationByHandle(file, &details)) {
            err = LastError();
            ::CloseHandle(file);
            return false;
        }
        info.Folder = (details.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        info.Link = (details.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        info.ReadOnly = (details.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        info.Identity = IdentityOf(details);
    }
    ::CloseHandle(file);
    return true;
}

// How many fresh temporary names PendingFile and LinkAs try when a name already exists before
// giving up.
constexpr int TemporaryAttempts = 16;

// Removes what a killed run left: plain files under a temporary's name that
// nobody has written to for a while. Best effort: what cannot be listed or
// removed stays.
void RemoveStaleTemporaries(const std::wstring& folder) {
    // The pattern is appended directly to folder, which OutputFolder always ends with a backslash.
    // The wildcard is only a first filter; IsTemporaryName checks each name below.
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW((folder + L".quillmark-*.tmp").c_str(), FindExInfoBasic, &found,
                           FindExSearchNameMatch, nullptr, 0);
    // A folder with no matching entry and a folder that cannot be listed both end here without an
    // error.
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    // Joins a FILETIME's two halves into one 64-bit count of 100 ns ticks.
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    constexpr std::uint64_t TicksPerSecond = 10000000; // FILETIME counts 100 ns
    do {
        const bool plainFile = (found.dwFileAttributes &
                                (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
        const std::uint64_t written = ticks(found.ftLastWriteTime);
        // Requiring now > written skips write times in the future, whose unsigned difference would
        // wrap to a huge age. As an example, an age limit of 60 seconds means the file must be
        // older than 600,000,000 ticks.
        if (plainFile && IsTemporaryName(Utf8FromWide(found.cFileName)) && ticks(now) > written &&
            ticks(now) - written > StaleTemporaryAgeSeconds * TicksPerSecond) {
            ::DeleteFileW((folder + found.cFileName).c_str());
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

} // namespace

// --- Names -------------------------------------------------------------------

std::string RandomTemporaryName() {
    // The 8 bytes become 16 lowercase hex digits between ".quillmark-" and ".tmp", matching the
    // wildcard RemoveStaleTemporaries searches for.
    std::array<unsigned char, 8> random{};
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, random.data(), random.size(),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        // Still unique, and CREATE_NEW guards it.
        static std::atomic<unsigned long long> counter{0};
        // The fallback puts the process id into the upper 32 bits and XORs in the tick count and a
        // per-process counter, so two calls in the same millisecond still differ. The loop below
        // takes the lowest byte first.
        const unsigned long long value =
            (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64() ^
            counter++;
        for (std::size_t i = 0; i < random.size(); ++i) {
            random[i] = static_cast<unsigned char>(value >> (8 * i));
        }
    }
    std::string name = ".quillmark-";
    static constexpr char Hex[] = "0123456789abcdef";
    // Each byte is written high nibble first: 0xA3 becomes "a3".
    for (const unsigned char byte : random) {
        name += Hex[byte >> 4];
        name += Hex[byte & 15];
    }
    return name + ".tmp";
}

std::string SystemErrorText(int err) {
    wchar_t* text = nullptr;
    // FormatMessageW allocates the buffer itself, which is why the address of the pointer is
    // passed cast as the buffer, and it must be freed with LocalFree. It returns the number of
    // characters written, or 0 on failure. Language 0 lets the system choose.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(err), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = length ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
    if (text) {
        ::LocalFree(text);
    }
    // The system's texts end with a full stop and a line break; messages
    // add their own.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        // For example, "Access is denied.\r\n" loses the line break and the full stop and becomes
        // "Access is denied".
        reason.pop_back();
    }
    // When the system has no text for the code, the text is "error " followed by the decimal code.
    if (reason.empty()) {
        reason = "error ";
        reason += std::to_string(err);
    }
    return reason;
}

// --- EOutputError ------------------------------------------------------------

bool EOutputError::Repeats() const {
    // Returns true for codes tied to the place being written rather than to one file: a full or
    // write-protected disk, a device not ready or gone, a vanished folder, a denial or a lost
    // network name. Every other code returns false.
    switch (systemError_) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_WRITE_PROTECT:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_PATH_NOT_FOUND: // the folder is gone
    case ERROR_ACCESS_DENIED:
    case ERROR_NETNAME_DELETED:
        return true;
    default:
        return false;
    }
}

// --- OutputFolder ------------------------------------------------------------

OutputFolder::OutputFolder(std::string path) : path_(std::move(path)) {
    // An empty path means the working folder, ".".
    const std::wstring opened = WidePath(path_.empty() ? "." : path_);
    // Without FILE_SHARE_DELETE nobody renames or removes the folder while
    // it is held, so later files cannot be redirected.
    const HANDLE folder = ::CreateFileW(opened.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The name errors show: the given path, or "." for an empty one.
    const std::string shown = path_.empty() ? "." : path_;
    if (folder == INVALID_HANDLE_VALUE) {
        const int err = LastError();
        throw EOutputError(shown, SystemErrorText(err), err);
    }
    BY_HANDLE_FILE_INFORMATION details{};
    // A pipe, a device or a plain file given as the folder is refused with ERROR_DIRECTORY. The
    // handle is closed here because handle_ is not yet set, so the destructor would not close it.
    if (::GetFileType(folder) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(folder, &details) ||
        (details.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(folder);
        throw EOutputError(shown, "not a folder", ERROR_DIRECTORY);
    }
    // Held until the destructor. Because delete sharing is not granted, the folder stays in place
    // for the object's whole lifetime.
    handle_ = ValueOf(folder);
    // The folder's own path, so that a changed working folder or a long
    // path changes nothing.
    std::wstring resolved(32768, L'\0');
    // A buffer of 32768 wide characters holds the longest extended path. On success the call
    // returns the length without the terminator, which must be below the buffer size. Flags 0 ask
    // for the normalized path with a drive letter, usually prefixed "\\?\". On failure the path
    // given is used instead.
    const DWORD length = ::GetFinalPathNameByHandleW(folder, resolved.data(),
                                                     static_cast<DWORD>(resolved.size()), 0);
    if (length > 0 && length < resolved.size()) {
        resolved.resize(length);
        widePath_ = resolved;
    } else {
        widePath_ = WidePath(path_.empty() ? "." : path_);
    }
    // The trailing backslash lets WideNameOf and both search patterns append a bare name.
    if (!widePath_.empty() && widePath_.back() != L'\\') {
        widePath_ += L'\\';
    }
    // Runs once per opened folder, after widePath_ has its final form.
    RemoveStaleTemporaries(widePath_);
}

// A value of -1 means no handle is held.
OutputFolder::~OutputFolder() {
    if (handle_ != -1) {
        ::CloseHandle(HandleOf(handle_));
    }
}

// Every per-name operation below goes through this, so all of them act on names inside the held
// folder's resolved path.
std::wstring OutputFolder::WideNameOf(std::string_view name) const {
    return widePath_ + WideFromUtf8(name);
}

bool OutputFolder::ReadSmallFile(std::string_view name, std::size_t limit, std::string& bytes,
                                 std::uint64_t* links) const {
    // Cleared first, so a failure before reading leaves bytes empty.
    bytes.clear();
    // A link is opened as itself here and then refused by the reparse-point attribute check below.
    const HANDLE file =
        ::CreateFileW(WideNameOf(name).c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION details{};
    LARGE_INTEGER size{};
    // Reads only a disk file that is neither a folder nor a reparse point and is no larger than
    // limit. With limit 4096, a 5000-byte file returns false without being read.
    bool read =
        ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &details) &&
        (details.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
            0 &&
        ::GetFileSizeEx(file, &size) && static_cast<std::uint64_t>(size.QuadPart) <= limit;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t got = 0;
        while (got < bytes.size()) {
            DWORD n = 0;
            // Reads in chunks of at most 1 GiB because ReadFile takes a DWORD count.
            const DWORD ask =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 30));
            // When n is 0 before the end, the file shrank. The loop stops and the size comparison
            // below returns false.
            if (!::ReadFile(file, bytes.data() + got, ask, &n, nullptr) || n == 0) {
                break;
            }
            got += n;
        }
        read = got == bytes.size();
        // Set whenever the checks above passed, even if the read then came up short.
        if (links) {
            *links = details.nNumberOfLinks;
        }
    }
    ::CloseHandle(file);
    return read;
}

bool OutputFolder::Holds(std::string_view name) const {
    TargetInfo info;
    int err = 0;
    // True for anything at the name, including links, folders and devices. False when nothing is
    // there or the name cannot be examined.
    return Inspect(WideNameOf(name), info, err) && info.Exists;
}

bool OutputFolder::RegularFileIdentity(std::string_view name, FileIdentity& identity) const {
    TargetInfo info;
    int err = 0;
    // Only a plain disk file that is not a link gives an identity. Otherwise identity is left as
    // it was and the result is false.
    if (!Inspect(WideNameOf(name), info, err) || !info.Exists || info.Link || info.Folder ||
        info.Device) {
        return false;
    }
    identity = info.Identity;
    return true;
}

std::vector<std::string> OutputFolder::Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    // The pattern "*" lists every entry. FindExInfoBasic leaves out the short 8.3 names.
    const HANDLE search = ::FindFirstFileExW((widePath_ + L"*").c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        const int err = LastError();
        // A search that matches nothing gives an empty list rather than an error. Any other
        // failure throws.
        if (err == ERROR_FILE_NOT_FOUND) {
            return names;
        }
        throw EOutputError(path_.empty() ? "." : path_, SystemErrorText(err), err);
    }
    do {
        const std::wstring_view name = found.cFileName;
        // Only "." and ".." are dropped; hidden files and temporaries are listed.
        if (name != L"." && name != L"..") {
            names.push_back(Utf8FromWide(name));
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

void OutputFolder::RemoveFileOrLink(std::string_view name) const {
    const std::wstring path = WideNameOf(name);
    TargetInfo info;
    int err = 0;
    // Deletes a file, or a link as itself, since Inspect does not follow links. A link to a folder
    // carries the folder attribute and is left, as are folders, devices and names that cannot be
    // examined. A failed DeleteFileW is ignored.
    if (Inspect(path, info, err) && info.Exists && !info.Folder && !info.Device) {
        ::DeleteFileW(path.c_str());
    }
}

// --- PendingFile -------------------------------------------------------------

PendingFile::PendingFile(const OutputFolder& folder, std::string name, const SafeWriter& writer)
    : folder_(&folder), name_(std::move(name)), writer_(&writer) {
    // The target is checked before a temporary exists, so a refused target leaves nothing behind.
    // Commit checks it again before the move.
    writer.CheckTarget(folder, name_);
    for (int attempt = 0; attempt < TemporaryAttempts; ++attempt) {
        // Each attempt takes a fresh name. Only an "already exists" result leads to another
        // attempt; any other error fails at once.
        temporaryName_ = writer_->NextTemporaryName();
        const std::wstring path = folder.WideNameOf(temporaryName_);
        int err = 0;
        {
            // Creating the file and inserting it into the set happen under one lock. The console
            // handler therefore either sees the path in the set or has already taken the lock for
            // good before the file exists. CREATE_NEW never opens an existing file, so a name that
            // is already taken is not reused. A share mode of delete alone keeps other openers
            // from reading or writing the file meanwhile.
            const std::lock_guard<std::mutex> hold(temporariesLock);
            // Deletion shared, so that the console handler can remove it
            // while this thread still holds it.
            const HANDLE file =
                ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                temporaries.insert(path);
                fd_ = ValueOf(file);
                // cleanupSlot_ 0 marks a temporary that Discard must delete; -1 means there is
                // none.
                cleanupSlot_ = 0;
                return;
            }
            err = LastError();
        }
        // Both codes mean the name was taken, so the loop tries another name.
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
            Fail("cannot create a file", err);
        }
    }
    // Reached only after every attempt found its name taken.
    Fail("cannot create a file", ERROR_FILE_EXISTS);
}

// Delegates the check and creation while the unique_ptr still owns the folder, then moves it into
// ownFolder_. If the delegated constructor throws, the parameter's destructor closes the folder.
PendingFile::PendingFile(std::unique_ptr<OutputFolder> folder, std::string name,
                         const SafeWriter& writer)
    : PendingFile(*folder, std::move(name), writer) {
    ownFolder_ = std::move(folder);
}

// The standard output handle is duplicated, so closing fd_ in Commit or Discard never closes the
// process's own handle.
PendingFile::PendingFile(const SafeWriter& writer)
    : folder_(nullptr), name_("standard output"), writer_(&writer), standardOutput_(true) {
    HANDLE own = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, ::GetStdHandle(STD_OUTPUT_HANDLE), process, &own, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        const int err = LastError();
        throw EOutputError(name_, "cannot write: " + SystemErrorText(err), err);
    }
    fd_ = ValueOf(own);
}

// The source is left with fd_ and cleanupSlot_ at -1, so its destructor neither closes the handle
// nor deletes the temporary.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : ownFolder_(std::move(other.ownFolder_)), folder_(other.folder_),
      name_(std::move(other.name_)), writer_(other.writer_), fd_(std::exchange(other.fd_, -1)),
      cleanupSlot_(std::exchange(other.cleanupSlot_, -1)), unnamed_(other.unnamed_),
      standardOutput_(other.standardOutput_), temporaryName_(std::move(other.temporaryName_)) {}

PendingFile::~PendingFile() {
    Discard();
}

// Can be called repeatedly, since both fields are reset. The handle is closed before the file is
// deleted. The delete and the erase happen under the lock, like every other change to the set.
void PendingFile::Discard() noexcept {
    if (fd_ != -1) {
        ::CloseHandle(HandleOf(fd_));
        fd_ = -1;
    }
    if (cleanupSlot_ >= 0) {
        const std::wstring path = folder_->WideNameOf(temporaryName_);
        const std::lock_guard<std::mutex> hold(temporariesLock);
        ::DeleteFileW(path.c_str());
        temporaries.erase(path);
        cleanupSlot_ = -1;
    }
}

// Discard runs first, so the temporary is gone before the throw. The error names the target, or
// standard output, rather than the temporary.
void PendingFile::Fail(const std::string& reason, int err) {
    Discard();
    std::string text = reason + ": " + SystemErrorText(err);
    if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION) {
        text += " (another program, the game or an editor, holds it open; close it and try again)";
    }
    throw EOutputError(standardOutput_ ? name_ : folder_->PathOf(name_), text, err);
}

void PendingFile::Write(const void* data, std::size_t size) {
    if (fd_ == -1) {
        Fail("cannot write", ERROR_INVALID_HANDLE);
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Writes in chunks of at most 1 GiB because WriteFile takes a DWORD count. A short write
        // continues from where it stopped.
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(HandleOf(fd_), bytes, ask, &written, nullptr) || written == 0) {
            // A reported success with zero bytes written would loop forever. In that case the
            // stored error is used, or ERROR_WRITE_FAULT when none is set.
            Fail("cannot write",
                 written == 0 && ::GetLastError() == 0 ? ERROR_WRITE_FAULT : LastError());
        }
        bytes += written;
        size -= written;
    }
    // Called once per Write, after all of its bytes are written.
    ReportWriteStep();
}

void PendingFile::Commit() {
    if (fd_ == -1) {
        Fail("cannot write", ERROR_INVALID_HANDLE);
    }
    // Standard output has no temporary and no rename, so closing the duplicate finishes it.
    if (standardOutput_) {
        ::CloseHandle(HandleOf(std::exchange(fd_, -1)));
        return;
    }
    // The flush happens only with sync_, which also adds MOVEFILE_WRITE_THROUGH to the move below.
    if (writer_->sync_ && !::FlushFileBuffers(HandleOf(fd_))) {
        Fail("cannot write", LastError());
    }
    ReportWriteStep();
    // A failed close is reported like a failed write. Fail then deletes the temporary, because
    // cleanupSlot_ is still set.
    const bool closed = ::CloseHandle(HandleOf(fd_));
    fd_ = -1;
    if (!closed) {
        Fail("cannot write", LastError());
    }
    // What stands at the target now is what the move replaces.
    try {
        // Catches a target that changed since construction. Discard removes the temporary and the
        // same error is rethrown.
        writer_->CheckTarget(*folder_, name_);
    } catch (const EOutputError&) {
        Discard();
        throw;
    }
    const std::wstring temporary = folder_->WideNameOf(temporaryName_);
    const std::wstring target = folder_->WideNameOf(name_);
    {
        // The set entry is erased in the same locked step as a successful move, so the handler
        // never sees a path that has already become the target.
        const std::lock_guard<std::mutex> hold(temporariesLock);
        const DWORD flags =
            MOVEFILE_REPLACE_EXISTING | (writer_->sync_ ? MOVEFILE_WRITE_THROUGH : 0);
        if (::MoveFileExW(temporary.c_str(), target.c_str(), flags)) {
            temporaries.erase(temporary);
            cleanupSlot_ = -1;
        }
    }
    // cleanupSlot_ still set means the move failed and the temporary is still in the set.
    if (cleanupSlot_ >= 0) {
        int err = LastError();
        if (err == ERROR_ACCESS_DENIED) {
            // A file another program holds open without sharing its
            // deletion cannot be replaced; the system says only "denied".
            const HANDLE probe = ::CreateFileW(
                target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            // The probe asks for delete access with full sharing. If it fails with a sharing
            // violation, another handle withholds delete sharing, and the error is recast so that
            // Fail adds its hint about closing the program. Any other outcome keeps the
            // access-denied error.
            if (probe != INVALID_HANDLE_VALUE) {
                ::CloseHandle(probe);
            } else if (::GetLastError() == ERROR_SHARING_VIOLATION) {
                err = ERROR_SHARING_VIOLATION;
            }
        }
        // The target is left as it was, and Fail deletes the temporary.
        Fail("cannot replace the file", err);
    }
    ReportWriteStep();
}

// --- SafeWriter --------------------------------------------------------------

void SafeWriter::ProtectInput(const std::string& path) {
    // Links followed: what is read is the file a link names.
    const HANDLE file = ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // An input that cannot be opened is skipped and records no identity.
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    BY_HANDLE_FILE_INFORMATION details{};
    if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &details)) {
        // CheckTarget refuses any target with a recorded identity, which also catches an input
        // reached through a hard link or another spelling of its path.
        inputs_.push_back(IdentityOf(details));
    }
    ::CloseHandle(file);
}

void SafeWriter::CheckTarget(const OutputFolder& folder, std::string_view name) const {
    // Reserved names are refused before the file system is touched.
    if (IsReservedName(name)) {
        // Windows's name of a device in every folder.
        throw EOutputError(folder.PathOf(name), "is a device, not a regular file; not replaced");
    }
    TargetInfo info;
    int err = 0;
    // An examination failure other than "not found" aborts with the system's reason.
    if (!Inspect(folder.WideNameOf(name), info, err)) {
        throw EOutputError(folder.PathOf(name), SystemErrorText(err), err);
    }
    // A link to a folder carries the folder attribute, so it is refused by the next check rather
    // than replaced here.
    if (!info.Exists || (info.Link && !info.Folder)) {
        return; // a link is replaced; what it points to is never touched
    }
    if (info.Folder || info.Device) {
        throw EOutputError(folder.PathOf(name), std::string("is ") +
                                                    (info.Folder ? "a folder" : "a device") +
                                                    ", not a regular file; not replaced");
    }
    // Compares the target's identity with the identities ProtectInput recorded.
    if (IsInput(info.Identity)) {
        throw EOutputError(folder.PathOf(name), "is one of the files read; not replaced");
    }
    // The user's own mark against changes, which a rename would pass by.
    if (info.ReadOnly) {
        throw EOutputError(folder.PathOf(name), "is read-only; not replaced", ERROR_ACCESS_DENIED);
    }
}

bool SafeWriter::LinkAs(const OutputFolder& folder, std::string_view name,
                        const std::string& source) const {
    // The same check PendingFile makes, done before the hard link exists.
    CheckTarget(folder, name);
    std::wstring temporary;
    // err starts as ERROR_FILE_EXISTS so that the loop runs at least once. It stays at that value
    // when every attempt finds its name taken.
    int err = ERROR_FILE_EXISTS;
    // Only name collisions lead to another attempt. ERROR_ALREADY_EXISTS is folded into
    // ERROR_FILE_EXISTS so that the loop condition catches both.
    for (int attempt = 0; attempt < TemporaryAttempts && err == ERROR_FILE_EXISTS; ++attempt) {
        temporary = folder.WideNameOf(NextTemporaryName());
        const std::lock_guard<std::mutex> hold(temporariesLock);
        // The temporary is a second name for the source's data, made under the lock so that the
        // handler finds it in the set.
        if (::CreateHardLinkW(temporary.c_str(), WidePath(source).c_str(), nullptr)) {
            temporaries.insert(temporary);
            err = 0;
        } else {
            err = LastError();
            if (err == ERROR_ALREADY_EXISTS) {
                err = ERROR_FILE_EXISTS;
            }
        }
    }
    // Reported whether or not the link was made.
    ReportWriteStep();
    if (err != 0) {
        // File systems without hard links (FAT, some shares) say so in one
        // of these ways; the caller copies instead.
        if (err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION ||
            err == ERROR_NOT_SAME_DEVICE || err == ERROR_TOO_MANY_LINKS ||
            err == ERROR_ACCESS_DENIED) {
            // No temporary was created, so nothing is left to remove.
            return false;
        }
        throw EOutputError(folder.PathOf(name), "cannot make a link: " + SystemErrorText(err), err);
    }
    // Deletes the temporary link and drops it from the set under the lock.
    const auto removeTemporary = [&] {
        const std::lock_guard<std::mutex> hold(temporariesLock);
        ::DeleteFileW(temporary.c_str());
        temporaries.erase(temporary);
    };
    try {
        // The target is checked again between making the link and the move, as in Commit.
        CheckTarget(folder, name);
    } catch (const EOutputError&) {
        removeTemporary();
        throw;
    }
    {
        const std::lock_guard<std::mutex> hold(temporariesLock);
        // Moves without write-through, whatever sync_ says.
        if (::MoveFileExW(temporary.c_str(), folder.WideNameOf(name).c_str(),
                          MOVEFILE_REPLACE_EXISTING)) {
            temporaries.erase(temporary);
            err = 0;
        } else {
            err = LastError();
        }
    }
    // When the move fails, the temporary is removed and the target is left as it was.
    if (err != 0) {
        removeTemporary();
        throw EOutputError(folder.PathOf(name), "cannot replace the file: " + SystemErrorText(err),
                           err);
    }
    ReportWriteStep();
    return true;
}

bool NamesStandardOutput(const std::string& path) {
    // Only the exact string "-" means standard output; "./-" is an ordinary file name.
    return path == "-";
}

// Temporaries created before this call are already in the set, so once it is installed the handler
// removes them too.
void InstallInterruptCleanup() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// --- ExclusiveLock -----------------------------------------------------------

namespace {

// The file's identity, its links followed, as the lock names it.
bool IdentityOfPath(const std::string& path, FileIdentity& identity, int& err) {
    // Unlike Inspect, this follows links and opens folders, so a link and its target give the same
    // identity. err is 0 on success.
    const HANDLE file = ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        err = LastError();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION details{};
    const bool known = ::GetFileInformationByHandle(file, &details);
    err = known ? 0 : LastError();
    ::CloseHandle(file);
    if (known) {
        identity = IdentityOf(details);
    }
    return known;
}

} // namespace

// A folder cannot be locked by byte ranges, so the lock is a named mutex
// of the session, named after the file's identity: every name of the file
// (a link, another spelling of the path) takes the same lock, and it goes
// with the process however that ends.
ExclusiveLock::ExclusiveLock(const std::string& path) {
    FileIdentity identity;
    int err = 0;
    if (!IdentityOfPath(path, identity, err)) {
        throw EOutputError(path, SystemErrorText(err), err);
    }
    // Built from the decimal volume serial and file index: volume 7 and file 42 give
    // "Local\quillmark-lock-7-42".
    const std::wstring name = L"Local\\quillmark-lock-" + std::to_wstring(identity.Volume) + L"-" +
                              std::to_wstring(identity.File);
    // The mutex is never waited on; its existence alone is the lock. If the name already exists,
    // CreateMutexW still returns a valid handle and sets ERROR_ALREADY_EXISTS.
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        err = LastError();
        throw EOutputError(path, "cannot be locked: " + SystemErrorText(err), err);
    }
    // Read at once, before another call can overwrite the last error.
    const bool heldElsewhere = ::GetLastError() == ERROR_ALREADY_EXISTS;
    fd_ = ValueOf(mutex);
    // A run that replaced the file meanwhile leaves us holding the old one.
    FileIdentity now;
    // The identity is read again after the mutex exists. If the path now names a different file,
    // or cannot be read, the lock would guard the wrong file, so the handle is released and the
    // run reports the file as busy.
    if (heldElsewhere || !IdentityOfPath(path, now, err) || !(now == identity)) {
        ::CloseHandle(mutex);
        fd_ = -1;
        throw EOutputError(path, "is in use by another quillmark-tool run; try again when it is "
                                 "done");
    }
}

// A value of -1 means the constructor released the handle or never set it.
ExclusiveLock::~ExclusiveLock() {
    if (fd_ != -1) {
        ::CloseHandle(HandleOf(fd_));
    }
}

} // namespace qm
