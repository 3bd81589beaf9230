#pragma once
// Writers of the game's file formats, for tests, demo data and benchmarks.
// The viewer itself never writes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm::writer {

using Bytes = std::vector<std::uint8_t>;

// One equipment record's interpreted fields; every other byte is Filler.
struct RecordFields {
    std::uint16_t Number = 0;
    std::uint8_t UnitClass = 0;
    std::array<std::uint8_t, 4> CountryMask{}; // in stored order, most significant first
    std::string IconName;                      // up to 6 bytes, NUL-padded
    std::uint8_t Filler = 0;
};

std::array<std::uint8_t, 73> MakeRecord(const RecordFields& fields);

// The count (records.size(), or countOverride when given) and the records.
Bytes EquipFile(const std::vector<std::array<std::uint8_t, 73>>& records, int countOverride = -1);
Bytes EquipFile(const std::vector<RecordFields>& records, int countOverride = -1);

// Lines joined by lineEnd; finalLineEnd adds one after the last line too.
std::string NameTable(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n",
                      bool finalLineEnd = true);

struct ArchiveMember {
    std::string Name; // up to 13 bytes; 13 fills the field with no NUL
    Bytes Data;
};

// Count, directory and the members' bytes laid out in directory order.
Bytes Archive(const std::vector<ArchiveMember>& members);

// A directory entry as stored, for archives whose offsets are hand-made.
struct DirectoryEntry {
    std::uint32_t Offset = 0;
    std::string Name; // up to 13 bytes, NUL-padded; bytes after a NUL are kept
};

// The count (entries.size(), or countOverride when given) and the directory
// only; place the data with PutBytes.
Bytes ArchiveDirectory(const std::vector<DirectoryEntry>& entries, std::int64_t countOverride = -1);

// Copies data into file at offset, growing file with zero bytes as needed.
void PutBytes(Bytes& file, std::size_t offset, const Bytes& data);

// Writes bytes to a file, replacing it; throws std::runtime_error on failure.
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);
void WriteFileText(const std::filesystem::path& path, std::string_view text);

} // namespace qm::writer
