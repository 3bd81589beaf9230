/*
 * Writes the archive's directory, one line per slot from 1 to ArchiveCount, as TSV or as JSON
 * objects: slot, name, offset, length, reach state and, when records are loaded, how many
 * equipment records use the slot. Reach decides reached, shadowed or unreachable by whether the
 * fetch lookup FindIconSlot lands on this very slot. Record use is counted once up front by
 * resolving each record's icon name with the same lookup.
 */
#include "entries.h"

#include <string>
#include <string_view>
#include <vector>

#include "check/game_check.h"
#include "data/archive.h"
#include "data/escaping.h"

namespace qm::tool {

namespace {

// How a fetch sees the entry in slot.
std::string_view Reach(const GameData& data, std::uint32_t slot) {
    std::string_view icon;
    // A name that is not an icon entry, or an icon name longer than IconNameSize, cannot be
    // reached by any fetch.
    if (!IconNameOfEntry(data.ArchiveEntries[slot].Name(), icon) || icon.size() > IconNameSize) {
        return "unreachable";
    }
    // A lookup that lands on another slot means an entry with the same icon name hides this one.
    return data.FindIconSlot(icon) == slot ? "reached" : "shadowed";
}

} // namespace

void WriteEntries(const GameData& data, bool recordsKnown, RowFormat format, CheckedOutput& out) {
    // The counts are indexed by slot, sized to hold slots 1 to ArchiveCount; counting starts at
    // record 1.
    std::vector<std::size_t> users(data.ArchiveCount + 1);
    for (std::size_t slot = 1; recordsKnown && slot < data.EquipCount; ++slot) {
        ++users[data.FindIconSlot(IconNameLabel(data.EquipRecords[slot]))];
    }
    for (std::uint32_t slot = 1; slot <= data.ArchiveCount; ++slot) {
        const auto [start, end] = data.ExtentOf(slot);
        const std::string length =
            std::to_string(static_cast<long long>(end) - static_cast<long long>(start));
        const std::string name = Utf8OfGameText(data.ArchiveEntries[slot].Name());
        const std::string records = recordsKnown ? std::to_string(users[slot]) : "";
        const std::string_view reach = Reach(data, slot);
        if (format == RowFormat::Json) {
            out.Line("{\"slot\":" + std::to_string(slot) + ",\"name\":" + JsonString(name) +
                     ",\"offset\":" + std::to_string(start) + ",\"length\":" + length +
                     ",\"state\":\"" + std::string(reach) +
                     "\",\"records\":" + (recordsKnown ? records : "null") + "}");
        } else {
            out.Line(std::to_string(slot) + '\t' + Escaped(name) + '\t' + std::to_string(start) +
                     '\t' + length + '\t' + std::string(reach) + '\t' + records);
        }
    }
}

} // namespace qm::tool
