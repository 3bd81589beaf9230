/*
 * Watches a set of files through change notifications on their folders and reports a change only
 * after quiet. Watch stamps the files, opens one notification per distinct folder and starts a
 * waiter thread that posts SignalMessage on each notification. The window must route that message
 * to Signalled and QuietTimer's WM_TIMER to QuietTimeRan. Signalled restarts the quiet timer, and
 * when the quiet rule agrees, fresh stamps are compared and OnChange may run. Stop ends the thread
 * before closing the handles it waits on.
 */
#include "win32/folder_watch.h"

#include <algorithm>

namespace qm::win32 {

namespace {

std::int64_t NowMs() {
    return static_cast<std::int64_t>(::GetTickCount64());
}

// The folder that holds file; the working folder for a bare name.
std::wstring FolderOf(const std::wstring& file) {
    const std::size_t slash = file.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return L".";
    }
    // A separator at the start or after a drive letter is kept: "C:\f" watches "C:\" rather than
    // "C:", and "\f" watches "\".
    return slash == 0 || file[slash - 1] == L':' ? file.substr(0, slash + 1)
                                                 : file.substr(0, slash);
}

} // namespace

FolderWatch::~FolderWatch() {
    Stop();
}

void FolderWatch::Stop() {
    // Setting the stop event and joining before closing the notifications keeps the thread from
    // waiting on closed handles.
    if (waiter_.joinable()) {
        ::SetEvent(stop_);
        waiter_.join();
    }
    for (HANDLE change : changes_) {
        ::FindCloseChangeNotification(change);
    }
    changes_.clear();
    if (stop_ != nullptr) {
        ::CloseHandle(stop_);
        stop_ = nullptr;
    }
    ::KillTimer(window_, QuietTimer);
}

FileStamp FolderWatch::StampOf(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &attributes)) {
        // Only a successful read sets Exists; a missing file returns the default stamp.
        return {};
    }
    FileStamp stamp;
    stamp.Exists = true;
    // The two 32-bit halves join to one 64-bit size.
    stamp.Size = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow);
    // 100-nanosecond steps.
    stamp.ModifiedNs =
        static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(attributes.ftLastWriteTime.dwHighDateTime) << 32) |
            attributes.ftLastWriteTime.dwLowDateTime) *
        100;
    // A file replaced by a rename is another file: its index tells.
    const HANDLE handle =
        ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Access 0 with every share mode reads only metadata and does not block a writer; if the open
    // fails, Inode keeps its default.
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION information{};
        if (::GetFileInformationByHandle(handle, &information)) {
            stamp.Inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                          information.nFileIndexLow;
        }
        ::CloseHandle(handle);
    }
    return stamp;
}

std::vector<FileStamp> FolderWatch::StampsNow() const {
    std::vector<FileStamp> stamps;
    for (const std::wstring& file : files_) {
        stamps.push_back(StampOf(file));
    }
    return stamps;
}

void FolderWatch::Watch(const std::vector<std::wstring>& files) {
    Stop();
    files_ = files;
    // Stamps are taken before the folders are watched, so a change in between still differs from
    // them.
    rule_.Watch(StampsNow());
    std::vector<std::wstring> folders;
    for (const std::wstring& file : files) {
        const std::wstring folder = FolderOf(file);
        // Files in one folder share one notification: three files in one folder open one handle.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    for (const std::wstring& folder : folders) {
        const HANDLE change = ::FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
        if (change != INVALID_HANDLE_VALUE) {
            changes_.push_back(change);
        }
    }
    // No folder could be watched: no thread starts, and Signalled ignores late posts since
    // changes_ is empty.
    if (changes_.empty()) {
        return;
    }
    // Manual-reset, so once set it stays signalled.
    stop_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stop_ == nullptr) {
        return;
    }
    // Index 0 is the stop event and index i above 0 is changes_[i-1].
    std::vector<HANDLE> waited{stop_};
    waited.insert(waited.end(), changes_.begin(), changes_.end());
    const HWND window = window_;
    // The thread gets copies of the handles and the window and touches no member.
    waiter_ = std::thread([waited, window] {
        for (;;) {
            const DWORD signalled = ::WaitForMultipleObjects(static_cast<DWORD>(waited.size()),
                                                             waited.data(), FALSE, INFINITE);
            const DWORD index = signalled - WAIT_OBJECT_0;
            // WAIT_FAILED and abandoned results fall outside the range and end the thread as well.
            if (signalled == WAIT_FAILED || index == 0 || index >= waited.size()) {
                return;
            }
            ::PostMessageW(window, SignalMessage, 0, 0);
            // Re-arms that notification; if this fails the thread ends and no further signals are
            // posted.
            if (!::FindNextChangeNotification(waited[index])) {
                return;
            }
        }
    });
}

void FolderWatch::Signalled() {
    if (changes_.empty()) {
        return; // posted before the watch ended
    }
    if (OnSignal) {
        OnSignal();
    }
    // Each signal restarts the timer, so a burst of notifications gives one check after the last
    // of them.
    rule_.Signalled(NowMs());
    ::SetTimer(window_, QuietTimer, QuietChange::QuietMs, nullptr);
}

void FolderWatch::QuietTimeRan() {
    ::KillTimer(window_, QuietTimer);
    const std::int64_t now = NowMs();
    if (!rule_.TakeQuiet(now)) {
        // A timer may run out a little early: the rest of the quiet time.
        if (const auto wait = rule_.WaitFrom(now)) {
            ::SetTimer(window_, QuietTimer, static_cast<UINT>(std::max<std::int64_t>(*wait, 1)),
                       nullptr);
        }
        return;
    }
    // A notification from another file in a watched folder leaves the watched files' stamps as
    // they were.
    if (rule_.Changed(StampsNow()) && OnChange) {
        OnChange();
    }
}

} // namespace qm::win32
