// The PNG decoder over any bytes: sizes that lie, chunks cut or damaged,
// every colour type and depth, interlacing, palettes and their transparency,
// text chunks compressed or not. Each ends in a picture or an EPngError,
// never a crash; a picture holds what its header promised, and encoding it
// again decodes to the same pixels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "export/png_codec.h"

namespace {

// Small enough that a lying header costs the fuzzer little.
constexpr std::uint64_t MaxPixels = 1u << 20;

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::DecodedPng picture;
    try {
        picture = qm::DecodePng({data, size}, MaxPixels);
    } catch (const qm::EPngError&) {
        return 0;
    }
    const auto pixels =
        static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height);
    Check(picture.Width > 0 && picture.Height > 0 && pixels <= MaxPixels);
    Check(picture.Rgba.size() == pixels * 4);
    Check(!picture.Indexed || (picture.Indices.size() == pixels && picture.Palette.size() <= 256));

    // What was read writes back and reads again as the same pixels.
    qm::PngImageView view;
    view.Width = picture.Width;
    view.Height = picture.Height;
    view.Pixels = picture.Rgba.data();
    view.Stride = static_cast<std::size_t>(picture.Width) * 4;
    std::vector<std::uint8_t> png;
    qm::EncodePng(view, png);
    const qm::DecodedPng again = qm::DecodePng(png, MaxPixels);
    Check(again.Width == picture.Width && again.Height == picture.Height &&
          again.Rgba == picture.Rgba);
    return 0;
}
