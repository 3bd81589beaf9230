#include "data/equip.h"

#include <numeric>

#include "data/errors.h"
#include "data/game_data.h"

namespace qm {

std::string_view IconNameLabel(const TEquipRecord& record) {
    const std::string_view name = record.IconName();
    return name.substr(0, name.find('\0'));
}

void GameData::LoadEquipFile() try {
    std::iota(FileSlots.begin(), FileSlots.end(), std::uint16_t{0});
    ArchiveFile.AssignFile(PathOf(EquipFileName));
    CheckIO(ArchiveFile.Reset());

    // Bytes that did not arrive stay 0, as the count was before the read.
    std::uint8_t countBytes[2] = {};
    const int countResult = ArchiveFile.BlockRead(countBytes, sizeof countBytes);
    const std::uint16_t count = ReadU16LE(countBytes);
    if (countResult != 0) {
        EquipCount = count;
        CheckIO(countResult);
    }
    if (count > EquipCapacity) {
        throw EInOutError::TooManyRecords(EquipFileName, count, "records", EquipCapacity);
    }
    EquipCount = count;

    // One read straight into the table; the records are plain bytes.
    CheckIO(ArchiveFile.BlockRead(EquipRecords.data(), EquipRecordSize * count));
    CheckIO(ArchiveFile.CloseFile());
} catch (EQuillError& error) {
    NameArchiveFile(error);
    throw;
}

} // namespace qm
