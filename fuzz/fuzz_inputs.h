#pragma once
// Layouts of the inputs of the listing and start-up targets: read by the
// targets, written by the seed maker, so both sides share one definition.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/bytes.h"

namespace qm::fuzz {

// Reads fields off the front of an input; past its end every field is 0 and
// every span is short or empty.
class ByteCursor {
public:
    ByteCursor(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::uint8_t U8() {
        std::uint8_t field[1] = {};
        Copy(field, sizeof field);
        return field[0];
    }
    std::uint16_t U16() {
        std::uint8_t field[2] = {};
        Copy(field, sizeof field);
        return ReadU16LE(field);
    }
    std::uint32_t U32() {
        std::uint8_t field[4] = {};
        Copy(field, sizeof field);
        return ReadU32LE(field);
    }
    // Up to count bytes, fewer where the input ends.
    ByteSpan Take(std::size_t count) {
        const std::size_t n = count < size_ - at_ ? count : size_ - at_;
        const ByteSpan span(bytes_ + at_, n);
        at_ += n;
        return span;
    }
    ByteSpan Rest() { return Take(size_ - at_); }

private:
    void Copy(std::uint8_t* out, std::size_t count) {
        const ByteSpan span = Take(count);
        for (std::size_t i = 0; i < span.size(); ++i) {
            out[i] = span[i];
        }
    }
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    AppendU16(out, static_cast<std::uint16_t>(value));
    AppendU16(out, static_cast<std::uint16_t>(value >> 16));
}

inline void Append(std::vector<std::uint8_t>& out, ByteSpan bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A game folder: the lengths of the first three files as u32 LE, then
// equip97.txt, gui97.txt, equip97.eqp, and vostrel.dat to the end.
struct FolderInput {
    ByteSpan UnitNames;
    ByteSpan CountryNames;
    ByteSpan Equip;
    ByteSpan Archive;

    static FolderInput Read(const std::uint8_t* bytes, std::size_t size) {
        ByteCursor cursor(bytes, size);
        const std::uint32_t units = cursor.U32();
        const std::uint32_t countries = cursor.U32();
        const std::uint32_t equip = cursor.U32();
        FolderInput input;
        input.UnitNames = cursor.Take(units);
        input.CountryNames = cursor.Take(countries);
        input.Equip = cursor.Take(equip);
        input.Archive = cursor.Rest();
        return input;
    }
    std::vector<std::uint8_t> Write() const {
        std::vector<std::uint8_t> out;
        AppendU32(out, static_cast<std::uint32_t>(UnitNames.size()));
        AppendU32(out, static_cast<std::uint32_t>(CountryNames.size()));
        AppendU32(out, static_cast<std::uint32_t>(Equip.size()));
        Append(out, UnitNames);
        Append(out, CountryNames);
        Append(out, Equip);
        Append(out, Archive);
        return out;
    }
};

// A listing build: the sort choice at the start, the event processings
// (after a row each) at which it flips, the event processing that ends the program (0 for
// none), the two name tables' texts, then whole 73-byte records, slot 0 first.
//
//   u8 sort index, u8 flip count (up to MaxFlips), u16 LE flip points,
//   u8 terminating call, u16 LE length + unit names text,
//   u16 LE length + country names text, records to the end.
struct ListingInput {
    static constexpr std::size_t MaxFlips = 8;

    std::uint8_t SortIndex = 0;
    std::size_t FlipCount = 0;
    std::array<std::uint16_t, MaxFlips> Flips{};
    std::uint8_t TerminateAt = 0;
    ByteSpan UnitNames;
    ByteSpan CountryNames;
    ByteSpan Records;

    static ListingInput Read(const std::uint8_t* bytes, std::size_t size) {
        ByteCursor cursor(bytes, size);
        ListingInput input;
        input.SortIndex = cursor.U8();
        const std::size_t flips = cursor.U8();
        input.FlipCount = flips < MaxFlips ? flips : MaxFlips;
        for (std::size_t k = 0; k < input.FlipCount; ++k) {
            input.Flips[k] = cursor.U16();
        }
        input.TerminateAt = cursor.U8();
        input.UnitNames = cursor.Take(cursor.U16());
        input.CountryNames = cursor.Take(cursor.U16());
        input.Records = cursor.Rest();
        return input;
    }
    std::vector<std::uint8_t> Write() const {
        std::vector<std::uint8_t> out;
        out.push_back(SortIndex);
        out.push_back(static_cast<std::uint8_t>(FlipCount));
        for (std::size_t k = 0; k < FlipCount && k < MaxFlips; ++k) {
            AppendU16(out, Flips[k]);
        }
        out.push_back(TerminateAt);
        AppendU16(out, static_cast<std::uint16_t>(UnitNames.size()));
        Append(out, UnitNames);
        AppendU16(out, static_cast<std::uint16_t>(CountryNames.size()));
        Append(out, CountryNames);
        Append(out, Records);
        return out;
    }
};

} // namespace qm::fuzz
