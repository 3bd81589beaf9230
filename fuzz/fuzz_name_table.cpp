// Fuzzes the name tables: the same bytes as equip97.txt and gui97.txt.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "data/errors.h"
#include "data/game_data.h"
#include "data/names.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace qm;
    GameData* const data = &fuzz::ScratchData();
    fuzz::Scratch().Write(UnitNamesFileName, bytes, size);
    fuzz::Scratch().Write(CountryNamesFileName, bytes, size);

    try {
        data->LoadNameTables();
    } catch (const EQuillError&) {
        __builtin_trap(); // both files exist and are readable
    }
    if (data->CountryNames.Count() != data->UnitNames.Count() + 1 ||
        data->CountryNames.Get(0) != AllCountries) {
        __builtin_trap();
    }
    // Entries never hold a line end or byte 0, and together they cover no
    // more bytes than the text before its first byte 0.
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::size_t covered = 0;
    for (const auto& entry : data->UnitNames.Items()) {
        if (entry.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            __builtin_trap();
        }
        covered += entry.size();
    }
    if (covered > text.substr(0, text.find('\0')).size()) {
        __builtin_trap();
    }
    if (SplitLines(text) != data->UnitNames.Items()) {
        __builtin_trap();
    }
    return 0;
}
