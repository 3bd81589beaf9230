#pragma once
// What the WIC halves of the PNG and GIF codecs share: COM started once per
// thread, an owning pointer for COM objects, the imaging factory, and the
// bytes of a memory stream. Included only by png_codec_wic.cpp and
// gif_codec_wic.cpp.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace qm::wic {

// One COM object held; released with its holder.
template <class T> class Com {
public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (object_) {
            object_->Release();
        }
    }
    T* operator->() const { return object_; }
    T* Get() const { return object_; }
    // Where a call that makes the object puts it.
    T** Out() { return &object_; }

private:
    T* object_ = nullptr;
};

// COM for this thread, started at its first picture and kept for the
// thread's life (export-all's workers encode thousands). A thread that is a
// window's, started single-threaded, is used as it is.
inline void StartComForThisThread() {
    struct ThreadCom {
        HRESULT Started = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ~ThreadCom() {
            if (SUCCEEDED(Started)) {
                ::CoUninitialize();
            }
        }
    };
    thread_local ThreadCom com;
}

// Raises Error with what and the HRESULT for a failed call.
template <class Error> void Check(HRESULT result, const char* what) {
    if (FAILED(result)) {
        char code[16];
        std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(result));
        throw Error(std::string(what) + " (WIC error 0x" + code + ")");
    }
}

template <class Error> void MakeFactory(Com<IWICImagingFactory>& factory) {
    StartComForThisThread();
    Check<Error>(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Out())),
                 "the system's picture codecs cannot be started");
}

// The bytes written into a stream made by CreateStreamOnHGlobal.
template <class Error> void StreamBytes(IStream* stream, std::vector<std::uint8_t>& out) {
    HGLOBAL memory = nullptr;
    Check<Error>(::GetHGlobalFromStream(stream, &memory), "cannot read the encoded picture");
    STATSTG status{};
    Check<Error>(stream->Stat(&status, STATFLAG_NONAME), "cannot read the encoded picture");
    const auto size = static_cast<std::size_t>(status.cbSize.QuadPart);
    const auto* bytes = static_cast<const std::uint8_t*>(::GlobalLock(memory));
    if (!bytes && size > 0) {
        throw Error("cannot read the encoded picture");
    }
    out.insert(out.end(), bytes, bytes + size);
    ::GlobalUnlock(memory);
}

} // namespace qm::wic
