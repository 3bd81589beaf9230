// Icon image writer. Rows are encoded by a shortest-path search over the
// commands, so no row takes more bytes than the commands allow; the frame
// header is chosen from the frame's extent by the drawer's own placement rule.

#include "render/icon_encoder.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "render/icon_layout.h"

namespace qm {

namespace {

using namespace icon_layout;

// Colour bytes are 0 to 255, so UnpaintedPixel (-1) fails this test; callers check for it first.
bool IsColour(int pixel) {
    return pixel >= 0 && pixel <= 255;
}

// Grows out by four bytes and writes value into them with WriteU32LE. AssembleIconImage builds the
// image header and each frame header from these words.
void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    WriteU32LE(&out[at], value);
}

// Yields 0 where fewer than four bytes remain at at. Testing at <= size first keeps size - at from
// wrapping, so an offset read from a damaged table cannot reach past the image.
std::uint32_t Read32At(ByteSpan image, std::size_t at) {
    return at <= image.size() && image.size() - at >= 4 ? ReadU32LE(image.data() + at) : 0;
}

// Unpainted pixels: skips of 255 while more than one is left, then the rest
// in one skip, or skip-one for a single pixel. As short as possible: every
// command covers at most 255 pixels, and only a lone pixel costs one byte.
void AppendSkips(std::size_t count, std::vector<std::uint8_t>& out) {
    // Example: 300 pixels give Skip 255 then Skip 45 (four bytes), and 256 give Skip 255 then
    // SkipOne (three bytes). Two pixels give Skip 2, which is as short as two SkipOnes.
    while (count > 0) {
        if (count == 1) {
            out.push_back(SkipOne);
            return;
        }
        const std::size_t s = std::min<std::size_t>(count, MaxSkip);
        out.push_back(Skip);
        out.push_back(static_cast<std::uint8_t>(s));
        count -= s;
    }
}

// Painted pixels [first, end): shortest runs and literals, found backwards.
void AppendPainted(std::span<const int> row, std::size_t first, std::size_t end,
                   std::vector<std::uint8_t>& out) {
    const std::size_t n = end - first;
    std::vector<std::size_t> cost(n + 1, 0);   // bytes to encode pixels i.. of the stretch
    std::vector<std::size_t> repeat(n + 1, 0); // equal pixels from i on
    // cost is filled from the end backwards, so each choice at i can look up what the rest costs;
    // cost[n] is 0. best is the cheapest first command plus the rest: a run of k equal pixels
    // costs 2 bytes and a literal of k pixels costs 1 + k, both with k capped at
    // MaxPixelsPerCommand.
    for (std::size_t i = n; i-- > 0;) {
        repeat[i] = i + 1 < n && row[first + i] == row[first + i + 1] ? repeat[i + 1] + 1 : 1;
        std::size_t best = SIZE_MAX;
        const std::size_t longestRun = std::min<std::size_t>(repeat[i], MaxPixelsPerCommand);
        for (std::size_t k = 2; k <= longestRun; ++k) {
            best = std::min(best, 2 + cost[i + k]);
        }
        const std::size_t longestLiteral = std::min<std::size_t>(n - i, MaxPixelsPerCommand);
        for (std::size_t k = 1; k <= longestLiteral; ++k) {
            best = std::min(best, 1 + k + cost[i + k]);
        }
        cost[i] = best;
    }

    // The forward pass picks, at each i, a first command whose total equals cost[i], so the bytes
    // written add up to cost[0].
    std::size_t i = 0;
    while (i < n) {
        const std::size_t longestRun = std::min<std::size_t>(repeat[i], MaxPixelsPerCommand);
        const std::size_t longestLiteral = std::min<std::size_t>(n - i, MaxPixelsPerCommand);
        // The plain scan's choice: a run as long as it goes, or a literal up
        // to the next repeat.
        bool run = longestRun >= 2;
        std::size_t length = longestRun;
        if (!run) {
            length = 1;
            while (length < longestLiteral && repeat[i + length] < 2) {
                ++length;
            }
        }
        const auto total = [&](bool isRun, std::size_t k) {
            return (isRun ? 2 : 1 + k) + cost[i + k];
        };
        // When the plain choice is not among the shortest, the longest run that is shortest is
        // taken, and failing that the longest literal. Example: colours 1 2 2 3 scan as a literal,
        // a run of 2 and a literal, six bytes in all. cost[0] is 5, so one literal of four is
        // written instead.
        if (total(run, length) != cost[i]) {
            bool found = false;
            for (std::size_t k = longestRun; k >= 2 && !found; --k) {
                if (total(true, k) == cost[i]) {
                    run = true;
                    length = k;
                    found = true;
                }
            }
            for (std::size_t k = longestLiteral; k >= 1 && !found; --k) {
                if (total(false, k) == cost[i]) {
                    run = false;
                    length = k;
                    found = true;
                }
            }
        }
        // The command byte carries the length. A run of k is 2k (4 to 254) followed by its colour,
        // and a literal is 2k + 1 (3 to 255) followed by k colours. Both stay clear of Skip and
        // SkipOne.
        if (run) {
            out.push_back(static_cast<std::uint8_t>(2 * length));
            out.push_back(static_cast<std::uint8_t>(row[first + i]));
        } else {
            out.push_back(static_cast<std::uint8_t>(2 * length + 1));
            for (std::size_t k = 0; k < length; ++k) {
                out.push_back(static_cast<std::uint8_t>(row[first + i + k]));
            }
        }
        i += length;
    }
}

std::string FrameName(int frame) {
    return "frame " + std::to_string(frame);
}

} // namespace

void AppendIconRow(std::span<const int> pixels, std::vector<std::uint8_t>& out) {
    // Every pixel is checked before anything is appended, so a throw leaves out as it was.
    for (const int pixel : pixels) {
        if (pixel != UnpaintedPixel && !IsColour(pixel)) {
            throw EIconEncodeError("icon pixel " + std::to_string(pixel) +
                                   " is neither unpainted nor a colour byte 0 to 255");
        }
    }
    // Trailing unpainted pixels are dropped, since EndOfRow needs no skip before it. A row with
    // nothing painted becomes the lone EndOfRow byte.
    std::size_t last = pixels.size();
    while (last > 0 && pixels[last - 1] == UnpaintedPixel) {
        --last;
    }
    std::size_t i = 0;
    // Splits the row into alternating stretches of painted and unpainted pixels and encodes each
    // stretch on its own.
    while (i < last) {
        std::size_t end = i;
        const bool painted = pixels[i] != UnpaintedPixel;
        while (end < last && (pixels[end] != UnpaintedPixel) == painted) {
            ++end;
        }
        if (painted) {
            AppendPainted(pixels, i, end, out);
        } else {
            AppendSkips(end - i, out);
        }
        i = end;
    }
    out.push_back(EndOfRow);
}

std::vector<std::uint8_t> EncodeIconRow(std::span<const int> pixels) {
    std::vector<std::uint8_t> out;
    AppendIconRow(pixels, out);
    return out;
}

IconUnusedFields ReadIconUnusedFields(ByteSpan image) {
    IconUnusedFields fields;
    fields.Header = Read32At(image, 0);
    // Table entry k (1 to 9) sits at byte 8k: its first word is the frame offset and its second is
    // the TableSecond word.
    for (std::size_t k = 1; k <= 9; ++k) {
        fields.TableSecond[k - 1] = Read32At(image, 8 * k + 4);
        const std::uint32_t frame = Read32At(image, 8 * k);
        if (frame > image.size() || image.size() - frame < FrameHeaderSize) {
            continue; // the frame's header lies past the image
        }
        // Only the header words at 0, 4 and 16 are kept; bytes 8, 12 and 20 hold Left, Top and
        // Bottom, which the frame's pixels decide.
        fields.FrameWords[k - 1] = {Read32At(image, frame), Read32At(image, frame + 4),
                                    Read32At(image, frame + 16)};
    }
    return fields;
}

std::vector<std::uint8_t> AssembleIconImage(const StoredIcon& icon) {
    // The table has nine entries, so a tenth frame would have no slot.
    if (icon.Frames.size() > 9) {
        throw EIconEncodeError("an icon image has at most nine frames");
    }
    std::vector<std::uint8_t> out;
    Append32(out, icon.Header);
    Append32(out, icon.FrameCount);
    // Pads to the 80-byte header (8 bytes plus nine 8-byte entries). The offset of an entry
    // without a frame stays 0.
    out.resize(ImageHeaderSize, 0);
    for (std::size_t k = 1; k <= 9; ++k) {
        WriteU32LE(&out[8 * k + 4], icon.TableSecond[k - 1]);
    }
    // Frame bytes and their offset: nine at most, so a plain search.
    std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> written;
    std::vector<std::uint8_t> frameBytes;
    for (std::size_t k = 0; k < icon.Frames.size(); ++k) {
        const StoredFrame& frame = icon.Frames[k];
        frameBytes.clear();
        // Field order follows icon_layout: Left, Top and Bottom land at bytes 8, 12 and 20 of the
        // 24-byte frame header that comes before the rows.
        Append32(frameBytes, frame.Unused[0]);
        Append32(frameBytes, frame.Unused[1]);
        Append32(frameBytes, static_cast<std::uint32_t>(frame.Left));
        Append32(frameBytes, static_cast<std::uint32_t>(frame.Top));
        Append32(frameBytes, frame.Unused[2]);
        Append32(frameBytes, static_cast<std::uint32_t>(frame.Bottom));
        frameBytes.insert(frameBytes.end(), frame.RowData.begin(), frame.RowData.end());
        // A repeated frame only points its table entry at the first copy's offset, and no bytes
        // are appended for it.
        if (icon.ShareEqualFrames) {
            if (const auto same =
                    std::find_if(written.begin(), written.end(),
                                 [&](const auto& seen) { return seen.first == frameBytes; });
                same != written.end()) {
                WriteU32LE(&out[8 * (k + 1)], same->second);
                continue;
            }
        }
        // Checked before the cast, so the offset written into the table is never a truncated size.
        if (out.size() > UINT32_MAX) {
            throw EIconEncodeError("icon image larger than 4 GiB");
        }
        const auto offset = static_cast<std::uint32_t>(out.size());
        WriteU32LE(&out[8 * (k + 1)], offset);
        if (icon.ShareEqualFrames) {
            written.emplace_back(frameBytes, offset);
        }
        out.insert(out.end(), frameBytes.begin(), frameBytes.end());
    }
    return out;
}

FramePlacement PlaceFrame(int frame, int left, int top, int bottom) {
    FramePlacement placement;
    placement.Left = left;
    // The drawer puts stored row r (from 1) at Y + FrameTop + r while
    // FrameBottom is at most 50, and at Y + r once it is above 50.
    if (bottom - 1 <= TopOffsetLimit) {
        placement.Top = top - 1;
        placement.Bottom = bottom - 1;
        placement.FirstRow = top;
        placement.RowCount = bottom - top + 1;
        return placement;
    }
    // Past the limit the drawer ignores FrameTop and starts at Y + 1, so no row at or above the
    // origin's row can be reached.
    if (top < 1) {
        throw EIconEncodeError(
            FrameName(frame) + " cannot be placed: it reaches " +
            (top == 0
                 ? std::string("the origin's row")
                 : std::to_string(-top) + (top == -1 ? " row" : " rows") + " above the origin") +
            " and " + std::to_string(bottom) + " rows below it, and a frame that reaches more " +
            "than " + std::to_string(MaxRowsBelowOriginFromAbove) +
            " rows below the origin must lie wholly below it");
    }
    // Top 0 makes the drawer's row count, Bottom - Top + 1, equal to bottom. Example: rows 5 to 60
    // store Bottom 59 and 60 rows, the first four of them empty.
    placement.Top = 0;
    placement.Bottom = bottom - 1;
    placement.FirstRow = 1; // leading empty rows down to the first painted one
    placement.RowCount = bottom;
    return placement;
}

std::vector<std::uint8_t> EncodeIconImage(const std::array<FramePixels, 9>& frames,
                                          const IconUnusedFields& unused) {
    StoredIcon icon;
    icon.Header = unused.Header;
    icon.TableSecond = unused.TableSecond;
    // With sharing on, identical frames such as several empty ones are written once.
    icon.ShareEqualFrames = true;
    std::vector<int> row;
    for (int k = 0; k < 9; ++k) {
        const FramePixels& frame = frames[static_cast<std::size_t>(k)];
        // Checked first so that At, which indexes Pixels directly, stays inside it.
        if (frame.Width < 0 || frame.Height < 0 ||
            frame.Pixels.size() !=
                static_cast<std::size_t>(frame.Width) * static_cast<std::size_t>(frame.Height)) {
            throw EIconEncodeError(FrameName(k + 1) + ": pixel count does not match its size");
        }
        // The painted extent, in columns and rows of Pixels.
        int minColumn = INT_MAX;
        int minRow = INT_MAX;
        int maxRow = INT_MIN;
        // Only the rows and the leftmost column are tracked, because AppendIconRow drops trailing
        // unpainted columns anyway.
        for (int r = 0; r < frame.Height; ++r) {
            for (int c = 0; c < frame.Width; ++c) {
                const int pixel = frame.At(c, r);
                if (pixel == UnpaintedPixel) {
                    continue;
                }
                if (!IsColour(pixel)) {
                    throw EIconEncodeError(FrameName(k + 1) + ": pixel " + std::to_string(pixel) +
                                           " is neither unpainted nor a colour byte 0 to 255");
                }
                minColumn = std::min(minColumn, c);
                minRow = std::min(minRow, r);
                maxRow = std::max(maxRow, r);
            }
        }
        StoredFrame stored;
        stored.Unused = unused.FrameWords[static_cast<std::size_t>(k)];
        // Bottom -1 with the default Top 0 gives the drawer a row count of 0.
        stored.Bottom = -1; // nothing painted: no rows
        if (maxRow >= minRow) {
            // Converts the extent to offsets from the origin. Left = minColumn - OriginX makes the
            // first stored column land on minColumn.
            const FramePlacement placement = PlaceFrame(
                k + 1, minColumn - frame.OriginX, minRow - frame.OriginY, maxRow - frame.OriginY);
            stored.Left = placement.Left;
            stored.Top = placement.Top;
            stored.Bottom = placement.Bottom;
            for (int i = 0; i < placement.RowCount; ++i) {
                // Turns the stored row's y - Y back into a row index of Pixels. Only the leading
                // empty rows of a frame placed below row 51 fall above minRow.
                const int r = placement.FirstRow + i + frame.OriginY;
                if (r < minRow) {
                    stored.RowData.push_back(EndOfRow); // a leading empty row
                    continue;
                }
                // Columns left of minColumn are unpainted in every row, so they are left out,
                // which matches the stored Left.
                row.assign(frame.Pixels.begin() + static_cast<std::ptrdiff_t>(r) * frame.Width +
                               minColumn,
                           frame.Pixels.begin() + static_cast<std::ptrdiff_t>(r + 1) * frame.Width);
                AppendIconRow(row, stored.RowData);
            }
        }
        // A frame is pushed for each of the nine slots, empty ones too, so every table entry gets
        // an offset.
        icon.Frames.push_back(std::move(stored));
    }
    return AssembleIconImage(icon);
}

} // namespace qm
