#pragma once
// The records quillmark-tool list is tested over, in the tool's tests and in
// the window's comparison with them.

#include <string>
#include <vector>

#include "support/fixture_folder.h"
#include "support/record.h"
#include "writer/gamefile_writer.h"

namespace qm::test_support {

// Equal class texts (5 and 12), equal icon capitals (hawk, HAWK), a class
// past the table, a name in Windows-1252 and a six-byte icon field.
inline const std::vector<std::string> ListUnits{"Unused", "Leopard", "Hawk",  "Abrams",
                                                "Zulu",   "Bison",   "Cobra", "Citro\xEBn"};
inline const std::vector<writer::RecordFields> ListRecords{
    Record(0, 1, GermanyMask, "SLOT0"), Record(1, 12, ItalyMask, "LEO"),
    Record(2, 9, FranceMask, "hawk"),   Record(3, 5, GermanyMask, "ABRAMS"),
    Record(4, 0, AllMask, "ZU"),        Record(5, 4, GermanyMask, "BISON"),
    Record(6, 12, AllMask, "HAWK"),     Record(7, 40, FranceMask, "\xC9T"),
};

// The record of unit 9 has no name: the build ends while it writes that
// record's row, the second; the first stays.
inline const std::vector<std::string> NamelessUnits{"U0", "U1", "U2"};
inline const std::vector<writer::RecordFields> RecordsOfANamelessUnit{
    Record(0, 1, GermanyMask, "A"),
    Record(1, 2, GermanyMask, "B"),
    Record(2, 1, GermanyMask, "C"),
    Record(9, 3, GermanyMask, "D"),
};

} // namespace qm::test_support
