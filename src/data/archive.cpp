#include "data/archive.h"

#include "data/text.h"

namespace qm {

namespace {

constexpr std::string_view IconSuffix = ".SHP";

} // namespace

void IconIndex::Clear() {
    table_.fill(0);
}

std::size_t IconIndex::Hash(std::string_view key) {
    // FNV-1a: names differ mostly in their last digits, which it spreads well.
    std::uint32_t hash = 2166136261u;
    for (const char c : key) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return hash ^ (hash >> 15);
}

void IconIndex::Build(const TArchiveEntry* entries, std::uint32_t count) {
    Clear();
    for (std::uint32_t slot = 1; slot <= count && slot <= ArchiveMaxEntries; ++slot) {
        const std::string_view name = entries[slot].Name();
        Name& upper = names_[slot];
        UpperBytes(name.data(), upper.Bytes.data(), name.size());
        upper.Length = static_cast<std::uint8_t>(name.size());
        const std::string_view key(upper.Bytes.data(), name.size());
        // Keys always end in ".SHP": no other entry can ever be fetched.
        if (!key.ends_with(IconSuffix)) {
            continue;
        }
        for (std::size_t k = Hash(key);; ++k) {
            std::uint16_t& cell = table_[k & (TableSize - 1)];
            if (cell == 0) {
                cell = static_cast<std::uint16_t>(slot);
                break;
            }
            const Name& held = names_[cell];
            if (std::string_view(held.Bytes.data(), held.Length) == key) {
                break; // a lower slot has this name already
            }
        }
    }
}

std::uint32_t IconIndex::Find(std::string_view key) const {
    for (std::size_t k = Hash(key);; ++k) {
        const std::uint16_t cell = table_[k & (TableSize - 1)];
        if (cell == 0) {
            return 0;
        }
        const Name& held = names_[cell];
        if (std::string_view(held.Bytes.data(), held.Length) == key) {
            return cell;
        }
    }
}

} // namespace qm
