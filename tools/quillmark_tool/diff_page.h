#pragma once
// diff's page: OUTDIR/index.html with each changed icon's old and new views
// side by side, their pictures beside it. Used by diff_command.cpp.

#include <string>
#include <vector>

#include "diff.h"

namespace qm::tool {

// oldShown and newShown: the two sides as the user named them (UTF-8).
// Raises EOutputError when a file cannot be written.
void WriteDiffPage(const std::string& outDir, const std::string& oldShown,
                   const std::string& newShown, const std::vector<ChangedIcon>& icons);

} // namespace qm::tool
