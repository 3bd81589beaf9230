// Fuzzes the equipment file load: any bytes as equip97.eqp.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/errors.h"
#include "data/game_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace qm;
    GameData* const data = &fuzz::ScratchData();
    fuzz::Scratch().Write(EquipFileName, bytes, size);

    data->EquipCount = 0;
    bool loaded = false;
    try {
        data->LoadEquipFile();
        loaded = true;
    } catch (const EInOutError&) {
    }
    if (data->EquipCount > EquipCapacity) {
        __builtin_trap(); // the table was promised more than it holds
    }
    if (loaded && 2 + EquipRecordSize * data->EquipCount > size) {
        __builtin_trap(); // success without the bytes to back it
    }
    try {
        data->CloseArchive();
    } catch (const EInOutError&) {
    }
    return 0;
}
