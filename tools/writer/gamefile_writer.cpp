/*
 * Builds the game's file formats in memory with little-endian numbers, and writes them to disk.
 * MakeRecord fills one 73-byte equipment record, and EquipFile puts a 16-bit count before the
 * records. Archive lays out a 32-bit count, 17-byte directory entries and then the member data.
 * ArchiveDirectory with PutBytes lets a caller place data at offsets of its own. Count overrides
 * let the stored count differ from the number of records or entries.
 */
#include "writer/gamefile_writer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace qm::writer {

namespace {

constexpr std::size_t RecordSize = 73;
// A directory entry is a 4-byte offset followed by a 13-byte name field.
constexpr std::size_t EntrySize = 17;
constexpr std::size_t NameSize = 13;

void AppendU32LE(Bytes& out, std::uint32_t value) {
    // Least significant byte first: 0x01020304 appends 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void AppendEntry(Bytes& out, std::uint32_t offset, const std::string& name) {
    if (name.size() > NameSize) {
        throw std::invalid_argument("archive name longer than 13 bytes: " + name);
    }
    AppendU32LE(out, offset);
    out.insert(out.end(), name.begin(), name.end());
    // A name shorter than 13 bytes is padded with zeros; a 13-byte name fills the field and has no
    // NUL.
    out.insert(out.end(), NameSize - name.size(), 0);
}

} // namespace

std::array<std::uint8_t, 73> MakeRecord(const RecordFields& fields) {
    if (fields.IconName.size() > 6) {
        throw std::invalid_argument("icon name longer than 6 bytes: " + fields.IconName);
    }
    std::array<std::uint8_t, 73> record;
    // The array is filled with Filler first, so every byte not set below keeps it.
    record.fill(fields.Filler);
    // Number goes little-endian at bytes 0 and 1, UnitClass at 2, the country mask at 30 to 33,
    // and the icon name at 39 to 44, padded with zeros.
    record[0] = static_cast<std::uint8_t>(fields.Number);
    record[1] = static_cast<std::uint8_t>(fields.Number >> 8);
    record[2] = fields.UnitClass;
    for (std::size_t i = 0; i < 4; ++i) {
        record[30 + i] = fields.CountryMask[i];
    }
    for (std::size_t i = 0; i < 6; ++i) {
        record[39 + i] =
            i < fields.IconName.size() ? static_cast<std::uint8_t>(fields.IconName[i]) : 0;
    }
    return record;
}

Bytes EquipFile(const std::vector<std::array<std::uint8_t, 73>>& records, int countOverride) {
    // A negative override means the record count. Any other override is stored as given, even when
    // it differs from the records actually appended.
    const long count = countOverride >= 0 ? countOverride : static_cast<long>(records.size());
    if (count > 0xFFFF) {
        throw std::invalid_argument("equipment count does not fit 16 bits");
    }
    Bytes out;
    out.reserve(2 + RecordSize * records.size());
    out.push_back(static_cast<std::uint8_t>(count));
    out.push_back(static_cast<std::uint8_t>(count >> 8));
    for (const auto& record : records) {
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

Bytes EquipFile(const std::vector<RecordFields>& records, int countOverride) {
    std::vector<std::array<std::uint8_t, 73>> raw;
    raw.reserve(records.size());
    for (const auto& fields : records) {
        raw.push_back(MakeRecord(fields));
    }
    return EquipFile(raw, countOverride);
}

std::string NameTable(const std::vector<std::string>& lines, std::string_view lineEnd,
                      bool finalLineEnd) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // With the defaults, {"a", "b"} gives "a\r\nb\r\n"; with finalLineEnd false it gives
        // "a\r\nb". No lines give an empty string.
        if (i + 1 < lines.size() || finalLineEnd) {
            text += lineEnd;
        }
    }
    return text;
}

Bytes Archive(const std::vector<ArchiveMember>& members) {
    Bytes out;
    AppendU32LE(out, static_cast<std::uint32_t>(members.size()));
    // The data starts after the count and the directory. With two members, the first starts at 4 +
    // 2 * 17 = 38, and the second at 38 plus the first member's size.
    std::size_t offset = 4 + EntrySize * members.size();
    for (const auto& member : members) {
        AppendEntry(out, static_cast<std::uint32_t>(offset), member.Name);
        offset += member.Data.size();
    }
    // The data is appended in directory order, so each offset computed above points at its own
    // member.
    for (const auto& member : members) {
        out.insert(out.end(), member.Data.begin(), member.Data.end());
    }
    return out;
}

Bytes ArchiveDirectory(const std::vector<DirectoryEntry>& entries, std::int64_t countOverride) {
    Bytes out;
    const std::int64_t count =
        countOverride >= 0 ? countOverride : static_cast<std::int64_t>(entries.size());
    // The count is stored as given and need not match the entries appended after it.
    AppendU32LE(out, static_cast<std::uint32_t>(count));
    for (const auto& entry : entries) {
        AppendEntry(out, entry.Offset, entry.Name);
    }
    return out;
}

void PutBytes(Bytes& file, std::size_t offset, const Bytes& data) {
    // The file grows with zero bytes only when data would run past its end; bytes already there
    // outside the copied range are kept.
    if (file.size() < offset + data.size()) {
        file.resize(offset + data.size(), 0);
    }
    std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
}

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The stream is closed before it is checked, so a failure while flushing at close is also
    // reported.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteFileText(const std::filesystem::path& path, std::string_view text) {
    WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

} // namespace qm::writer
