#pragma once
// pack's work: a new archive with entries put, replaced or removed.
// Every entry not named keeps its bytes and its slot; a replaced entry keeps
// its slot and its stored name; a new one goes just before the archive's
// last entry, which stays last. The new archive is written whole, synced,
// and put in place only then; an interruption at any point leaves the old
// archive as it was. Used by pack_command.cpp and pack's tests.

#include <cstdint>
#include <string>
#include <vector>

#include "data/errors.h"

namespace qm::tool {

// A pack that would give an archive the viewer or the game cannot use.
class EPackRefused : public EQuillError {
public:
    using EQuillError::EQuillError;
};

struct PackPut {
    std::string Name; // Windows-1252 bytes, as given
    std::string File; // an .shp, or a sheet .png imported on the way
};

struct PackRequest {
    std::string Archive;
    std::vector<PackPut> Puts;
    std::vector<std::string> Removes; // names, Windows-1252 bytes
    std::string Out;
    bool InPlace = false; // Out is Archive; the old one is kept as Archive.bak
};

// What the pack did, for its report.
struct PackSummary {
    int Replaced = 0;
    int Added = 0;
    int Removed = 0;
    std::uint32_t Entries = 0;
};

// Raises EPackRefused for a refusal, EQuillError when the archive or a FILE
// cannot be read, EOutputError when the output cannot be written; nothing
// is written then.
PackSummary Pack(const PackRequest& request);

} // namespace qm::tool
