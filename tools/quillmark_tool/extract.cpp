#include "extract.h"

#include <algorithm>
#include <vector>

#include "data/file.h"
#include "data/text.h"
#include "export/safe_writer.h"

namespace qm::tool {

std::uint32_t FindEntrySlot(const GameData& data, std::string_view capitals) {
    for (std::uint32_t slot = 1; slot <= data.ArchiveCount; ++slot) {
        if (UpperCase(data.ArchiveEntries[slot].Name()) == capitals) {
            return slot;
        }
    }
    return 0;
}

void ExtractBytes(const std::string& archive, std::uint64_t start, std::uint64_t end,
                  const std::string& out) {
    SafeWriter writer;
    writer.ProtectInput(archive);
    PendingFile file = writer.Create(out);
    // A file object of its own: the fetch's buffer holds only 100000 bytes.
    TFile source;
    source.AssignFile(archive);
    std::vector<char> chunk(1 << 16);
    CheckIO(source.Reset());
    CheckIO(source.Seek(start));
    for (std::uint64_t at = start; at < end;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - at));
        CheckIO(source.BlockRead(chunk.data(), n));
        file.Write(chunk.data(), n);
        at += n;
    }
    CheckIO(source.CloseFile());
    file.Commit();
}

} // namespace qm::tool
