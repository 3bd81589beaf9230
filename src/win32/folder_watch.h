#pragma once
// Watches the game folder's four files for the main window: a change, a
// removal or a replacement by rename (as the tool's writer does it) calls
// OnChange once the files have been quiet for QuietMs, by the rule of
// shell/quiet_change.h. The system's change notifications on the files'
// folders are waited for on a thread of the watch's own, which only posts a
// message to the window; everything else runs on the window's thread. Only
// reads file metadata; nothing here changes a file.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shell/quiet_change.h"
#include "win32/win32.h"

namespace qm::win32 {

class FolderWatch {
public:
    // Posted to the window when a folder signals; the window hands it to
    // Signalled.
    static constexpr UINT SignalMessage = WM_APP + 2;
    // The window's timer for the quiet time; its WM_TIMER goes to QuietTimeRan.
    static constexpr UINT_PTR QuietTimer = 0x5157;

    explicit FolderWatch(HWND window) : window_(window) {}
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    std::function<void()> OnChange;
    // Every signal of a watched folder, before its quiet time.
    std::function<void()> OnSignal;

    // Watches files (and the folders that hold them, which see a file
    // replaced by a rename) and takes their present state as the one seen.
    // Empty: watches nothing.
    void Watch(const std::vector<std::wstring>& files);

    void Signalled();
    void QuietTimeRan();

private:
    static FileStamp StampOf(const std::wstring& file);
    std::vector<FileStamp> StampsNow() const;
    void Stop();

    HWND window_;
    std::vector<std::wstring> files_;
    std::vector<HANDLE> changes_; // one per folder
    HANDLE stop_ = nullptr;
    std::thread waiter_;
    QuietChange rule_;
};

} // namespace qm::win32
