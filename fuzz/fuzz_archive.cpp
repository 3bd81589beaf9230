// Fuzzes the icon archive: any bytes as vostrel.dat, then fetches of the
// names its own directory holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "data/errors.h"
#include "data/game_data.h"
#include "fuzz_support.h"

namespace {

void Fetch(qm::GameData& data, std::string_view name) {
    try {
        data.FetchIcon(name);
    } catch (const qm::EInOutError&) {
        return;
    }
    if (data.IconLength > qm::IconBufferSize) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace qm;
    GameData* const data = &fuzz::ScratchData();
    fuzz::Scratch().Write(ArchiveFileName, bytes, size);

    data->ArchiveCount = 0;
    try {
        data->OpenArchive();
    } catch (const EInOutError&) {
    }
    if (data->ArchiveFile.IsOpen() && data->ArchiveCount > ArchiveMaxEntries) {
        // Only a failed count read may leave a larger count; fetches must ignore it.
        if (data->FetchIcon("")) {
            __builtin_trap();
        }
    }

    // Every name the directory holds, with its suffix taken off.
    const std::uint32_t slots = std::min<std::uint32_t>(data->ArchiveCount, 16);
    for (std::uint32_t slot = 1; slot <= slots && data->ArchiveCount <= ArchiveMaxEntries; ++slot) {
        std::string_view name = data->ArchiveEntries[slot].Name();
        Fetch(*data, name.size() >= 4 ? name.substr(0, name.size() - 4) : name);
    }
    Fetch(*data, "");
    Fetch(*data, "ab12");

    try {
        data->CloseArchive();
    } catch (const EInOutError&) {
    }
    if (data->FetchIcon("")) {
        __builtin_trap(); // nothing is found once the archive is closed
    }
    return 0;
}
