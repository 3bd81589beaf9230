// The GIF writer over WIC, the system's own codecs on Windows. WIC
// compresses the frames; the blocks that say how they play (the loop, each
// frame's delay, disposal and transparent index, the screen's background)
// are set in the bytes by this file, because WIC's metadata writer is
// missing where it matters (Wine has none): each is a fixed block of the
// container, and the frames' compressed data is only walked over.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "data/errors.h"
#include "export/gif_codec.h"
#include "export/wic_session_windows.h"

namespace qm {

namespace {

using wic::Check;
using wic::Com;

[[noreturn]] void Unreadable() {
    throw EQuillError("cannot make the GIF: the system's encoder wrote no GIF this writer knows");
}

// The end of the data sub-blocks that start at at.
std::size_t SkipSubBlocks(const std::vector<std::uint8_t>& gif, std::size_t at) {
    while (at < gif.size() && gif[at] != 0) {
        at += 1 + static_cast<std::size_t>(gif[at]);
    }
    if (at >= gif.size()) {
        Unreadable();
    }
    return at + 1;
}

// The graphic control block of every frame: disposal to the background,
// the transparent index if any, the delay.
std::array<std::uint8_t, 8> ControlBlock(const GifAnimation& animation) {
    const int delay = animation.DelayCentiseconds;
    const bool transparent = animation.Transparent >= 0;
    return {0x21,
            0xF9,
            4,
            static_cast<std::uint8_t>(2 << 2 | (transparent ? 1 : 0)),
            static_cast<std::uint8_t>(delay & 0xFF),
            static_cast<std::uint8_t>((delay >> 8) & 0xFF),
            static_cast<std::uint8_t>(transparent ? animation.Transparent : 0),
            0};
}

// Sets the blocks that say how the frames play into gif, as WIC wrote it.
void SetPlayback(const GifAnimation& animation, std::vector<std::uint8_t>& gif) {
    constexpr std::size_t ScreenEnd = 13;
    if (gif.size() < ScreenEnd || gif[0] != 'G' || gif[1] != 'I' || gif[2] != 'F') {
        Unreadable();
    }
    gif[3] = '8'; // "89a", which the extensions need
    gif[4] = '9';
    gif[5] = 'a';
    gif[11] = static_cast<std::uint8_t>(animation.Background);
    std::size_t at = ScreenEnd;
    if ((gif[10] & 0x80) != 0) {
        at += 3 * (std::size_t{2} << (gif[10] & 7));
    }
    const auto control = ControlBlock(animation);
    bool looped = false;
    std::size_t afterScreen = at;
    std::ptrdiff_t pendingControl = -1; // a control block since the last frame
    while (at < gif.size() && gif[at] != 0x3B) {
        if (gif[at] == 0x21 && at + 2 < gif.size()) {
            const std::uint8_t label = gif[at + 1];
            if (label == 0xF9) {
                pendingControl = static_cast<std::ptrdiff_t>(at);
            } else if (label == 0xFF && at + 13 < gif.size() &&
                       std::string_view(reinterpret_cast<const char*>(&gif[at + 3]), 11) ==
                           "NETSCAPE2.0") {
                looped = true;
            }
            at = SkipSubBlocks(gif, at + 2);
        } else if (gif[at] == 0x2C && at + 10 <= gif.size()) {
            if (pendingControl >= 0 && gif[static_cast<std::size_t>(pendingControl) + 2] == 4) {
                std::copy(control.begin(), control.end(), gif.begin() + pendingControl);
            } else {
                gif.insert(gif.begin() + static_cast<std::ptrdiff_t>(at), control.begin(),
                           control.end());
                at += control.size();
            }
            pendingControl = -1;
            const std::uint8_t flags = gif[at + 9];
            at += 10;
            if ((flags & 0x80) != 0) {
                at += 3 * (std::size_t{2} << (flags & 7));
            }
            at = SkipSubBlocks(gif, at + 1); // past the code size and the data
        } else {
            Unreadable();
        }
    }
    if (!looped) {
        // Loop for ever.
        static constexpr std::uint8_t Loop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                                'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
        gif.insert(gif.begin() + static_cast<std::ptrdiff_t>(afterScreen), std::begin(Loop),
                   std::end(Loop));
    }
}

void Fail(HRESULT result, const char* what) {
    Check<EQuillError>(result, (std::string("cannot make the GIF: ") + what).c_str());
}

} // namespace

void EncodeGifAnimation(const GifAnimation& animation, std::vector<std::uint8_t>& out) {
    const auto width = static_cast<UINT>(animation.Width);
    const auto height = static_cast<UINT>(animation.Height);
    std::vector<WICColor> colours(256);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = 0xFF000000u | static_cast<WICColor>(animation.Colours[3 * i]) << 16 |
                     static_cast<WICColor>(animation.Colours[3 * i + 1]) << 8 |
                     animation.Colours[3 * i + 2];
    }
    Com<IWICImagingFactory> factory;
    wic::MakeFactory<EQuillError>(factory);
    Com<IWICPalette> palette;
    Fail(factory->CreatePalette(palette.Out()), "palette");
    Fail(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size())), "palette");
    Com<IStream> stream;
    Fail(::CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), "no memory");
    Com<IWICBitmapEncoder> encoder;
    Fail(factory->CreateEncoder(GUID_ContainerFormatGif, nullptr, encoder.Out()), "no GIF encoder");
    Fail(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "screen");
    Fail(encoder->SetPalette(palette.Get()), "screen");
    for (const std::vector<std::uint8_t>& pixels : animation.Frames) {
        Com<IWICBitmapFrameEncode> frame;
        Com<IPropertyBag2> options;
        Fail(encoder->CreateNewFrame(frame.Out(), options.Out()), "view");
        Fail(frame->Initialize(options.Get()), "view");
        Fail(frame->SetSize(width, height), "view");
        WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
        Fail(frame->SetPixelFormat(&format), "view");
        if (!IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
            throw EQuillError("cannot make the GIF: the system's encoder takes no colour indices");
        }
        Fail(frame->SetPalette(palette.Get()), "view");
        Fail(frame->WritePixels(height, width, static_cast<UINT>(pixels.size()),
                                const_cast<BYTE*>(pixels.data())),
             "view");
        Fail(frame->Commit(), "view");
    }
    Fail(encoder->Commit(), "end");
    std::vector<std::uint8_t> gif;
    wic::StreamBytes<EQuillError>(stream.Get(), gif);
    SetPlayback(animation, gif);
    out.insert(out.end(), gif.begin(), gif.end());
}

} // namespace qm
