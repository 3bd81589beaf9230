/*
 * Shows the system's common item dialog in folder mode and returns the chosen folder's file system
 * path, or empty on cancel or any failure. Every COM object taken is released on each way out, and
 * COM must already be initialised on the calling thread or creation fails.
 */
#include "win32/folder_dialog.h"

#include <objbase.h>
#include <shobjidl.h>

#include "win32/win32.h"

namespace qm::win32 {

std::wstring ChooseFolder(const std::wstring& start, HWND owner) {
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog)))) {
        return {};
    }
    std::wstring chosen;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Keeps the default options and adds folder picking; FOS_FORCEFILESYSTEM leaves out places
    // without a path, so SIGDN_FILESYSPATH below can answer.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(L"Game folder");
    if (!start.empty()) {
        IShellItem* folder = nullptr;
        // A start that does not parse is ignored and the dialog opens where it chooses.
        if (SUCCEEDED(::SHCreateItemFromParsingName(start.c_str(), nullptr, IID_IShellItem,
                                                    reinterpret_cast<void**>(&folder)))) {
            dialog->SetFolder(folder);
            folder->Release();
        }
    }
    // Cancel returns a failure code, leaving chosen empty.
    if (SUCCEEDED(dialog->Show(owner))) {
        IShellItem* result = nullptr;
        if (SUCCEEDED(dialog->GetResult(&result))) {
            wchar_t* path = nullptr;
            if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                chosen = path;
                ::CoTaskMemFree(path);
            }
            result->Release();
        }
    }
    dialog->Release();
    return chosen;
}

} // namespace qm::win32
