/*
 * Runs the screenshot path on a main window that is made but never shown: ScreenshotForm carries
 * out the shared run's steps on a TForm1, and RunScreenshot gives it an error display whose
 * reports go to the run instead of to boxes. GrabPicture sizes a PaintBuffer to the client area
 * and draws the controls into it, with the grid painted through its own PaintTo. WritePicture
 * turns that buffer into PNG bytes in a WIC memory stream and writes them with WriteWholeFile.
 * WritePicture writes nothing until a GrabPicture has reserved the buffer, since it relies on
 * reserved_ and the size that GrabPicture stores.
 */
#include "win32/screenshot.h"

#include <objbase.h>
#include <wincodec.h>

#include <vector>

#include "shell/screenshot_run.h"
#include "win32/application.h"
#include "win32/console.h"
#include "win32/error_display.h"
#include "win32/main_window.h"
#include "win32/text_codec.h"

namespace qm::win32 {

namespace {

// Releases a COM interface when it goes.
template <class Interface> class ComPtr {
public:
    ComPtr() = default;
    // Copying is deleted so that each interface held is released once, by its one owner.
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    // Hands the slot to a COM call that fills it; a pointer already held is not released, so each
    // ComPtr here is filled only once.
    Interface** Out() { return &pointer_; }
    Interface* operator->() const { return pointer_; }
    Interface* Get() const { return pointer_; }

private:
    Interface* pointer_ = nullptr;
};

// The client area with its controls, bottom of the z-order first, into the
// buffer's DC.
void DrawClientArea(TForm1& form, PaintBuffer& buffer, int width, int height) {
    HDC dc = buffer.Dc();
    const RECT all{0, 0, width, height};
    ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    // GW_CHILD and GW_HWNDNEXT walk the children from the top of the z-order down, so the list is
    // walked backwards below to let upper controls overdraw lower ones.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(form.Handle(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if ((::GetWindowLongPtrW(*child, GWL_STYLE) & WS_VISIBLE) == 0) {
            continue;
        }
        // MapWindowPoints maps both corners of the RECT at once, from screen to form client
        // coordinates; SaveDC and RestoreDC below undo the clip and origin before the next child.
        RECT place{};
        ::GetWindowRect(*child, &place);
        ::MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&place), 2);
        if (*child == form.sg.Handle()) {
            // Its edge here, its cells below: the system's print of a
            // window class of our own may place the client area wrongly.
            ::DrawEdge(dc, &place, EDGE_SUNKEN, BF_RECT);
            continue;
        }
        // Each control draws inside its own place only, whatever its erase does.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, place.left, place.top, place.right, place.bottom);
        ::SetViewportOrgEx(dc, place.left, place.top, nullptr);
        ::SendMessageW(*child, WM_PRINT, reinterpret_cast<WPARAM>(dc),
                       PRF_CLIENT | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        ::RestoreDC(dc, saved);
    }
    // The grid's cells through its own paint, whatever the system's print
    // made of them.
    HWND grid = form.sg.Handle();
    RECT client{};
    ::GetClientRect(grid, &client);
    // The grid's client origin lies inside its sunken edge, so the cells land within the edge
    // drawn in the loop.
    POINT origin{0, 0};
    ::MapWindowPoints(grid, form.Handle(), &origin, 1);
    POINT previous{};
    ::SetViewportOrgEx(dc, origin.x, origin.y, &previous);
    // The whole client is passed as the dirty rectangle; the GdiFlush after it makes the batched
    // GDI drawing reach the bitmap before its bits are read.
    form.sg.PaintTo(dc, client.right, client.bottom, client);
    ::SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
    ::GdiFlush();
}

// PNG bytes of the buffer's top-left width x height, through WIC.
bool EncodePng(const PaintBuffer& buffer, int width, int height, std::vector<std::uint8_t>& png) {
    // GDI leaves the fourth byte 0; the picture is opaque.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // The buffer's Stride may be wider than width, so rows are copied one by one into a tight
    // array; for width 3 and stride 4, pixel x=1, y=2 goes from index 9 to index 7.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[static_cast<std::size_t>(y) * width + x] =
                buffer.Bits()[static_cast<std::size_t>(y) * buffer.Stride() + x] | 0xFF000000u;
        }
    }
    // CoCreateInstance fails, and so this returns false, when COM is not initialized on the
    // calling thread.
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.Out())))) {
        return false;
    }
    ComPtr<IStream> stream;
    // With no HGLOBAL and TRUE, the stream allocates growing memory and frees it when released, so
    // the bytes must be copied out before this function returns.
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()))) {
        return false;
    }
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) {
        return false;
    }
    ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(encoder->CreateNewFrame(frame.Out(), nullptr)) ||
        FAILED(frame->Initialize(nullptr)) ||
        FAILED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)))) {
        return false;
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may change format to the nearest one the encoder supports; any format other
    // than BGRA is refused, since the pixels are laid out that way.
    if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat32bppBGRA) {
        return false;
    }
    // Bytes per row; for 100 x 50 pixels that is 400, and 20000 bytes in all.
    const UINT stride = static_cast<UINT>(width) * 4;
    if (FAILED(frame->WritePixels(static_cast<UINT>(height), stride, stride * height,
                                  reinterpret_cast<BYTE*>(pixels.data()))) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
        return false;
    }
    HGLOBAL memory = nullptr;
    if (FAILED(::GetHGlobalFromStream(stream.Get(), &memory))) {
        return false;
    }
    // The global block can be larger than what the encoder wrote, so the stream's own size gives
    // the PNG's length.
    STATSTG status{};
    if (FAILED(stream->Stat(&status, STATFLAG_NONAME))) {
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(::GlobalLock(memory));
    if (bytes == nullptr) {
        return false;
    }
    png.assign(bytes, bytes + status.cbSize.QuadPart);
    ::GlobalUnlock(memory);
    return true;
}

} // namespace

bool WriteWholeFile(const std::wstring& path, const void* bytes, std::size_t size) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    // A short write counts as failure as well as a failed call.
    const bool whole =
        ::WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
    // A failure on close also deletes the file, so a caller never finds a partial PNG.
    const bool closed = ::CloseHandle(file) != 0;
    if (!whole || !closed) {
        ::DeleteFileW(path.c_str()); // not a part of a picture
        return false;
    }
    return true;
}

namespace {

// The run's steps on the window, made but never shown.
class ScreenshotForm : public ScreenshotWindow {
public:
    // form_ is given application_, which is built before it because members are constructed in
    // declaration order.
    ScreenshotForm(GameData& data, ErrorDisplay& errors)
        : errors_(errors), form_(data, errors, application_) {
        // Its lines are the Linux build's: no way out to suggest.
        form_.SaysHowToOpenFolders = false;
    }

    bool StartUp() override {
        if (!form_.Create(::GetModuleHandleW(nullptr))) {
            return false;
        }
        form_.UseDesignClientSize();
        form_.RunStartupLoad();
        return true;
    }
    // Repaints and queued paint errors come through posted messages.
    void Settle() override {
        // A fixed five rounds, so messages posted while earlier ones are handled are handled too.
        for (int round = 0; round < 5; ++round) {
            application_.ProcessMessages();
        }
    }
    void ChooseOrder(int sortIndex) override { form_.rgSort.SetItemIndex(sortIndex); }
    // Run under errors_.Guard, so a failing click takes the error display's path, which
    // RunScreenshot points at the run.
    void PressGo() override {
        errors_.Guard([this] { form_.Button1Click(); });
    }
    void PressNextView() override {
        errors_.Guard([this] { form_.Button2Click(); });
    }
    int CurrentView() const override { return form_.FrameIndex; }
    void GrabPicture() override {
        RECT client{};
        ::GetClientRect(form_.Handle(), &client);
        width_ = client.right;
        height_ = client.bottom;
        HDC screen = ::GetDC(nullptr);
        // A failed reserve leaves reserved_ false: nothing is drawn and WritePicture returns
        // false.
        reserved_ = picture_.Reserve(screen, width_, height_);
        ::ReleaseDC(nullptr, screen);
        if (reserved_) {
            DrawClientArea(form_, picture_, width_, height_);
        }
    }
    bool WritePicture(const std::string& file) override {
        std::vector<std::uint8_t> png;
        // Short-circuits: no encoding without a reserved buffer, no file without PNG bytes.
        return reserved_ && EncodePng(picture_, width_, height_, png) &&
               win32::WriteWholeFile(WideFromUtf8(file), png.data(), png.size());
    }
    const GridModel& Grid() const override { return form_.sg.Model(); }
    bool WriteWholeFile(const std::string& file, std::string_view bytes) override {
        // Qualified because this member's name hides the namespace function of the same name.
        return win32::WriteWholeFile(WideFromUtf8(file), bytes.data(), bytes.size());
    }
    void Close() override {
        errors_.Guard([this] { form_.FormClose(); });
    }

private:
    ErrorDisplay& errors_;
    // Must stay declared before form_, which holds a reference to it.
    TApplication application_;
    TForm1 form_;
    PaintBuffer picture_;
    bool reserved_ = false;
    int width_ = 0;
    int height_ = 0;
};

} // namespace

// Lines of the run go to the error stream; the display's callback drops owner and caption and
// hands text and concerns to the run as UTF-8, so failures become lines and the run's result code.
int RunScreenshot(GameData& data, const ScreenshotRequest& request) {
    ScreenshotRun run([](std::string_view line) { WriteText(OutputStream::Error, line); });
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    ErrorDisplay errors(
        ApplicationTitle(program),
        [&run](HWND, const std::wstring&, const std::wstring& text, const std::wstring& concerns) {
            run.ReportError(Utf8FromWide(text), Utf8FromWide(concerns));
        });
    ScreenshotForm window(data, errors);
    return run.Run(window, request);
}

} // namespace qm::win32
