#include "export/program_icon.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "export/png_codec.h"
#include "render/raster_canvas.h"

namespace qm {

namespace {

constexpr TColor Navy = RGBColor(0, 0, 128);
constexpr TColor Grey = RGBColor(128, 128, 128);
constexpr TColor Yellow = RGBColor(255, 255, 0);

struct Point {
    int X;
    int Y;
};

// Fills the pixels whose centres lie inside the polygon, those on a left
// edge excluded and those on a right edge included; in whole numbers, with
// every coordinate doubled so that the centres are too.
template <std::size_t N>
void FillPolygon(RasterCanvas& canvas, const std::array<Point, N>& points, TColor colour) {
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const long long px = 2LL * x + 1;
            const long long py = 2LL * y + 1;
            bool inside = false;
            for (std::size_t i = 0; i < N; ++i) {
                const Point& a = points[i];
                const Point& b = points[(i + 1) % N];
                const long long ay = 2LL * a.Y;
                const long long by = 2LL * b.Y;
                if ((ay > py) == (by > py)) {
                    continue;
                }
                // px <= the edge's x at py, multiplied out by by - ay.
                const long long left = (px - 2LL * a.X) * (by - ay);
                const long long right = (py - ay) * (2LL * b.X - 2LL * a.X);
                if (by > ay ? left <= right : left >= right) {
                    inside = !inside;
                }
            }
            if (inside) {
                canvas.SetPixel(x, y, colour);
            }
        }
    }
}

ProgramIconPicture PictureOf(const RasterCanvas& canvas) {
    ProgramIconPicture picture;
    picture.Size = canvas.Width();
    picture.Rgba.reserve(canvas.Pixels().size() * 4);
    for (const TColor c : canvas.Pixels()) {
        picture.Rgba.insert(picture.Rgba.end(), {static_cast<std::uint8_t>(RedOf(c)),
                                                 static_cast<std::uint8_t>(GreenOf(c)),
                                                 static_cast<std::uint8_t>(BlueOf(c)), 255});
    }
    return picture;
}

std::size_t OffsetOf(const ProgramIconPicture& picture, int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Size) +
            static_cast<std::size_t>(x)) *
           4;
}

const std::uint8_t* PixelOf(const ProgramIconPicture& picture, int x, int y) {
    return &picture.Rgba[OffsetOf(picture, x, y)];
}

std::uint8_t* PixelOf(ProgramIconPicture& picture, int x, int y) {
    return &picture.Rgba[OffsetOf(picture, x, y)];
}

// Each 2 x 2 block: its two columns each averaged (rounded down), then the
// two averages (halves rounded up).
ProgramIconPicture Halved(const ProgramIconPicture& icon) {
    ProgramIconPicture half;
    half.Size = icon.Size / 2;
    half.Rgba.resize(static_cast<std::size_t>(half.Size) * static_cast<std::size_t>(half.Size) * 4);
    for (int y = 0; y < half.Size; ++y) {
        for (int x = 0; x < half.Size; ++x) {
            const std::uint8_t* topLeft = PixelOf(icon, 2 * x, 2 * y);
            const std::uint8_t* topRight = PixelOf(icon, 2 * x + 1, 2 * y);
            const std::uint8_t* bottomLeft = PixelOf(icon, 2 * x, 2 * y + 1);
            const std::uint8_t* bottomRight = PixelOf(icon, 2 * x + 1, 2 * y + 1);
            std::uint8_t* out = PixelOf(half, x, y);
            for (int c = 0; c < 4; ++c) {
                const int left = (topLeft[c] + bottomLeft[c]) / 2;
                const int right = (topRight[c] + bottomRight[c]) / 2;
                out[c] = static_cast<std::uint8_t>((left + right + 1) / 2);
            }
        }
    }
    return half;
}

// Each pixel repeated factor times in both directions.
ProgramIconPicture Repeated(const ProgramIconPicture& icon, int factor) {
    ProgramIconPicture big;
    big.Size = icon.Size * factor;
    big.Rgba.resize(static_cast<std::size_t>(big.Size) * static_cast<std::size_t>(big.Size) * 4);
    for (int y = 0; y < big.Size; ++y) {
        for (int x = 0; x < big.Size; ++x) {
            const std::uint8_t* from = PixelOf(icon, x / factor, y / factor);
            std::uint8_t* out = PixelOf(big, x, y);
            std::copy(from, from + 4, out);
        }
    }
    return big;
}

// Sampled at each new pixel's centre between the four nearest old ones
// (the edge pixels held beyond the edge), rounded to the nearest value.
ProgramIconPicture Resampled(const ProgramIconPicture& icon, int size) {
    ProgramIconPicture out;
    out.Size = size;
    out.Rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    // Positions in units of 1 / (2 * size) of an old pixel: the new centre
    // (2i + 1) / (2 size) * old - 1/2.
    const long long unit = 2LL * size;
    const auto tap = [&](int i, int& first, long long& weight) {
        const long long position = (2LL * i + 1) * icon.Size - size; // over unit
        long long floor = position >= 0 ? position / unit : -((-position + unit - 1) / unit);
        weight = position - floor * unit; // of the second pixel, over unit
        first = static_cast<int>(floor);
    };
    const auto clamp = [&](int i) { return std::min(std::max(i, 0), icon.Size - 1); };
    for (int y = 0; y < size; ++y) {
        int top = 0;
        long long wy = 0;
        tap(y, top, wy);
        for (int x = 0; x < size; ++x) {
            int left = 0;
            long long wx = 0;
            tap(x, left, wx);
            const std::uint8_t* p00 = PixelOf(icon, clamp(left), clamp(top));
            const std::uint8_t* p01 = PixelOf(icon, clamp(left + 1), clamp(top));
            const std::uint8_t* p10 = PixelOf(icon, clamp(left), clamp(top + 1));
            const std::uint8_t* p11 = PixelOf(icon, clamp(left + 1), clamp(top + 1));
            std::uint8_t* pixel = PixelOf(out, x, y);
            for (int c = 0; c < 4; ++c) {
                const long long sum = p00[c] * (unit - wx) * (unit - wy) +
                                      p01[c] * wx * (unit - wy) + p10[c] * (unit - wx) * wy +
                                      p11[c] * wx * wy;
                const long long whole = unit * unit;
                pixel[c] = static_cast<std::uint8_t>((2 * sum + whole) / (2 * whole));
            }
        }
    }
    return out;
}

void AppendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
    }
}

// The drawing at scale pixels a unit: the rectangles and the vane made at
// that size, the shaft one unit wide along the centres of its steps (at
// scale 1 the steps themselves).
ProgramIconPicture Drawn(int scale) {
    const int k = scale;
    RasterCanvas canvas(ProgramIconSize * k, ProgramIconSize * k, Navy);
    // Tank: hull, turret, barrel and tracks.
    canvas.SetBrushColor(clSilver);
    canvas.FillRect({4 * k, 20 * k, 26 * k, 26 * k});
    canvas.SetBrushColor(Grey);
    canvas.FillRect({9 * k, 15 * k, 19 * k, 20 * k});
    canvas.FillRect({19 * k, 16 * k, 28 * k, 18 * k});
    canvas.SetBrushColor(clBlack);
    canvas.FillRect({5 * k, 26 * k, 25 * k, 28 * k});
    // Quill: a white vane and a yellow shaft, tip at the bottom left; the
    // shaft steps one column at a time, its row rounded down.
    FillPolygon(canvas,
                std::array<Point, 5>{{{29 * k, 2 * k},
                                      {20 * k, 6 * k},
                                      {12 * k, 14 * k},
                                      {16 * k, 14 * k},
                                      {25 * k, 8 * k}}},
                clWhite);
    const Point from{28, 3};
    const Point to{8, 18};
    if (k == 1) {
        const int columns = from.X - to.X;
        for (int t = 0; t <= columns; ++t) {
            canvas.SetPixel(from.X - t, from.Y + (to.Y - from.Y) * t / columns, Yellow);
        }
    } else {
        // The steps' centres run along (-4, 3); half a unit across is
        // (0.3, 0.4) units, rounded to whole pixels.
        const int acrossX = (3 * k + 5) / 10;
        const int acrossY = (4 * k + 5) / 10;
        const Point a{from.X * k + k / 2, from.Y * k + k / 2};
        const Point b{to.X * k + k / 2, to.Y * k + k / 2};
        FillPolygon(canvas,
                    std::array<Point, 4>{{{a.X + acrossX, a.Y + acrossY},
                                          {b.X + acrossX, b.Y + acrossY},
                                          {b.X - acrossX, b.Y - acrossY},
                                          {a.X - acrossX, a.Y - acrossY}}},
                    Yellow);
    }
    return PictureOf(canvas);
}

} // namespace

ProgramIconPicture ProgramIcon() {
    return Drawn(1);
}

ProgramIconPicture ProgramIconDrawnAt(int size) {
    if (size < ProgramIconSize || size > 1024 || size % ProgramIconSize != 0) {
        throw std::invalid_argument("the program icon is drawn at whole multiples of its size");
    }
    return Drawn(size / ProgramIconSize);
}

ProgramIconPicture ProgramIconOfSize(int size) {
    if (size < 1 || size > 1024) {
        throw std::invalid_argument("program icon size out of range");
    }
    const ProgramIconPicture icon = ProgramIcon();
    if (size % ProgramIconSize == 0) {
        return Repeated(icon, size / ProgramIconSize);
    }
    if (2 * size == ProgramIconSize) {
        return Halved(icon);
    }
    return Resampled(icon, size);
}

namespace {

std::vector<std::uint8_t> PngOf(const ProgramIconPicture& icon) {
    PngImageView view;
    view.Width = icon.Size;
    view.Height = icon.Size;
    view.Format = PngPixels::Rgba;
    view.Pixels = icon.Rgba.data();
    view.Stride = static_cast<std::size_t>(icon.Size) * 4;
    std::vector<std::uint8_t> png;
    EncodePng(view, png, {9});
    return png;
}

std::vector<std::uint8_t> IcoOf(std::span<const int> sizes,
                                const std::vector<std::vector<std::uint8_t>>& images) {
    std::vector<std::uint8_t> bytes;
    AppendLittleEndian(bytes, 0, 2); // reserved
    AppendLittleEndian(bytes, 1, 2); // an icon
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(images.size()), 2);
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        bytes.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size)); // 0 means 256
        bytes.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
        bytes.push_back(0);               // no palette
        bytes.push_back(0);               // reserved
        AppendLittleEndian(bytes, 1, 2);  // planes
        AppendLittleEndian(bytes, 32, 2); // bits per pixel
        AppendLittleEndian(bytes, static_cast<std::uint32_t>(images[i].size()), 4);
        AppendLittleEndian(bytes, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::vector<std::uint8_t>& image : images) {
        bytes.insert(bytes.end(), image.begin(), image.end());
    }
    return bytes;
}

} // namespace

std::vector<std::uint8_t> ProgramIconPng(int size) {
    return PngOf(ProgramIconOfSize(size));
}

std::vector<std::uint8_t> ProgramIconIco(std::span<const int> sizes) {
    // The 6-byte header, a 16-byte entry per image, the images.
    std::vector<std::vector<std::uint8_t>> images;
    for (const int size : sizes) {
        if (size < 1 || size > 256) {
            throw std::invalid_argument("an icon file holds 1 to 256 pixels a side");
        }
        // The large sizes a shell shows (Explorer's big icons) drawn at
        // their size rather than blown up.
        images.push_back(PngOf(size > ProgramIconSize && size % ProgramIconSize == 0
                                   ? ProgramIconDrawnAt(size)
                                   : ProgramIconOfSize(size)));
    }
    return IcoOf(sizes, images);
}

} // namespace qm
