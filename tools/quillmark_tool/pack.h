#pragma once
// pack's work for the tool: the shared pack (shell/pack.h), whose --put-dir
// files are named as export-all names them. Used by pack_command.cpp and
// pack's tests.

#include "shell/pack.h"

namespace qm::tool {

using qm::BackupLinkName;
using qm::EPackRefused;
using qm::PackPut;
using qm::PackRequest;
using qm::PackSummary;

// qm::Pack with export-all's file names for request.PutDir.
PackSummary Pack(const PackRequest& request);

} // namespace qm::tool
