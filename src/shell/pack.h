#pragma once
// pack's work: a new archive with entries put, replaced or removed.
// Every entry not named keeps its bytes and its slot; a replaced entry keeps
// its slot and its stored name; a new one goes just before the archive's
// last entry, which stays last. The new archive is written whole, synced,
// and put in place only then; an interruption at any point leaves the old
// archive as it was. Used by quillmark-tool's pack and import (tools/
// quillmark_tool/pack_command.cpp) and pack's tests, and by the page's
// import of a sheet dropped onto a row (web/modder.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/errors.h"

namespace qm {

// A pack that would give an archive the viewer or the game cannot use.
class EPackRefused : public EQuillError {
public:
    using EQuillError::EQuillError;
};

struct PackPut {
    std::string Name; // Windows-1252 bytes, as given
    std::string File; // an icon image, or a sheet (a PNG by its signature) imported on the way
    std::uint32_t Slot = 0; // when not 0, the entry of this slot, and Name is not used
};

struct PackRequest {
    std::string Archive;
    std::vector<PackPut> Puts;
    std::vector<std::string> Removes; // names, Windows-1252 bytes
    std::vector<std::uint32_t> RemoveSlots;
    // Every sheet NAME.png and icon image NAME.shp in this folder (names as
    // export-all writes them, told by Pack's entryOfFile) replaces the entry
    // NAME.SHP.
    std::string PutDir;
    std::string Out;
    bool InPlace = false; // Out is Archive; the old one is kept as Archive.bak
    bool Force = false;   // store icons the viewer cannot draw as they are
};

// What the pack did, for its report.
struct PackSummary {
    int Replaced = 0;
    int Unchanged = 0; // sheets that draw what their entry draws: its bytes kept
    int Added = 0;
    int Removed = 0;
    std::uint32_t Entries = 0;
    std::vector<std::string> Warnings; // UTF-8, escaped
};

// The hidden name under which in-place packs of earlier versions linked the
// old archive before it became its .bak: "vostrel.dat.bak" ->
// ".vostrel.dat.bak.unfinished-pack" (now the link is one of the safe
// writer's own temporaries). One that a killed pack left behind is removed by the next pack in its
// folder when it is a second name of its archive, else named in a warning.
std::string BackupLinkName(const std::string& backupName);

// The entry a file of PutDir stands for by its name (UTF-8), in
// Windows-1252 bytes; false for a file that stands for none. The names are
// export-all's (quillmark-tool's EntryNameOfFile).
using EntryOfFileName = std::function<bool(std::string_view fileName, std::string& entry)>;

// Raises EPackRefused for a refusal, EQuillError when the archive or a FILE
// cannot be read, EOutputError when the output cannot be written; nothing
// is written then.
PackSummary Pack(const PackRequest& request, const EntryOfFileName& entryOfFile = {});

} // namespace qm
