// Fuzzes the whole start-up load over a folder of the four game files cut
// from one input, then lists the records headless and paints every listed
// icon cell: a fetch and a frame draw per row, as the window does. The
// frames land on a surface that only counts pixels; the drawer's own bounds
// against any surface are the icon frame target's business.
#include <cstddef>
#include <cstdint>

#include "data/errors.h"
#include "data/game_data.h"
#include "fuzz_fakes.h"
#include "fuzz_inputs.h"
#include "fuzz_support.h"
#include "listing/cell_painter.h"
#include "listing/grid_layout.h"
#include "listing/headless.h"
#include "listing/listing_build.h"

namespace {

using namespace qm;

constexpr TRect IconCell{0, 0, IconCellWidth, IconCellHeight};

void Write(const char* name, ByteSpan bytes) {
    fuzz::Scratch().Write(name, bytes.data(), bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const fuzz::FolderInput input = fuzz::FolderInput::Read(bytes, size);
    Write(UnitNamesFileName, input.UnitNames);
    Write(CountryNamesFileName, input.CountryNames);
    Write(EquipFileName, input.Equip);
    Write(ArchiveFileName, input.Archive);

    // One data object for every run, made once (it is large), and set back
    // to what a start finds: nothing loaded; the last run closed its file.
    GameData* const data = &fuzz::ScratchData();
    data->UnitNames.Clear();
    data->CountryNames.Clear();
    data->EquipCount = 0;
    data->ArchiveCount = 0;
    data->IconLength = 0;
    if (data->ArchiveFile.IsOpen()) {
        __builtin_trap();
    }
    try {
        data->StartupLoad();
    } catch (const EQuillError&) {
    }
    if (data->EquipCount > EquipCapacity) {
        __builtin_trap();
    }

    HeadlessGrid grid;
    HeadlessProgress progress;
    // Both orders get their turn over the inputs.
    const ListingOrder order = ListingOrderOfItem(static_cast<int>(size & 1));
    HeadlessPump pump;
    int frameIndex = 0;
    std::uint64_t generation = 0;
    ListingControls controls{grid, progress, order, pump, frameIndex, generation};
    try {
        RunListingBuild(*data, controls);
    } catch (const EQuillError&) {
    }

    fuzz::CountingCanvas canvas;
    const GridColors colors;
    for (int row = 0; row < grid.RowCount(); ++row) {
        try {
            PaintGridCell(*data, grid, colors, frameIndex, canvas, IconColumn, row, IconCell, {});
        } catch (const EInOutError&) {
            // A damaged entry ends its own cell.
        }
        if (data->IconLength > IconBufferSize) {
            __builtin_trap();
        }
    }

    try {
        data->CloseArchive();
    } catch (const EInOutError&) {
    }
    if (data->FetchIcon(grid.CellText(IconNameColumn, 0))) {
        __builtin_trap(); // nothing is found once the archive is closed
    }
    return 0;
}
